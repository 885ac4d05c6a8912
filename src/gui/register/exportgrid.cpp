/*
 * Shows records in a grid and exports them to two spreadsheet files. A TGridScreenKind value
 * supplies the captions, geometry, columns and file name, so the dialog code itself holds nothing
 * specific to one archive. An export runs in a fixed order: confirm, commit the open cell, fetch
 * the row list, build both files, write them together, offer to open the workbook. TGridView
 * remembers its column widths so that another model can be put in front of the same columns.
 */
#include "gui/register/exportgrid.h"

#include "core/base/fileerror.h"
#include "gui/guide/frmguida.h"
#include "gui/kit/controltable.h"
#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QShowEvent>

QString ExportQuestionMessage()
{
    return QStringLiteral("L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del numero di "
                          "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
}

// Ends in a question, so it has to be shown with Yes and No buttons.
QString ExportDoneMessage()
{
    return QStringLiteral(
        "Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
}

QString ExportFailedMessage()
{
    return QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file di "
                          "Excel non sia gi\u00E0 aperto.");
}

TGridView::TGridView(QWidget *parent, const QString &name, const std::vector<TGridColumn> &columns)
    : QTableView(parent), m_model(new TGridModel(columns, this))
{
    setObjectName(name);
    setModel(m_model);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click only selects a cell; a double click, the platform's edit key or plain typing
    // opens the editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // Rows have a fixed height, so wrapped text would be cut off below the first line.
    setWordWrap(false);
    // Tab leaves the grid for the next control; the arrow keys move between its cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Fixed sizes: no row or column measuring, so a large grid opens at once.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Qt otherwise derives a minimum from style and font, which may exceed the 21 pixels set next.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(21);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    // The widths are copied because showThrough() needs them after the constructor's argument may
    // be gone. This loop must follow setModel(): a column has to exist before it can be given a
    // width.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        m_widths.push_back(columns[c].width);
        setColumnWidth(int(c), columns[c].width);
    }
}

// Widths are applied by position, so `rows` must keep the constructor's column order, as a proxy
// that only filters or sorts rows does. setModel() also gives the view a new selection model: the
// current cell is lost, and connections to the former selection model no longer follow the grid.
void TGridView::showThrough(QAbstractItemModel *rows)
{
    setModel(rows);
    for (std::size_t c = 0; c < m_widths.size(); ++c)
        setColumnWidth(int(c), m_widths[c]);
}

