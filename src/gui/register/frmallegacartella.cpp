/*
 * Builds the dialog that attaches up to three documents to a card and runs its three identical
 * slots. One loop in the constructor lays out the slots and binds their controls to a slot index,
 * so the same four private methods serve all of them. Choosing a file puts it in the document
 * store at once, while names and descriptions reach the opener only through m_applied, which
 * btnApplicaClick fills just before closing. An opener that wants them back has to call
 * setMode(ForCard), and setSlots if the card already has documents, before the user applies, then
 * read choice().
 */
#include "gui/register/frmallegacartella.h"

#include "gui/kit/controltable.h"
#include "gui/kit/dialogparts.h"
#include "gui/kit/dialogs.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/kit/accessibleroles.h"
#include "core/base/services.h"
#include "gui/kit/windowgradient.h"
#include "core/records/documentname.h"
#include "core/storage/storage.h"
#include "core/text/fieldtext.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize ClientSize(634, 534);
constexpr QSize PanelSize(609, 503);
// The tops are 120 apart and each frame is 113 high, which leaves a gap of 7. The last frame ends
// at 433, inside the background box that ends at 441, so a change to one height or top affects the
// others.
constexpr int FrameTops[3] = {80, 200, 320};

const QString OverwriteQuestion = QStringLiteral(
    "Attenzione: nella cartella dei documenti allegati \u00E8 presente un file con lo stesso nome.\r\n\r\n"
    "Si vuole sovrascrivere il file esistente?");
const QString NameTooLongMessage = QStringLiteral(
    "Attenzione: il nome del file scelto \u00E8 troppo lungo per essere registrato nella scheda "
    "(al massimo 250 caratteri).\n\r\n\rRinominare il file con un nome pi\u00F9 breve e sceglierlo "
    "di nuovo.");
const QString NameCharactersMessage = QStringLiteral(
    "Attenzione: il nome del file scelto contiene caratteri che non possono essere registrati nella "
    "scheda.\n\r\n\rRinominare il file usando lettere, cifre e segni di uso comune e sceglierlo di "
    "nuovo.");

