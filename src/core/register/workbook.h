// The Office Open XML workbook written beside each spreadsheet file: texts stay texts,
// existing dates and times become date and time cells, a bold frozen header with a filter.
#pragma once

#include "core/register/spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <vector>

// How a column's cells reach the workbook.
enum class TCellKind {
    Text, // always a text cell, whatever it looks like
    Date, // a date cell (dd/mm/yyyy) when the text is an existing date, otherwise text
    Time  // a time cell (hh:mm) when the text is a time of day hh:mm, otherwise text
};

struct TWorkbookColumn
{
    QString title;
    TCellKind kind = TCellKind::Text;
};

// Bytes of a one-sheet .xlsx: the title row, then `rowCount` rows of cells asked for by
// (row, column); each cell trimmed as in the spreadsheet file. Raises FileError when the
// workbook cannot be made (no room for its temporary files, too many rows).
QByteArray BuildWorkbook(const QString &sheetName, const std::vector<TWorkbookColumn> &columns, int rowCount,
                         const TSpreadsheetCell &cell);

// The column width, in characters, that fits a title and the longest of its cells.
double WorkbookColumnWidth(int titleLength, int longestCell);
