// Login screen: the program's main window; asks for the access password.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TRectangle;

class TfrmPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget *parent = nullptr);

    QLineEdit *txtPassword() const { return m_txtPassword; }
    TRectangle *effPassword() const { return m_effPassword; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdEsci() const { return m_cmdEsci; }
    QPushButton *btnCambiaPassword() const { return m_btnCambiaPassword; }

    // Back from the password change: this screen shows in place of `screen`, its field empty.
    void ReturnFrom(QWidget *screen);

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

private:
    void offerRetyping();
    QLineEdit *m_txtPassword = nullptr;
    TRectangle *m_effPassword = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdEsci = nullptr;
    QPushButton *m_btnCambiaPassword = nullptr;
};
