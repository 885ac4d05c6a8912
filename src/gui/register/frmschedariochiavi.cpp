// The register screen's behaviour; its controls are built in frmschedariochiavi_controls.cpp.
#include "gui/register/frmschedariochiavi.h"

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
const QString Si = QStringLiteral("S\u00EC");
const QString No = QStringLiteral("No");

// The card's position label: empty for a new card, otherwise a 1-based record position.
// Anything else cannot come from the program itself and is treated like a file fault.
struct CardPosition
{
    bool isNew = true;
    int value = 0;
};

CardPosition ReadCardPosition(const QLabel *label)
{
    const QString text = TrimControls(label->text());
    if (text.isEmpty())
        return {};
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1)
        throw FileError(TFileFault::Seek, "the card's position is not a record position");
    return {false, value};
}

void ShowAccessError()
{
    ShowMessageBox(ArchiveAccessMessage(), TMsgType::Error, TMsgButtons::OkCancel);
}

void ShowEmptyArchive()
{
    ShowMessageBox(EmptyArchiveMessage, TMsgType::Information, TMsgButtons::OkCancel);
}

QString Trimmed(const QLineEdit *edit)
{
    return TrimControls(edit->text());
}

QString Trimmed(const QLabel *label)
{
    return TrimControls(label->text());
}

QString Trimmed(const QComboBox *combo)
{
    return TrimControls(combo->currentText());
}

// Long texts are shown from their beginning, as on the printed card.
void ShowFieldText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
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

void TfrmSchedario_Chiavi::ShowRecordOnCard(const TSchedaMateriale &record, int position)
{
    txtScheda->setText(LoadFieldText(record.Scheda));
    ShowFieldText(txtCodice, LoadFieldText(record.Codice));
    ShowFieldText(txtTipo, LoadFieldText(record.Tipo));
    ShowFieldText(txtUtilizzo, LoadFieldText(record.Utilizzo));
    ShowFieldText(txtStato, LoadFieldText(record.Stato));
    ShowFieldText(txtDuplicati, LoadFieldText(record.Duplicati));
    ShowFieldText(txtLuogo, LoadFieldText(record.Luogo));
    ShowFieldText(txtResponsabile, LoadFieldText(record.Responsabile));
    ShowFieldText(txtRecapiti, LoadFieldText(record.Recapiti));
    ShowFieldText(txtPersone, LoadFieldText(record.Persone));
    ShowFieldText(txtNote, LoadFieldText(record.Note));
    // Only the two known texts move the box; anything else leaves it as it was.
    const QString smarrita = LoadFieldText(record.Smarrita);
    if (smarrita == Si)
        chkSmarrita->setChecked(true);
    else if (smarrita == No)
        chkSmarrita->setChecked(false);
    txtGiornoRit->setEditText(LoadFieldText(record.GiornoRit));
    txtMeseRit->setEditText(LoadFieldText(record.MeseRit));
    lblAnnoRit->setText(LoadFieldText(record.AnnoRit));
    lblDataRit->setText(LoadFieldText(record.DataRit));
    txtOreRit->setEditText(LoadFieldText(record.OreRit));
    txtMinutiRit->setEditText(LoadFieldText(record.MinutiRit));
    lblOraRit->setText(LoadFieldText(record.OraRit));
    txtGiornoRic->setEditText(LoadFieldText(record.GiornoRic));
    txtMeseRic->setEditText(LoadFieldText(record.MeseRic));
    lblAnnoRic->setText(LoadFieldText(record.AnnoRic));
    lblDataRic->setText(LoadFieldText(record.DataRic));
    txtOreRic->setEditText(LoadFieldText(record.OreRic));
    txtMinutiRic->setEditText(LoadFieldText(record.MinutiRic));
    lblOraRic->setText(LoadFieldText(record.OraRic));
    txtPersonaRit->setText(LoadFieldText(record.PersonaRit));
    txtPersonaRic->setText(LoadFieldText(record.PersonaRic));
    lblFile01->setText(LoadFieldText(record.File01));
    lblFile02->setText(LoadFieldText(record.File02));
    lblFile03->setText(LoadFieldText(record.File03));
    lblDesc01->setText(LoadFieldText(record.Desc01));
    lblDesc02->setText(LoadFieldText(record.Desc02));
    lblDesc03->setText(LoadFieldText(record.Desc03));
    lblPosizione->setText(QString::number(position));
    keepStoredCopy(record);
}

void TfrmSchedario_Chiavi::keepStoredCopy(const TSchedaMateriale &record)
{
    m_storedCopy = QByteArray(reinterpret_cast<const char *>(&record), RegisterRecordSize);
}

