#include "core/history/historysort.h"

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

std::vector<int> CollationRanks(const QStringList &texts)
{
    const QCollator collator = HistoryCollator();
    std::vector<int> byText(std::size_t(texts.size()));
    for (std::size_t i = 0; i < byText.size(); ++i)
        byText[i] = int(i);
    auto compare = [&](int a, int b) { return collator.compare(texts.at(a), texts.at(b)); };
    std::sort(byText.begin(), byText.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<int> rank(byText.size());
    int current = 0;
    for (std::size_t i = 0; i < byText.size(); ++i) {
        if (i > 0 && compare(byText[i - 1], byText[i]) != 0)
            ++current;
        rank[std::size_t(byText[i])] = current;
    }
    return rank;
}

std::vector<int> SortOrderByRanks(const std::vector<int> &rowRanks)
{
    return QuickSortOrder(int(rowRanks.size()), [&rowRanks](int a, int b) {
        const int x = rowRanks[std::size_t(a)], y = rowRanks[std::size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    });
}

std::vector<int> SortOrderByKeys(const std::vector<QStringView> &keys)
{
    // Each distinct text is ranked once (texts that compare equal share a rank), and the
    // quicksort compares ranks: the same answers as comparing the texts, so the same order.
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
    const std::vector<int> rank = CollationRanks(distinct);
    std::vector<int> rowRank(rowDistinct.size());
    for (std::size_t r = 0; r < rowRank.size(); ++r)
        rowRank[r] = rank[std::size_t(rowDistinct[r])];
    return SortOrderByRanks(rowRank);
}
