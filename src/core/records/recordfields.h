// A fixed-size record as one table of its fields, in stored order: the name, the place in the
// record, the capacity. Columns, search places, archive checks and edit limits are all read
// from these tables, so the layout is written once, in the record's own header.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct TRecordField
{
    const char *name;
    std::size_t offset;
    int capacity;
    int editLimit; // the characters an edit takes: the capacity, unless a rule fixes another; 0: any
};

// An edit limit for a field whose edit takes any text: it is trimmed, then cut to the field.
inline constexpr int NoEditLimit = -1;

using TFieldTable = std::span<const TRecordField>;

// True when the fields lie one after another from the start, each its length byte and its
// capacity, and fill exactly `size` bytes: a record's table then misses no member.
constexpr bool IsWholeLayout(TFieldTable fields, std::size_t size)
{
    std::size_t at = 0;
    for (const TRecordField &f : fields) {
        if (f.offset != at || f.capacity < 1 || f.capacity > 255 || f.editLimit < 0 || f.editLimit > f.capacity)
            return false;
        at += std::size_t(f.capacity) + 1;
    }
    return at == size;
}

// The place of the field of that name in the table; -1 when the table has none. An index, not a
// pointer: a pointer compared with null is no constant expression under the sanitizers' checks.
constexpr std::ptrdiff_t RecordFieldIndex(TFieldTable fields, std::string_view name)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (name == fields[i].name)
            return std::ptrdiff_t(i);
    return -1;
}

// The field of that name; nullptr when the table has none.
constexpr const TRecordField *FindRecordField(TFieldTable fields, std::string_view name)
{
    const std::ptrdiff_t i = RecordFieldIndex(fields, name);
    return i < 0 ? nullptr : &fields[std::size_t(i)];
}

// The field of that name, for tables built at compile time: an unknown name does not compile.
constexpr const TRecordField &RecordField(TFieldTable fields, std::string_view name)
{
    const std::ptrdiff_t i = RecordFieldIndex(fields, name);
    if (i < 0)
        throw "no such field"; // in a constant expression: a compile error
    return fields[std::size_t(i)];
}

// The field at that place; nullptr when no field starts there.
constexpr const TRecordField *FieldAtOffset(TFieldTable fields, std::size_t offset)
{
    for (const TRecordField &f : fields)
        if (f.offset == offset)
            return &f;
    return nullptr;
}

// A row of a record's table: the member's name, place and capacity; a second argument fixes a
// smaller edit limit, or NoEditLimit.
#define VELMORA_RECORD_FIELD(Record, member, ...)                                                                      \
    TRecordField                                                                                                       \
    {                                                                                                                  \
#member, offsetof(Record, member), decltype(Record::member)::Capacity,                                         \
            VelmoraEditLimit(decltype(Record::member)::Capacity __VA_OPT__(, ) __VA_ARGS__)                            \
    }

constexpr int VelmoraEditLimit(int capacity, int limit = 0)
{
    return limit == NoEditLimit ? 0 : limit > 0 ? limit : capacity;
}
