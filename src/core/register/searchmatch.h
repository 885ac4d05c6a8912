// The search's filters: on decoded fields, and on the record's bytes.
#pragma once

#include "core/records/materialrecord.h"
#include "core/storage/storage.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

// The search's ten filters, in the order Codice, Tipo, Utilizzo, Stato, Duplicati,
// Luogo, Responsabile, Recapiti, Persone, Note; texts as typed.
using TSearchFilters = std::array<QString, 10>;
using TSearchFields = std::array<QString, 10>;

TSearchFields SearchFields(const TSchedaMateriale &record);
// A filter counts when its trimmed text is not empty.
int CountFilledFilters(const TSearchFilters &filters);
// Adds one for every filled filter whose folded, untrimmed text occurs in the
// folded field; the record is kept when that reaches `filledCount`.
bool SearchKeeps(const TSearchFilters &filters, int filledCount, const TSearchFields &fields);

// The same decision as SearchKeeps(filters, filledCount, SearchFields(record)), taken on
// the record's bytes: each filter is folded and encoded once, a field is looked at only
// when a filled filter needs it.
class TSearchMatcher
{
public:
    TSearchMatcher(const TSearchFilters &filters, int filledCount);
    bool keeps(const TSchedaMateriale &record) const;
    // The parts it reads, and those of the list line.
    std::vector<TRecordPart> partsWithListLine() const;

private:
    struct Filter
    {
        int field;          // 0..9 in the order of TSearchFilters
        QByteArray folded;  // Windows-1252 bytes of the folded filter
        bool representable; // false: a character no field can hold, so it never matches
    };
    std::vector<Filter> m_filters;
    int m_needed;
};
