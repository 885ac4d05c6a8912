/*
 * Shows a filtered list of materials that can be searched and printed and, for kinds with
 * opensRecords, used to hand a record to the opener. ListPanelRows describes the controls, and
 * TfrmRiepBase builds and wires them according to the TListKind that the small classes at the end
 * supply. The list is filled on the first show and emptied in done(). A choice looks the selected
 * line up in the register again and leaves what it finds in m_result before the dialog closes.
 */
#include "gui/register/frmriep.h"

#include "core/base/fileerror.h"
#include "gui/kit/dialogparts.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "gui/register/materiallistview.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr QSize ClientSize(862, 560);
constexpr QSize PanelSize(833, 529);
const QColor Crimson(0xDC, 0x14, 0x3C);
} // namespace

// Only describes the controls: the rows hold addresses inside panel, whose pointers are filled
// when the table is built, so panel has to live at least until then. The instructions argument
// becomes the object name of the picture, not its text.
std::vector<TControlRow> ListPanelRows(TListPanel &panel, const QString &instructions, int listHeight,
                                       const QString &hint, int findWidth)
{
    using K = TControlKind;
    std::vector<TControlRow> rows = {
        {.kind = K::Picture, .name = "imgLogo", .geometry = QRect(8, 8, 817, 53), .picture = "lista_logo.svg"},
        {.kind = K::Picture,
         .name = instructions,
         .geometry = QRect(8, 66, 645, 31),
         .picture = "lista_istruzioni.svg",
         .caption = QStringLiteral("Scrivere un testo e premere \"Trova\" per evidenziare la voce cercata "
                                   "nell'elenco.")},
        {.kind = K::Box, .name = "shpLente", .geometry = QRect(8, 104, 81, 57)},
        {.kind = K::Picture, .name = "imgLente", .geometry = QRect(16, 112, 64, 41), .picture = "lente.svg"},
        {.kind = K::Box,
         .name = "shpSfondo",
         .geometry = QRect(96, 104, 729, 57),
         .gradientTop = Argb(Colors::SteelBlue)},
        {.kind = K::Edit,
         .name = "txtTrova",
         .geometry = QRect(112, 122, findWidth, 22),
         .member = &panel.txtTrova,
         .font = MakeFont(QStringLiteral("Verdana"), 12, true),
         .caption = QStringLiteral("Trova nell'elenco")},
        DialogButtonRow("btnTrova", QStringLiteral("Trova"), QRect(710, 117, 105, 30), &panel.btnTrova),
        {.kind = K::Box,
         .name = "shpLista",
         .geometry = QRect(8, 168, 817, 313),
         .gradientTop = Argb(Colors::SteelBlue)},
        {.kind = K::Custom,
         .name = "lstRecords",
         .member = &panel.lstRecords,
         .make =
             [listHeight](QWidget *parent) {
                 // Runs later, when the controls are built, which is why listHeight is captured by
                 // value. The list starts at 176: a height of 273 ends it at 449, above the hint
                 // line at 454, while 297 ends it at 473, still inside the box that ends at 481.
                 auto *list = new TMaterialListView(parent);
                 list->setObjectName(QStringLiteral("lstRecords"));
                 list->setGeometry(16, 176, 801, listHeight);
                 return list;
             },
         .caption = QStringLiteral("Elenco materiali")},
    };
    if (!hint.isEmpty())
        rows.push_back({.kind = K::Label,
                        .name = "lblRigo03",
                        .geometry = QRect(16, 454, 801, 22),
                        .member = &panel.lblRigo03,
                        .text = hint,
                        .font = MakeFont(QStringLiteral("Verdana"), 12),
                        .color = Crimson,
                        .alignment = Qt::AlignCenter});
    rows.push_back(DialogButtonRow("btnChiudi", QStringLiteral("Chiudi"), QRect(8, 488, 150, 30), &panel.btnChiudi));
    rows.push_back(DialogButtonRow("btnStampa", QStringLiteral("Stampa"), QRect(675, 488, 150, 30), &panel.btnStampa));
    return rows;
}

