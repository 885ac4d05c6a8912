// The print screens of the one-page sheets: material card, withdrawal form,
// return form. Each prints the record its opener holds at this moment.
#pragma once

#include "core/reports/report.h"
#include "core/reports/sheets.h"

#include <QDialog>
#include <QString>

class QPushButton;

class TfrmStampaScheda : public QDialog
{
    Q_OBJECT
public:
    QPushButton *btnAnnulla() const { return m_btnAnnulla; }
    QPushButton *btnStampa() const { return m_btnStampa; }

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
    QPushButton *m_btnAnnulla = nullptr;
    QPushButton *m_btnStampa = nullptr;
};

// The material card, from the register screen's record.
class TfrmStampaScheda_Chiave : public TfrmStampaScheda
{
    Q_OBJECT
public:
    // The record to print comes with the screen; it reads nothing of its opener.
    TfrmStampaScheda_Chiave(QWidget *opener, const TSchedaMateriale &card);

protected:
    void FillReport(TReport &report) override;

private:
    TSchedaMateriale m_card;
};

// The withdrawal form, from the withdrawal screen's record.
class TfrmStampaScheda_Ritiro : public TfrmStampaScheda
{
    Q_OBJECT
public:
    // The record to print comes with the screen; it reads nothing of its opener.
    TfrmStampaScheda_Ritiro(QWidget *opener, const TSchedaMateriale &record);

protected:
    void FillReport(TReport &report) override;

private:
    TSchedaMateriale m_record;
};

// The return form, from the return screen's record.
class TfrmStampaScheda_Riconsegna : public TfrmStampaScheda
{
    Q_OBJECT
public:
    // The record to print comes with the screen; it reads nothing of its opener.
    TfrmStampaScheda_Riconsegna(QWidget *opener, const TSchedaMateriale &record);

protected:
    void FillReport(TReport &report) override;

private:
    TSchedaMateriale m_record;
};
