// Login screen: the program's main window; asks for the access password.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TPicture;
class TRectangle;

class TfrmPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget *parent = nullptr);

    QWidget *panContainer = nullptr;
    TRectangle *shpSfondo = nullptr;
    TPicture *imgLogo = nullptr;
    TRectangle *shpTitolo = nullptr;
    QLabel *lblRigo05 = nullptr;
    TRectangle *effPassword = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdEsci = nullptr;
    QPushButton *btnCambiaPassword = nullptr;

public slots:
    void FormShow();
    void txtPasswordChange();
    void txtPasswordKeyUp();
    // Enter in the password field: presses OK when there is something to check.
    void txtPasswordKeyDown();
    void cmdOKClick();
    void btnCambiaPasswordClick();
    void cmdEsciClick();
    // Escape must not hide the main window and leave the program without one.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
