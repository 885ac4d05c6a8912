// The splash window: the maker's credits and a link to the maker's web site.
#pragma once

#include <QDialog>

class QPushButton;
class TPicture;
class TRectangle;
class TTextLink;

// The window caption: the product name, then the maker's credits.
inline const char *const SplashCaption = " Velmora - Ideazione e sviluppo: Velmora Software";

class TfrmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *opener = nullptr);

    QWidget *panContainer = nullptr;
    TPicture *imgLogo = nullptr;
    TPicture *imgWeb = nullptr;
    TRectangle *shpWeb = nullptr;
    TTextLink *lnkWeb = nullptr;
    QPushButton *btnChiudi = nullptr;

public slots:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
};
