#include "gui/register/materiallistview.h"

#include "gui/kit/messagebox.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"
#include "core/register/listmodel.h"
#include "core/register/materiallist.h"
#include "gui/reports/reportprinter.h"
#include "core/reports/sheets.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

// Every item has the same size: the list's item width and one text line.
class FixedSizeDelegate : public QStyledItemDelegate
{
public:
    FixedSizeDelegate(TMaterialListView *view) : QStyledItemDelegate(view), m_view(view) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(m_view->itemWidth(), QFontMetrics(option.font).height() + 4);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The keyboard's line is seen also before anything is selected: a frame in the focus colour
        // around the visible part of the current line.
        if (!(option.state & QStyle::State_HasFocus))
            return;
        QRect frame = option.rect.intersected(m_view->viewport()->rect().translated(0, 0)).adjusted(0, 0, -1, -1);
        if (frame.isEmpty())
            frame = option.rect.adjusted(0, 0, -1, -1);
        painter->save();
        painter->setPen(QPen(Argb(Colors::Navy), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame.adjusted(1, 1, 0, 0));
        painter->restore();
    }

private:
    TMaterialListView *m_view;
};

class DoubleClickFilter : public QObject
{
public:
    DoubleClickFilter(TMaterialListView *view) : QObject(view), m_view(view) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            emit m_view->listDoubleClicked();
            return true;
        }
        return false;
    }

private:
    TMaterialListView *m_view;
};

} // namespace

TMaterialListView::TMaterialListView(QWidget *parent) : QListView(parent)
{
    m_model = new TListLinesModel(this);
    setModel(m_model);
    setItemDelegate(new FixedSizeDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The fixed-pitch font lines the columns up.
    setFont(MakeFont(QStringLiteral("Courier New"), 12));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    viewport()->installEventFilter(new DoubleClickFilter(this));
}

void TMaterialListView::setLines(TListLines lines)
{
    lines.sort();
    // One character per byte of the code page.
    const qsizetype longest = lines.longestLine();
    // The items are as wide as the longest line, so a 250-character note is read whole by
    // scrolling; never narrower than the list itself.
    const QFontMetricsF metrics(font());
    const double lineWidth = double(longest) * metrics.horizontalAdvance(QLatin1Char('M'));
    m_itemWidth = std::max(viewport()->width(), int(std::ceil(lineWidth)) + 16);
    horizontalScrollBar()->setSingleStep(std::max(1, int(std::ceil(4 * metrics.horizontalAdvance(QLatin1Char('M'))))));
    m_model->setLines(std::move(lines));
    setCurrentIndex(QModelIndex());
    clearSelection();
    scrollToTop();
}

void TMaterialListView::clearLines()
{
    m_model->clear();
}

QStringList TMaterialListView::lines() const
{
    return m_model->lines().toStringList();
}

const TListLines &TMaterialListView::lineBuffer() const
{
    return m_model->lines();
}

int TMaterialListView::count() const
{
    return m_model->lines().count();
}

void TMaterialListView::mousePressEvent(QMouseEvent *event)
{
    // A click below the last line keeps the selected line, so that a double-click
    // there still opens it.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void TMaterialListView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Without a selected line Enter does nothing: a stray key must not close the list.
        if (selectedRow() >= 0 && !event->isAutoRepeat())
            emit listDoubleClicked();
        event->accept();
        return;
    }
    // The first arrow on a line that only shows the focus chooses that line.
    const bool step = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (step && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && selectedRow() < 0
        && currentIndex().isValid()) {
        selectRow(currentIndex().row());
        event->accept();
        return;
    }
    // Left and Right scroll the lines sideways: a list has one column, nothing to move to.
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (sideways && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                          : QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TMaterialListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // The focus is shown on a line: the selected one, or else the first.
    if (!currentIndex().isValid() && count() > 0)
        selectionModel()->setCurrentIndex(m_model->index(0), QItemSelectionModel::NoUpdate);
}

QModelIndex TMaterialListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // With no line chosen yet, End and the page keys count from the first line (Qt would stop at it).
    const bool jump = action == MoveEnd || action == MovePageDown || action == MovePageUp;
    if (jump && !currentIndex().isValid() && count() > 0)
        selectionModel()->setCurrentIndex(m_model->index(0), QItemSelectionModel::NoUpdate);

    return QListView::moveCursor(action, modifiers);
}

QString TMaterialListView::itemText(int row) const
{
    return m_model->lines().line(row);
}

int TMaterialListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TMaterialListView::selectRow(int row)
{
    if (row < 0 || row >= count()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = m_model->index(row);
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

QString TMaterialListView::selectedText() const
{
    return itemText(selectedRow());
}

QString EmptyListFindMessage()
{
    return QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");
}

void FindInListView(TMaterialListView *list, const QString &findText, QString &lastFindText)
{
    if (list->count() == 0) {
        ShowPlainMessage(EmptyListFindMessage());
        return;
    }
    list->selectRow(list->lineBuffer().find(list->selectedRow(), findText, lastFindText));
}

void PrintListView(const TMaterialListView *list, const QString &title, QWidget *parent)
{
    PrintReportOrWarn(
        ReportTemplates::ListReport, [&](TReport &report) { FillListReport(report, title, list->lines(), Now()); },
        parent);
}
