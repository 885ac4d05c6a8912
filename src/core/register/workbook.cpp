#include "core/register/workbook.h"
#include "core/register/spreadsheet.h"

#include "core/base/fileerror.h"
#include "core/text/datetext.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <xlsxwriter.h>

namespace {

// Office programs cannot show dates before this one the same way: Excel counts a 29 February
// 1900 that never was, LibreOffice does not.
const QDate FirstSharedDate(1900, 3, 1);
constexpr double WidestColumn = 80;


bool IsHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// UTF-8 of a text cell. Office programs read "_xHHHH_" in a cell as the character HHHH; such a
// run in the text itself has its "_" written as "_x005F_", so it reads back as it was typed.
QByteArray CellUtf8(QStringView text)
{
    QString out;
    qsizetype run = 0;
    for (qsizetype i = 0; i + 6 < text.size(); ++i) {
        if (text.at(i) == u'_' && text.at(i + 1) == u'x' && IsHex(text.at(i + 2)) && IsHex(text.at(i + 3))
            && IsHex(text.at(i + 4)) && IsHex(text.at(i + 5)) && text.at(i + 6) == u'_') {
            out += text.mid(run, i - run);
            out += QStringLiteral("_x005F_");
            run = i + 1;
        }
    }
    if (run == 0)
        return text.toUtf8();
    out += text.mid(run);
    return out.toUtf8();
}

// The date a Date cell holds, or an invalid date when it stays a text.
QDate CellDate(QStringView text)
{
    const QString t = text.toString();
    if (!IsExistingDate(t))
        return QDate();
    const QDate date = ParseDate(t);
    return date >= FirstSharedDate ? date : QDate();
}

// hh:mm on the 24-hour clock, two digits each, as the program writes times; otherwise invalid.
QTime CellTime(QStringView text)
{
    if (text.size() != 5 || text.at(2) != u':')
        return QTime();
    for (int i : {0, 1, 3, 4})
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return QTime();
    const int hour = (text.at(0).unicode() - '0') * 10 + (text.at(1).unicode() - '0');
    const int minute = (text.at(3).unicode() - '0') * 10 + (text.at(4).unicode() - '0');
    return hour < 24 && minute < 60 ? QTime(hour, minute) : QTime();
}

// Characters of the longest line of a text, counting a pair of surrogates as one.
int DisplayLength(QStringView text)
{
    int longest = 0, current = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r') {
            current = 0;
            continue;
        }
        if (!c.isLowSurrogate())
            longest = std::max(longest, ++current);
    }
    return longest;
}

[[noreturn]] void Fail(const QString &path, lxw_error error)
{
    throw FileError(TFileFault::Write, "cannot make the workbook " + path.toStdString() + ": " + lxw_strerror(error));
}

} // namespace

double WorkbookColumnWidth(int titleLength, int longestCell)
{
    // Bold title letters are wider, and the filter's button sits at its right.
    const double title = titleLength * 1.15 + 3;
    const double cells = longestCell + 2;
    return std::min(WidestColumn, std::max(title, cells));
}

QByteArray BuildWorkbook(const QString &sheetName, const std::vector<TWorkbookColumn> &columns, int rowCount,
                         const TSpreadsheetCell &cell)
{
    const int columnCount = int(columns.size());
    if (rowCount + 1 > LXW_ROW_MAX || columnCount > LXW_COL_MAX)
        throw FileError(TFileFault::Write, "too many rows or columns for a workbook");

    // The library writes a file: into a private folder first, whose bytes are then handed over
    // to be put beside the final name and renamed in.
    QTemporaryDir work;
    if (!work.isValid())
        throw FileError(TFileFault::Open, "cannot make a temporary folder: " + work.errorString().toStdString());
    const QString path = work.filePath(QStringLiteral("workbook.xlsx"));
    QByteArray tmpdir = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    // Rows go to the file as they are written: a large register needs no memory per cell.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        throw FileError(TFileFault::Open, "cannot start the workbook " + path.toStdString());
    const QByteArray sheetUtf8 = sheetName.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    lxw_format *bold = workbook_add_format(book);
    lxw_format *text = workbook_add_format(book);
    lxw_format *date = workbook_add_format(book);
    lxw_format *time = workbook_add_format(book);
    if (!sheet || !bold || !text || !date || !time) {
        workbook_close(book);
        throw FileError(TFileFault::Write, "cannot start the workbook " + path.toStdString());
    }
    format_set_bold(bold);
    // "@": a text cell stays a text when the user types into it again.
    format_set_num_format(text, "@");
    format_set_num_format(date, "dd/mm/yyyy");
    format_set_num_format(time, "hh:mm");

    std::vector<int> longest(std::size_t(columnCount), 0);
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c) {
            const TCellKind kind = columns[std::size_t(c)].kind;
            const QStringView value = TrimmedCell(cell(r, c));
            const int length = kind == TCellKind::Date && CellDate(value).isValid()   ? 10
                               : kind == TCellKind::Time && CellTime(value).isValid() ? 5
                                                                                      : DisplayLength(value);
            longest[std::size_t(c)] = std::max(longest[std::size_t(c)], length);
        }

    lxw_error error = LXW_NO_ERROR;
    const auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR)
            error = e;
    };
    for (int c = 0; c < columnCount; ++c)
        check(worksheet_set_column(
            sheet, lxw_col_t(c), lxw_col_t(c),
            WorkbookColumnWidth(DisplayLength(columns[std::size_t(c)].title), longest[std::size_t(c)]), nullptr));
    worksheet_freeze_panes(sheet, 1, 0);
    if (columnCount > 0)
        check(worksheet_autofilter(sheet, 0, 0, lxw_row_t(rowCount), lxw_col_t(columnCount - 1)));
    for (int c = 0; c < columnCount && error == LXW_NO_ERROR; ++c)
        check(
            worksheet_write_string(sheet, 0, lxw_col_t(c), CellUtf8(columns[std::size_t(c)].title).constData(), bold));
    for (int r = 0; r < rowCount && error == LXW_NO_ERROR; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columnCount; ++c) {
            const QStringView value = TrimmedCell(cell(r, c));
            const lxw_col_t col = lxw_col_t(c);
            const TCellKind kind = columns[std::size_t(c)].kind;
            if (kind == TCellKind::Date) {
                if (const QDate d = CellDate(value); d.isValid()) {
                    lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                    check(worksheet_write_datetime(sheet, row, col, &when, date));
                    continue;
                }
            } else if (kind == TCellKind::Time) {
                if (const QTime t = CellTime(value); t.isValid()) {
                    lxw_datetime when{0, 0, 0, t.hour(), t.minute(), 0};
                    check(worksheet_write_datetime(sheet, row, col, &when, time));
                    continue;
                }
            }
            check(worksheet_write_string(sheet, row, col, CellUtf8(value).constData(), text));
        }
    }
    const lxw_error closed = workbook_close(book);
    if (error != LXW_NO_ERROR)
        Fail(path, error);
    if (closed != LXW_NO_ERROR)
        Fail(path, closed);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(TFileFault::Read, "cannot read the workbook " + path.toStdString());
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || file.error() != QFileDevice::NoError)
        throw FileError(TFileFault::Read, "cannot read the workbook " + path.toStdString());
    return bytes;
}
