// Helpers the list line, the list buffer, its order and the search share: a field's stored
// bytes, the find walk, the sort's packed ranks. Inline, since they run per record or per byte.
// Not for callers outside core/register.
#pragma once

#include "core/records/materialrecord.h"
#include "core/storage/storage.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ListBytes {

// A field's text as stored: the bytes after the length byte, at most the capacity,
// without leading and trailing bytes up to 32. Decoding maps exactly these bytes to the
// characters up to 32, so this is the trimmed text, still in Windows-1252.
struct TBytes
{
    const std::uint8_t *data;
    int size;
};

inline TBytes TrimmedBytes(const std::uint8_t *field, int capacity)
{
    int length = field[0] < capacity ? int(field[0]) : capacity;
    const std::uint8_t *data = field + 1;
    while (length > 0 && data[0] <= 32) {
        ++data;
        --length;
    }
    while (length > 0 && data[length - 1] <= 32)
        --length;
    return {data, length};
}

template <int C>
TBytes TrimmedBytes(const ShortText<C> &field)
{
    return TrimmedBytes(field.bytes, C);
}

inline TRecordPart PartOf(const TRecordField &place)
{
    return {place.offset, std::size_t(place.capacity) + 1};
}

// The find walk both lists share: a new text starts from the top, testing the first line itself;
// the same text again goes on after the selected line; the selection stays when nothing matches.
template <typename Matches>
int FindNext(int count, int selected, bool newText, const Matches &matches)
{
    int start, current;
    bool found = false;
    if (newText) {
        start = current = 0;
        found = matches(0);
    } else {
        start = current = selected;
    }
    while (!found) {
        current = (current + 1) % count;
        found = matches(current);
        if (current == start)
            break;
    }
    return found ? current : selected;
}

// The ranks of bytes [from, from + 8) packed so that integer order is text order; 0 past the end
// (the rank of byte 0, so a tie is settled by the full comparison).
inline std::uint64_t PackedRanks(const std::array<std::uint8_t, 256> &rank, const std::uint8_t *p, qsizetype size,
                                 qsizetype from)
{
    std::uint64_t key = 0;
    for (qsizetype i = from; i < from + 8; ++i)
        key = (key << 8) | (i < size ? rank[p[i]] : 0u);
    return key;
}

inline std::uint8_t FoldByte(std::uint8_t b)
{
    return (b >= 'A' && b <= 'Z') ? std::uint8_t(b + ('a' - 'A')) : b;
}

} // namespace ListBytes
