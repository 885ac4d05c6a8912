#include "core/register/listorder.h"

#include "core/register/listbytes.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

using namespace ListBytes;

namespace {

inline char16_t FoldUnit(char16_t u)
{
    return (u >= u'A' && u <= u'Z') ? char16_t(u + (u'a' - u'A')) : u;
}

// FoldAZ(a) compared with FoldAZ(b) as QString orders them (UTF-16 code units, a
// shorter text first), from `from` on, where both are known to be equal before it.
int CompareFolded(const QString &a, const QString &b, qsizetype from)
{
    const char16_t *pa = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *pb = reinterpret_cast<const char16_t *>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = from; i < n; ++i) {
        const char16_t x = FoldUnit(pa[i]);
        const char16_t y = FoldUnit(pb[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The folded code units [from, from + 4) packed so that integer order is text order;
// past the end of the text the units are 0 (a tie is settled by the full comparison).
std::uint64_t PackedKey(const QString &text, qsizetype from)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    std::uint64_t key = 0;
    for (qsizetype i = from; i < from + 4; ++i)
        key = (key << 16) | (i < text.size() ? FoldUnit(p[i]) : 0u);
    return key;
}

constexpr qsizetype KeyUnits = 8;

std::array<std::uint8_t, 256> MakeByteRanks()
{
    // Each byte's folded character; the distinct characters in ascending order give the ranks.
    std::array<char16_t, 256> units{};
    for (int b = 0; b < 256; ++b)
        units[std::size_t(b)] = FoldUnit(Windows1252Char(std::uint8_t(b)));
    std::array<char16_t, 256> sorted = units;
    std::sort(sorted.begin(), sorted.end());
    const auto end = std::unique(sorted.begin(), sorted.end());
    std::array<std::uint8_t, 256> ranks{};
    for (int b = 0; b < 256; ++b)
        ranks[std::size_t(b)] = std::uint8_t(std::lower_bound(sorted.begin(), end, units[std::size_t(b)])
                                             - sorted.begin());
    return ranks;
}

} // namespace

QString FoldAZ(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return out;
}

bool ListLineLess(const QString &a, const QString &b)
{
    return CompareFolded(a, b, 0) < 0;
}

void SortListLines(QStringList &lines)
{
    const qsizetype count = lines.size();
    if (count < 2)
        return;
    // Per line: its eight folded units after the prefix that every line shares (the
    // lines' "Cod. ", which tells nothing) as two integers, and its place. Lines with
    // equal keys are compared in full, folding on the fly; equal texts keep their order.
    struct Key
    {
        std::uint64_t high, low;
        qsizetype index;
    };
    std::vector<Key> keys(static_cast<std::size_t>(count));
    // The shared prefix is found in the same pass that reads each line for its key, so
    // every line is read once: a line that shares less shortens it, and the keys made so
    // far are made again (a few times at most: the prefix only shrinks, from 64 units).
    const QString &first = lines.at(0);
    const char16_t *firstUnits = reinterpret_cast<const char16_t *>(first.constData());
    qsizetype from = std::min<qsizetype>(first.size(), 64);
    for (qsizetype i = 0; i < count;) {
        const QString &line = lines.at(i);
        const char16_t *units = reinterpret_cast<const char16_t *>(line.constData());
        const qsizetype n = std::min(from, line.size());
        qsizetype same = 0;
        while (same < n && FoldUnit(firstUnits[same]) == FoldUnit(units[same]))
            ++same;
        if (same < from) {
            from = same;
            i = 0;
            continue;
        }
        keys[std::size_t(i)] = {PackedKey(line, from), PackedKey(line, from + 4), i};
        ++i;
    }
    std::sort(keys.begin(), keys.end(), [&](const Key &x, const Key &y) {
        if (x.high != y.high)
            return x.high < y.high;
        if (x.low != y.low)
            return x.low < y.low;
        const QString &a = lines.at(x.index);
        const QString &b = lines.at(y.index);
        const int order = CompareFolded(a, b, std::min({from + KeyUnits, a.size(), b.size()}));
        return order != 0 ? order < 0 : x.index < y.index;
    });
    // The lines move to their places in the list itself, one cycle of the order at a
    // time, so no second list is made; a key whose index is its own place is done.
    for (qsizetype i = 0; i < count; ++i) {
        if (keys[std::size_t(i)].index == i)
            continue;
        QString held = std::move(lines[i]);
        qsizetype place = i;
        for (;;) {
            const qsizetype source = keys[std::size_t(place)].index;
            keys[std::size_t(place)].index = place;
            if (source == i) {
                lines[place] = std::move(held);
                break;
            }
            lines[place] = std::move(lines[source]);
            place = source;
        }
    }
}

const std::array<std::uint8_t, 256> &ListByteRanks()
{
    static const std::array<std::uint8_t, 256> ranks = MakeByteRanks();
    return ranks;
}
