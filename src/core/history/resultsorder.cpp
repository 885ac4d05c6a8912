#include "core/history/resultsorder.h"

#include "core/register/materiallist.h"
#include "core/text/fieldtext.h"

namespace {
// Codice, Tipo, Ritirato da, Riconsegnato da.
constexpr int FilterColumns[] = {1, 2, 6, 9};
constexpr int FilterColumnCount = int(std::size(FilterColumns));
} // namespace

THistoryResultsOrder::THistoryResultsOrder(TGridModel *grid, QObject *parent)
    : QSortFilterProxyModel(parent), m_grid(grid)
{
    // A row edited under a sort stays where it is until the clerk sorts again.
    setDynamicSortFilter(false);
    setSourceModel(grid);
    // A new filling of the grid is a new set of rows: what was folded no longer holds.
    connect(grid, &QAbstractItemModel::modelReset, this, [this] {
        m_haystackRows = -1;
        m_ranks.clear();
    });
}

TSortKey THistoryResultsOrder::KeyOf(int column)
{
    switch (column) {
    case 0: return TSortKey::Number;
    case 7:
    case 10: return TSortKey::Date;
    case 8:
    case 11: return TSortKey::Time;
    default: return TSortKey::Text;
    }
}

void THistoryResultsOrder::sortByColumn(int column)
{
    const Qt::SortOrder order = sortColumn() == column && sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                            : Qt::AscendingOrder;
    sort(column, order);
}

void THistoryResultsOrder::sort(int column, Qt::SortOrder order)
{
    // The keys as the grid holds them now, edits included, taken once for the whole sort.
    m_ranks.clear();
    if (column >= 0 && column < m_grid->columnCount()) {
        std::vector<QStringView> texts;
        texts.reserve(std::size_t(m_grid->rowCount()));
        for (int r = 0; r < m_grid->rowCount(); ++r)
            texts.push_back(m_grid->cellView(r, column));
        m_ranks = SortRanks(texts, KeyOf(column));
    }
    QSortFilterProxyModel::sort(column, order);
}

bool THistoryResultsOrder::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const std::size_t a = std::size_t(left.row()), b = std::size_t(right.row());
    if (a >= m_ranks.size() || b >= m_ranks.size())
        return false;
    return m_ranks[a] < m_ranks[b];
}

void THistoryResultsOrder::setFilterText(const QString &text)
{
    const QString trimmed = TrimControls(text);
    if (trimmed == m_filter)
        return;
    m_filter = trimmed;
    m_folded = FoldAZ(trimmed);
    invalidateRowsFilter();
    // Rows let in again come at the bottom: put every row back in the order chosen last (the
    // given order when none was), from the keys taken when it was chosen.
    QSortFilterProxyModel::sort(sortColumn(), sortOrder());
}

bool THistoryResultsOrder::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_folded.isEmpty())
        return true;
    if (m_haystackRows != m_grid->rowCount()) {
        // These columns are not editable: folded once, they hold for every later filter.
        m_haystackRows = m_grid->rowCount();
        m_haystacks.assign(std::size_t(m_haystackRows), QString());
        m_haystackEnds.assign(std::size_t(m_haystackRows) * FilterColumnCount, 0);
        for (int r = 0; r < m_haystackRows; ++r) {
            QString &h = m_haystacks[std::size_t(r)];
            for (int i = 0; i < FilterColumnCount; ++i) {
                h += m_grid->cellView(r, FilterColumns[i]);
                m_haystackEnds[std::size_t(r) * FilterColumnCount + std::size_t(i)] = quint32(h.size());
            }
            h = FoldAZ(h);
        }
    }
    if (sourceRow < 0 || sourceRow >= m_haystackRows)
        return false;
    // Field by field, so that a text never matches across two of them.
    const QString &h = m_haystacks[std::size_t(sourceRow)];
    quint32 begin = 0;
    for (int i = 0; i < FilterColumnCount; ++i) {
        const quint32 end = m_haystackEnds[std::size_t(sourceRow) * FilterColumnCount + std::size_t(i)];
        if (QStringView(h).mid(begin, end - begin).contains(m_folded))
            return true;
        begin = end;
    }
    return false;
}

std::vector<int> THistoryResultsOrder::shownRows() const
{
    std::vector<int> rows;
    rows.reserve(std::size_t(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        rows.push_back(mapToSource(index(r, 0)).row());
    return rows;
}
