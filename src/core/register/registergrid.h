// Filling the register export grid: every material record in stored order, one row each.
#pragma once

#include "core/register/gridmodel.h"

std::vector<TGridColumn> RegisterGridColumns();
std::vector<TExportColumn> RegisterExportColumns();

// Fills the grid with one row per register record, in stored order. A record that cannot be
// read is left out and counted in `unreadable`; the others are listed all the same. Returns 0
// when the register could be read to its end, otherwise the 1-based position at which the
// reading stopped (the register cannot be opened, or it ended early).
int FillRegisterGrid(TGridModel &grid, TUnreadableRecords *unreadable = nullptr);
// The status line after an interrupted filling.
QString RegisterFillWarning(int position);
// The status line after records were left out.
QString RegisterUnreadableWarning(const TUnreadableRecords &unreadable);
