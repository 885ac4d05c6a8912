// Reads a spreadsheet file with LibreOffice (headless, converted to CSV, or to a flat
// OpenDocument sheet for each cell's type) to prove that a real office program opens the
// exports. Tests skip when soffice is not installed.
#pragma once

#include "core/register/gridmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

inline QString OfficeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

inline const char *OfficeMissingReason()
{
    return "LibreOffice (soffice) is not installed: the exports are not checked in a real office program "
           "(tools/setup installs libreoffice-calc-nogui)";
}

// The file converted by LibreOffice into `filter`'s format; empty with `error` set when it fails.
inline QByteArray ConvertWithOffice(const QString &file, const QString &filter, const QString &extension,
                                    QString *error)
{
    QTemporaryDir work;
    const QString outDir = work.filePath(QStringLiteral("out"));
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A private profile for each conversion: no clash with another office instance or a test
    // running beside this one, nothing left behind.
    office.start(OfficeProgram(),
                 {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), filter,
                  QStringLiteral("--outdir"), outDir, file});
    if (!office.waitForFinished(120000)) {
        office.kill();
        *error = QStringLiteral("soffice did not finish");
        return {};
    }
    QFile out(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + extension));
    if (!out.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("nothing written: ") + QString::fromLocal8Bit(office.readAll());
        return {};
    }
    return out.readAll();
}

// Cells of the first sheet, row by row; `error` tells why nothing could be read. With `isText`,
// the converter quotes every cell that it holds as a text (never a number or a formula's result),
// and `isText` tells it cell by cell.
inline QList<QStringList> ReadWithOffice(const QString &file, QString *error, QList<QList<bool>> *isText = nullptr)
{
    const QByteArray bytes = ConvertWithOffice(
        file,
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,%1,true,false,false")
            .arg(isText ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral(".csv"), error);
    if (bytes.isEmpty())
        return {};
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    QList<bool> rowText;
    bool cellQuoted = false;
    auto endCell = [&] {
        row << cell;
        rowText << cellQuoted;
        cell.clear();
        cellQuoted = false;
    };
    auto endRow = [&] {
        rows << row;
        if (isText)
            *isText << rowText;
        row.clear();
        rowText.clear();
    };
    if (isText)
        isText->clear();
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            cellQuoted = true;
        } else if (c == QLatin1Char(',')) {
            endCell();
        } else if (c == QLatin1Char('\n')) {
            endCell();
            endRow();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.isEmpty()) {
        endCell();
        endRow();
    }
    return rows;
}

// Texts that an office program would otherwise turn into a formula, a live link, a number, a
// date or a time, and ordinary texts beside them; none may change on its way through an export.
inline QStringList HostileCellTexts()
{
    return {
        QStringLiteral("=1+1"),        QStringLiteral("=HYPERLINK(\"http://example.com/x\";\"clic\")"),
        QStringLiteral("=A1&\"<b>\""), QStringLiteral("+39 051 123456"),
        QStringLiteral("+1"),          QStringLiteral("-5"),
        QStringLiteral("- nota"),      QStringLiteral("-"),
        QStringLiteral("@SUM(A1:A2)"), QStringLiteral("0001234"),
        QStringLiteral("  0042 "),     QStringLiteral("1.5"),
        QStringLiteral("1,5"),         QStringLiteral("1.234,56"),
        QStringLiteral("1e5"),         QStringLiteral("3,14E+2"),
        QStringLiteral("50%"),         QStringLiteral("01/03/2024"),
        QStringLiteral("12.03.2024"),  QStringLiteral("1/2"),
        QStringLiteral("09:30"),       QStringLiteral("12 34"),
        QStringLiteral("Via Roma 1"),  QStringLiteral("Armadio B"),
        QStringLiteral("TRUE"),        QStringLiteral("Nota = vera"),
    };
}

// What an office program must read from an export: the column titles, then grid columns
// first..last of every row (the "N." column is not exported).
inline QList<QStringList> ExpectedOfficeCells(const TGridModel &grid, const std::vector<TExportColumn> &columns,
                                              int first, int last)
{
    QList<QStringList> expected;
    QStringList titles;
    for (const TExportColumn &c : columns)
        titles << c.title;
    expected << titles;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        for (int c = first; c <= last; ++c)
            row << grid.cell(r, c);
        expected << row;
    }
    return expected;
}

// A cell as the office program holds it: the text it shows and its type ("string", "date",
// "time", "float", ...; empty for an empty cell), with the date or time value it stores.
struct TOfficeCell
{
    QString text;
    QString type;
    QString value; // office:date-value or office:time-value
    bool operator==(const TOfficeCell &o) const { return text == o.text && type == o.type && value == o.value; }
};

inline char *toString(const TOfficeCell &c)
{
    return qstrdup(qPrintable(QStringLiteral("[%1|%2|%3]").arg(c.text, c.type, c.value)));
}

