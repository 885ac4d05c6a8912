/*
 * Shows the operations of one interval in a grid that can be sorted, filtered and exported. The
 * constructor gives the base its layout, adds the title and the filter line, and shows the grid
 * through m_order. FormShow then fills the grid and decides between the empty notice and a
 * warning. Header clicks and the grid's menu both end in SortByColumn, while the filter text goes
 * straight to m_order. The export asks the same m_order for its rows, so it follows what is on
 * screen.
 */
#include "gui/history/frmriepilogo.h"

#include "gui/kit/controltable.h"
#include "gui/kit/screenkit.h"
#include "core/history/historyresults.h"
#include "core/history/daterules.h"
#include "core/history/resultsorder.h"
#include "core/text/fieldtext.h"

#include <QEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

// The base is built first from the screen's fixed layout, so its grid, panel and buttons can be
// used in the body. The interval is kept as cleaned text and is parsed only in FormShow.
TfrmRiepilogo::TfrmRiepilogo(QWidget *opener, const QString &start, const QString &end)
    : TfrmGridExport(opener,
                     TGridScreenKind{
                         QStringLiteral(" Velmora - Storico Operazioni"),
                         QSize(953, 620),
                         QSize(924, 588),
                         QRect(8, 8, 908, 65),
                         QRect(632, 31, 31, 25),
                         QRect(670, 15, 49, 50),
                         QRect(766, 13, 50, 55),
                         QRect(862, 15, 40, 50),
                         QRect(8, 80, 908, 457),
                         QRect(8, 546, 908, 32),
                         QPoint(14, 554),
                         Colors::Navy,
                         HistoryGridColumns(),
                         HistoryExportColumns(),
                         QStringLiteral("Storico_Operazioni.xls"),
                         QStringLiteral("Storico Operazioni"),
                         GuideTopic::Storico,
                     }),
      m_start(TrimControls(start)), m_end(TrimControls(end))
{
    setObjectName(QStringLiteral("frmRiepilogo"));
    // Runs before the controls below exist: m_lblIntervallo, m_txtFiltro and m_order are still
    // null here.
    FormCreate();
    // The address of this local is enough, because BuildControls reads the pointer only during the
    // call.
    QLabel *const info = panInfo();
    // Row order matters: effFiltro must follow txtFiltro, which it frames, while lblFiltro may
    // name its buddy ahead of it. The resting text is passed as a function because the warning is
    // set only later, in FormShow.
    BuildControls(panContainer(),
                  {
                      // The title's box keeps the room its longest text needs (398 pixels);
                      // the filter line stands beside it in the band, before the buttons.
                      {.kind = TControlKind::Box,
                       .name = "bkgIntervallo",
                       .geometry = QRect(14, 14, 424, 52),
                       .fill = Argb(Colors::Navy)},
                      {.kind = TControlKind::Label,
                       .name = "lblIntervallo",
                       .geometry = QRect(24, 24, 404, 33),
                       .member = &m_lblIntervallo,
                       .text = QStringLiteral("Storico operazioni"),
                       .font = MakeFont(QStringLiteral("Arial"), 18, true),
                       .color = Qt::white,
                       .alignment = Qt::AlignCenter},
                      {.kind = TControlKind::Label,
                       .name = "lblFiltro",
                       .geometry = QRect(446, 29, 46, 22),
                       .member = &m_lblFiltro,
                       .text = QStringLiteral("Filtra:"),
                       .font = MakeFont(QStringLiteral("Verdana"), 12, true),
                       .color = Argb(Colors::Navy),
                       .alignment = Qt::AlignLeft | Qt::AlignVCenter,
                       .buddy = QStringLiteral("txtFiltro")},
                      {.kind = TControlKind::Edit,
                       .name = "txtFiltro",
                       .geometry = QRect(494, 29, 130, 22),
                       .hover = QStringLiteral("Mostra le operazioni il cui codice, tipo o persona contiene il testo."),
                       .member = &m_txtFiltro,
                       .font = MakeFont(QStringLiteral("Verdana"), 12, true),
                       .caption = QStringLiteral("Filtra per codice, tipo o persona")},
                      {.kind = TControlKind::HighlightFrame, .name = "effFiltro", .buddy = "txtFiltro"},
                  },
                  &info, {}, [this] { return fillWarning(); });
    // Lets the mouse act on what lies beneath the title text, as if the label were not there.
    m_lblIntervallo->setAttribute(Qt::WA_TransparentForMouseEvents);

    // An empty result says so, over the middle of the empty grid.
    m_lblNessunaOperazione = new QLabel(QStringLiteral("Nessuna operazione registrata nel periodo indicato."),
                                        grdRecords()->viewport());
    m_lblNessunaOperazione->setObjectName(QStringLiteral("lblNessunaOperazione"));
    m_lblNessunaOperazione->setAlignment(Qt::AlignCenter);
    m_lblNessunaOperazione->setFont(MakeFont(QStringLiteral("Verdana"), 14, true));
    m_lblNessunaOperazione->setStyleSheet(QStringLiteral("color: #000080; background: transparent;"));
    // The notice lies over the viewport, so without this it would take the clicks meant for the
    // grid, the right click for the menu included.
    m_lblNessunaOperazione->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stays hidden until FormShow has counted the rows.
    m_lblNessunaOperazione->hide();

    // Twelve columns want more room than the design gives: the dialog may be enlarged, the grid
    // growing with it and the columns keeping their widths.
    LetDialogGrow(this, panContainer(), QSize(953, 620),
                  {{shpSfondo(), Qt::Horizontal, {}},
                   {icoHand(), {}, Qt::Horizontal},
                   {cmdEsporta(), {}, Qt::Horizontal},
                   {cmdGuida(), {}, Qt::Horizontal},
                   {cmdEsci(), {}, Qt::Horizontal},
                   {grdRecords(), Qt::Horizontal | Qt::Vertical, {}},
                   {shpInfo(), Qt::Horizontal, Qt::Vertical},
                   {panInfo(), Qt::Horizontal, Qt::Vertical}});

    // The grid is shown through the clerk's order and filter; the grid itself keeps every row.
    m_order = new THistoryResultsOrder(grid(), this);
    grdRecords()->showThrough(m_order);
    connect(m_txtFiltro, &QLineEdit::textChanged, this, [this](const QString &text) {
        // An open edit is committed first, since the new filter may hide the row being edited.
        grdRecords()->commitEditing();
        m_order->setFilterText(text);
    });
    QHeaderView *header = grdRecords()->horizontalHeader();
    // The header emits sectionClicked only while its sections are clickable.
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &TfrmRiepilogo::SortByColumn);
    // The filter line comes before the grid it narrows.
    setTabOrder(m_txtFiltro, grdRecords());

    // One menu serves every column. Its action carries no column, so OpenSortMenu leaves the
    // number in m_menuColumn beforehand.
    m_sortMenu = new QMenu(this);
    m_sortMenu->setObjectName(QStringLiteral("mnuOrdina"));
    QAction *sortAction = m_sortMenu->addAction(QStringLiteral("Ordina per questa colonna"));
    sortAction->setObjectName(QStringLiteral("actOrdina"));
    connect(sortAction, &QAction::triggered, this, [this] {
        // The column is -1 until the menu has been opened once.
        if (m_menuColumn >= 0)
            SortByColumn(m_menuColumn);
    });
    // Keys arrive at the view, mouse and resize events at its viewport, so both are watched. This
    // comes after the notice and the menu are made because eventFilter uses them without a null
    // check.
    grdRecords()->installEventFilter(this);
    grdRecords()->viewport()->installEventFilter(this);
}

