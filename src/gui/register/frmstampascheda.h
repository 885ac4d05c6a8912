// The print screens of the one-page sheets: material card, withdrawal form,
// return form. Each prints the texts its opener shows at this moment.
#pragma once

#include "core/reports/report.h"
#include "core/reports/sheets.h"

#include <QDialog>
#include <QString>

class QPushButton;
class TPicture;
class TRectangle;

class TfrmStampaScheda : public QDialog
{
    Q_OBJECT
public:
    TRectangle *shpSfondo = nullptr;
    TPicture *icoInf01 = nullptr;
    TPicture *imgLogo01 = nullptr;
    TRectangle *shpSepara = nullptr;
    TPicture *imgSezione04 = nullptr;
    TPicture *icoInf02 = nullptr;
    QPushButton *btnAnnulla = nullptr;
    QPushButton *btnStampa = nullptr;

    // The template this screen prints.
    const QString &repDocumento() const { return m_template; }

public slots:
    void btnAnnullaClick();
    void btnStampaClick();

protected:
    TfrmStampaScheda(QWidget *opener, const QString &templatePath);
    // Sets the sheet's texts from what the screen was given.
    virtual void FillReport(TReport &report) = 0;

private:
    QString m_template;
};

// The material card, from the register screen's fields.
class TfrmStampaScheda_Chiave : public TfrmStampaScheda
{
    Q_OBJECT
public:
    // The texts to print come with the screen; it reads nothing of its opener.
    TfrmStampaScheda_Chiave(QWidget *opener, TCardValues card);

protected:
    void FillReport(TReport &report) override;

private:
    TCardValues m_card;
};

// The withdrawal form, from the withdrawal screen's fields.
class TfrmStampaScheda_Ritiro : public TfrmStampaScheda
{
    Q_OBJECT
public:
    // The texts to print come with the screen; it reads nothing of its opener.
    TfrmStampaScheda_Ritiro(QWidget *opener, TFormTexts texts);

protected:
    void FillReport(TReport &report) override;

private:
    TFormTexts m_texts;
};

// The return form, from the return screen's fields.
class TfrmStampaScheda_Riconsegna : public TfrmStampaScheda
{
    Q_OBJECT
public:
    // The texts to print come with the screen; it reads nothing of its opener.
    TfrmStampaScheda_Riconsegna(QWidget *opener, TFormTexts texts);

protected:
    void FillReport(TReport &report) override;

private:
    TFormTexts m_texts;
};
