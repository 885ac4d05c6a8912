// The buffer's sort, on the byte ranks: apart from listorder.cpp, whose header the buffer includes.
#include "core/register/listbytes.h"
#include "core/register/listlines.h"
#include "core/register/listorder.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

using namespace ListBytes;

void TListLines::sort()
{
    const std::size_t count = m_lines.size();
    if (count < 2)
        return;
    const std::array<std::uint8_t, 256> &rank = ListByteRanks();
    const auto *text = reinterpret_cast<const std::uint8_t *>(m_text.data());
    // The folded prefix every line shares (the lines' "Cod. ") tells nothing: the keys start after it.
    const qsizetype from = m_shared;
    // Per line: the ranks of its first eight bytes after the shared prefix, which decide most of the
    // order; lines equal in them are compared in full, and equal texts keep their order. Made as the
    // lines were written (they stay right whatever the lines' order) where the shared prefix is no
    // longer than "Cod. ".
    // (Where the prefix is longer, they are made again from it: once for the ranks that occur, once
    // as they are packed.)
    auto keyOf = [&](std::size_t i) {
        if (from == KeyFrom)
            return m_lines[i].key;
        char line[MaxLineBytes + 32];
        const qsizetype length = writeLine(m_lines[i], line);
        return PackedRanks(rank, reinterpret_cast<const std::uint8_t *>(line), length, from);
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
    auto fullLess = [&](std::size_t x, std::size_t y) {
        const Line &a = m_lines[x];
        const Line &b = m_lines[y];
        const std::uint8_t *pa = text + a.start();
        const std::uint8_t *pb = text + b.start();
        const int widthsA[3] = {a.codeLength(), a.typeLength(), a.useLength()};
        const int widthsB[3] = {b.codeLength(), b.typeLength(), b.useLength()};
        for (int c = 0; c < 3; ++c) {
            if (const int order = compareColumn(pa, widthsA[c], pb, widthsB[c]))
                return order < 0;
            pa += widthsA[c];
            pb += widthsB[c];
        }
        const int na = a.noteLength(), nb = b.noteLength();
        for (int i = 0, n = std::min(na, nb); i < n; ++i)
            if (rank[pa[i]] != rank[pb[i]])
                return rank[pa[i]] < rank[pb[i]];
        if (na != nb)
            return na < nb;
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
    // The lines in their new order; a run of lines equal in the key is put in order by the full
    // comparison.
    TGrowingBuffer<Line> sorted;
    sorted.resize(count);
    std::vector<std::size_t> run;
    auto putRun = [&](std::size_t at, const auto &indexOf, std::size_t n) {
        if (n == 1) {
            sorted[at] = m_lines[indexOf(0)];
            return;
        }
        run.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            run[k] = indexOf(k);
        std::sort(run.begin(), run.end(), fullLess);
        for (std::size_t k = 0; k < n; ++k)
            sorted[at + k] = m_lines[run[k]];
    };
    if (valueBits + indexBits <= 64) {
        TGrowingBuffer<std::uint64_t> keys;
        keys.resize(count);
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
        // Every pass's counts in one read of the keys.
        const std::uint64_t mask = (std::uint64_t(1) << digitBits) - 1;
        std::vector<std::uint32_t> counts(std::size_t(passes) << digitBits);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t k = keys[i];
            for (int pass = 0; pass < passes; ++pass)
                ++counts[(std::size_t(pass) << digitBits) + std::size_t((k >> (indexBits + pass * digitBits)) & mask)];
        }
        TGrowingBuffer<std::uint64_t> spare;
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = indexBits + pass * digitBits;
            std::uint32_t *c = counts.data() + (std::size_t(pass) << digitBits);
            if (c[std::size_t((keys[0] >> shift) & mask)] == count)
                continue;
            std::uint32_t at = 0;
            for (std::size_t d = 0; d <= mask; ++d) {
                const std::uint32_t here = c[d];
                c[d] = at;
                at += here;
            }
            spare.resize(count);
            std::uint64_t *to = spare.data();
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint64_t k = keys[i];
                to[c[std::size_t((k >> shift) & mask)]++] = k;
            }
            keys.swap(spare);
        }
        spare.clear();
        const std::uint64_t indexMask = indexBits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << indexBits) - 1;
        for (std::size_t i = 0; i < count;) {
            const std::uint64_t value = indexBits >= 64 ? 0 : keys[i] >> indexBits;
            std::size_t j = i + 1;
            while (j < count && (indexBits >= 64 ? 0 : keys[j] >> indexBits) == value)
                ++j;
            putRun(i, [&](std::size_t k) { return std::size_t(keys[i + k] & indexMask); }, j - i);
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
            keys[i] = {keyOf(i), i};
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
        for (std::size_t i = 0; i < count;) {
            std::size_t j = i + 1;
            while (j < count && keys[j].high == keys[i].high)
                ++j;
            putRun(i, [&](std::size_t k) { return keys[i + k].index; }, j - i);
            i = j;
        }
    }
    m_lines = std::move(sorted);
}
