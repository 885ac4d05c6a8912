// The launcher: three tiles leading to the register, the operations and the history.
#pragma once

#include <QWidget>

class TPicture;
class TRectangle;

class TfrmAvvio : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAvvio(QWidget *parent = nullptr);

    QWidget *panContainer = nullptr;
    TRectangle *shpNomeApp = nullptr;
    TPicture *imgInfo = nullptr;
    TPicture *imgGuida = nullptr;
    TPicture *icoTitoloApp = nullptr;
    TPicture *imgSottotitolo = nullptr;
    TRectangle *bkgApp06 = nullptr;
    TRectangle *bkgApp08 = nullptr;
    TRectangle *bkgApp10 = nullptr;
    TPicture *imgApp01 = nullptr;
    TPicture *btnApp01 = nullptr;
    TPicture *imgApp02 = nullptr;
    TPicture *btnApp02 = nullptr;
    TPicture *imgApp03 = nullptr;
    TPicture *btnApp03 = nullptr;
    TRectangle *shpCalce = nullptr;
    TPicture *imgSito = nullptr;
    TPicture *imgCopyright = nullptr;
    TPicture *imgEsci = nullptr;

public slots:
    void FormCreate();
    void FormClose();
    void imgApp01Click();
    void imgApp02Click();
    void imgApp03Click();
    void imgGuidaClick();
    void imgInfoClick();
    void imgCopyrightClick();
    void imgSitoClick();
    void imgEsciClick();

protected:
    void closeEvent(QCloseEvent *event) override;
};
