// The search screen: up to ten partial keys, the materials that contain them
// all, find and print over the results, and a double-click that opens one on the card.
#pragma once

#include "core/records/materialrecord.h"

#include <optional>

#include "core/register/materiallist.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class TMaterialListView;
class TPicture;
class TRectangle;

class TfrmTrovaSchedario_Chiavi : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTrovaSchedario_Chiavi(QWidget *opener = nullptr);

    const QString &lastFindText() const { return m_lastFindText; }
    // The ten filter texts as typed, in the order of the fields.
    TSearchFilters filters() const;

    // ---- Filter panel --------------------------------------------------------
    QWidget *panAvvio = nullptr;
    TRectangle *shpSpiega = nullptr;
    TPicture *imgSpiega = nullptr;
    TRectangle *shpSfondoCampi = nullptr;
    TPicture *icoTrova01 = nullptr;
    std::array<QLabel *, 10> lblCampo{};
    QLineEdit *txtCodice = nullptr;
    QLineEdit *txtTipo = nullptr;
    QLineEdit *txtUtilizzo = nullptr;
    QLineEdit *txtStato = nullptr;
    QLineEdit *txtDuplicati = nullptr;
    QLineEdit *txtLuogo = nullptr;
    QLineEdit *txtResponsabile = nullptr;
    QLineEdit *txtRecapiti = nullptr;
    QLineEdit *txtPersone = nullptr;
    QLineEdit *txtNote = nullptr;
    std::array<TRectangle *, 10> effCampo{};
    QPushButton *btnAnnulla = nullptr;
    QPushButton *btnCerca = nullptr;
    QLabel *lblAttendere = nullptr;
    QLabel *lblConta = nullptr;
    QLabel *lblMemory = nullptr;

    // The card chosen by a double-click, for the opener to show once the search has closed;
    // nothing unless the opener marked the search as its own (lblMemory).
    struct TResult
    {
        std::optional<TChosenRecord> chosen;
    };
    const TResult &choice() const { return m_result; }

    // ---- Results panel ---------------------------------------------------------
    QWidget *panContainer = nullptr;
    TPicture *imgLogo = nullptr;
    TPicture *icoIstruzioni = nullptr;
    TRectangle *shpLente = nullptr;
    TPicture *imgLente = nullptr;
    TRectangle *shpSfondo = nullptr;
    QLineEdit *txtTrova = nullptr;
    QPushButton *btnTrova = nullptr;
    TRectangle *shpLista = nullptr;
    TMaterialListView *lstRecords = nullptr;
    QLabel *lblRigo03 = nullptr;
    QLabel *lblTrovate = nullptr;
    QPushButton *btnChiudi = nullptr;
    QPushButton *btnStampa = nullptr;

public slots:
    void FormShow();
    void btnCercaClick();
    void btnAnnullaClick();
    void btnChiudiClick();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    TResult m_result;
    std::array<QLineEdit *, 10> fields() const;
    QString m_lastFindText;
    bool m_shown = false;
};

// The mark the register screen sets in lblMemory.
inline const char *const SchedarioChiaviMark = "schedario_chiavi";