TSchedaMateriale TfrmSchedario_Chiavi::RecordFromCard() const
{
    TSchedaMateriale r = EmptyScheda();
    StoreFieldText(r.Scheda, Trimmed(txtScheda));
    StoreFieldText(r.Codice, Trimmed(txtCodice));
    StoreFieldText(r.Tipo, Trimmed(txtTipo));
    StoreFieldText(r.Utilizzo, Trimmed(txtUtilizzo));
    StoreFieldText(r.Stato, Trimmed(txtStato));
    StoreFieldText(r.Duplicati, Trimmed(txtDuplicati));
    StoreFieldText(r.Luogo, Trimmed(txtLuogo));
    StoreFieldText(r.Responsabile, Trimmed(txtResponsabile));
    StoreFieldText(r.Recapiti, Trimmed(txtRecapiti));
    StoreFieldText(r.Persone, Trimmed(txtPersone));
    StoreFieldText(r.Note, Trimmed(txtNote));
    StoreFieldText(r.Smarrita, chkSmarrita->isChecked() ? Si : No);
    StoreFieldText(r.GiornoRit, Trimmed(txtGiornoRit));
    StoreFieldText(r.MeseRit, Trimmed(txtMeseRit));
    StoreFieldText(r.AnnoRit, Trimmed(lblAnnoRit));
    StoreFieldText(r.DataRit, Trimmed(lblDataRit));
    StoreFieldText(r.OreRit, Trimmed(txtOreRit));
    StoreFieldText(r.MinutiRit, Trimmed(txtMinutiRit));
    StoreFieldText(r.OraRit, Trimmed(lblOraRit));
    StoreFieldText(r.GiornoRic, Trimmed(txtGiornoRic));
    StoreFieldText(r.MeseRic, Trimmed(txtMeseRic));
    StoreFieldText(r.AnnoRic, Trimmed(lblAnnoRic));
    StoreFieldText(r.DataRic, Trimmed(lblDataRic));
    StoreFieldText(r.OreRic, Trimmed(txtOreRic));
    StoreFieldText(r.MinutiRic, Trimmed(txtMinutiRic));
    StoreFieldText(r.OraRic, Trimmed(lblOraRic));
    StoreFieldText(r.PersonaRit, Trimmed(txtPersonaRit));
    StoreFieldText(r.PersonaRic, Trimmed(txtPersonaRic));
    StoreFieldText(r.File01, Trimmed(lblFile01));
    StoreFieldText(r.File02, Trimmed(lblFile02));
    StoreFieldText(r.File03, Trimmed(lblFile03));
    StoreFieldText(r.Desc01, Trimmed(lblDesc01));
    StoreFieldText(r.Desc02, Trimmed(lblDesc02));
    StoreFieldText(r.Desc03, Trimmed(lblDesc03));
    return r;
}

void TfrmSchedario_Chiavi::clearCardData()
{
    txtScheda->clear();
    chkSmarrita->setChecked(false);
    txtStato->setText(QString::fromLatin1(StatoDisponibile));
    for (QLineEdit *e : {txtPersonaRit, txtPersonaRic})
        e->clear();
    for (QComboBox *c :
         {txtGiornoRit, txtMeseRit, txtOreRit, txtMinutiRit, txtGiornoRic, txtMeseRic, txtOreRic, txtMinutiRic})
        c->setEditText(QString());
    for (QLabel *l : {lblOraRit, lblOraRic, lblAnnoRic, lblAnnoRit, lblDataRit, lblDataRic, lblFile01, lblFile02,
                      lblFile03, lblDesc01, lblDesc02, lblDesc03})
        l->clear();
    lblPosizione->clear();
    m_storedCopy.clear();
}

void TfrmSchedario_Chiavi::ClearCard()
{
    for (QLineEdit *e :
         {txtCodice, txtTipo, txtUtilizzo, txtDuplicati, txtLuogo, txtResponsabile, txtRecapiti, txtPersone, txtNote})
        e->clear();
    clearCardData();
    txtCodice->setFocus();
}

void TfrmSchedario_Chiavi::FormShow()
{
    ClearCard();
}

// ---- Navigation ------------------------------------------------------------------------

void TfrmSchedario_Chiavi::showStoredRecord(int index)
{
    const TSchedaMateriale record = RegisterStore().read(index);
    ShowRecordOnCard(record, index + 1);
}