// Every cell of the first sheet with its type, read from LibreOffice's flat OpenDocument
// conversion; empty cells and rows after the last filled one are left out.
inline QList<QList<TOfficeCell>> ReadTypedWithOffice(const QString &file, QString *error)
{
    const QByteArray bytes = ConvertWithOffice(file, QStringLiteral("fods"), QStringLiteral(".fods"), error);
    if (bytes.isEmpty())
        return {};
    QXmlStreamReader xml(bytes);
    QList<QList<TOfficeCell>> rows;
    int tables = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.qualifiedName() == u"table:table") {
            if (++tables > 1)
                break;
        } else if (xml.qualifiedName() == u"table:table-row" && tables == 1) {
            QList<TOfficeCell> row;
            const int rowRepeat = qMax(1, xml.attributes().value(QLatin1String("table:number-rows-repeated")).toInt());
            while (xml.readNextStartElement()) {
                if (xml.qualifiedName() != u"table:table-cell" && xml.qualifiedName() != u"table:covered-table-cell") {
                    xml.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes a = xml.attributes();
                TOfficeCell cell;
                cell.type = a.value(QLatin1String("office:value-type")).toString();
                cell.value = a.hasAttribute(QLatin1String("office:date-value"))
                                 ? a.value(QLatin1String("office:date-value")).toString()
                                 : a.value(QLatin1String("office:time-value")).toString();
                const int repeat = qMax(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
                QStringList paragraphs;
                while (xml.readNextStartElement()) {
                    if (xml.qualifiedName() != u"text:p") {
                        xml.skipCurrentElement();
                        continue;
                    }
                    // A paragraph's text: spaces, tabs and line breaks are elements of their own.
                    QString p;
                    int depth = 1;
                    while (depth > 0 && !xml.atEnd()) {
                        xml.readNext();
                        if (xml.isCharacters())
                            p += xml.text();
                        else if (xml.isStartElement()) {
                            ++depth;
                            if (xml.qualifiedName() == u"text:s")
                                p += QString(qMax(1, xml.attributes().value(QLatin1String("text:c")).toInt()),
                                             QLatin1Char(' '));
                            else if (xml.qualifiedName() == u"text:tab")
                                p += QLatin1Char('\t');
                            else if (xml.qualifiedName() == u"text:line-break")
                                p += QLatin1Char('\n');
                        } else if (xml.isEndElement())
                            --depth;
                    }
                    paragraphs << p;
                }
                cell.text = paragraphs.join(QLatin1Char('\n'));
                for (int i = 0; i < repeat && i < 1024; ++i)
                    row << cell;
            }
            while (!row.isEmpty() && row.last() == TOfficeCell())
                row.removeLast();
            for (int i = 0; i < rowRepeat && i < 1024; ++i)
                rows << row;
        }
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    if (xml.hasError())
        *error = xml.errorString();
    return rows;
}

// Debian's own Python, which has openpyxl (python3-openpyxl); empty when it is not installed.
inline QString PythonWithOpenpyxl()
{
    // Asked once per test program.
    static const QString found = [] {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            return QString();
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0
                   ? python
                   : QString();
    }();
    return found;
}

inline const char *OpenpyxlMissingReason()
{
    return "openpyxl is not installed: the workbooks are not checked by a second reader "
           "(tools/setup --tests installs python3-openpyxl)";
}

// What openpyxl reads from a workbook, one line per fact, after every XML part of the package
// has been parsed: "sheet", "freeze", "filter", "width <col>", then "cell <ref> <type> <format>
// <bold> <value>" for each cell that holds something (values with \ and line ends escaped).
inline QStringList ReadWithOpenpyxl(const QString &file, QString *error)
{
    static const char script[] = R"PY(
import sys, zipfile, xml.dom.minidom, openpyxl
path = sys.argv[1]
with zipfile.ZipFile(path) as z:
    bad = z.testzip()
    if bad:
        sys.exit("damaged member " + bad)
    for name in z.namelist():
        if name.endswith(".xml") or name.endswith(".rels"):
            xml.dom.minidom.parseString(z.read(name))
book = openpyxl.load_workbook(path)
if len(book.worksheets) != 1:
    sys.exit("sheets: %d" % len(book.worksheets))
ws = book.worksheets[0]
def esc(v):
    return str(v).replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")
out = ["sheet " + ws.title, "freeze %s" % ws.freeze_panes, "filter %s" % ws.auto_filter.ref]
for letter, dim in sorted(ws.column_dimensions.items()):
    out.append("width %s %.2f" % (letter, dim.width))
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        value = c.value.isoformat() if hasattr(c.value, "isoformat") else c.value
        out.append("cell %s %s %s %s %s" % (c.coordinate, c.data_type, c.number_format, "bold" if c.font.b else "plain", esc(value)))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
)PY";
    QProcess python;
    python.start(PythonWithOpenpyxl(), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    if (!python.waitForFinished(120000)) {
        python.kill();
        *error = QStringLiteral("python did not finish");
        return {};
    }
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
