// Change-password screen, reached from the login screen.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Stays alive between visits: FormShow empties it each time it is shown, and FormClose hands over
// to the login screen.
class TfrmCambiaPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(QWidget *parent = nullptr);

    // The constructor creates these controls and uses them at once, so the accessors return valid
    // pointers on a finished object.
    QLineEdit *txtPasswordOld() const { return m_txtPasswordOld; }
    QLineEdit *txtPasswordNew() const { return m_txtPasswordNew; }
    QLineEdit *txtConferma() const { return m_txtConferma; }
    QPushButton *cmdEsci() const { return m_cmdEsci; }
    QPushButton *cmdOK() const { return m_cmdOK; }

public slots:
    void FormShow();
    // Called by closeEvent before it decides whether the close is accepted.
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
    // Enables OK only while all three fields hold something after trimming.
    void UpdateOK();

    // Set through the rows of the control table in the constructor.
    QLineEdit *m_txtPasswordOld = nullptr;
    QLineEdit *m_txtPasswordNew = nullptr;
    QLineEdit *m_txtConferma = nullptr;
    QPushButton *m_cmdEsci = nullptr;
    QPushButton *m_cmdOK = nullptr;
};
