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

    QWidget *panContainer() const { return m_panContainer; }
    TPicture *imgLogo() const { return m_imgLogo; }
    TPicture *imgWeb() const { return m_imgWeb; }
    TTextLink *lnkWeb() const { return m_lnkWeb; }
    QPushButton *btnChiudi() const { return m_btnChiudi; }

public slots:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();

private:
    QWidget *m_panContainer = nullptr;
    TPicture *m_imgLogo = nullptr;
    TRectangle *m_shpWeb = nullptr;
    TPicture *m_imgWeb = nullptr;
    TTextLink *m_lnkWeb = nullptr;
    QPushButton *m_btnChiudi = nullptr;
};
