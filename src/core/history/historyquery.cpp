/*
 * Checks the interval asked of the history before it is shown. The year comes first, then the
 * presence of the four day and month fields, then each composed date, and last the order of the
 * two dates. The first failure returns at once with a message and the field to focus. Missing
 * entries give warnings, while dates that do not hold give plain messages. The result is passed
 * along by value, so dates composed before a failure go back with it.
 */
#include "core/history/historyquery.h"

#include "core/history/daterules.h"
#include "core/text/fieldtext.h"

namespace {

const QString ValidDate = QStringLiteral(
    "Per poter visualizzare il riepilogo \u00E8 necessario indicare una data valida.");
const QString Separator = QStringLiteral("\n\r\n\r");

TQueryResult Warn(TQueryResult r, const QString &message, TQueryField focus)
{
    r.message = message;
    r.plainMessage = false;
    r.focus = focus;
    return r;
}

TQueryResult Plain(TQueryResult r, const QString &message, TQueryField focus)
{
    r.message = message;
    r.plainMessage = true;
    r.focus = focus;
    return r;
}

// An unknown month gives an empty text instead of a partial date. Otherwise the day is joined
// unpadded: "5", "marzo" and "2024" give "5/03/2024".
QString BuildDate(const QString &day, const QString &month, const QString &year)
{
    const QString number = MonthNumberFromName(TrimControls(month));
    if (number.isEmpty())
        return QString();
    return ComposeDate(TrimControls(day), number, TrimControls(year));
}

} // namespace

// The text must equal a list item: "05" is kept, "5" is not. The month plays no part, so "31" is
// kept beside any month.
bool QueryDayKeeps(const QString &text)
{
    return DayItems().contains(TrimControls(text));
}

// Case does not matter: "marzo" is kept like "Marzo".
bool QueryMonthKeeps(const QString &text)
{
    return !MonthNumberFromName(TrimControls(text)).isEmpty();
}

TQueryResult CheckHistoryRequest(const TQueryInput &in)
{
    TQueryResult r;
    // Only the length is tested, on the text as it stands, so surrounding spaces count. The dates
    // below take their years from annoInizio and annoFine, not from this field.
    if (in.anno.size() != 4)
        return Warn(r, QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."),
                    TQueryField::Anno);
    // From here to the end month, the fields are tested in the order start day, start month, end
    // day, end month; with several empty, the first one gets the focus.
    if (TrimControls(in.giornoInizio).isEmpty())
        return Warn(r,
                    QStringLiteral("Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a "
                                   "cascata."),
                    TQueryField::GiornoInizio);
    if (TrimControls(in.meseInizio).isEmpty())
        return Warn(r,
                    QStringLiteral("Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a "
                                   "cascata."),
                    TQueryField::MeseInizio);
    if (TrimControls(in.giornoFine).isEmpty())
        return Warn(r,
                    QStringLiteral("Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco a "
                                   "cascata."),
                    TQueryField::GiornoFine);
    if (TrimControls(in.meseFine).isEmpty())
        return Warn(r,
                    QStringLiteral("Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a "
                                   "cascata."),
                    TQueryField::MeseFine);

    // Stored before it is tested, because the message quotes it. The end date is composed only
    // once the start date holds, so a failure here returns without one.
    r.dataInizio = BuildDate(in.giornoInizio, in.meseInizio, in.annoInizio);
    if (!IsExistingDate(r.dataInizio))
        return Plain(r,
                     QStringLiteral("Attenzione: la data ") + r.dataInizio
                         + QStringLiteral(" di inizio intervallo non esiste.") + Separator + ValidDate,
                     TQueryField::GiornoInizio);
    r.dataFine = BuildDate(in.giornoFine, in.meseFine, in.annoFine);
    if (!IsExistingDate(r.dataFine))
        return Plain(r,
                     QStringLiteral("Attenzione: la data ") + r.dataFine
                         + QStringLiteral(" di fine intervallo non esiste.") + Separator + ValidDate,
                     TQueryField::GiornoFine);
    // Compared as dates, since text would compare the day first: "02/01/2024" sorts after
    // "01/02/2024" although it is earlier. Equal dates pass, giving an interval of one day. No
    // field gets the focus, as either end may be the wrong one.
    if (ParseDate(r.dataInizio) > ParseDate(r.dataFine))
        return Plain(r,
                     QStringLiteral("Attenzione: la data di fine intervallo (") + TrimControls(r.dataFine)
                         + QStringLiteral(") non pu\u00F2 essere anteriore a quella di inizio intervallo (")
                         + TrimControls(r.dataInizio) + QStringLiteral(").") + Separator
                         + QStringLiteral("Per poter visualizzare il riepilogo \u00E8 necessario indicare un "
                                          "intervallo di tempo valido."),
                     TQueryField::None);
    // Reached only when each test above has passed; the failure paths leave this flag at its
    // initial value.
    r.passed = true;
    return r;
}
