#include "core/register/spreadsheet.h"

#include "core/text/fieldtext.h"

// A cell's text with blanks and control characters cut from both ends.
QStringView TrimmedCell(QStringView value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && value.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && value.at(end - 1).unicode() <= 32)
        --end;
    return value.mid(begin, end - begin);
}

namespace {

// An ordinary cell, and one marked as text: LibreOffice reads sdnum (a number format of language
// 1040, Italian, format "@"), Excel the mso-number-format of the style.
constexpr char CellOpen[] = "<td style=\"text-align: left;\">";
constexpr char TextCellOpen[] = "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">";

// Appends a trimmed cell's text: & < > escaped, every character as one Windows-1252 byte.
void AppendCellText(QByteArray &out, QStringView value)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        const char *entity = c == u'&' ? "&amp;" : c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : nullptr;
        if (!entity)
            continue;
        AppendWindows1252(out, value.mid(run, i - run));
        out.append(entity);
        run = i + 1;
    }
    AppendWindows1252(out, value.mid(run));
}

template <qsizetype N>
void AppendLiteral(QByteArray &out, const char (&text)[N])
{
    out.append(text, N - 1);
}

} // namespace

bool SpreadsheetCellAtRisk(QStringView text)
{
    const QStringView cell = TrimmedCell(text);
    if (cell.isEmpty())
        return false;
    const char16_t first = cell.front().unicode();
    if (first == u'=' || first == u'+' || first == u'-' || first == u'@')
        return true;
    // Digits with separators, exponents, percent signs and blanks: a number, a date or a time
    // to an office program, whatever its language. Any blank counts (no-break space too).
    for (const QChar ch : cell) {
        const char16_t c = ch.unicode();
        const bool numeric = (c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == u'/' || c == u':' || c == u'e'
                             || c == u'E' || c == u'%' || c == u'+';
        if (!numeric && c > 32 && c != 0xA0)
            return false;
    }
    return true;
}

QByteArray BuildSpreadsheet(const QString &sheetName, const std::vector<TSpreadsheetColumn> &columns,
                            const std::vector<QStringList> &rows)
{
    // Exactly one cell per column: a short row is padded, extra values are dropped.
    return BuildSpreadsheet(sheetName, columns, int(rows.size()), [&rows](int r, int c) {
        const QStringList &row = rows[std::size_t(r)];
        return c < row.size() ? QStringView(row.at(c)) : QStringView();
    });
}

QByteArray BuildSpreadsheet(const QString &sheetName, const std::vector<TSpreadsheetColumn> &columns, int rowCount,
                            const TSpreadsheetCell &cell)
{
    // One line, no line ends: office programs read it as a one-sheet workbook.
    QString head;
    head += QStringLiteral("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                           "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
                           "xmlns=\"http://www.w3.org/TR/REC-html40\">"
                           "<head>"
                           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                           "<!--[if gte mso 9]><xml>"
                           "<x:ExcelWorkbook>"
                           "<x:ExcelWorksheets>"
                           "<x:ExcelWorksheet>"
                           "<x:Name>");
    head += sheetName;
    head += QStringLiteral("</x:Name>"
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
        head += QStringLiteral("<td style=\"text-align: left; font-weight: bold;\" width=")
                + QString::number(column.width) + QLatin1Char('>') + column.title + QStringLiteral("</td>");
    }
    head += QStringLiteral("</tr>");

    // The rows go straight into bytes: no text of the whole file is built first.
    const int columnCount = int(columns.size());
    QByteArray out = ToWindows1252(head);
    out.reserve(out.size() + qsizetype(rowCount) * (9 + columnCount * (qsizetype(sizeof CellOpen) + 4 + 24)));
    for (int r = 0; r < rowCount; ++r) {
        out.append("<tr>");
        for (int c = 0; c < columnCount; ++c) {
            const QStringView text = TrimmedCell(cell(r, c));
            if (SpreadsheetCellAtRisk(text))
                AppendLiteral(out, TextCellOpen);
            else
                AppendLiteral(out, CellOpen);
            AppendCellText(out, text);
            out.append("</td>");
        }
        out.append("</tr>");
    }
    out.append("</table></body></html>");
    return out;
}
