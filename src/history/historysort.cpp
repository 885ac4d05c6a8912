#include "history/historysort.h"

#include <QCollatorSortKey>
#include <QLocale>

QCollator HistoryCollator()
{
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

std::vector<int> SortOrderByKeys(const QStringList &keys)
{
    const QCollator collator = HistoryCollator();
    // One key per row, computed once: the sort then compares bytes, not texts.
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(std::size_t(keys.size()));
    for (const QString &key : keys)
        sortKeys.push_back(collator.sortKey(key));
    return QuickSortOrder(int(keys.size()), [&sortKeys](int a, int b) {
        return sortKeys[std::size_t(a)].compare(sortKeys[std::size_t(b)]);
    });
}
