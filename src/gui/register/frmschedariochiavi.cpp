// The register screen's behaviour; its controls are built in frmschedariochiavi_controls.cpp.
#include "gui/register/frmschedariochiavi.h"

#include "gui/labels/frmetichette.h"

#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/screens.h"
#include "gui/kit/dialogs.h"
#include "gui/guide/frmguida.h"
#include "gui/register/frmallegacartella.h"
#include "gui/register/frmexpchiavi.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmstampascheda.h"
#include "gui/register/frmtrovaschedario.h"
#include "core/register/navigation.h"
#include "core/base/fileerror.h"
#include "core/storage/storage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include <algorithm>
#include <cstring>

namespace {

const QString EmptyArchiveMessage = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString ChangedElsewhereMessage = QStringLiteral(
    "Attenzione: la scheda \u00E8 stata modificata da un'altra postazione di lavoro.\n\r\n\rPer salvare "
    "le modifiche \u00E8 necessario richiamare di nuovo la scheda.");

void ShowAccessError(const FileError &cause)
{
    ShowMessageBox(ArchiveAccessMessage(cause), TMsgType::Error, TMsgButtons::OkCancel);
}

void ShowEmptyArchive()
{
    ShowMessageBox(EmptyArchiveMessage, TMsgType::Information, TMsgButtons::OkCancel);
}

QString Trimmed(const QLineEdit *edit)
{
    return TrimControls(edit->text());
}

} // namespace

TfrmSchedario_Chiavi::TfrmSchedario_Chiavi(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSchedario_Chiavi"));
    FormCreate();
    buildControls();
}

void TfrmSchedario_Chiavi::FormCreate()
{
    // The fields' character limits are set as the card is built.
    ApplyProgramFormats();
}

// ---- The card -------------------------------------------------------------------------

void TfrmSchedario_Chiavi::showRecord(const TSchedaMateriale &record, int position)
{
    m_record = record;
    m_stored = record;
    m_binding.show(record);
    setPosition(position);
}

void TfrmSchedario_Chiavi::setPosition(std::optional<int> position)
{
    m_position = position;
    m_lblPosizione->setText(position ? QString::number(*position) : QString());
}

TSchedaMateriale TfrmSchedario_Chiavi::record() const
{
    return m_binding.collect(NormalizedScheda(m_record));
}

void TfrmSchedario_Chiavi::clearCardData()
{
    // Only the descriptive fields stay: no number, status, withdrawal, return or attachments.
    m_record = EmptyScheda();
    m_stored = EmptyScheda();
    m_chkSmarrita->setChecked(false);
    ShowInControl(m_txtStato, QString::fromLatin1(StatoDisponibile));
    setPosition(std::nullopt);
}

void TfrmSchedario_Chiavi::ClearCard()
{
    for (QLineEdit *e : {m_txtCodice, m_txtTipo, m_txtUtilizzo, m_txtDuplicati, m_txtLuogo, m_txtResponsabile,
                         m_txtRecapiti, m_txtPersone, m_txtNote})
        e->clear();
    clearCardData();
    m_txtCodice->setFocus();
}

void TfrmSchedario_Chiavi::FormShow()
{
    ClearCard();
}

// ---- Navigation ------------------------------------------------------------------------

void TfrmSchedario_Chiavi::showStoredRecord(int index)
{
    const TSchedaMateriale record = RegisterStore().read(index);
    showRecord(record, index + 1);
}

void TfrmSchedario_Chiavi::navigate(TNavDirection direction)
{
    try {
        const int count = RegisterStore().count();
        const int position = NavigationUsesPosition(direction) ? m_position.value_or(0) : 0;
        const TNavTarget target = NavigationTarget(direction, count, position);
        if (target.kind == TNavTarget::Show)
            showStoredRecord(target.index);
        if (target.clearPosition)
            setPosition(std::nullopt);
        if (target.kind == TNavTarget::EmptyArchive)
            ShowEmptyArchive();
    } catch (const FileError &cause) {
        ShowAccessError(cause);
    }
}

void TfrmSchedario_Chiavi::cmdPrimoClick()
{
    navigate(TNavDirection::First);
}

void TfrmSchedario_Chiavi::cmdUltimoClick()
{
    navigate(TNavDirection::Last);
}

void TfrmSchedario_Chiavi::cmdAvantiClick()
{
    navigate(TNavDirection::Next);
}

void TfrmSchedario_Chiavi::cmdIndietroClick()
{
    navigate(TNavDirection::Previous);
}

