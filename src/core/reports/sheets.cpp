/*
 * Fills loaded templates with the caller's data, by object name, ready for PrepareReport. The list
 * report also sizes its text box and band to the number of lines, which lets it run over several
 * pages; the card and the two forms change only texts and orientation. The print time comes from
 * the caller. A template that lacks an expected name ends the fill with a ReportError, and the
 * texts set before it stay changed.
 */
#include "core/reports/sheets.h"

#include "core/text/fieldtext.h"

void FillListReport(TReport &report, const QString &title, const QStringList &lines, const QDateTime &now)
{
    report.SetText(QStringLiteral("txtTitolo"), title);
    report.SetText(QStringLiteral("txtPagina"), PrintFooterText(now));
    TReportObject &body = report.FindObject(QStringLiteral("txtRiepilogo"));
    body.text = lines.join(QLatin1Char('\n'));
    body.lineHeight = ListLineHeightMm;
    // The height counts list entries, so an entry must not hold a line break of its own. For 100
    // entries the box is 339.25 mm high and the band about 341.9 mm.
    body.rect.setHeight(lines.size() * ListLineHeightMm);
    report.FindBand(QStringLiteral("MasterData")).height = body.rect.height() + ListBandExtraMm;
}

void FillCardReport(TReport &report, const TSchedaMateriale &card, const QDateTime &now)
{
    report.landscape = false;
    report.SetText(QStringLiteral("txtCodice"), LoadFieldText(card.Codice));
    report.SetText(QStringLiteral("txtTipo"), LoadFieldText(card.Tipo));
    report.SetText(QStringLiteral("txtUtilizzo"), LoadFieldText(card.Utilizzo));
    report.SetText(QStringLiteral("txtStato"), LoadFieldText(card.Stato));
    report.SetText(QStringLiteral("txtDuplicati"), LoadFieldText(card.Duplicati));
    report.SetText(QStringLiteral("txtLuogo"), LoadFieldText(card.Luogo));
    report.SetText(QStringLiteral("txtResponsabile"), LoadFieldText(card.Responsabile));
    report.SetText(QStringLiteral("txtRecapiti"), LoadFieldText(card.Recapiti));
    report.SetText(QStringLiteral("txtPersone"), LoadFieldText(card.Persone));
    report.SetText(QStringLiteral("txtNote"), LoadFieldText(card.Note));
    report.SetText(QStringLiteral("txtCalce"), PrintFooterText(now));
}

QString FormTemplate(TFormKind kind)
{
    return kind == TFormKind::Withdrawal ? ReportTemplates::WithdrawalForm : ReportTemplates::ReturnForm;
}

void FillFormReport(TReport &report, TFormKind kind, const TSchedaMateriale &r, const QDateTime &now)
{
    // This flag picks both the object names and the record's fields, so the report must come from
    // the FormTemplate of the same kind.
    const bool out = kind == TFormKind::Withdrawal;
    report.landscape = false;
    report.SetText(out ? QStringLiteral("txtPersonaRit") : QStringLiteral("txtPersonaRic"),
                   LoadFieldText(out ? r.PersonaRit : r.PersonaRic));
    report.SetText(out ? QStringLiteral("txtDataRit") : QStringLiteral("txtDataRic"),
                   LoadFieldText(out ? r.GiornoRit : r.GiornoRic) + QLatin1Char(' ')
                       + LoadFieldText(out ? r.MeseRit : r.MeseRic) + QLatin1Char(' ')
                       + LoadFieldText(out ? r.AnnoRit : r.AnnoRic));
    report.SetText(out ? QStringLiteral("txtOraRit") : QStringLiteral("txtOraRic"),
                   LoadFieldText(out ? r.OreRit : r.OreRic) + QLatin1Char(':')
                       + LoadFieldText(out ? r.MinutiRit : r.MinutiRic));
    report.SetText(QStringLiteral("txtCodice"), LoadFieldText(r.Codice));
    report.SetText(QStringLiteral("txtTipo"), LoadFieldText(r.Tipo));
    report.SetText(QStringLiteral("txtUtilizzo"), LoadFieldText(r.Utilizzo));
    report.SetText(QStringLiteral("txtCalce"), PrintFooterText(now));
}
