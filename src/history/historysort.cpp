#include "history/historysort.h"

#include <QCollatorSortKey>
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
