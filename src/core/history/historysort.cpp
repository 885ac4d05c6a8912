#include "core/history/historysort.h"

#include <QCollatorSortKey>
#include <QHash>
#include <algorithm>
#include <QLocale>

QCollator HistoryCollator()
{
    // The "C" locale of a bare system compares code points and keeps case in its sort keys:
    // the program's own language, Italian, stands in for it.
    const QLocale system = QLocale::system();
    QCollator collator{system.language() == QLocale::C ? QLocale(QLocale::Italian, QLocale::Italy) : system};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

std::vector<int> SortOrderByKeys(const QStringList &keys)
{
    std::vector<QStringView> views;
    views.reserve(std::size_t(keys.size()));
    for (const QString &key : keys)
        views.emplace_back(key);
    return SortOrderByKeys(views);
}

std::vector<int> SortOrderByKeys(const std::vector<QStringView> &keys)
{
    // Each distinct text gets its collation key once; the distinct texts are then ranked by
    // those keys (texts that compare equal share a rank), and the quicksort compares ranks:
    // the same answers as comparing the keys, so the same order.
    QHash<QStringView, int> distinctIndex;
    std::vector<int> rowDistinct(keys.size());
    QStringList distinct;
    for (std::size_t r = 0; r < keys.size(); ++r) {
        auto it = distinctIndex.constFind(keys[r]);
        if (it == distinctIndex.constEnd()) {
            it = distinctIndex.insert(keys[r], int(distinct.size()));
            distinct.append(keys[r].toString());
        }
        rowDistinct[r] = it.value();
    }
    const QCollator collator = HistoryCollator();
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(std::size_t(distinct.size()));
    for (const QString &text : distinct)
        sortKeys.push_back(collator.sortKey(text));
    std::vector<int> byKey(std::size_t(distinct.size()));
    for (std::size_t i = 0; i < byKey.size(); ++i)
        byKey[i] = int(i);
    std::sort(byKey.begin(), byKey.end(),
              [&sortKeys](int a, int b) { return sortKeys[std::size_t(a)].compare(sortKeys[std::size_t(b)]) < 0; });
    std::vector<int> rank(byKey.size());
    int current = 0;
    for (std::size_t i = 0; i < byKey.size(); ++i) {
        if (i > 0 && sortKeys[std::size_t(byKey[i - 1])].compare(sortKeys[std::size_t(byKey[i])]) != 0)
            ++current;
        rank[std::size_t(byKey[i])] = current;
    }
    std::vector<int> rowRank(rowDistinct.size());
    for (std::size_t r = 0; r < rowRank.size(); ++r)
        rowRank[r] = rank[std::size_t(rowDistinct[r])];
    return QuickSortOrder(int(keys.size()), [&rowRank](int a, int b) {
        const int x = rowRank[std::size_t(a)], y = rowRank[std::size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    });
}
