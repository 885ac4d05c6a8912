// The file engine of the history: Storico_Operazioni.pro, records of 761 bytes.
#pragma once

#include "core/base/fileerror.h"
#include "core/records/historyrecord.h"

#include <QFile>
#include <functional>
#include <memory>

inline const char *const HistoryFileName = "Storico_Operazioni.pro";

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
