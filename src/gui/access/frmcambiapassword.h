// Change-password screen, reached from the login screen.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TPicture;
class TRectangle;

class TfrmCambiaPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(QWidget *parent = nullptr);

    QWidget *panContainer = nullptr;
    TRectangle *shpSfondo = nullptr;
    TPicture *imgLogo = nullptr;
    QLabel *lblRigo05 = nullptr;
    QLabel *lblRigo06 = nullptr;
    QLabel *lblRigo07 = nullptr;
    TRectangle *effPasswordOld = nullptr;
    TRectangle *effPasswordNew = nullptr;
    TRectangle *effConferma = nullptr;
    QLineEdit *txtPasswordOld = nullptr;
    QLineEdit *txtPasswordNew = nullptr;
    QLineEdit *txtConferma = nullptr;
    QPushButton *cmdEsci = nullptr;
    QPushButton *cmdOK = nullptr;

public slots:
    void FormShow();
    void FormClose();
    // Shared by the three fields' change and key-up events.
    void txtPasswordOldChange();
    void txtPasswordNewChange();
    void txtConfermaChange();
    void cmdOKClick();
    void cmdEsciClick();
    // Escape leaves the screen as "Chiudi" does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateOK();
};
