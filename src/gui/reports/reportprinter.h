// Printing of prepared reports: the print dialog (without a preview) behind a
// seam that tests replace, and the screens' one-call print step.
#pragma once

#include "core/reports/report.h"

#include <QString>
#include <functional>

class QWidget;

enum class TPrintOutcome { Printed, Cancelled, Failed };

// Asks for a printer with the print dialog and prints the pages. Returns
// Cancelled when the user closes the dialog; a fault is a ReportError.
TPrintOutcome PrintPreparedReport(const TPreparedReport &report, QWidget *parent);

// Tests print into a file (or simulate a cancel or a fault) instead of opening the dialog;
// an empty function restores the print dialog.
using ReportPrintHandler = std::function<TPrintOutcome(const TPreparedReport &, QWidget *parent)>;
void SetReportPrintHandler(ReportPrintHandler handler);

// "Attenzione: la stampa della scheda non è andata a buon fine. ..." with its blank line.
QString PrintFailureMessage();

// Loads a template, lets `fill` set its texts, prepares and prints it. Any fault
// while loading, filling, preparing or printing shows the print warning and gives Failed.
TPrintOutcome PrintReportOrWarn(const QString &templatePath, const std::function<void(TReport &)> &fill,
                                QWidget *parent);
