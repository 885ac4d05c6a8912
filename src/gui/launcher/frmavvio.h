// The launcher: three tiles leading to the register, the operations and the history.
#pragma once

#include <QWidget>

class TPicture;

// Closing this window ends the whole program, so code that only wants it out of sight must hide
// it.
class TfrmAvvio : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAvvio(QWidget *parent = nullptr);

    QWidget *panContainer() const { return m_panContainer; }
    TPicture *imgInfo() const { return m_imgInfo; }
    TPicture *imgGuida() const { return m_imgGuida; }
    TPicture *imgApp01() const { return m_imgApp01; }
    TPicture *imgCopyright() const { return m_imgCopyright; }

public slots:
    // Already called by the constructor, while the pointers below are still null.
    void FormCreate();
    // Called by closeEvent; it does not ask the user first.
    void FormClose();
    void imgApp01Click();
    void imgApp02Click();
    void imgApp03Click();
    void imgGuidaClick();
    void imgInfoClick();
    void imgCopyrightClick();
    void imgSitoClick();
    void imgEsciClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The panel is set before the pictures, which are built on it. Each `imgApp` shares its click
    // slot with the `btnApp` of the same number.
    QWidget *m_panContainer = nullptr;
    TPicture *m_imgInfo = nullptr;
    TPicture *m_imgGuida = nullptr;
    TPicture *m_imgApp01 = nullptr;
    TPicture *m_btnApp01 = nullptr;
    TPicture *m_imgApp02 = nullptr;
    TPicture *m_btnApp02 = nullptr;
    TPicture *m_imgApp03 = nullptr;
    TPicture *m_btnApp03 = nullptr;
    TPicture *m_imgSito = nullptr;
    TPicture *m_imgCopyright = nullptr;
    TPicture *m_imgEsci = nullptr;
};
