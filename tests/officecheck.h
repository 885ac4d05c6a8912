// Reads a spreadsheet file with LibreOffice (headless, converted to CSV) to prove that a
// real office program opens the exports. Tests skip when soffice is not installed.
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

inline QString OfficeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

inline const char *OfficeMissingReason()
{
    return "LibreOffice (soffice) is not installed: the exports are not checked in a real office program "
           "(tools/setup installs libreoffice-calc-nogui)";
}

// Cells of the first sheet, row by row; `error` tells why nothing could be read. With `isText`,
// the converter quotes every cell that it holds as a text (never a number or a formula's result),
// and `isText` tells it cell by cell.
inline QList<QStringList> ReadWithOffice(const QString &file, QString *error, QList<QList<bool>> *isText = nullptr)
{
    QTemporaryDir work;
    const QString outDir = work.filePath(QStringLiteral("out"));
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A private profile: no clash with another office instance, nothing left behind.
    office.start(OfficeProgram(),
                 {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,%1,true,false,false")
                      .arg(isText ? QStringLiteral("true") : QStringLiteral("false")),
                  QStringLiteral("--outdir"), outDir, file});
    if (!office.waitForFinished(120000)) {
        office.kill();
        *error = QStringLiteral("soffice did not finish");
        return {};
    }
    QFile csv(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no CSV written: ") + QString::fromLocal8Bit(office.readAll());
        return {};
    }
    const QString text = QString::fromUtf8(csv.readAll());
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
