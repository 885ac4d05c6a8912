/*
 * Prints prepared reports and turns failures into one warning for the user. PrintReportOrWarn
 * loads, fills and prepares a report, then PrintPreparedReport sends it to the installed handler
 * or, without one, to the print dialog. Faults travel as exceptions up to PrintReportOrWarn, while
 * a cancelled dialog is an ordinary result and shows no warning.
 */
#include "gui/reports/reportprinter.h"

#include "gui/kit/messagebox.h"

#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace {

// Shared by the whole process; while it is empty, the print dialog is used.
ReportPrintHandler g_printHandler;

TPrintOutcome PrintWithDialog(const TPreparedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.name);
    printer.setFullPage(true); // positions are measured from the paper's corner
    // A page size is given upright and turned by the orientation: 297 x 210 mm becomes 210 x 297
    // with Landscape.
    const QSizeF portrait(std::min(report.paperSize.width(), report.paperSize.height()),
                          std::max(report.paperSize.width(), report.paperSize.height()));
    printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                      report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setFromTo(1, int(report.pages.size()));

    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, int(report.pages.size()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return TPrintOutcome::Cancelled;

    int first = 1, last = int(report.pages.size());
    // Limits the chosen range to the existing pages: 2 to 9 of a 5-page report prints 2 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    // Declared after the printer, so it is destroyed first when an exception leaves this function.
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("the printer cannot be opened"));
    // Dots per millimetre: 600 dpi gives about 23.6.
    const double k = printer.resolution() / 25.4;
    for (int page = first; page <= last; ++page) {
        // begin() has already opened the first sheet, so a new one is requested only from the
        // second page on.
        if (page > first && !printer.newPage())
            throw ReportError(QStringLiteral("the printer refused a new page"));
        PaintPreparedPage(painter, report.pages.at(page - 1), k);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw ReportError(QStringLiteral("the printer reported an error"));
    return TPrintOutcome::Printed;
}

} // namespace

TPrintOutcome PrintPreparedReport(const TPreparedReport &report, QWidget *parent)
{
    if (g_printHandler)
        return g_printHandler(report, parent);
    return PrintWithDialog(report, parent);
}

void SetReportPrintHandler(ReportPrintHandler handler)
{
    g_printHandler = std::move(handler);
}

QString PrintFailureMessage()
{
    return QStringLiteral("Attenzione: la stampa della scheda non è andata a buon fine.\n\r\n\r"
                          "Si consiglia di controllare le impostazioni della stampante.");
}

TPrintOutcome PrintReportOrWarn(const QString &templatePath, const std::function<void(TReport &)> &fill,
                                QWidget *parent)
{
    try {
        TReport report = TReport::Load(templatePath);
        if (fill)
            fill(report);
        return PrintPreparedReport(PrepareReport(report), parent);
    } catch (const std::exception &) {
        // Any fault of the engine or the printer is the same thing to the user: the sheet did not print.
        ShowMessageBox(PrintFailureMessage(), TMsgType::Warning, TMsgButtons::OkCancel);
        return TPrintOutcome::Failed;
    }
}
