// The spreadsheet file: a one-line HTML table with workbook settings, in Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct TSpreadsheetColumn
{
    QString title;
    int width = 0;
};

// Bytes of the whole file; cells trimmed and & < > escaped; titles written unchanged.
QByteArray BuildSpreadsheet(const QString &sheetName, const std::vector<TSpreadsheetColumn> &columns,
                            const std::vector<QStringList> &rows);