// ---- New, duplicate, save ----------------------------------------------------------------

void TfrmSchedario_Chiavi::cmdNuovoClick()
{
    ClearCard();
}

void TfrmSchedario_Chiavi::cmdDuplicaClick()
{
    if (!m_position) {
        ShowMessageBox(QStringLiteral("Attenzione: la duplicazione di una scheda pu\u00F2 avvenire soltanto dopo che "
                                      "questa \u00E8 stata inserita in archivio."),
                       TMsgType::Warning, TMsgButtons::OkCancel);
        return;
    }
    // The copy keeps the descriptive fields only: no number, status, withdrawal,
    // return or attachment data, and no position until it is saved.
    clearCardData();
    try {
        RegisterStore().checkWritable();
    } catch (const FileError &cause) {
        ShowAccessError(cause);
        return;
    }
    m_txtCodice->setFocus();
    ShowMessageBox(QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\rAl "
                                  "termine premere Salva per inserire la scheda in archivio."),
                   TMsgType::Information, TMsgButtons::OkCancel);
}

void TfrmSchedario_Chiavi::cmdSalvaClick()
{
    const std::pair<QLineEdit *, QString> required[] = {
        {m_txtCodice, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il codice "
                                     "identificativo dell'articolo.")},
        {m_txtTipo,
         QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il tipo di articolo.")},
        {m_txtUtilizzo,
         QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare l'utilizzo dell'articolo.")},
        {m_txtLuogo, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il luogo di "
                                    "conservazione dell'articolo.")},
        {m_txtPersone, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare chi \u00E8 "
                                      "autorizzato al ritiro dell'articolo.")},
    };
    for (const auto &[field, message] : required) {
        if (Trimmed(field).isEmpty()) {
            ShowMessageBox(message, TMsgType::Warning, TMsgButtons::OkCancel);
            field->setFocus();
            return;
        }
    }

    const bool rewriting = m_position.has_value();
    try {
        TSchedaMateriale record = this->record();
        if (m_position) {
            // A stored card is rewritten in place with the number it was loaded with, and only
            // if no other workstation has written the record since it was shown here.
            if (!RegisterStore().rewriteIfUnchanged(*m_position - 1, m_stored, record)) {
                ShowMessageBox(ChangedElsewhereMessage, TMsgType::Warning, TMsgButtons::OkCancel);
                return;
            }
            m_record = m_stored = record;
            ShowMessageBox(
                QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."),
                TMsgType::Information, TMsgButtons::OkCancel);
            return;
        }
        // Counted and appended under the lock, so a second workstation's new card cannot
        // take the same position; the card shows the number only once the record is stored.
        const int n = RegisterStore().appendNew(record);
        m_record = m_stored = record;
        setPosition(n);
        ShowMessageBox(QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio."), TMsgType::Information,
                       TMsgButtons::OkCancel);
    } catch (const FileError &cause) {
        if (!OutcomeUnknown(cause)) {
            ShowAccessError(cause);
        } else if (rewriting) {
            ShowMessageBox(
                OutcomeUnknownMessage(
                cause, 
                    QStringLiteral("Attenzione: non \u00E8 possibile sapere se le modifiche apportate alla scheda "
                                   "corrente sono state salvate in archivio."),
                    QStringLiteral("Prima di salvarle di nuovo, richiamare la scheda numero %1 e verificare se le "
                                   "contiene.")
                        .arg(LoadFieldText(m_stored.Scheda))),
                TMsgType::Error, TMsgButtons::OkCancel);
        } else {
            ShowMessageBox(
                OutcomeUnknownMessage(
                cause, 
                    QStringLiteral("Attenzione: non \u00E8 possibile sapere se la scheda corrente \u00E8 stata "
                                   "inserita in archivio."),
                    QStringLiteral("Prima di salvarla di nuovo, cercare in archivio una scheda con il codice "
                                   "identificativo \"%1\": se c'\u00E8, la scheda \u00E8 stata inserita e non va "
                                   "salvata una seconda volta.")
                        .arg(Trimmed(m_txtCodice))),
                TMsgType::Error, TMsgButtons::OkCancel);
        }
    }
}

// ---- Buttons that open the other register dialogs ---------------------------------------

// Each opens its per-use dialog through OpenDialog<T>(this, ...), or OpenForResult<T> where
// the dialog hands a choice back, which this card then applies.

