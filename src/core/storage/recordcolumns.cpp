/*
 * Turns the record field tables into column lists, each built once, and expands a pattern over
 * such a list into SQL text.
 */
#include "core/storage/recordcolumns.h"

#include <string>

namespace {

// A column is named after its field, in lower case.
std::vector<TColumn> ColumnsOf(TFieldTable fields)
{
    std::vector<TColumn> columns;
    for (const TRecordField &f : fields)
        columns.push_back({QByteArray(f.name).toLower(), f.offset, f.capacity});
    return columns;
}

} // namespace

const std::vector<TColumn> &RegisterColumns()
{
    // Lives until the program ends, as a TRecordLoader keeps only a reference to the list.
    static const std::vector<TColumn> columns = ColumnsOf(RegisterFieldTable);
    return columns;
}

const std::vector<TColumn> &HistoryColumns()
{
    static const std::vector<TColumn> columns = ColumnsOf(HistoryFieldTable);
    return columns;
}

QByteArray ColumnList(const std::vector<TColumn> &columns)
{
    return ColumnTerms(columns, "%c", ", ");
}

QByteArray ColumnTerms(const std::vector<TColumn> &columns, const char *pattern, const char *separator, int first)
{
    QByteArray text;
    int n = first;
    for (const TColumn &c : columns) {
        if (!text.isEmpty())
            text += separator;
        QByteArray term(pattern);
        term.replace("%c", c.name);
        // Counts columns, not uses of %n: "%c = $%n" from 2 over columns a and b gives "a = $2",
        // then "b = $3".
        term.replace("%n", std::to_string(n++).c_str());
        text += term;
    }
    return text;
}