// Call it after the controls are built, because the panel's pointers are null or stale before
// that.
void WireListPanel(const TListPanel &panel)
{
    SetEnterNext(panel.txtTrova, panel.btnTrova);
}

QString EmptyListOperationMessage()
{
    return QStringLiteral("Operazione non applicabile: l'elenco non contiene nessun articolo.");
}

TfrmRiepBase::TfrmRiepBase(QWidget *opener, const TListKind &kind) : QDialog(opener), m_kind(kind)
{
    ApplyProgramFormats();
    QWidget *panContainer = SetupDialogScreen(this, kind.caption, ClientSize, PanelSize, Argb(Colors::SteelBlue));
    ApplyDialogGradient(this);
    // The shorter list makes room for the double-click hint. The search field starts at 112 and is
    // 588 wide, so it ends at 700, just before the "Trova" button at 710.
    std::vector<TControlRow> table = ListPanelRows(
        m_list, QStringLiteral("icoIstruzioni01"), kind.opensRecords ? 273 : 297,
        kind.opensRecords ? QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda")
                          : QString(),
        588);
    table.push_back({.kind = TControlKind::HighlightFrame, .name = "effTrova", .buddy = "txtTrova"});
    BuildControls(panContainer, table, nullptr, {});
    if (kind.warnOnEmptyDoubleClick)
        SetEnterAction(m_list.txtTrova, [this] {
            // Enter first treats the text as a scanned code. Focus moves to "Trova" only if that
            // fails, since a successful choice may already have closed the dialog.
            if (!chooseScannedCode())
                m_list.btnTrova->setFocus(Qt::TabFocusReason);
        });
    else
        WireListPanel(m_list);

    setTabOrder(m_list.txtTrova, m_list.btnTrova);
    setTabOrder(m_list.btnTrova, m_list.lstRecords);
    setTabOrder(m_list.lstRecords, m_list.btnChiudi);
    setTabOrder(m_list.btnChiudi, m_list.btnStampa);

    connect(m_list.btnTrova, &QPushButton::clicked, this, &TfrmRiepBase::btnTrovaClick);
    connect(m_list.btnStampa, &QPushButton::clicked, this, &TfrmRiepBase::btnStampaClick);
    connect(m_list.btnChiudi, &QPushButton::clicked, this, &TfrmRiepBase::btnChiudiClick);
    if (kind.opensRecords)
        connect(m_list.lstRecords, &TMaterialListView::listDoubleClicked, this, &TfrmRiepBase::lstRecordsDblClick);
}

void TfrmRiepBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events. The flag makes FormShow run for the first one
    // only, so a later one does not reload the list or wipe the search text.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Accepting, rejecting and closing the window all end here, so the list is cleared on each of
// these ways out. Anything needed from the list must therefore be read before accept() is called.
void TfrmRiepBase::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmRiepBase::FormShow()
{
    m_lastFindText.clear();
    m_list.txtTrova->clear();
    // Uses the same keeps test as the second lookup in lstRecordsDblClick, so both apply one rule
    // to the records.
    m_list.lstRecords->setLines(ReadListLineBuffer([this](const TSchedaMateriale &r) { return keeps(r); }));
    m_list.txtTrova->setFocus();
}

// A record has to pass the filter of the kind and, if one is set, the extra m_only condition. An
// empty m_only lets everything through.
bool TfrmRiepBase::keeps(const TSchedaMateriale &record) const
{
    return ListKeeps(m_kind.filter, record) && (!m_only || m_only(record));
}

// Returns true when exactly one line matched and was passed on as a double-click, false when the
// caller should treat the text as a search. Both sides are folded before the comparison.
bool TfrmRiepBase::chooseScannedCode()
{
    // A scanner types the whole code and Enter: when exactly one line shows that code, it is
    // chosen as by a double-click on it; anything else stays a text to find.
    const QString folded = FoldedCode(m_list.txtTrova->text());
    // An empty search must not match a line whose code is empty too.
    if (folded.isEmpty())
        return false;
    int row = -1;
    for (int i = 0; i < m_list.lstRecords->count(); ++i)
        if (FoldAZ(ListLineCode(m_list.lstRecords->itemText(i))) == folded) {
            // A second match makes the code ambiguous: with hits in rows 2 and 5, row is 2 when
            // row 5 is reached, and nothing is chosen.
            if (row >= 0)
                return false;
            row = i;
        }
    if (row < 0)
        return false;
    // The handler called next works on the selected row, so the selection has to come first.
    m_list.lstRecords->selectRow(row);
    lstRecordsDblClick();
    return true;
}

