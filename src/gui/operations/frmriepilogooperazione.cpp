#include "gui/operations/frmriepilogooperazione.h"

#include "core/base/fileerror.h"
#include "core/storage/storage.h"

#include "gui/kit/controltable.h"
#include "gui/kit/dialogparts.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QString HistoryWriteFailedMessage(const FileError &cause)
{
    return ServerAwareMessage(
        cause,
        QStringLiteral("Attenzione: il sistema non permette di registrare l'operazione nello storico.\n\r\n\r"
                       "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                       "programma."),
        QStringLiteral("Attenzione: il sistema non permette di registrare l'operazione nello storico."));
}

namespace {
const QString HistoryRetryQuestion = QStringLiteral("Riprovare la registrazione nello storico?");
}

TfrmRiepilogo_Operazione::TfrmRiepilogo_Operazione(QWidget *opener, const TOperazioneStorico &operation)
    : QDialog(opener)
{
    FormCreate();
    QWidget *p = SetupDialogScreen(this, QStringLiteral(" Riepilogo ritiro e riconsegna materiali"), QSize(647, 514),
                                   QSize(647, 514), Argb(Colors::SteelBlue));
    ApplyDialogGradient(this);
    using K = TControlKind;
    TControlRow background{K::Box, "shpSfondo", QRect(12, 72, 623, 384), {}, {}, &m_shpSfondo};
    background.fill = Argb(Colors::White);
    background.border = Argb(Colors::TileBorder);
    background.radius = 6;
    std::vector<TControlRow> table = {
        {K::Picture, "icoTitolo", QRect(12, 12, 623, 52), "riepilogo_titolo.svg", {}, &m_icoTitolo},
        background,
    };

    // Each row binds a field of the history record to its control.
    using R = TOperazioneStorico;
    struct Row
    {
        QLineEdit **member;
        const char *name;
        QString caption;
        std::function<void(QWidget *)> bind;
    };
    auto binder = [this](auto field) { return [this, field](QWidget *w) { m_binding.bind(field, w); }; };
    const Row rows[] = {
        {&m_txtCodice, "txtCodice", QStringLiteral("Codice identificativo:"), binder(&R::Codice)},
        {&m_txtTipo, "txtTipo", QStringLiteral("Tipo articolo:"), binder(&R::Tipo)},
        {&m_txtUtilizzo, "txtUtilizzo", QStringLiteral("Utilizzo:"), binder(&R::Utilizzo)},
        {&m_txtLuogo, "txtLuogo", QStringLiteral("Luogo conservazione:"), binder(&R::Luogo)},
        {&m_txtPersone, "txtPersone", QStringLiteral("Persone autorizzate:"), binder(&R::Persone)},
        {&m_txtPersonaRit, "txtPersonaRit", QStringLiteral("Ritirato da:"), binder(&R::PersonaRit)},
        {&m_txtDataRit, "txtDataRit", QStringLiteral("Data ritiro:"), binder(&R::DataRit)},
        {&m_txtOraRit, "txtOraRit", QStringLiteral("Ora ritiro:"), binder(&R::OraRit)},
        {&m_txtPersonaRic, "txtPersonaRic", QStringLiteral("Riconsegnato da:"), binder(&R::PersonaRic)},
        {&m_txtDataRic, "txtDataRic", QStringLiteral("Data riconsegna:"), binder(&R::DataRic)},
        {&m_txtOraRic, "txtOraRic", QStringLiteral("Ora riconsegna:"), binder(&R::OraRic)},
    };
    const QFont font = MakeFont(QStringLiteral("Verdana"), 12, true);
    int y = 82;
    for (const Row &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        TControlRow caption{K::Label, QStringLiteral("tit") + name.mid(3), QRect(26, y, 190, 26)};
        caption.text = row.caption;
        caption.font = font;
        caption.color = Argb(0xFF2F4F4F);
        caption.buddy = name;
        TControlRow edit{K::Edit, name, QRect(222, y, 400, 26), {}, {}, row.member};
        edit.font = font;
        table.push_back(caption);
        table.push_back(edit);
        y += 34;
    }
    // No default button: Enter in the return date must not write the history record before
    // the clerk has finished; Enter on the focused OK still presses it.
    table.push_back(
        {K::Custom, "btnOK", {}, {}, {}, &m_btnOK, Qt::white, Qt::transparent, QColor(), [](QWidget *panel) {
             return MakeDialogButton(panel, QStringLiteral("btnOK"), QStringLiteral("OK"), QRect(248, 468, 150, 32));
         }});
    BuildControls(p, table, nullptr, {});

    for (std::size_t i = 0; i < std::size(rows); ++i) {
        QLineEdit *edit = *rows[i].member;
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        // Fixed colouring, no focus colours.
        ApplyReadOnlyFill(edit, Argb(Colors::AliceBlue));
        rows[i].bind(edit);
    }
    m_binding.show(operation);
    // Only the return date may be corrected here; it goes to the history alone.
    m_txtDataRic->setReadOnly(false);
    m_txtDataRic->setFocusPolicy(Qt::StrongFocus);
    RestrictToStorableText(m_txtDataRic);

    connect(m_btnOK, &QPushButton::clicked, this, &TfrmRiepilogo_Operazione::btnOKClick);
}

QList<QLineEdit *> TfrmRiepilogo_Operazione::fields() const
{
    return {m_txtCodice,  m_txtTipo,   m_txtUtilizzo,   m_txtLuogo,   m_txtPersone, m_txtPersonaRit,
            m_txtDataRit, m_txtOraRit, m_txtPersonaRic, m_txtDataRic, m_txtOraRic};
}

void TfrmRiepilogo_Operazione::FormCreate()
{
    ApplyProgramFormats();
}

void TfrmRiepilogo_Operazione::FormShow()
{
    m_btnOK->setFocus();
}

void TfrmRiepilogo_Operazione::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmRiepilogo_Operazione::keyPressEvent(QKeyEvent *event)
{
    // OK is the only way out: Escape would lose the history record.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmRiepilogo_Operazione::closeEvent(QCloseEvent *event)
{
    // The desktop's close (Alt+F4) would lose the history record as Escape would; OK closes
    // through accept(), which sends no close event.
    event->ignore();
}

TOperazioneStorico TfrmRiepilogo_Operazione::record() const
{
    return m_binding.collect(EmptyOperazione());
}

void TfrmRiepilogo_Operazione::btnOKClick()
{
    for (;;) {
        try {
            // The operation's own id: a retry after an outcome that could not be known never
            // stores it twice.
            HistoryStore().appendOnce(record(), m_operation);
            accept();
            return;
        } catch (const FileError &cause) {
            // The return stays stored in the register; the user must know the history lacks it,
            // and may try again once the cause (a full disk, a lost share) is mended.
            const QString message = OutcomeUnknown(cause) ? OutcomeUnknownMessage(
                cause, 
                                        QStringLiteral("Attenzione: non \u00E8 possibile sapere se l'operazione "
                                                       "\u00E8 stata registrata nello storico."),
                                        QStringLiteral("Riprovando, l'operazione non viene registrata due volte."))
                                                     : HistoryWriteFailedMessage(cause);
            if (ShowMessageBox(message + QStringLiteral("\n\r\n\r") + HistoryRetryQuestion, TMsgType::Error,
                               TMsgButtons::YesNo)
                != TMsgResult::Yes) {
                done(HistoryNotRecorded);
                return;
            }
        }
    }
}