// Ignores a column outside the grid. Otherwise m_order sorts the rows and the header arrow is set
// to match.
void TfrmRiepilogo::SortByColumn(int column)
{
    if (column < 0 || column >= grid()->columnCount())
        return;
    // Commits an open edit before its row can move.
    grdRecords()->commitEditing();
    m_order->sortByColumn(column);
    QHeaderView *header = grdRecords()->horizontalHeader();
    header->setSortIndicatorShown(true);
    // The direction is read after sorting, because m_order decides it: a second call for column 3
    // reverses the order, and the arrow must show the reversed one.
    header->setSortIndicator(column, m_order->sortOrder());
    // Sorting can carry the current row out of sight, so the view follows it.
    if (grdRecords()->currentIndex().isValid())
        grdRecords()->scrollTo(grdRecords()->currentIndex());
}

// Remembers the column and opens the menu at a global position. A negative column opens nothing
// and leaves the remembered one as it was.
void TfrmRiepilogo::OpenSortMenu(int column, const QPoint &global)
{
    if (column < 0)
        return;
    m_menuColumn = column;
    // popup returns at once, before a choice is made, which is why the column has to outlive this
    // call in a member.
    m_sortMenu->popup(global);
    // Enter chooses at once.
    m_sortMenu->setActiveAction(m_sortMenu->actions().value(0));
}

