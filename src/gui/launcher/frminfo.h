// The information window: what the program is, and a link that writes to the contact address.
#pragma once

#include <QDialog>

class QPushButton;
class TPicture;
class TRectangle;
class TTextLink;

class TfrmInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *opener = nullptr);

    QWidget *panContainer = nullptr;
    TRectangle *shpSfondo = nullptr;
    TPicture *imgLogo = nullptr;
    QPushButton *btnChiudi = nullptr;
    TPicture *imgEmail = nullptr;
    TTextLink *lnkWeb = nullptr;

public slots:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
};
