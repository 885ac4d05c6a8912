// The search screen: up to ten partial keys, the materials that contain them
// all, find and print over the results, and a double-click that opens one on the card.
#pragma once

#include "core/records/materialrecord.h"
#include "core/register/materiallist.h"
#include "gui/register/frmriep.h"

#include <QDialog>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TMaterialListView;
class TRectangle;

class TfrmTrovaSchedario_Chiavi : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTrovaSchedario_Chiavi(QWidget *opener = nullptr);

    // Who opened the search: only the register card takes a chosen card back.
    enum class TMode { Standalone, ForCard };
    Q_ENUM(TMode)
    void setMode(TMode mode) { m_mode = mode; }
    TMode mode() const { return m_mode; }

    const QString &lastFindText() const { return m_lastFindText; }
    // The ten filter texts as typed, in the order of the fields.
    TSearchFilters filters() const;

    // The card chosen by a double-click, for the opener to show once the search has closed;
    // nothing unless the search was opened for the card (TMode::ForCard).
    struct TResult
    {
        std::optional<TChosenRecord> chosen;
    };
    const TResult &choice() const { return m_result; }

    // ---- Filter panel --------------------------------------------------------
    QWidget *panAvvio() const { return m_panAvvio; }
    QLineEdit *txtCodice() const { return m_fields[0]; }
    QLineEdit *txtTipo() const { return m_fields[1]; }
    QLineEdit *txtUtilizzo() const { return m_fields[2]; }
    QLineEdit *txtStato() const { return m_fields[3]; }
    QLineEdit *txtDuplicati() const { return m_fields[4]; }
    QLineEdit *txtLuogo() const { return m_fields[5]; }
    QLineEdit *txtResponsabile() const { return m_fields[6]; }
    QLineEdit *txtRecapiti() const { return m_fields[7]; }
    QLineEdit *txtPersone() const { return m_fields[8]; }
    QLineEdit *txtNote() const { return m_fields[9]; }
    // The yellow frame round the filter field `i` (0 to 9).
    TRectangle *effCampo(int i) const { return m_frames.at(i); }
    QPushButton *btnAnnulla() const { return m_btnAnnulla; }
    QPushButton *btnCerca() const { return m_btnCerca; }
    QLabel *lblAttendere() const { return m_lblAttendere; }
    // How many filters the last search used; the double-click reads the register again with them.
    int filledFilters() const { return m_filledFilters; }

    // ---- Results panel ---------------------------------------------------------
    QWidget *panContainer() const { return m_panContainer; }
    QLineEdit *txtTrova() const { return m_list.txtTrova; }
    QPushButton *btnTrova() const { return m_list.btnTrova; }
    TMaterialListView *lstRecords() const { return m_list.lstRecords; }
    QLabel *lblRigo03() const { return m_list.lblRigo03; }
    QLabel *lblTrovate() const { return m_lblTrovate; }
    QPushButton *btnChiudi() const { return m_list.btnChiudi; }
    QPushButton *btnStampa() const { return m_list.btnStampa; }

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
    TMode m_mode = TMode::Standalone;
    TResult m_result;
    QString m_lastFindText;
    bool m_shown = false;

    QWidget *m_panAvvio = nullptr;
    std::array<QLineEdit *, 10> m_fields{};
    std::array<TRectangle *, 10> m_frames{};
    QPushButton *m_btnAnnulla = nullptr;
    QPushButton *m_btnCerca = nullptr;
    QLabel *m_lblAttendere = nullptr;
    int m_filledFilters = 0;
    QWidget *m_panContainer = nullptr;
    TListPanel m_list;
    QLabel *m_lblTrovate = nullptr;
};
