#include "core/records/historyrecord.h"

#include <cstring>

TOperazioneStorico EmptyOperazione()
{
    TOperazioneStorico record;
    std::memset(&record, 0, sizeof record);
    return record;
}
