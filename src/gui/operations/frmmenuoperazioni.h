// Operations menu: choose between recording a withdrawal and recording a return.
#pragma once

#include <QWidget>

class QPushButton;
class TPicture;

class TfrmMenuOperazioni : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMenuOperazioni(QWidget *parent = nullptr);

    // Where closing the menu leads; back to the launcher unless a choice was made.
    enum class TDestination { Launcher, Withdrawal, Return };
    Q_ENUM(TDestination)
    TDestination destination() const { return m_destination; }

    QPushButton *btnOrizzontali() const { return m_btnOrizzontali; }
    QPushButton *btnVerticali() const { return m_btnVerticali; }
    TPicture *imgGuida() const { return m_imgGuida; }
    TPicture *imgEsci() const { return m_imgEsci; }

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

private:
    TDestination m_destination = TDestination::Launcher;
    QPushButton *m_btnOrizzontali = nullptr;
    QPushButton *m_btnVerticali = nullptr;
    TPicture *m_imgGuida = nullptr;
    TPicture *m_imgEsci = nullptr;
};
