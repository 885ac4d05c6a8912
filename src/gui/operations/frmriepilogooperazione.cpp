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
    const QFont font = MakeFont(QStringLiteral("Verdana"), 12, true);
    // One line a field: its caption naming it, the read-only edit, the history field it shows.
    int y = 82;
    auto line = [&](QLineEdit **member, const char *name, const char *captionName, const QString &caption,
                    TControlBind bind) {
        const int at = y;
        y += 34;
        return TControlRow{.kind = K::Edit,
                           .name = name,
                           .geometry = QRect(222, at, 400, 26),
                           .member = member,
                           .font = font,
                           .title = TFieldTitle{.name = captionName,
                                                .text = caption,
                                                .geometry = QRect(26, at, 190, 26),
                                                .font = font,
                                                .color = Argb(0xFF2F4F4F)},
                           .bind = std::move(bind)};
    };
    using R = TOperazioneStorico;
    BuildControls(
        p,
        {
            {.kind = K::Picture,
             .name = "icoTitolo",
             .geometry = QRect(12, 12, 623, 52),
             .picture = "riepilogo_titolo.svg",
             .member = &m_icoTitolo},
            {.kind = K::Box,
             .name = "shpSfondo",
             .geometry = QRect(12, 72, 623, 384),
             .member = &m_shpSfondo,
             .fill = Argb(Colors::White),
             .border = Argb(Colors::TileBorder),
             .radius = 6},
            line(&m_txtCodice, "txtCodice", "titCodice", "Codice identificativo:", m_binding.field(&R::Codice)),
            line(&m_txtTipo, "txtTipo", "titTipo", "Tipo articolo:", m_binding.field(&R::Tipo)),
            line(&m_txtUtilizzo, "txtUtilizzo", "titUtilizzo", "Utilizzo:", m_binding.field(&R::Utilizzo)),
            line(&m_txtLuogo, "txtLuogo", "titLuogo", "Luogo conservazione:", m_binding.field(&R::Luogo)),
            line(&m_txtPersone, "txtPersone", "titPersone", "Persone autorizzate:", m_binding.field(&R::Persone)),
            line(&m_txtPersonaRit, "txtPersonaRit", "titPersonaRit", "Ritirato da:", m_binding.field(&R::PersonaRit)),
            line(&m_txtDataRit, "txtDataRit", "titDataRit", "Data ritiro:", m_binding.field(&R::DataRit)),
            line(&m_txtOraRit, "txtOraRit", "titOraRit", "Ora ritiro:", m_binding.field(&R::OraRit)),
            line(&m_txtPersonaRic, "txtPersonaRic", "titPersonaRic",
                 "Riconsegnato da:", m_binding.field(&R::PersonaRic)),
            line(&m_txtDataRic, "txtDataRic", "titDataRic", "Data riconsegna:", m_binding.field(&R::DataRic)),
            line(&m_txtOraRic, "txtOraRic", "titOraRic", "Ora riconsegna:", m_binding.field(&R::OraRic)),
            // No default button: Enter in the return date must not write the history record before
            // the clerk has finished; Enter on the focused OK still presses it.
            {.kind = K::PushButton,
             .name = "btnOK",
             .geometry = QRect(248, 468, 150, 32),
             .member = &m_btnOK,
             .text = QStringLiteral("OK"),
             .font = MakeFont(QStringLiteral("Verdana"), 12)},
        },
        nullptr, {});

    for (QLineEdit *edit : fields()) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        // Fixed colouring, no focus colours.
        ApplyReadOnlyFill(edit, Argb(Colors::AliceBlue));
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
