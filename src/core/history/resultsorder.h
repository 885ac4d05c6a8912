// The order and the filter of the history results as the clerk chooses them: a view over the
// grid that sorts by any column and keeps the rows whose code, type or persons hold a text.
// The grid itself keeps its rows, and the edits made in them, whatever is shown.
#pragma once

#include "core/history/historysort.h"
#include "core/register/gridmodel.h"

#include <QSortFilterProxyModel>
#include <vector>

class THistoryResultsOrder : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit THistoryResultsOrder(TGridModel *grid, QObject *parent = nullptr);

    // How the column compares: N. as a number, the dates as dates, the times as times, the
    // rest as the results' own sort compares them.
    static TSortKey KeyOf(int column);
    // Sorts by the column, ascending; reversed when it already sorts by that column.
    void sortByColumn(int column);
    // Rows whose code, type, withdrawal person or return person hold the text, its letters
    // A to Z folded; every row when it is empty. Blanks around it do not count.
    void setFilterText(const QString &text);
    QString filterText() const { return m_filter; }

    // The grid's rows shown, top to bottom.
    std::vector<int> shownRows() const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    TGridModel *m_grid;
    std::vector<int> m_ranks; // of the sort column, by grid row, taken when the sort was asked for
    QString m_filter;         // trimmed
    QString m_folded;         // folded
    // The filtered columns of each grid row, folded once when a filter is first set.
    mutable std::vector<QString> m_haystacks;
    mutable std::vector<quint32> m_haystackEnds;
    mutable int m_haystackRows = -1;
};