void TfrmSchedario_Chiavi::navigate(TNavDirection direction)
{
    try {
        const int count = RegisterStore().count();
        const int position = NavigationUsesPosition(direction) ? ReadCardPosition(lblPosizione).value : 0;
        const TNavTarget target = NavigationTarget(direction, count, position);
        if (target.kind == TNavTarget::Show)
            showStoredRecord(target.index);
        if (target.clearPosition)
            lblPosizione->clear();
        if (target.kind == TNavTarget::EmptyArchive)
            ShowEmptyArchive();
    } catch (const FileError &) {
        ShowAccessError();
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
    if (Trimmed(lblPosizione).isEmpty()) {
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
    } catch (const FileError &) {
        ShowAccessError();
        return;
    }
    txtCodice->setFocus();
    ShowMessageBox(QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\rAl "
                                  "termine premere Salva per inserire la scheda in archivio."),
                   TMsgType::Information, TMsgButtons::OkCancel);
}

void TfrmSchedario_Chiavi::cmdSalvaClick()
{
    const std::pair<QLineEdit *, QString> required[] = {
        {txtCodice, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il codice "
                                   "identificativo dell'articolo.")},
        {txtTipo, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il tipo di articolo.")},
        {txtUtilizzo,
         QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare l'utilizzo dell'articolo.")},
        {txtLuogo, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare il luogo di "
                                  "conservazione dell'articolo.")},
        {txtPersone, QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare chi \u00E8 "
                                    "autorizzato al ritiro dell'articolo.")},
    };
    for (const auto &[field, message] : required) {
        if (Trimmed(field).isEmpty()) {
            ShowMessageBox(message, TMsgType::Warning, TMsgButtons::OkCancel);
            field->setFocus();
            return;
        }
    }

    try {
        const CardPosition position = ReadCardPosition(lblPosizione);
        if (!position.isNew) {
            // A stored card is rewritten in place with the number it was loaded with, and only
            // if no other workstation has written the record since it was shown here.
            const TSchedaMateriale record = RecordFromCard();
            TSchedaMateriale expected = EmptyScheda();
            const bool known = m_storedCopy.size() == RegisterRecordSize;
            if (known)
                std::memcpy(&expected, m_storedCopy.constData(), RegisterRecordSize);
            const bool written = known && RegisterStore().rewriteIfUnchanged(position.value - 1, expected, record);
            if (!written) {
                ShowMessageBox(ChangedElsewhereMessage, TMsgType::Warning, TMsgButtons::OkCancel);
                return;
            }
            keepStoredCopy(record);
            lblPosizione->setText(QString::number(position.value));
            ShowMessageBox(
                QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."),
                TMsgType::Information, TMsgButtons::OkCancel);
            return;
        }
        // Counted and appended under the lock, so a second workstation's new card cannot
        // take the same position; the card shows the number only once the record is stored.
        TSchedaMateriale record = RecordFromCard();
        const int n = RegisterStore().appendNew(record);
        keepStoredCopy(record);
        txtScheda->setText(MakeSchedaNumber(n));
        lblPosizione->setText(QString::number(n));
        ShowMessageBox(QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio."), TMsgType::Information,
                       TMsgButtons::OkCancel);
    } catch (const FileError &) {
        ShowAccessError();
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
        ShowRecordOnCard(choice.chosen->record, choice.chosen->position);
}

void TfrmSchedario_Chiavi::cmdFileClick()
{
    // Attachments: the six texts of the card's hidden labels; "Applica e chiudi" writes them back.
    const std::array<QLabel *, 3> files = {lblFile01, lblFile02, lblFile03};
    const std::array<QLabel *, 3> descs = {lblDesc01, lblDesc02, lblDesc03};
    TfrmAllegaCartella::TSlots current;
    for (int i = 0; i < 3; ++i) {
        current.files[i] = Trimmed(files[i]);
        current.descs[i] = Trimmed(descs[i]);
    }
    const auto applied = OpenForResult<TfrmAllegaCartella>(this, [&](TfrmAllegaCartella &d) {
        d.setMode(TfrmAllegaCartella::TMode::ForCard);
        d.setSlots(current);
    });
    if (!applied)
        return;
    for (int i = 0; i < 3; ++i) {
        files[i]->setText(applied->files[i]);
        descs[i]->setText(applied->descs[i]);
    }
}

void TfrmSchedario_Chiavi::cmdStampaClick()
{
    // Card print: reads the texts shown on this card.
    RunModalDialog(new TfrmStampaScheda_Chiave(this, ReadCardValues(this)));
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
        ShowRecordOnCard(choice.chosen->record, choice.chosen->position);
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
