// Writes register files of any size with a plausible mix of articles.
#pragma once

#include <QString>

struct TSchedaMateriale;

// How the generated file is written: in large chunks (the page cache may then keep it in large
// pages), or one write per record, as a register grown by the program's own appends is.
enum class TRegisterGrowth { Chunks, RecordAppends };

// Writes `count` records to `path` (replacing it). The same randomStart gives the same bytes,
// however they are written. About 10% are marked not withdrawable and 30% are out of the store;
// one note in twenty is 250 characters long. Throws FileError when the file cannot be written.
void GenerateRegister(const QString &path, int count, unsigned randomStart = 1,
                      TRegisterGrowth growth = TRegisterGrowth::Chunks);

// The benches' reference work per record: all 34 fields decoded; returns their characters.
qsizetype DecodeAllFields(const TSchedaMateriale &r);
