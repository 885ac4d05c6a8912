// The spreadsheet file: a one-line HTML table with workbook settings, in Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TSpreadsheetColumn
{
    QString title;
    int width = 0;
};

// Whether an office program would read the (trimmed) text of a cell as a formula or a number
// instead of the text it is: it begins with = + - or @, or holds only digits, blanks and
// , . / : e E % +. Such a cell is marked as text.
// A cell's text as both spreadsheet files write it: blanks and control characters cut from both ends.
QStringView TrimmedCell(QStringView value);

bool SpreadsheetCellAtRisk(QStringView text);

// Bytes of the whole file; cells trimmed and & < > escaped; titles written unchanged; a cell at
// risk carries the text format of both office programs.
QByteArray BuildSpreadsheet(const QString &sheetName, const std::vector<TSpreadsheetColumn> &columns,
                            const std::vector<QStringList> &rows);

// The same bytes, with each cell asked for by (row, column) instead of copied into lists first.
// The text viewed must stay alive until the file is built.
using TSpreadsheetCell = std::function<QStringView(int row, int column)>;
QByteArray BuildSpreadsheet(const QString &sheetName, const std::vector<TSpreadsheetColumn> &columns, int rowCount,
                            const TSpreadsheetCell &cell);
