// The templates of the program and how each is filled: the list report and
// the three one-page sheets (material card, withdrawal form, return form).
#pragma once

#include "core/records/materialrecord.h"
#include "core/reports/report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ReportTemplates {
inline const QString ListReport = QStringLiteral(":/reports/riepilogo_dati.json");
inline const QString MaterialCard = QStringLiteral(":/reports/scheda_materiali.json");
inline const QString WithdrawalForm = QStringLiteral(":/reports/modulo_ritiro.json");
inline const QString ReturnForm = QStringLiteral(":/reports/modulo_riconsegna.json");
} // namespace ReportTemplates

// Millimetres per printed list line, and the band's extra room below the text (10 units).
inline constexpr double ListLineHeightMm = 3.3925;
inline constexpr double ListBandExtraMm = 10 / 3.77953;

// The list report: title, every line in list order, and the footer.
void FillListReport(TReport &report, const QString &title, const QStringList &lines, const QDateTime &now);

// The card: Codice, Tipo, Utilizzo, Stato, Duplicati, Luogo, Responsabile, Recapiti, Persone
// and Note of the record.
void FillCardReport(TReport &report, const TSchedaMateriale &card, const QDateTime &now);

enum class TFormKind { Withdrawal, Return };
// A withdrawal or return form: the article and the person, date and time of that operation in
// the record. The date is day + " " + month + " " + year and the time hours + ":" + minutes,
// joined as they are (empty parts leave their separators).
void FillFormReport(TReport &report, TFormKind kind, const TSchedaMateriale &record, const QDateTime &now);
QString FormTemplate(TFormKind kind);
