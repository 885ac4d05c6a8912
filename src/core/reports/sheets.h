// The templates of the program and how each is filled: the list report and
// the three one-page sheets (material card, withdrawal form, return form).
#pragma once

#include "core/reports/report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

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

// The ten values of the card, in the order Codice, Tipo, Utilizzo, Stato, Duplicati,
// Luogo, Responsabile, Recapiti, Persone, Note (each is trimmed here).
using TCardValues = std::array<QString, 10>;
void FillCardReport(TReport &report, const TCardValues &values, const QDateTime &now);

// What a withdrawal or return form prints, read from the texts of its screen.
struct TFormTexts
{
    QString person, day, month, year, hours, minutes, codice, tipo, utilizzo;
};
enum class TFormKind { Withdrawal, Return };
// The date is day + " " + month + " " + year and the time hours + ":" + minutes,
// each part trimmed and joined as it is (empty parts leave their separators).
void FillFormReport(TReport &report, TFormKind kind, const TFormTexts &texts, const QDateTime &now);
QString FormTemplate(TFormKind kind);
