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
static_assert(sizeof(TOperazioneStorico) == 761, "history record must be 761 bytes");

inline constexpr int HistoryRecordSize = 761;

TOperazioneStorico EmptyOperazione();

// The completed operation of a returned card: its article, withdrawal and return.
TOperazioneStorico CompletedOperation(const TSchedaMateriale &returned);
