// Filling the history results grid: the operations withdrawn within an interval, sorted by type.
#pragma once

#include "core/register/gridmodel.h"

#include <QDate>

std::vector<TGridColumn> HistoryGridColumns();
std::vector<TExportColumn> HistoryExportColumns();

// Rows of the operations whose withdrawal date lies from `start` to `end`, both included,
// numbered from 1 in file order; then sorted by "Tipo articolo". A record whose withdrawal
// date cannot be read is left out and counted in `unreadable`; the others are listed all the
// same. Returns 0 when the whole history was read; otherwise the 1-based file position at
// which a file error stopped the reading, and the rows before it stay unsorted.
int FillHistoryGrid(TGridModel &grid, const QDate &start, const QDate &end, TUnreadableRecords *unreadable = nullptr);
// Sorts the grid's rows by column 2.
void SortHistoryGrid(TGridModel &grid);
// The status line after an interrupted filling.
QString HistoryFillWarning(int position);
// The status line after records were left out.
QString HistoryUnreadableWarning(const TUnreadableRecords &unreadable);
