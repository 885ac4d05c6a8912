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

// Cells of the first sheet, row by row; `error` tells why nothing could be read.
inline QList<QStringList> ReadWithOffice(const QString &file, QString *error)
{
    QTemporaryDir work;
    const QString outDir = work.filePath(QStringLiteral("out"));
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A private profile: no clash with another office instance, nothing left behind.
    office.start(OfficeProgram(),
                 {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false"),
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
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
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
