// The rows of a scan as the server's binary COPY sends them, kept compact until they are handed
// over. The stream is read as it comes, in pieces split anywhere; anything in it that is not the
// format (a bad header, a row of other columns, a length out of range, an end too early, bytes
// after the end) is a FileError of the read (the server did not hand over what was asked), never
// a record.
#pragma once

#include "core/storage/recordcolumns.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// For each record, each field's length (one byte: no field holds more than 255) and its bytes.
// Kept in blocks that are never moved as they grow.
class TCompactRows
{
public:
    explicit TCompactRows(const std::vector<TColumn> &columns);

    const std::vector<TColumn> &columns() const { return *m_columns; }
    int count() const { return m_count; }

    // Room for one record at its longest; the record written there is kept by keep(end).
    char *reserve();
    void keep(const char *end);

    // Each record in turn, through the one load of a record, until `visit` returns false.
    template <class Record, class Visit>
    void visit(Visit &&visit) const
    {
        Record record;
        TRecordLoader loader(*m_columns, &record, sizeof record);
        int index = 0;
        for (const TBlock &block : m_blocks) {
            const char *at = block.bytes.get();
            const char *end = at + block.used;
            while (at < end) {
                // Lengths were kept within each field's capacity as the rows came.
                at = loader.fields(at);
                if (!visit(record, index++))
                    return;
            }
        }
    }

private:
    static constexpr std::size_t BlockSize = 1 << 20;
    struct TBlock
    {
        std::unique_ptr<char[]> bytes;
        std::size_t used;
    };
    const std::vector<TColumn> *m_columns;
    std::size_t m_longest = 0;
    std::vector<TBlock> m_blocks;
    int m_count = 0;
};

// Reads COPY ... TO STDOUT (FORMAT binary) of the rows' columns (each a bytea) into `rows`: a NULL
// as an empty field, a value longer than its field as its first bytes up to the capacity, as a
// read of one record takes them.
class TBinaryCopyReader
{
public:
    explicit TBinaryCopyReader(TCompactRows &rows) : m_rows(rows) {}

    // The next piece of the stream.
    void feed(const char *data, std::size_t size);
    // The stream has ended: it must have ended with its trailer.
    void end() const;

private:
    enum class TState { Header, Extension, Tuple, Length, Bytes, Done };
    // `n` bytes from the stream, from the piece itself when they are all there, else gathered
    // across pieces; null until they have all come.
    const char *take(const char *&at, const char *end, std::size_t n);
    bool wholeRow(const char *&at, const char *end);
    void endOfField();

    TCompactRows &m_rows;
    TState m_state = TState::Header;
    char m_gathered[19];
    std::size_t m_gatheredSize = 0;
    // The record being written, the field it is at, and what is left of the field's bytes.
    char *m_out = nullptr;
    std::size_t m_field = 0;
    std::uint32_t m_keep = 0;
    std::uint32_t m_skip = 0;
};
