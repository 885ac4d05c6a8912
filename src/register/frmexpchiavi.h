// The register export: every material record in a grid, written on request to Schedario_Materiali.xls.
#pragma once

#include "register/exportgrid.h"
#include "register/registerfile.h"

#include <functional>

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

// Reads record `index` of an open register into `record`, raising FileError when it cannot.
using TRegisterRecordReader = std::function<void(TRegisterFile &file, int index, TSchedaMateriale &record)>;
// The register's own reading: block by block along the file, one record alone after a failure.
void ReadRegisterRecordForGrid(TRegisterFile &file, int index, TSchedaMateriale &record);

// Fills the grid with one row per register record, in file order. A record that cannot be
// read is left out and counted in `unreadable`; the others are listed all the same. Returns 0
// when the register could be read to its end, otherwise the 1-based position at which the
// reading stopped (the file cannot be opened, or it ended early).
int FillRegisterGrid(TGridModel &grid, TUnreadableRecords *unreadable = nullptr,
                     const TRegisterRecordReader &read = ReadRegisterRecordForGrid);
// The status line after an interrupted filling.
QString RegisterFillWarning(int position);
// The status line after records were left out.
QString RegisterUnreadableWarning(const TUnreadableRecords &unreadable);
