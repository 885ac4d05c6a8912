#include "core/history/historysort.h"

#include "core/history/daterules.h"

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
    // Each row's rank travels with its index (rank in the high half), so the sort reads its
    // keys where it swaps them instead of looking each one up; the order is the same.
    std::vector<qint64> a(rowRanks.size());
    for (std::size_t r = 0; r < a.size(); ++r)
        a[r] = qint64(quint64(qint64(rowRanks[r])) << 32 | quint64(quint32(r)));
    QuickSortValues(a, [](qint64 x, qint64 y) {
        const qint64 rx = x >> 32, ry = y >> 32;
        return rx < ry ? -1 : (rx > ry ? 1 : 0);
    });
    std::vector<int> order(a.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        order[k] = int(quint32(quint64(a[k])));
    return order;
}

std::vector<int> TextRanks(const std::vector<QStringView> &keys)
{
    // Each distinct text is ranked once (texts that compare equal share a rank).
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
    return rowRank;
}

namespace {

// A whole number of ASCII digits (at most 18), or -1.
qint64 DigitsValue(QStringView text)
{
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The value a text has under the key, or -1 when it has none.
qint64 KeyValue(QStringView text, TSortKey key)
{
    text = text.trimmed();
    switch (key) {
    case TSortKey::Number: return DigitsValue(text);
    case TSortKey::Date: {
        const QDate date = ParseDate(text.toString());
        return date.isValid() ? date.toJulianDay() : -1;
    }
    case TSortKey::Time: {
        const qsizetype colon = text.indexOf(u':');
        if (colon < 1 || colon > 2 || text.size() - colon != 3)
            return -1;
        const qint64 hour = DigitsValue(text.left(colon)), minute = DigitsValue(text.mid(colon + 1));
        return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 ? hour * 60 + minute : -1;
    }
    case TSortKey::Text: break;
    }
    return -1;
}

} // namespace

std::vector<int> SortRanks(const std::vector<QStringView> &texts, TSortKey key)
{
    if (key == TSortKey::Text)
        return TextRanks(texts);
    // (0, value) for a text with a value, (1, text rank) for one without; ranked densely.
    std::vector<qint64> values(texts.size());
    std::vector<QStringView> others;
    std::vector<std::size_t> otherRows;
    for (std::size_t r = 0; r < texts.size(); ++r) {
        values[r] = KeyValue(texts[r], key);
        if (values[r] < 0) {
            others.push_back(texts[r]);
            otherRows.push_back(r);
        }
    }
    const std::vector<int> otherRanks = TextRanks(others);
    std::vector<std::pair<int, qint64>> keys(texts.size());
    for (std::size_t r = 0; r < texts.size(); ++r)
        keys[r] = {0, values[r]};
    for (std::size_t i = 0; i < otherRows.size(); ++i)
        keys[otherRows[i]] = {1, otherRanks[i]};
    std::vector<std::pair<int, qint64>> distinct = keys;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<int> ranks(texts.size());
    for (std::size_t r = 0; r < texts.size(); ++r)
        ranks[r] = int(std::lower_bound(distinct.begin(), distinct.end(), keys[r]) - distinct.begin());
    return ranks;
}

std::vector<int> SortOrderByKeys(const std::vector<QStringView> &keys)
{
    // The quicksort compares the ranks: the same answers as comparing the texts, so the same order.
    return SortOrderByRanks(TextRanks(keys));
}
