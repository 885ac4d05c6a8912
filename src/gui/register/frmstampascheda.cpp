/*
 * Shows a fixed-size dialog with two buttons and prints a one-page sheet when Stampa is clicked.
 * The base class keeps the layout, the template path and the closing, while each derived class
 * keeps its own copy of the record. The click passes the template and a callback to
 * PrintReportOrWarn, and the callback lands in the derived FillReport.
 */
#include "gui/register/frmstampascheda.h"

#include "gui/kit/controltable.h"
#include "gui/kit/dialogparts.h"
#include "gui/kit/screenkit.h"
#include "core/base/services.h"
#include "gui/reports/reportprinter.h"

#include <QPushButton>

// FillReport is pure virtual here, so this constructor must not call it; the call comes from a
// click, when the derived object and its record exist.
TfrmStampaScheda::TfrmStampaScheda(QWidget *opener, const QString &templatePath)
    : QDialog(opener), m_template(templatePath)
{
    ApplyProgramFormats();
    QWidget *panel = SetupDialogScreen(this, QStringLiteral(" Stampa scheda"), QSize(364, 287), QSize(364, 287),
                                       Argb(Colors::SteelBlue), true);
    ApplyDialogGradient(this);
    using K = TControlKind;
    // The button rows carry the addresses of the two member pointers, which are null until the
    // controls are built, so the connects must stay below.
    BuildControls(
        panel,
        {
            {.kind = K::Box, .name = "shpSfondo", .geometry = QRect(18, 18, 326, 215)},
            {.kind = K::Picture, .name = "icoInf01", .geometry = QRect(28, 28, 240, 83), .picture = "stampa_info1.svg"},
            {.kind = K::Picture, .name = "imgLogo01", .geometry = QRect(280, 31, 51, 81), .picture = "stampa_logo.svg"},
            {.kind = K::Box, .name = "shpSepara", .geometry = QRect(26, 120, 311, 4), .fill = QColor(0x42, 0x7A, 0xA8)},
            {.kind = K::Picture,
             .name = "imgSezione04",
             .geometry = QRect(30, 140, 82, 72),
             .picture = "stampa_sezione.svg"},
            {.kind = K::Picture,
             .name = "icoInf02",
             .geometry = QRect(122, 140, 206, 71),
             .picture = "stampa_info2.svg"},
            DialogButtonRow("btnAnnulla", QStringLiteral("Annulla"), QRect(18, 243, 137, 28), &m_btnAnnulla),
            DialogButtonRow("btnStampa", QStringLiteral("Stampa"), QRect(208, 243, 137, 28), &m_btnStampa),
        },
        nullptr, {});
    connect(m_btnAnnulla, &QPushButton::clicked, this, &TfrmStampaScheda::btnAnnullaClick);
    connect(m_btnStampa, &QPushButton::clicked, this, &TfrmStampaScheda::btnStampaClick);
}

void TfrmStampaScheda::btnAnnullaClick()
{
    reject();
}

void TfrmStampaScheda::btnStampaClick()
{
    // A fault shows the print warning; a cancelled print dialog prints nothing. Either way the screen closes.
    const TPrintOutcome outcome = PrintReportOrWarn(
        m_template, [this](TReport &report) { FillReport(report); }, this);
    // Only Printed gives Accepted; the opener gets Rejected alike for a failed print, a cancelled
    // one and Annulla.
    done(outcome == TPrintOutcome::Printed ? QDialog::Accepted : QDialog::Rejected);
}

TfrmStampaScheda_Chiave::TfrmStampaScheda_Chiave(QWidget *opener, const TSchedaMateriale &card)
    : TfrmStampaScheda(opener, ReportTemplates::MaterialCard), m_card(card)
{
}

void TfrmStampaScheda_Chiave::FillReport(TReport &report)
{
    // Now() is called when the report is filled, so a screen opened at 23:58 and printed at 00:03
    // passes the later moment.
    FillCardReport(report, m_card, Now());
}

TfrmStampaScheda_Ritiro::TfrmStampaScheda_Ritiro(QWidget *opener, const TSchedaMateriale &record)
    : TfrmStampaScheda(opener, ReportTemplates::WithdrawalForm), m_record(record)
{
}

void TfrmStampaScheda_Ritiro::FillReport(TReport &report)
{
    // The form kind must agree with the template given to the base constructor; the two are set
    // separately.
    FillFormReport(report, TFormKind::Withdrawal, m_record, Now());
}

TfrmStampaScheda_Riconsegna::TfrmStampaScheda_Riconsegna(QWidget *opener, const TSchedaMateriale &record)
    : TfrmStampaScheda(opener, ReportTemplates::ReturnForm), m_record(record)
{
}

void TfrmStampaScheda_Riconsegna::FillReport(TReport &report)
{
    FillFormReport(report, TFormKind::Return, m_record, Now());
}
