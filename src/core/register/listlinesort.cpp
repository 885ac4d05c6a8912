// The buffer's sort, on the byte ranks: apart from listorder.cpp, whose header the buffer includes.
#include "core/register/listbytes.h"
#include "core/register/listlines.h"
#include "core/register/listorder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

using namespace ListBytes;

void TListLines::sort()
{
    const std::size_t count = m_lines.size();
    // Sorted lines stay as they are (the sort is stable).
    if (count < 2 || m_sorted) {
        m_sorted = true;
        return;
    }
    const std::array<std::uint8_t, 256> &rank = ListByteRanks();
    const auto *text = reinterpret_cast<const std::uint8_t *>(m_text.data());
    // The folded prefix every line shares (the lines' "Cod. ") tells nothing: the keys start after it.
    const qsizetype from = m_shared;
    // Per line: the ranks of its first eight bytes after the shared prefix, which decide most of the
    // order; lines equal in them are compared in full, and equal texts keep their order. Made as the
    // lines were written where the shared prefix is no longer than "Cod. " and no sort has used the
    // place since; otherwise made again from the text.
    if (from != KeyFrom || !m_keysKept) {
        for (std::size_t i = 0; i < count; ++i) {
            char line[MaxLineBytes + 32];
            const qsizetype length = writeLine(m_lines[i], line);
            m_lines[i].key = PackedRanks(rank, reinterpret_cast<const std::uint8_t *>(line), length, from);
        }
        m_keysKept = from == KeyFrom;
    }
    // Which ranks occur at each of those bytes (plain stores, which do not wait on one another).
    std::array<std::array<bool, 256>, 8> seen{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t key = m_lines[i].key;
        for (int b = 0; b < 8; ++b)
            seen[std::size_t(b)][std::uint8_t(key >> (8 * (7 - b)))] = true;
    }
    // Two whole lines in order. Their captions stand at the same places in every line, so the
    // lines compare as their columns do one after another (a field filled up with spaces), then
    // their notes (a shorter one first where one begins the other).
    const std::uint8_t space = rank[std::uint8_t(' ')];
    auto compareColumn = [&](const std::uint8_t *a, int na, const std::uint8_t *b, int nb) {
        const int n = std::min(na, nb);
        for (int i = 0; i < n; ++i)
            if (rank[a[i]] != rank[b[i]])
                return rank[a[i]] < rank[b[i]] ? -1 : 1;
        for (int i = n; i < na; ++i)
            if (rank[a[i]] != space)
                return rank[a[i]] < space ? -1 : 1;
        for (int i = n; i < nb; ++i)
            if (rank[b[i]] != space)
                return space < rank[b[i]] ? -1 : 1;
        return 0;
    };
    // The order of two lines' texts: -1, 0 or 1.
    auto compareLines = [&](const Line &a, const Line &b) {
        const std::uint8_t *pa = text + a.start();
        const std::uint8_t *pb = text + b.start();
        const int widthsA[3] = {a.codeLength(), a.typeLength(), a.useLength()};
        const int widthsB[3] = {b.codeLength(), b.typeLength(), b.useLength()};
        for (int c = 0; c < 3; ++c) {
            if (const int order = compareColumn(pa, widthsA[c], pb, widthsB[c]))
                return order;
            pa += widthsA[c];
            pb += widthsB[c];
        }
        const int na = a.noteLength(), nb = b.noteLength();
        for (int i = 0, n = std::min(na, nb); i < n; ++i)
            if (rank[pa[i]] != rank[pb[i]])
                return rank[pa[i]] < rank[pb[i]] ? -1 : 1;
        return na == nb ? 0 : (na < nb ? -1 : 1);
    };
    // A byte takes few distinct ranks (a code's letters, digits): numbered densely and read as the
    // digits of one mixed-radix number, the eight bytes often need under 32 bits. Then that number
    // and the line's place share one 64-bit key, and a stable radix sort moves each line with that
    // key over those bits only.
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
    if (valueBits + indexBits <= 64) {
        // Each line with its sort key in the place of its packed ranks (made again by a later sort),
        // moved between this buffer and the lines' own, so the lines end in order without being
        // gathered from all over the buffer.
        TGrowingBuffer<Line> work;
        work.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t key = m_lines[i].key;
            std::uint64_t value = 0;
            for (int b = 0; b < 8; ++b)
                value = value * base[std::size_t(b)] + digit[std::size_t(b)][std::uint8_t(key >> (8 * (7 - b)))];
            work[i] = {m_lines[i].place, (valueBits ? value << indexBits : 0) | i};
        }
        m_keysKept = false;
        // Least significant digit first over the value's bits alone: stable, so equal values stay in
        // the order of their lines (their places, the low bits, ascending). Every pass's counts in
        // one read of the keys.
        const int passes = (valueBits + 10) / 11;
        const int digitBits = passes ? (valueBits + passes - 1) / passes : 0;
        const std::uint64_t mask = (std::uint64_t(1) << digitBits) - 1;
        std::vector<std::uint32_t> counts(std::size_t(passes) << digitBits);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t k = work[i].key;
            for (int pass = 0; pass < passes; ++pass)
                ++counts[(std::size_t(pass) << digitBits) + std::size_t((k >> (indexBits + pass * digitBits)) & mask)];
        }
        Line *source = work.data();
        Line *target = m_lines.data();
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = indexBits + pass * digitBits;
            std::uint32_t *c = counts.data() + (std::size_t(pass) << digitBits);
            if (c[std::size_t((source[0].key >> shift) & mask)] == count)
                continue;
            std::uint32_t at = 0;
            for (std::size_t d = 0; d <= mask; ++d) {
                const std::uint32_t here = c[d];
                c[d] = at;
                at += here;
            }
            for (std::size_t i = 0; i < count; ++i) {
                const Line line = source[i];
                target[c[std::size_t((line.key >> shift) & mask)]++] = line;
            }
            std::swap(source, target);
        }
        if (source != m_lines.data())
            std::memcpy(m_lines.data(), source, count * sizeof(Line));
        work.clear();
        // Runs of lines equal in the value, in full.
        const std::uint64_t indexMask = indexBits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << indexBits) - 1;
        auto valueOf = [&](const Line &line) { return indexBits >= 64 ? 0 : line.key >> indexBits; };
        Line *lines = m_lines.data();
        for (std::size_t i = 0; i < count;) {
            std::size_t j = i + 1;
            while (j < count && valueOf(lines[j]) == valueOf(lines[i]))
                ++j;
            if (j - i > 1)
                std::sort(lines + i, lines + j, [&](const Line &a, const Line &b) {
                    const int order = compareLines(a, b);
                    return order != 0 ? order < 0 : (a.key & indexMask) < (b.key & indexMask);
                });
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
        TGrowingBuffer<Key> keys;
        keys.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            keys[i] = {m_lines[i].key, i};
        constexpr int KeyBytes = 8;
        std::vector<std::array<std::uint32_t, 256>> counts(KeyBytes);
        for (std::size_t i = 0; i < count; ++i)
            for (int b = 0; b < KeyBytes; ++b)
                ++counts[std::size_t(b)][std::uint8_t(keys[i].high >> (8 * b))];
        TGrowingBuffer<Key> spare;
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
            spare.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                spare[c[std::uint8_t(keys[i].high >> (8 * b))]++] = keys[i];
            keys.swap(spare);
        }
        spare.clear();
        // The lines in their new order; a run of lines equal in the key is put in order by the full
        // comparison.
        TGrowingBuffer<Line> sorted;
        sorted.resize(count);
        std::vector<std::size_t> run;
        for (std::size_t i = 0; i < count;) {
            std::size_t j = i + 1;
            while (j < count && keys[j].high == keys[i].high)
                ++j;
            run.resize(j - i);
            for (std::size_t k = i; k < j; ++k)
                run[k - i] = keys[k].index;
            if (j - i > 1)
                std::sort(run.begin(), run.end(), [&](std::size_t x, std::size_t y) {
                    const int order = compareLines(m_lines[x], m_lines[y]);
                    return order != 0 ? order < 0 : x < y;
                });
            for (std::size_t k = i; k < j; ++k)
                sorted[k] = m_lines[run[k - i]];
            i = j;
        }
        m_lines = std::move(sorted);
    }
    m_sorted = true;
}
