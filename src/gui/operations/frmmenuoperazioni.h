// Operations menu: choose between recording a withdrawal and recording a return.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class TPicture;
class TRectangle;

class TfrmMenuOperazioni : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMenuOperazioni(QWidget *parent = nullptr);

    QWidget *panContainer = nullptr;
    TRectangle *shpSfondo = nullptr;
    TPicture *icoTitolo = nullptr;
    TPicture *icoIstruzioni = nullptr;
    TPicture *icoEtichette = nullptr;
    QPushButton *btnOrizzontali = nullptr;
    QPushButton *btnVerticali = nullptr;
    TPicture *imgGuida = nullptr;
    TPicture *imgEsci = nullptr;
    // Where closing the menu leads: "avvio", "ritiro" or "riconsegna".
    QLabel *lblMemory = nullptr;

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnOrizzontaliClick();
    void btnVerticaliClick();
    void imgEsciClick();
    void imgGuidaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
