// Writes history files of any size with a plausible mix of operations.
#pragma once

#include <QString>

// Writes `count` operations to `path` (replacing it), withdrawn on days of `year` in no
// particular order (returns are recorded in their own order, not by date). The same
// randomStart gives the same bytes. Throws FileError when the file cannot be written.
void GenerateHistory(const QString &path, int count, unsigned randomStart = 1, int year = 2024);
