// Text of a PDF file as poppler's pdftotext reads it; pages are separated by form feeds.
#pragma once

#include "gui/reports/reportprinter.h"
#include "support/coresupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

inline QString PdfText(const QString &path, bool layout = false)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << UnixToolPath(path) << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages' text lines, blank lines dropped, one list per page.
inline QList<QStringList> PdfPages(const QString &path, bool layout = false)
{
    QList<QStringList> pages;
    QStringList chunks = PdfText(path, layout).split(QLatin1Char('\f'));
    if (!chunks.isEmpty() && chunks.last().trimmed().isEmpty())
        chunks.removeLast();
    for (const QString &chunk : chunks) {
        QStringList lines;
        for (const QString &line : chunk.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        pages << lines;
    }
    return pages;
}

// Sends every print to a PDF file instead of the print dialog, for its lifetime.
class PrintToPdf
{
public:
    PrintToPdf()
    {
        SetReportPrintHandler([this](const TPreparedReport &report, QWidget *) {
            ++prints;
            last = report;
            ExportReportPdf(report, path());
            return TPrintOutcome::Printed;
        });
    }
    ~PrintToPdf() { SetReportPrintHandler({}); }
    QString path() const { return m_dir.filePath(QStringLiteral("print.pdf")); }
    int prints = 0;
    TPreparedReport last;

private:
    QTemporaryDir m_dir;
};
