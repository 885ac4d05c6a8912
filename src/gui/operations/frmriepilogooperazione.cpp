#include "gui/operations/frmriepilogooperazione.h"

#include "core/base/fileerror.h"
#include "core/storage/storage.h"

#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/register/frmriep.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QString HistoryWriteFailedMessage()
{
    return ServerAwareMessage(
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
    icoTitolo = new TPicture(p, QStringLiteral("icoTitolo"), QStringLiteral(":/pictures/riepilogo_titolo.svg"),
                             QRect(12, 12, 623, 52));
    shpSfondo = new TRectangle(p, QStringLiteral("shpSfondo"), QRect(12, 72, 623, 384), Argb(Colors::White),
                               Argb(Colors::TileBorder), 6);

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
        {&txtCodice, "txtCodice", QStringLiteral("Codice identificativo:"), binder(&R::Codice)},
        {&txtTipo, "txtTipo", QStringLiteral("Tipo articolo:"), binder(&R::Tipo)},
        {&txtUtilizzo, "txtUtilizzo", QStringLiteral("Utilizzo:"), binder(&R::Utilizzo)},
        {&txtLuogo, "txtLuogo", QStringLiteral("Luogo conservazione:"), binder(&R::Luogo)},
        {&txtPersone, "txtPersone", QStringLiteral("Persone autorizzate:"), binder(&R::Persone)},
        {&txtPersonaRit, "txtPersonaRit", QStringLiteral("Ritirato da:"), binder(&R::PersonaRit)},
        {&txtDataRit, "txtDataRit", QStringLiteral("Data ritiro:"), binder(&R::DataRit)},
        {&txtOraRit, "txtOraRit", QStringLiteral("Ora ritiro:"), binder(&R::OraRit)},
        {&txtPersonaRic, "txtPersonaRic", QStringLiteral("Riconsegnato da:"), binder(&R::PersonaRic)},
        {&txtDataRic, "txtDataRic", QStringLiteral("Data riconsegna:"), binder(&R::DataRic)},
        {&txtOraRic, "txtOraRic", QStringLiteral("Ora riconsegna:"), binder(&R::OraRic)},
    };
    const QFont captionFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    const QFont fieldFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    int y = 82;
    for (const Row &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        QLabel *caption = MakeLabel(p, QStringLiteral("tit") + name.mid(3), row.caption, QRect(26, y, 190, 26),
                                    captionFont, Argb(0xFF2F4F4F));
        auto *edit = new QLineEdit(p);
        caption->setBuddy(edit);
        edit->setObjectName(name);
        edit->setGeometry(222, y, 400, 26);
        edit->setFont(fieldFont);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        // Fixed colouring, no focus colours.
        ApplyReadOnlyFill(edit, Argb(Colors::AliceBlue));
        *row.member = edit;
        row.bind(edit);
        y += 34;
    }
    m_binding.show(operation);
    // Only the return date may be corrected here; it goes to the history alone.
    txtDataRic->setReadOnly(false);
    txtDataRic->setFocusPolicy(Qt::StrongFocus);
    RestrictToStorableText(txtDataRic);

    // No default button: Enter in the return date must not write the history record before
    // the clerk has finished; Enter on the focused OK still presses it.
    btnOK = MakeDialogButton(p, QStringLiteral("btnOK"), QStringLiteral("OK"), QRect(248, 468, 150, 32));
    connect(btnOK, &QPushButton::clicked, this, &TfrmRiepilogo_Operazione::btnOKClick);
}

QList<QLineEdit *> TfrmRiepilogo_Operazione::fields() const
{
    return {txtCodice,  txtTipo,   txtUtilizzo,   txtLuogo,   txtPersone, txtPersonaRit,
            txtDataRit, txtOraRit, txtPersonaRic, txtDataRic, txtOraRic};
}

void TfrmRiepilogo_Operazione::FormCreate()
{
    ApplyProgramFormats();
}

void TfrmRiepilogo_Operazione::FormShow()
{
    btnOK->setFocus();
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
            HistoryStore().append(record());
            accept();
            return;
        } catch (const FileError &) {
            // The return stays stored in the register; the user must know the history lacks it,
            // and may try again once the cause (a full disk, a lost share) is mended.
            if (ShowMessageBox(HistoryWriteFailedMessage() + QStringLiteral("\n\r\n\r") + HistoryRetryQuestion,
                               TMsgType::Error, TMsgButtons::YesNo)
                != TMsgResult::Yes) {
                done(HistoryNotRecorded);
                return;
            }
        }
    }
}
