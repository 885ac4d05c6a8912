/*
 * Builds a spreadsheet as one HTML table in memory and returns its bytes; no file is touched. The
 * overload taking ready rows wraps them in a cell callback and passes on to the other, which
 * writes the workbook settings, a bold title row and then the data rows. Each data value goes
 * through CellText on its way in, and the finished text is encoded in one step at the end.
 */
#include "register/spreadsheet.h"

#include "register/fieldtext.h"

namespace {

QString CellText(const QString &value)
{
    QString t = TrimControls(value);
    // The ampersand must go first: replaced last, it would also hit those of the entities made for
    // the angle brackets and escape them twice.
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return t;
}

} // namespace

QByteArray BuildSpreadsheet(const QString &sheetName, const std::vector<TSpreadsheetColumn> &columns,
                            const std::vector<QStringList> &rows)
{
    // Exactly one cell per column: a short row is padded, extra values are dropped.
    return BuildSpreadsheet(sheetName, columns, int(rows.size()), [&rows](int r, int c) {
        const QStringList &row = rows[std::size_t(r)];
        // With three columns, a row of one value gives that value and two empty cells; the fourth
        // value of a longer row is not asked for.
        return c < row.size() ? row.at(c) : QString();
    });
}

QByteArray BuildSpreadsheet(const QString &sheetName, const std::vector<TSpreadsheetColumn> &columns, int rowCount,
                            const TSpreadsheetCell &cell)
{
    // One line, no line ends: office programs read it as a one-sheet workbook.
    QString html;
    html += QStringLiteral(
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
        "xmlns=\"http://www.w3.org/TR/REC-html40\">"
        "<head>"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
        "<!--[if gte mso 9]><xml>"
        "<x:ExcelWorkbook>"
        "<x:ExcelWorksheets>"
        "<x:ExcelWorksheet>"
        "<x:Name>");
    html += sheetName;
    html += QStringLiteral(
        "</x:Name>"
        "<x:WorksheetOptions>"
        "<x:Selected/>"
        "<x:Panes>"
        "<x:Pane>"
        "<x:Number>1</x:Number>"
        "<x:ActiveRow>3</x:ActiveRow>"
        "</x:Pane>"
        "</x:Panes>"
        "<x:ProtectContents>False</x:ProtectContents>"
        "<x:ProtectObjects>False</x:ProtectObjects>"
        "<x:ProtectScenarios>False</x:ProtectScenarios>"
        "</x:WorksheetOptions>"
        "</x:ExcelWorksheet>"
        "</x:ExcelWorksheets>"
        "</x:ExcelWorkbook>"
        "</xml><![endif]-->"
        "</head>"
        "<body>"
        "<table x:str>"
        "<tr>");
    for (const TSpreadsheetColumn &column : columns) {
        html += QStringLiteral("<td style=\"text-align: left; font-weight: bold;\" width=")
                + QString::number(column.width) + QLatin1Char('>') + column.title + QStringLiteral("</td>");
    }
    html += QStringLiteral("</tr>");
    const int columnCount = int(columns.size());
    // The callback is asked row by row, left to right, once per cell; a row count of zero leaves
    // the titles alone.
    for (int r = 0; r < rowCount; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columnCount; ++c) {
            html += QStringLiteral("<td style=\"text-align: left;\">");
            html += CellText(cell(r, c));
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    // The encoding must stay the one the meta tag names, or accented letters would be read
    // wrongly.
    return ToWindows1252(html);
}
