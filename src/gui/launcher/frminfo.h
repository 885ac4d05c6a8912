// The information window: what the program is, and a link that writes to the contact address.
#pragma once

#include <QDialog>

class QPushButton;
class TPicture;
class TRectangle;
class TTextLink;

// The accessors hand out the controls but offer no way to replace them; the slots are public, so
// other code can call them directly.
class TfrmInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget *opener = nullptr);

    QWidget *panContainer() const { return m_panContainer; }
    TRectangle *shpSfondo() const { return m_shpSfondo; }
    TPicture *imgLogo() const { return m_imgLogo; }
    QPushButton *btnChiudi() const { return m_btnChiudi; }
    TPicture *imgEmail() const { return m_imgEmail; }
    TTextLink *lnkWeb() const { return m_lnkWeb; }

public slots:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();

private:
    // These stay null until BuildControls, called in the constructor, writes each one through its
    // address. The class declares no destructor and does not delete them itself.
    QWidget *m_panContainer = nullptr;
    TRectangle *m_shpSfondo = nullptr;
    TPicture *m_imgLogo = nullptr;
    QPushButton *m_btnChiudi = nullptr;
    TPicture *m_imgEmail = nullptr;
    TTextLink *m_lnkWeb = nullptr;
};