// Keeps the notice as large as the viewport and turns the menu key, Shift+F10 and context requests
// into the sort menu. The resize and show events are only observed and still go on to the base;
// the menu events are consumed.
bool TfrmRiepilogo::eventFilter(QObject *watched, QEvent *event)
{
    // The notice covers the grid's visible area, whatever its size.
    if (watched == grdRecords()->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_lblNessunaOperazione->setGeometry(grdRecords()->viewport()->rect());
    TGridView *view = grdRecords();
    if (watched == view && event->type() == QEvent::KeyPress) {
        // The menu key and Shift+F10 open the grid's menu for the current cell's column.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
        // The modifiers must match exactly, so F10 alone or Ctrl+Shift+F10 goes on to the base.
        const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
        if (menuKey || shiftF10) {
            const QModelIndex current = view->currentIndex();
            if (current.isValid()) {
                const QRect cell = view->visualRect(current);
                // visualRect is in viewport coordinates and has to be mapped to the screen. A cell
                // without a valid rectangle puts the menu at the viewport's top left corner.
                OpenSortMenu(current.column(),
                             view->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0)));
            }
            // The key is consumed even when there is no current cell and no menu opens.
            return true;
        }
    } else if ((watched == view || watched == view->viewport()) && event->type() == QEvent::ContextMenu) {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        // The current cell is the choice for a request from the keyboard. A mouse request on the
        // viewport takes the cell under the pointer instead, and on blank space that gives an
        // invalid index and no menu.
        QModelIndex at = view->currentIndex();
        if (menu->reason() == QContextMenuEvent::Mouse && watched == view->viewport())
            at = view->indexAt(menu->pos());
        if (at.isValid()) {
            const QRect cell = view->visualRect(at);
            OpenSortMenu(at.column(), menu->reason() == QContextMenuEvent::Mouse
                                          ? menu->globalPos()
                                          : view->viewport()->mapToGlobal(cell.bottomLeft()));
        }
        return true;
    }
    return TfrmGridExport::eventFilter(watched, event);
}

// Gives the export the rows m_order shows, so rows hidden by the filter are left out.
std::optional<std::vector<int>> TfrmRiepilogo::exportRows() const
{
    return m_order->shownRows();
}

void TfrmRiepilogo::FormCreate()
{
    ApplyProgramFormats();
}

// Writes the interval into the title, fills the grid, then shows the empty notice or a warning. It
// needs the controls made by the constructor.
void TfrmRiepilogo::FormShow()
{
    const QString &start = m_start;
    const QString &end = m_end;
    m_lblIntervallo->setText(QStringLiteral("Storico operazioni dal ") + start + QStringLiteral(" al ") + end);
    TUnreadableRecords unreadable;
    const int stoppedAt = FillHistoryGrid(*grid(), ParseDate(start), ParseDate(end), &unreadable);
    // Counts the grid's own rows, not the filtered ones: a filter that matches nothing does not
    // claim that the period is empty.
    const bool none = grid()->rowCount() == 0;
    m_lblNessunaOperazione->setVisible(none);
    // The screen reader, on the grid, hears the same.
    grdRecords()->setAccessibleDescription(none ? m_lblNessunaOperazione->text() : QString());
    // Only one warning is set, and an interrupted fill comes first: with a stop at 40 and two
    // unreadable records, only the stop is reported.
    if (stoppedAt > 0)
        SetFillWarning(HistoryFillWarning(stoppedAt));
    else if (unreadable.count > 0)
        SetFillWarning(HistoryUnreadableWarning(unreadable));
}

void TfrmRiepilogo::FormClose()
{
    // The query that opened the results hides its waiting line itself once they are closed.
}

// Runs FormClose before the base ends the dialog with the result.
void TfrmRiepilogo::done(int result)
{
    FormClose();
    TfrmGridExport::done(result);
}
