/*
 * Makes history records, either zeroed or filled from a returned card by matching field names
 * across the two tables.
 */
#include "core/records/historyrecord.h"

#include <cstring>

TOperazioneStorico EmptyOperazione()
{
    TOperazioneStorico record;
    std::memset(&record, 0, sizeof record);
    return record;
}

TOperazioneStorico CompletedOperation(const TSchedaMateriale &returned)
{
    TOperazioneStorico r = EmptyOperazione();
    for (const TRecordField &to : HistoryFieldTable) {
        // Dereferenced unchecked: the static_assert in historyrecord.h proves that each history
        // name exists in the register table.
        const TRecordField &from = *FindRecordField(RegisterFieldTable, to.name);
        StoreFieldBytes(reinterpret_cast<std::uint8_t *>(&r) + to.offset, to.capacity,
                        LoadFieldBytes(reinterpret_cast<const std::uint8_t *>(&returned) + from.offset, from.capacity));
    }
    return r;
}
