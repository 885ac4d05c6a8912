// The records as columns of a table, as any SQL engine stores them: one column per field, named
// after it, holding the field's significant bytes (at most its capacity). One bind and one load of
// a record, whatever the engine sends the bytes through.
#pragma once

#include "core/records/historyrecord.h"
#include "core/records/materialrecord.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct TColumn
{
    QByteArray name;
    std::size_t offset;
    int capacity;
};

// The records' field tables as columns, in the order of the fields.
const std::vector<TColumn> &RegisterColumns();
const std::vector<TColumn> &HistoryColumns();

// "a, b, c", or each name put into `pattern` at %c ("%c = $%n::bytea", numbered from `first`),
// joined by `separator`.
QByteArray ColumnList(const std::vector<TColumn> &columns);
QByteArray ColumnTerms(const std::vector<TColumn> &columns, const char *pattern, const char *separator, int first = 1);

// A field's significant bytes: its length byte says how many, at most its capacity.
struct TFieldView
{
    const char *data;
    int size;
};

inline TFieldView FieldOf(const void *record, const TColumn &c)
{
    const auto *field = static_cast<const std::uint8_t *>(record) + c.offset;
    return {reinterpret_cast<const char *>(field + 1), field[0] < c.capacity ? int(field[0]) : c.capacity};
}

// The one load of a record from its columns' bytes: each field as StoreFieldText leaves it (the
// length, the bytes, zeros up to the capacity). Kept for the records of a scan, it zeroes only
// what a longer text of the record before left.
class TRecordLoader
{
public:
    TRecordLoader(const std::vector<TColumn> &columns, void *record, std::size_t size)
        : m_columns(columns), m_record(static_cast<std::uint8_t *>(record)), m_previous(columns.size(), 0)
    {
        std::memset(record, 0, size);
    }

    void field(std::size_t i, const char *data, int size)
    {
        const TColumn &c = m_columns[i];
        std::uint8_t *field = m_record + c.offset;
        const int length = size < c.capacity ? size : c.capacity;
        field[0] = std::uint8_t(length);
        std::memcpy(field + 1, data, std::size_t(length));
        if (length < m_previous[i])
            std::memset(field + 1 + length, 0, std::size_t(m_previous[i] - length));
        m_previous[i] = length;
    }

    // Every field in order from `at`, each as its length byte and its bytes; returns the end. The
    // loop works on locals: a copy into the record could otherwise be any member of the loader.
    const char *fields(const char *at)
    {
        std::uint8_t *const record = m_record;
        const TColumn *const columns = m_columns.data();
        int *const previous = m_previous.data();
        const std::size_t n = m_columns.size();
        for (std::size_t i = 0; i < n; ++i) {
            const int length = std::uint8_t(*at++);
            std::uint8_t *field = record + columns[i].offset;
            field[0] = std::uint8_t(length);
            std::memcpy(field + 1, at, std::size_t(length));
            if (length < previous[i])
                std::memset(field + 1 + length, 0, std::size_t(previous[i] - length));
            previous[i] = length;
            at += length;
        }
        return at;
    }

    const std::vector<TColumn> &columns() const { return m_columns; }

private:
    const std::vector<TColumn> &m_columns;
    std::uint8_t *m_record;
    std::vector<int> m_previous;
};
