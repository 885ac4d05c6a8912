// Writes register files of any size with a plausible mix of articles.
#pragma once

#include <QString>

struct TSchedaMateriale;

// Writes `count` records to `path` (replacing it). The same randomStart gives the same bytes.
// About 10% are marked not withdrawable and 30% are out of the store; one note in
// twenty is 250 characters long. Throws FileError when the file cannot be written.
void GenerateRegister(const QString &path, int count, unsigned randomStart = 1);

// The benches' reference work per record: all 34 fields decoded; returns their characters.
qsizetype DecodeAllFields(const TSchedaMateriale &r);