// Takes the zero-based slot index and gives the number the user sees: slot 0 becomes "1°".
QString Ordinal(int slot)
{
    return QString::number(slot + 1) + QStringLiteral("\u00B0");
}

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(QWidget *opener) : QDialog(opener)
{
    ApplyProgramFormats();
    m_panContainer = SetupDialogScreen(this, QStringLiteral(" Allega file"), ClientSize, PanelSize,
                                       QColor(0x72, 0xA1, 0xC8));
    ApplyVerticalGradient(this, QColor(0x72, 0xA1, 0xC8), Argb(Colors::White));

    using K = TControlKind;
    // The rows carry the addresses of member pointers, not controls. The pointers in m_slots and
    // the two button members stay null until BuildControls has run.
    std::vector<TControlRow> table = {
        {.kind = K::Box, .name = "shpSfondo", .geometry = QRect(8, 8, 593, 433)},
        {.kind = K::Picture, .name = "imgLogo", .geometry = QRect(20, 20, 543, 49), .picture = "allega_logo.svg"},
    };
    const QFont labelFont = MakeFont(QStringLiteral("Verdana"), 12);
    const QFont fieldFont = MakeFont(QStringLiteral("Verdana"), 12, true);
    for (int i = 0; i < 3; ++i) {
        // Two digits with a leading zero: i = 0 gives "01", so the controls are named txtFile01,
        // btnApri01 and so on.
        const QString nn = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const int top = FrameTops[i];
        const QString file = QStringLiteral("txtFile") + nn;
        const QString desc = QStringLiteral("txtDesc") + nn;
        // This has to be a reference into m_slots: the table keeps addresses inside it after the
        // loop pass ends, and a local copy would leave them dangling.
        TSlot &slot = m_slots[i];
        table.insert(table.end(),
                     {
                         {.kind = K::Box,
                          .name = QStringLiteral("shpFile") + nn,
                          .geometry = QRect(16, top, 577, 113),
                          .gradientTop = QColor(0xA8, 0xCA, 0xE5)},
                         {.kind = K::Label,
                          .name = QStringLiteral("lblFile") + nn,
                          .geometry = QRect(28, top + 10, 0, 0),
                          .text = QStringLiteral("Nome ") + Ordinal(i) + QStringLiteral(" file allegato:"),
                          .font = labelFont,
                          .buddy = file},
                         {.kind = K::Edit,
                          .name = file,
                          .geometry = QRect(28, top + 28, 338, 22),
                          .member = &slot.file,
                          .font = fieldFont},
                         {.kind = K::Button,
                          .name = QStringLiteral("imgCancella") + nn,
                          .geometry = QRect(370, top + 28, 22, 22),
                          .picture = "cancella.svg",
                          .member = &slot.cancella,
                          .caption = QStringLiteral("Cancella nome ") + Ordinal(i) + QStringLiteral(" file allegato")},
                         DialogButtonRow(QStringLiteral("btnSfoglia") + nn, QStringLiteral("Sfoglia..."),
                                         QRect(400, top + 24, 86, 28), &slot.sfoglia),
                         DialogButtonRow(QStringLiteral("btnApri") + nn, QStringLiteral("Apri"),
                                         QRect(494, top + 24, 86, 28), &slot.apri),
                         {.kind = K::Label,
                          .name = QStringLiteral("lblDesc") + nn,
                          .geometry = QRect(28, top + 60, 0, 0),
                          .text = QStringLiteral("Descrizione ") + Ordinal(i) + QStringLiteral(" file allegato:"),
                          .font = labelFont,
                          .buddy = desc},
                         {.kind = K::Edit,
                          .name = desc,
                          .geometry = QRect(28, top + 78, 552, 22),
                          .member = &slot.desc,
                          .font = fieldFont},
                     });
    }
    table.push_back(DialogButtonRow("btnAnnulla", QStringLiteral("Annulla"), QRect(312, 456, 126, 32), &m_btnAnnulla));
    table.push_back(
        DialogButtonRow("btnApplica", QStringLiteral("Applica e chiudi"), QRect(447, 456, 154, 32), &m_btnApplica));
    // Everything below dereferences the slot pointers, so it has to come after this call.
    BuildControls(m_panContainer, table, nullptr, {});

    // Slot by slot: name, "Sfoglia...", "Apri", description; then apply, then cancel.
    QList<QWidget *> order;
    for (int i = 0; i < 3; ++i) {
        const TSlot &slot = m_slots[i];
        // The name cannot be typed. It comes from browse or setSlots, and clearSlot is the way to
        // remove it.
        slot.file->setReadOnly(true);
        // Matches the empty field at the start. Setting an empty text on an empty field emits no
        // textChanged, so fileNameChanged would not run to disable the button for an unused slot.
        slot.apri->setEnabled(false);
        // Only the description needs this while typing; a chosen file name is checked by browse
        // instead.
        RestrictToStorableText(slot.desc);
        // Grey text by the palette, not a style sheet, so the field keeps the focus frame of the others.
        QPalette grey = slot.file->palette();
        // Without a colour group this sets the grey for the active, inactive and disabled states
        // alike.
        grey.setColor(QPalette::Text, QColor(0x80, 0x80, 0x80));
        slot.file->setPalette(grey);
        // Each button says which attached file it acts on.
        const QString which = QStringLiteral(" (") + Ordinal(i) + QStringLiteral(" file allegato)");
        slot.sfoglia->setAccessibleName(slot.sfoglia->text() + which);
        slot.apri->setAccessibleName(slot.apri->text() + which);
        // The clear picture acts on the name: it follows it in the Tab order.
        slot.cancella->setProperty("velmoraOwnTabPlace", true);
        order << slot.file << slot.cancella << slot.sfoglia << slot.apri << slot.desc;
        // The lambdas capture i by value, so each connection keeps its own slot number after the
        // loop has ended.
        connect(slot.sfoglia, &QPushButton::clicked, this, [this, i] { browse(i); });
        connect(slot.apri, &QPushButton::clicked, this, [this, i] { openDocument(i); });
        connect(slot.cancella, &TPicture::clicked, this, [this, i] { clearSlot(i); });
        // textChanged also fires when code calls setText or clear, so browse, setSlots and
        // clearSlot update the "Apri" button without calling fileNameChanged themselves.
        connect(slot.file, &QLineEdit::textChanged, this, [this, i] { fileNameChanged(i); });
    }
    order << m_btnApplica << m_btnAnnulla;
    // Links neighbours from front to back: each call places the second widget right after the
    // first, so the chain has to be built in list order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
    connect(m_btnAnnulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
}

// Runs the name and size checks before anything changes, then shows the name and stores the file.
// A refusal in the checks leaves both slot and store as they were; a FileError later puts the
// previous name back through the failed lambda. The description is not touched in any case.
void TfrmAllegaCartella::browse(int slot)
{
    const QString chosen = ChooseFileToOpen(this, QLatin1String(AttachDialogTitle), QLatin1String(AttachDialogFilter));
    if (chosen.isEmpty())
        return;
    // Only the bare name is kept, so "C:/Temp/foto.jpg" becomes "foto.jpg". Two files with the
    // same name from different folders therefore meet in the store, which is why the overwrite
    // question exists.
    const QString name = QFileInfo(chosen).fileName();
    // The record keeps the name in a 250-character Windows-1252 field: a name it
    // would cut or change could never be opened again.
    switch (CheckDocumentName(name)) {
    case TNameProblem::TooLong: ShowMessageBox(NameTooLongMessage, TMsgType::Warning, TMsgButtons::OkCancel); return;
    case TNameProblem::BadCharacters:
        ShowMessageBox(NameCharactersMessage, TMsgType::Warning, TMsgButtons::OkCancel);
        return;
    case TNameProblem::None: break;
    }
    // A limit of zero or less means there is no limit to apply. A file exactly as large as the
    // limit is already refused.
    TDocumentStore &documents = DocumentStore();
    // Refused before a byte is read: the archive could never hold it.
    if (const qint64 limit = documents.sizeLimit(); limit > 0 && QFileInfo(chosen).size() >= limit) {
        ShowMessageBox(QStringLiteral("Attenzione: il documento supera la dimensione massima consentita "
                                      "dall'archivio sul server (1 GB).\n\r\n\rIl documento non \u00E8 stato "
                                      "allegato."),
                       TMsgType::Warning, TMsgButtons::OkCancel);
        return;
    }
    QLineEdit *field = m_slots[slot].file;
    // The chosen name is in the slot while the overwrite question is asked.
    const QString previous = field->text();
    // The old text has to be read before this line, because it is the only copy that failed can
    // restore. The change also enables "Apri" through fileNameChanged.
    field->setText(name);
    // A document that was not stored is never shown as attached.
    const auto failed = [field, previous](const FileError &cause) {
        // The name is restored before a message box opens, so the slot does not show the new name
        // while the user reads the error. This also happens when the outcome is unknown and the
        // document may in fact have been stored.
        field->setText(previous);
        if (OutcomeUnknown(cause))
            ShowMessageBox(
                OutcomeUnknownMessage(
                    cause, 
                    QStringLiteral("Attenzione: non \u00E8 possibile sapere se il documento \u00E8 stato "
                                   "memorizzato nell'archivio."),
                    QStringLiteral("Allegandolo di nuovo non se ne crea una seconda copia: il documento con lo "
                                   "stesso nome viene sostituito.")),
                TMsgType::Error, TMsgButtons::OkCancel);
        else
            ShowMessageBox(ArchiveAccessMessage(cause), TMsgType::Error, TMsgButtons::OkCancel);
    };
    // The whole exchange with the store is inside the try: a FileError from preparing, looking up,
    // comparing or storing ends in the same rollback. The plain returns inside it keep the new
    // name in the slot.
    try {
        documents.prepare();
        if (documents.contains(name)) {
            // On No the slot refers to the document already stored.
            if (ShowMessageBox(OverwriteQuestion, TMsgType::Confirmation, TMsgButtons::YesNo) != TMsgResult::Yes)
                return;
            // Copying a document onto itself would only risk it.
            if (documents.isStoredFile(name, chosen))
                return;
        }
        // Reached when the name was free, or when the user agreed to replace a stored document
        // that is not the chosen file itself.
        documents.store(name, chosen);
    } catch (const FileError &cause) {
        failed(cause);
    }
}

// Opens the document from the store by its name; the path it was chosen from is not kept. The name
// may have come from the card through setSlots, which does not run the checks in browse, so it is
// tested here again.
void TfrmAllegaCartella::openDocument(int slot)
{
    const QString name = TrimControls(m_slots[slot].file->text());
    // The register is shared: a stored name pointing elsewhere opens nothing.
    if (!IsPlainDocumentName(name))
        return;
    QString path;
    try {
        path = DocumentStore().fileToOpen(name);
    } catch (const FileError &cause) {
        // Only a server fails here; a missing document is told below.
        ShowMessageBox(ArchiveAccessMessage(cause), TMsgType::Error, TMsgButtons::OkCancel);
        return;
    }
    // An empty path is the store's answer for a document it cannot offer, told apart from the
    // exception handled above.
    if (path.isEmpty()) // missing, or a link planted in the folder
        ShowMessageBox(OpenFailedMessage(name), TMsgType::Warning, TMsgButtons::OkCancel);
    else
        OpenDocument(QLatin1Char('"') + path + QLatin1Char('"'));
}

// Empties the name only. The description stays, and so does the document in the store; the text
// change disables "Apri".
void TfrmAllegaCartella::clearSlot(int slot)
{
    m_slots[slot].file->clear();
}

// Tests the trimmed text because openDocument trims too: a name that trims to nothing must not
// enable the button.
void TfrmAllegaCartella::fileNameChanged(int slot)
{
    const TSlot &s = m_slots[slot];
    s.apri->setEnabled(!TrimControls(s.file->text()).isEmpty());
}

void TfrmAllegaCartella::btnApplicaClick()
{
    // Outside ForCard mode the button does nothing and the dialog stays open, since no card is
    // there to take the slots.
    if (m_mode != TMode::ForCard)
        return;
    TSlots applied;
    for (int i = 0; i < 3; ++i) {
        // Positions are kept: if the second slot was cleared, files[1] goes back empty and the
        // third document stays at index 2.
        applied.files[i] = TrimControls(m_slots[i].file->text());
        applied.descs[i] = TrimControls(m_slots[i].desc->text());
    }
    // Set before accept, so that choice() is already filled when the opener regains control.
    m_applied = applied;
    accept();
}

// Each setText also brings the "Apri" button into line through textChanged. The result in
// m_applied is not touched, so filling the slots alone never counts as a choice.
void TfrmAllegaCartella::setSlots(const TSlots &given)
{
    for (int i = 0; i < 3; ++i) {
        m_slots[i].file->setText(TrimControls(given.files[i]));
        m_slots[i].desc->setText(TrimControls(given.descs[i]));
    }
}

// Leaves m_applied alone, so the card gets nothing back. Documents that browse has already stored
// stay in the store; cancelling does not undo them.
void TfrmAllegaCartella::btnAnnullaClick()
{
    reject();
}