void TfrmSchedario_Chiavi::cmdTrovaClick()
{
    // Search: set for the card before it shows.
    const auto choice = OpenForResult<TfrmTrovaSchedario_Chiavi>(
        this, [](TfrmTrovaSchedario_Chiavi &d) { d.setMode(TfrmTrovaSchedario_Chiavi::TMode::ForCard); });
    if (choice.chosen)
        showRecord(choice.chosen->record, choice.chosen->position);
}

TfrmAllegaCartella::TSlots TfrmSchedario_Chiavi::attachments() const
{
    TfrmAllegaCartella::TSlots current;
    current.files = {LoadFieldText(m_record.File01), LoadFieldText(m_record.File02), LoadFieldText(m_record.File03)};
    current.descs = {LoadFieldText(m_record.Desc01), LoadFieldText(m_record.Desc02), LoadFieldText(m_record.Desc03)};
    return current;
}

void TfrmSchedario_Chiavi::applyAttachments(const TfrmAllegaCartella::TSlots &given)
{
    StoreFieldText(m_record.File01, given.files[0]);
    StoreFieldText(m_record.File02, given.files[1]);
    StoreFieldText(m_record.File03, given.files[2]);
    StoreFieldText(m_record.Desc01, given.descs[0]);
    StoreFieldText(m_record.Desc02, given.descs[1]);
    StoreFieldText(m_record.Desc03, given.descs[2]);
}

void TfrmSchedario_Chiavi::cmdFileClick()
{
    // Attachments: the card's slots go to the dialog; "Applica e chiudi" hands them back.
    const TfrmAllegaCartella::TSlots current = attachments();
    const auto applied = OpenForResult<TfrmAllegaCartella>(this, [&](TfrmAllegaCartella &d) {
        d.setMode(TfrmAllegaCartella::TMode::ForCard);
        d.setSlots(current);
    });
    if (applied)
        applyAttachments(*applied);
}

void TfrmSchedario_Chiavi::cmdStampaClick()
{
    // Card print: the card as it stands on the screen, saved or not.
    RunModalDialog(new TfrmStampaScheda_Chiave(this, record()));
}

void TfrmSchedario_Chiavi::cmdEtichetteClick()
{
    // One label, with the code and type shown on this card.
    OpenLabelDialog(this, {{m_txtCodice->text(), m_txtTipo->text()}});
}

void TfrmSchedario_Chiavi::cmdEsportaClick()
{
    // Export: reads the register file by itself.
    OpenDialog<TfrmExpChiavi>(this);
}

void TfrmSchedario_Chiavi::cmdSmarriteClick()
{
    // Non-withdrawable list: the chosen record comes on this card.
    const auto choice = OpenForResult<TfrmRiepSmarrite>(this);
    if (choice.chosen)
        showRecord(choice.chosen->record, choice.chosen->position);
}

void TfrmSchedario_Chiavi::cmdGuidaClick()
{
    OpenGuide(this, GuideTopic::Schedario);
}

// ---- Closing -----------------------------------------------------------------------------

void TfrmSchedario_Chiavi::cmdEsciClick()
{
    close();
}

void TfrmSchedario_Chiavi::FitCardCaptions()
{
    // The captions share one size, the largest at which the longest fits its 180 pixels
    // with whatever font stands in for Verdana on this machine.
    QFont captionFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    for (int px = 12; px >= 9; --px) {
        captionFont.setPixelSize(px);
        const QFontMetrics metrics(captionFont);
        const bool fits = std::all_of(m_cardCaptions.begin(), m_cardCaptions.end(), [&](const QLabel *caption) {
            return metrics.horizontalAdvance(caption->text()) <= 180;
        });
        if (fits)
            break;
    }
    for (QLabel *caption : m_cardCaptions)
        caption->setFont(captionFont);
    m_cardCaptions.clear();
}

void TfrmSchedario_Chiavi::showEvent(QShowEvent *event)
{
    // Measured here rather than at start-up, which only the login screen should cost.
    if (!m_cardCaptions.isEmpty())
        FitCardCaptions();
    QWidget::showEvent(event);
    // Every showing by the program starts on an empty card; restoring a minimised
    // window is not a showing.
    if (!event->spontaneous())
        FormShow();
}

void TfrmSchedario_Chiavi::closeEvent(QCloseEvent *event)
{
    event->accept();
    FormClose();
}

void TfrmSchedario_Chiavi::FormClose()
{
    // Closing the register always leads back to the launcher.
    ReturnToLauncher(this);
}
