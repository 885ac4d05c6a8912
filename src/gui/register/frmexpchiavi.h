// The register export: every material record in a grid, written on request to Schedario_Materiali.xls.
#pragma once

#include "gui/register/exportgrid.h"

class TfrmExpChiavi : public TfrmGridExport
{
    Q_OBJECT
public:
    explicit TfrmExpChiavi(QWidget *opener = nullptr);

    TPicture *imgLogo() const { return m_imgLogo; }
    TPicture *cmdEtichette() const { return m_cmdEtichette; }

public slots:
    void FormShow() override;
    void cmdEtichetteClick();

private:
    TPicture *m_imgLogo = nullptr;
    TPicture *m_cmdEtichette = nullptr;
};
