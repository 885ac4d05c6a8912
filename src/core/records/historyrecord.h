// The history record: one completed operation, 761 bytes of length-prefixed texts.
#pragma once

#include "core/records/materialrecord.h"
#include "core/text/fieldtext.h"

struct TOperazioneStorico
{
    ShortText<20> Codice;
    ShortText<50> Tipo;
    ShortText<50> Utilizzo;
    ShortText<250> Luogo;
    ShortText<250> Persone;
    ShortText<50> PersonaRit;
    ShortText<10> DataRit;
    ShortText<5> OraRit;
    ShortText<50> PersonaRic;
    ShortText<10> DataRic;
    ShortText<5> OraRic;
};

inline constexpr int HistoryRecordSize = 761;

// The history record's one field table. Its screen, the summary, cuts a text to its field only
// when it stores it, after trimming: its edits take any text.
#define VELMORA_FIELD(member) VELMORA_RECORD_FIELD(TOperazioneStorico, member, NoEditLimit)
inline constexpr TRecordField HistoryFieldTable[] = {
    VELMORA_FIELD(Codice),     VELMORA_FIELD(Tipo),       VELMORA_FIELD(Utilizzo), VELMORA_FIELD(Luogo),
    VELMORA_FIELD(Persone),    VELMORA_FIELD(PersonaRit), VELMORA_FIELD(DataRit),  VELMORA_FIELD(OraRit),
    VELMORA_FIELD(PersonaRic), VELMORA_FIELD(DataRic),    VELMORA_FIELD(OraRic),
};
#undef VELMORA_FIELD
static_assert(IsWholeLayout(HistoryFieldTable, HistoryRecordSize), "history fields must make the 761-byte record");
static_assert(sizeof(TOperazioneStorico) == HistoryRecordSize, "history record must be 761 bytes");

constexpr TFieldTable FieldTableOf(const TOperazioneStorico *)
{
    return HistoryFieldTable;
}

TOperazioneStorico EmptyOperazione();

// The completed operation of a returned card: each of its fields from the card's field of that name.
TOperazioneStorico CompletedOperation(const TSchedaMateriale &returned);

// Every history field is a register field of the same name.
static_assert([] {
    for (const TRecordField &f : HistoryFieldTable)
        if (RecordFieldIndex(RegisterFieldTable, f.name) < 0)
            return false;
    return true;
}());
