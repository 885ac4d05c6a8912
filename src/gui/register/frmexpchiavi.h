// The register export: every material record in a grid, written on request to Schedario_Materiali.xls.
#pragma once

#include "gui/register/exportgrid.h"

class TfrmExpChiavi : public TfrmGridExport
{
    Q_OBJECT
public:
    explicit TfrmExpChiavi(QWidget *opener = nullptr);

    TPicture *imgLogo = nullptr;

public slots:
    void FormShow() override;
};

std::vector<TGridColumn> RegisterGridColumns();
std::vector<TExportColumn> RegisterExportColumns();

// Fills the grid with one row per register record, in file order. Returns 0 when the
// whole register was read, otherwise the 1-based position of the record that could not be.
int FillRegisterGrid(TGridModel &grid);
// The status line after an interrupted filling.
QString RegisterFillWarning(int position);