void TfrmRiepBase::btnTrovaClick()
{
    FindInListView(m_list.lstRecords, m_list.txtTrova->text(), m_lastFindText);
}

void TfrmRiepBase::btnStampaClick()
{
    PrintListView(m_list.lstRecords, m_kind.printedTitle, this);
}

// Ends in accept() on every path past the first check, even when nothing was chosen. The opener
// therefore has to look at the stored result, not at the dialog code, to know whether it got a
// record.
void TfrmRiepBase::lstRecordsDblClick()
{
    // The signal is connected only for kinds that open records, but chooseScannedCode calls this
    // method directly, so the check is needed here as well.
    if (!m_kind.opensRecords)
        return;
    if (m_list.lstRecords->count() == 0) {
        if (m_kind.warnOnEmptyDoubleClick)
            ShowMessageBox(EmptyListOperationMessage(), TMsgType::Warning, TMsgButtons::OkCancel);
        accept();
        return;
    }
    if (m_list.lstRecords->selectedRow() < 0) {
        // Nothing chosen: the list closes and the opener is left as it was.
        accept();
        return;
    }
    try {
        // The file is read again: a record changed since the list was filled no longer matches.
        FindRecordsByLine(
            m_list.lstRecords->selectedText(), [this](const TSchedaMateriale &r) { return keeps(r); },
            [this](const TSchedaMateriale &record, int position) {
                // If more than one record produces the same line and is reported, the last one
                // reported stays.
                m_result.chosen = TChosenRecord{record, position};
            });
        // Set only when the lookup finished without a FileError. It lets the opener tell a line
        // that no longer matches, with this flag true and chosen empty, from a register that could
        // not be read.
        m_result.registerRead = true;
    } catch (const FileError &) {
        // The list closes without a message; a record found before the fault is still handed back.
    }
    accept();
}

void TfrmRiepBase::btnChiudiClick()
{
    reject();
}

void TfrmRiepBase::FormClose()
{
    m_list.lstRecords->clearLines();
}

// ---- The members --------------------------------------------------------------

TfrmRiepChiaviRitiro::TfrmRiepChiaviRitiro(QWidget *opener)
    : TfrmRiepBase(opener,
                   {QStringLiteral(" Elenco materiali disponibili per ritiro"),
                    QStringLiteral("Elenco materiali disponibili per ritiro"), TListFilter::Available, true, true})
{
}

// Has the same titles and filter as TfrmRiepDaRiconsegnare; the two differ only in the closing
// flags, which are both on here.
TfrmRiepChiaviRiconsegna::TfrmRiepChiaviRiconsegna(QWidget *opener)
    : TfrmRiepBase(opener, {QStringLiteral(" Elenco materiali da riconsegnare"),
                            QStringLiteral("Elenco materiali da riconsegnare"), TListFilter::Withdrawn, true, true})
{
}

TfrmRiepSmarrite::TfrmRiepSmarrite(QWidget *opener)
    : TfrmRiepBase(opener,
                   {QStringLiteral(" Elenco materiali non prelevabili"),
                    QStringLiteral("Elenco materiali non prelevabili"), TListFilter::NotWithdrawable, false, true})
{
}

// With both flags off this list is for searching and printing: double-clicks are not connected,
// the hint line is left out and Enter does not try the text as a scanned code.
TfrmRiepDaRiconsegnare::TfrmRiepDaRiconsegnare(QWidget *opener)
    : TfrmRiepBase(opener, {QStringLiteral(" Elenco materiali da riconsegnare"),
                            QStringLiteral("Elenco materiali da riconsegnare"), TListFilter::Withdrawn, false, false})
{
}
