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
    StoreFieldText(r.Codice, LoadFieldText(returned.Codice));
    StoreFieldText(r.Tipo, LoadFieldText(returned.Tipo));
    StoreFieldText(r.Utilizzo, LoadFieldText(returned.Utilizzo));
    StoreFieldText(r.Luogo, LoadFieldText(returned.Luogo));
    StoreFieldText(r.Persone, LoadFieldText(returned.Persone));
    StoreFieldText(r.PersonaRit, LoadFieldText(returned.PersonaRit));
    StoreFieldText(r.DataRit, LoadFieldText(returned.DataRit));
    StoreFieldText(r.OraRit, LoadFieldText(returned.OraRit));
    StoreFieldText(r.PersonaRic, LoadFieldText(returned.PersonaRic));
    StoreFieldText(r.DataRic, LoadFieldText(returned.DataRic));
    StoreFieldText(r.OraRic, LoadFieldText(returned.OraRic));
    return r;
}
