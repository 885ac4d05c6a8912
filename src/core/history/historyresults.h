// Filling the history results grid: the operations withdrawn within an interval, sorted by type.
#pragma once

#include "core/register/gridmodel.h"

#include <QDate>

std::vector<TGridColumn> HistoryGridColumns();
std::vector<TExportColumn> HistoryExportColumns();

// Rows of the operations whose withdrawal date lies from `start` to `end`, both included,
// numbered from 1 in file order; then sorted by "Tipo articolo". Returns 0 when the whole
// history was read; otherwise the 1-based file position of the record that stopped the
// reading (damaged withdrawal date, or a file error), and the rows before it stay unsorted.
int FillHistoryGrid(TGridModel &grid, const QDate &start, const QDate &end);
// Sorts the grid's rows by column 2.
void SortHistoryGrid(TGridModel &grid);
// The status line after an interrupted filling.
QString HistoryFillWarning(int position);
