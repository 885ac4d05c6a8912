// The operations withdrawn within the query's interval, sorted by type, and their export.
#pragma once

#include "gui/register/exportgrid.h"

class TfrmRiepilogo : public TfrmGridExport
{
    Q_OBJECT
public:
    explicit TfrmRiepilogo(QWidget *opener = nullptr);

    TRectangle *bkgIntervallo = nullptr;
    QLabel *lblIntervallo = nullptr;

public slots:
    void FormCreate();
    void FormShow() override;
    void FormClose();

protected:
    void done(int result) override;
};
