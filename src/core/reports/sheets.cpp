#include "core/reports/sheets.h"

#include "core/text/fieldtext.h"

void FillListReport(TReport &report, const QString &title, const QStringList &lines, const QDateTime &now)
{
    report.SetText(QStringLiteral("txtTitolo"), title);
    report.SetText(QStringLiteral("txtPagina"), PrintFooterText(now));
    TReportObject &body = report.FindObject(QStringLiteral("txtRiepilogo"));
    body.text = lines.join(QLatin1Char('\n'));
    body.lineHeight = ListLineHeightMm;
    body.rect.setHeight(lines.size() * ListLineHeightMm);
    report.FindBand(QStringLiteral("MasterData")).height = body.rect.height() + ListBandExtraMm;
}

void FillCardReport(TReport &report, const TCardValues &values, const QDateTime &now)
{
    static const char *const names[10] = {"txtCodice", "txtTipo",         "txtUtilizzo", "txtStato",   "txtDuplicati",
                                          "txtLuogo",  "txtResponsabile", "txtRecapiti", "txtPersone", "txtNote"};
    report.landscape = false;
    for (int i = 0; i < 10; ++i)
        report.SetText(QLatin1String(names[i]), TrimControls(values[i]));
    report.SetText(QStringLiteral("txtCalce"), PrintFooterText(now));
}

QString FormTemplate(TFormKind kind)
{
    return kind == TFormKind::Withdrawal ? ReportTemplates::WithdrawalForm : ReportTemplates::ReturnForm;
}

void FillFormReport(TReport &report, TFormKind kind, const TFormTexts &t, const QDateTime &now)
{
    const bool out = kind == TFormKind::Withdrawal;
    report.landscape = false;
    report.SetText(out ? QStringLiteral("txtPersonaRit") : QStringLiteral("txtPersonaRic"), TrimControls(t.person));
    report.SetText(out ? QStringLiteral("txtDataRit") : QStringLiteral("txtDataRic"),
                   TrimControls(t.day) + QLatin1Char(' ') + TrimControls(t.month) + QLatin1Char(' ')
                       + TrimControls(t.year));
    report.SetText(out ? QStringLiteral("txtOraRit") : QStringLiteral("txtOraRic"),
                   TrimControls(t.hours) + QLatin1Char(':') + TrimControls(t.minutes));
    report.SetText(QStringLiteral("txtCodice"), TrimControls(t.codice));
    report.SetText(QStringLiteral("txtTipo"), TrimControls(t.tipo));
    report.SetText(QStringLiteral("txtUtilizzo"), TrimControls(t.utilizzo));
    report.SetText(QStringLiteral("txtCalce"), PrintFooterText(now));
}
