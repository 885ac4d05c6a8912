// The history of completed operations: Storico_Operazioni.pro, records of 761 bytes.
#pragma once

#include "app/fileerror.h"
#include "register/fieldtext.h"

#include <QFile>
#include <functional>
#include <memory>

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
inline const char *const HistoryFileName = "Storico_Operazioni.pro";

TOperazioneStorico EmptyOperazione();

// Opens (creating when missing) and returns the open file; raises FileError.
std::unique_ptr<QFile> OpenHistoryFile();
// For reading: read-only where writing is refused; null for a missing file that cannot be
// created there (an empty history).
std::unique_ptr<QFile> OpenHistoryFileForReading();
// Appends after the last whole record (over a torn tail) under the file's exclusive lock,
// so two workstations never write at one position; returns the record count after it.
// A failed write leaves the file at its size before the append.
int AppendHistoryRecord(const TOperazioneStorico &record);
// Hands every whole record to the visitor in file order.
void ReadAllHistoryRecords(const std::function<void(const TOperazioneStorico &)> &visitor);
