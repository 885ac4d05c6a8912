#include "core/register/listorder.h"

#include "core/register/listbytes.h"
#include "core/register/listlines.h"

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

void TListLines::sort()
{
    const std::size_t count = m_lines.size();
    if (count < 2)
        return;
    const std::array<std::uint8_t, 256> &rank = ListByteRanks();
    const auto *text = reinterpret_cast<const std::uint8_t *>(m_text.constData());
    // The folded prefix every line shares (the lines' "Cod. ") tells nothing: the keys start after it.
    const qsizetype from = m_shared;
    // Per line: the ranks of its first eight bytes after the shared prefix, which decide most of the
    // order; lines equal in them are compared in full, and equal texts keep their order. Made as the
    // lines were written (they stay right whatever the lines' order) where the shared prefix is no
    // longer than "Cod. ".
    // (Where the prefix is longer, they are made again from it: once for the ranks that occur, once
    // as they are packed.)
    auto keyOf = [&](std::size_t i) {
        return from == KeyFrom ? m_lines[i].key
                               : PackedRanks(rank, text + m_lines[i].start(), m_lines[i].length(), from);
    };
    std::array<std::array<std::uint64_t, 4>, 8> seenBits = m_seen;
    if (from != KeyFrom) {
        seenBits = {};
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t key = keyOf(i);
            for (int b = 0; b < 8; ++b) {
                const std::uint8_t r = std::uint8_t(key >> (8 * (7 - b)));
                seenBits[std::size_t(b)][r >> 6] |= std::uint64_t(1) << (r & 63);
            }
        }
    }
    // Which ranks occur at each of those bytes.
    std::array<std::array<bool, 256>, 8> seen{};
    for (int b = 0; b < 8; ++b)
        for (int r = 0; r < 256; ++r)
            seen[std::size_t(b)][std::size_t(r)] = (seenBits[std::size_t(b)][std::size_t(r >> 6)] >> (r & 63)) & 1;
    auto fullLess = [&](std::size_t x, std::size_t y) {
        const Line &a = m_lines[x];
        const Line &b = m_lines[y];
        const std::uint8_t *pa = text + a.start();
        const std::uint8_t *pb = text + b.start();
        const qsizetype n = std::min(a.length(), b.length());
        for (qsizetype i = std::min(from + 8, n); i < n; ++i)
            if (rank[pa[i]] != rank[pb[i]])
                return rank[pa[i]] < rank[pb[i]];
        if (a.length() != b.length())
            return a.length() < b.length();
        return x < y;
    };
    // A byte takes few distinct ranks (a code's letters, digits): numbered densely and read as the
    // digits of one mixed-radix number, the eight bytes often need under 32 bits. Then that number
    // and the line's place share one 64-bit key, and a stable radix sort moves 8 bytes a line over
    // those bits only.
    std::array<std::array<std::uint8_t, 256>, 8> digit{};
    std::array<std::uint64_t, 8> base{};
    long double product = 1;
    for (int b = 0; b < 8; ++b) {
        std::uint64_t n = 0;
        for (int r = 0; r < 256; ++r)
            if (seen[std::size_t(b)][std::size_t(r)])
                digit[std::size_t(b)][std::size_t(r)] = std::uint8_t(n++);
        base[std::size_t(b)] = n;
        product *= (long double)n;
    }
    int valueBits = 0;
    while (valueBits < 64 && (long double)(std::uint64_t(1) << valueBits) < product)
        ++valueBits;
    int indexBits = 0;
    while ((std::uint64_t(1) << indexBits) < count)
        ++indexBits;
    std::vector<std::size_t> order;
    order.reserve(count);
    if (valueBits + indexBits <= 64) {
        std::vector<std::uint64_t> keys(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t key = keyOf(i);
            std::uint64_t value = 0;
            for (int b = 0; b < 8; ++b)
                value = value * base[std::size_t(b)] + digit[std::size_t(b)][std::uint8_t(key >> (8 * (7 - b)))];
            keys[i] = (valueBits ? value << indexBits : 0) | i;
        }
        // Least significant digit first over the value's bits alone: stable, so equal values stay in
        // the order of their lines (their places, the low bits, ascending).
        const int passes = (valueBits + 10) / 11;
        const int digitBits = passes ? (valueBits + passes - 1) / passes : 0;
        std::vector<std::uint64_t> spare(count);
        std::vector<std::uint32_t> counts(std::size_t(1) << digitBits);
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = indexBits + pass * digitBits;
            const std::uint64_t mask = (std::uint64_t(1) << digitBits) - 1;
            std::fill(counts.begin(), counts.end(), 0u);
            for (std::uint64_t k : keys)
                ++counts[std::size_t((k >> shift) & mask)];
            if (counts[std::size_t((keys[0] >> shift) & mask)] == count)
                continue;
            std::uint32_t at = 0;
            for (std::uint32_t &n : counts) {
                const std::uint32_t here = n;
                n = at;
                at += here;
            }
            for (std::uint64_t k : keys)
                spare[counts[std::size_t((k >> shift) & mask)]++] = k;
            keys.swap(spare);
        }
        spare = std::vector<std::uint64_t>();
        const std::uint64_t indexMask = indexBits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << indexBits) - 1;
        for (std::size_t i = 0; i < count;) {
            const std::uint64_t value = indexBits >= 64 ? 0 : keys[i] >> indexBits;
            std::size_t j = i + 1;
            while (j < count && (indexBits >= 64 ? 0 : keys[j] >> indexBits) == value)
                ++j;
            const std::size_t groupStart = order.size();
            for (std::size_t k = i; k < j; ++k)
                order.push_back(std::size_t(keys[k] & indexMask));
            if (j - i > 1)
                std::sort(order.begin() + std::ptrdiff_t(groupStart), order.end(), fullLess);
            i = j;
        }
    } else {
        // Per line its eight ranks and its place, 16 bytes, by a stable radix sort, one pass per
        // byte that is not the same in every key.
        struct Key
        {
            std::uint64_t high;
            std::size_t index;
        };
        std::vector<Key> keys(count);
        for (std::size_t i = 0; i < count; ++i)
            keys[i] = {keyOf(i), i};
        constexpr int KeyBytes = 8;
        std::vector<std::array<std::uint32_t, 256>> counts(KeyBytes);
        for (const Key &k : keys)
            for (int b = 0; b < KeyBytes; ++b)
                ++counts[std::size_t(b)][std::uint8_t(k.high >> (8 * b))];
        std::vector<Key> spare(count);
        for (int b = 0; b < KeyBytes; ++b) {
            std::array<std::uint32_t, 256> &c = counts[std::size_t(b)];
            if (c[std::uint8_t(keys[0].high >> (8 * b))] == count)
                continue;
            std::uint32_t at = 0;
            for (std::uint32_t &n : c) {
                const std::uint32_t here = n;
                n = at;
                at += here;
            }
            for (const Key &k : keys)
                spare[c[std::uint8_t(k.high >> (8 * b))]++] = k;
            keys.swap(spare);
        }
        spare = std::vector<Key>();
        for (std::size_t i = 0; i < count;) {
            std::size_t j = i + 1;
            while (j < count && keys[j].high == keys[i].high)
                ++j;
            const std::size_t groupStart = order.size();
            for (std::size_t k = i; k < j; ++k)
                order.push_back(keys[k].index);
            if (j - i > 1)
                std::sort(order.begin() + std::ptrdiff_t(groupStart), order.end(), fullLess);
            i = j;
        }
    }
    std::vector<Line> sorted;
    sorted.reserve(count);
    for (std::size_t k : order)
        sorted.push_back(m_lines[k]);
    m_lines = std::move(sorted);
}