// indexWidget() also returns the delegate's open editor, and the state check makes sure a cell is
// really being edited; otherwise nothing happens. The data must be committed before the editor
// closes, or the typed text would be dropped. NoHint keeps the view from opening an editor on a
// neighbouring cell.
void TGridView::commitEditing()
{
    QWidget *editor = indexWidget(currentIndex());
    if (editor && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

TfrmGridExport::TfrmGridExport(QWidget *opener, TGridScreenKind kind) : QDialog(opener), m_kind(std::move(kind))
{
    ApplyProgramFormats();
    m_panContainer = SetupDialogScreen(this, m_kind.caption, m_kind.clientSize, m_kind.panelSize,
                                       Argb(Colors::LightGrey));
    using K = TControlKind;
    // Refers to the vector inside m_kind, since the parameter `kind` has been moved from by now.
    const std::vector<TGridColumn> &columns = m_kind.gridColumns;
    const QRect gridGeometry = m_kind.grid;
    // The address of m_panInfo is passed because the label is created only during this call. The
    // last callback reads m_fillWarning each time it is called, so it gives the latest text set by
    // SetFillWarning().
    BuildControls(m_panContainer,
                  {
                      {.kind = K::Box, .name = "shpSfondo", .geometry = m_kind.sfondo, .member = &m_shpSfondo},
                      {.kind = K::Picture,
                       .name = "icoHand",
                       .geometry = m_kind.hand,
                       .picture = "mano.svg",
                       .member = &m_icoHand},
                      {.kind = K::Button,
                       .name = "cmdEsporta",
                       .geometry = m_kind.esporta,
                       .picture = "reg_esporta.svg",
                       .hover = QStringLiteral("Esporta l'archivio in formato Microsoft Excel."),
                       .member = &m_cmdEsporta},
                      {.kind = K::Button,
                       .name = "cmdGuida",
                       .geometry = m_kind.guida,
                       .picture = "icona_guida.svg",
                       .hover = QStringLiteral("Visualizza la pagina della guida sensibile al contesto."),
                       .member = &m_cmdGuida},
                      {.kind = K::Button,
                       .name = "cmdEsci",
                       .geometry = m_kind.esci,
                       .picture = "icona_esci.svg",
                       .hover = QStringLiteral("Esci da questo ambiente di lavoro."),
                       .member = &m_cmdEsci},
                      {.kind = K::Background,
                       .name = "grdRecords",
                       .member = &m_grdRecords,
                       .make =
                           [&columns, gridGeometry](QWidget *panel) {
                               // The table row for the grid has no geometry of its own, so it is
                               // set here.
                               auto *grid = new TGridView(panel, QStringLiteral("grdRecords"), columns);
                               grid->setGeometry(gridGeometry);
                               return grid;
                           },
                       .caption = m_kind.sheetName},
                      {.kind = K::Box,
                       .name = "shpInfo",
                       .geometry = m_kind.info,
                       .member = &m_shpInfo,
                       .fill = Argb(m_kind.statusColor)},
                      {.kind = K::Label,
                       .name = "panInfo",
                       .geometry = QRect(m_kind.infoText, QSize()),
                       .member = &m_panInfo,
                       .text = QStringLiteral("Esportazione archivio in Microsoft Excel."),
                       .font = MakeFont(QStringLiteral("Tahoma"), 12),
                       .color = Qt::white},
                  },
                  &m_panInfo, {this, m_panContainer}, [this] { return m_fillWarning; });
    // Mouse events over the label go to the widget beneath it.
    m_panInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetShortcut(m_cmdGuida, QKeySequence(Qt::Key_F1));

    connect(m_cmdEsporta, &TPicture::clicked, this, &TfrmGridExport::cmdEsportaClick);
    connect(m_cmdGuida, &TPicture::clicked, this, &TfrmGridExport::cmdGuidaClick);
    connect(m_cmdEsci, &TPicture::clicked, this, &TfrmGridExport::cmdEsciClick);
}

// A dialog hidden and shown again gets a second show event, but FormShow() must run once only. The
// flag is set before the call, so a show event arriving while FormShow() runs does not start it
// again.
void TfrmGridExport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// The text is both kept and displayed: the kept copy is what the status callback given to
// BuildControls returns later.
void TfrmGridExport::SetFillWarning(const QString &text)
{
    m_fillWarning = text;
    SetStatusText(m_panInfo, text);
}

void TfrmGridExport::cmdEsportaClick()
{
    if (ShowMessageBox(ExportQuestionMessage(), TMsgType::Confirmation, TMsgButtons::YesNo) == TMsgResult::No)
        return;
    // A cell still being typed into belongs to the export, as the user sees it.
    m_grdRecords->commitEditing();
    // The spreadsheet file and the workbook from the same rows, put in place together. The
    // workbook, which the clerk opens and an office program may hold, is renamed in first: when
    // that is refused, neither file has changed.
    const std::optional<std::vector<int>> rows = exportRows();
    // Null stands for no row list at all, while an empty list gives a valid pointer to zero rows;
    // the two must not be confused. The pointer leads into `rows`, which has to outlive both
    // builds.
    const std::vector<int> *shown = rows ? &*rows : nullptr;
    // Both contents are complete before WriteExportFiles() starts, so a FileError thrown while
    // building leaves the disk untouched. The folder and file name are joined without a separator,
    // so ProgramFolder() must end with one.
    try {
        WriteExportFiles({{ProgramFolder() + workbookName(),
                           BuildGridWorkbook(*grid(), m_kind.sheetName, m_kind.exportColumns, shown)},
                          {ProgramFolder() + m_kind.fileName,
                           BuildGridSpreadsheet(*grid(), m_kind.sheetName, m_kind.exportColumns, shown)}});
    } catch (const FileError &) {
        ShowPlainMessage(ExportFailedMessage());
        return;
    }
    // The workbook opens without the warning that the older file gives.
    if (ShowMessageBox(ExportDoneMessage(), TMsgType::Confirmation, TMsgButtons::YesNo) != TMsgResult::No)
        OpenDocument(QLatin1Char('"') + ProgramFolder() + workbookName() + QLatin1Char('"'));
}

// Appending one letter turns a name such as "dati.xls" into "dati.xlsx", so the kind's file name
// must end in ".xls". Writing and opening both use this method and therefore agree on the name.
QString TfrmGridExport::workbookName() const
{
    return m_kind.fileName + QLatin1Char('x');
}

void TfrmGridExport::cmdGuidaClick()
{
    OpenGuide(this, m_kind.guideTopic);
}

// close() sends a close event, so a subclass can still refuse it in closeEvent().
void TfrmGridExport::cmdEsciClick()
{
    close();
}
