/*
 * Decides whether a stored record may still be rewritten, either by its number, code and status or
 * by comparing every byte with an earlier copy.
 */
#include "core/storage/storage.h"

#include "core/text/fieldtext.h"

#include <cstring>

bool StillPasses(const TSchedaMateriale &stored, const TRewriteCheck &check)
{
    const QString stato = LoadFieldText(stored.Stato);
    const bool available = stato == QLatin1String(StatoDisponibile);
    // Expected texts are trimmed too, since LoadFieldText returns the stored ones trimmed.
    return LoadFieldText(stored.Scheda) == TrimControls(check.scheda)
           && LoadFieldText(stored.Codice) == TrimControls(check.codice)
           && available == (check.status == TExpectedStatus::Available)
           && (TrimControls(check.stato).isEmpty() || stato == TrimControls(check.stato));
}

bool StillUnchanged(const TSchedaMateriale &stored, const TSchedaMateriale &expected)
{
    return std::memcmp(&stored, &expected, sizeof stored) == 0;
}
