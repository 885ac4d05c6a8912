// The materials register screen: one card per record, navigation, new, duplicate, save.
#pragma once

#include "core/records/materialrecord.h"
#include "core/reports/sheets.h"
#include "gui/kit/recordbinding.h"
#include "gui/register/frmallegacartella.h"

#include <QList>
#include <QWidget>
#include <optional>

enum class TNavDirection;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TPicture;
class TRectangle;

class TfrmSchedario_Chiavi : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSchedario_Chiavi(QWidget *parent = nullptr);

    // Puts a stored record on the card with its 1-based position (search and lists call this).
    void showRecord(const TSchedaMateriale &record, int position);
    // The new-card state: empty fields, "Disponibile", no position, focus in txtCodice.
    void ClearCard();
    // The whole record as a save would store it: the fields as typed, the others as read.
    TSchedaMateriale record() const;
    // The card's 1-based position in the register; none for a card not yet stored.
    std::optional<int> position() const { return m_position; }
    // What a printed card shows: the texts of the card's fields.
    TCardValues cardValues() const;
    // The card's three attached files and descriptions, and applying those the attachment
    // screen hands back (stored with the card at the next save).
    TfrmAllegaCartella::TSlots attachments() const;
    void applyAttachments(const TfrmAllegaCartella::TSlots &given);

    // ---- Layout -----------------------------------------------------------
    QWidget *panContainer = nullptr;
    TRectangle *shpContainer = nullptr;

    // ---- Toolbar ------------------------------------------------------------
    TPicture *cmdNuovo = nullptr;
    TPicture *cmdDuplica = nullptr;
    TPicture *cmdSalva = nullptr;
    TPicture *cmdTrova = nullptr;
    TPicture *cmdFile = nullptr;
    TPicture *cmdStampa = nullptr;
    TPicture *cmdPrimo = nullptr;
    TPicture *cmdIndietro = nullptr;
    QLabel *lblPosizione = nullptr;
    TPicture *cmdAvanti = nullptr;
    TPicture *cmdUltimo = nullptr;
    TPicture *cmdEsporta = nullptr;
    TPicture *cmdSmarrite = nullptr;
    TPicture *cmdGuida = nullptr;
    TPicture *cmdEsci = nullptr;

    // ---- Visible card fields -----------------------------------------------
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
    QCheckBox *chkSmarrita = nullptr;

    // ---- Status bar ------------------------------------------------------------
    TRectangle *shpInfo = nullptr;
    QLabel *panInfo = nullptr;

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdTrovaClick();
    void cmdFileClick();
    void cmdStampaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsportaClick();
    void cmdSmarriteClick();
    void cmdGuidaClick();
    void cmdEsciClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // In frmschedariochiavi_controls.cpp.
    void buildControls();
    // Counts the records, asks the navigation rule, shows the record it names.
    void navigate(TNavDirection direction);
    // Empties everything but the descriptive fields (shared by new card and duplicate).
    void clearCardData();
    void showStoredRecord(int index);
    // Gives the field captions their common size; run once, at the first showing.
    void FitCardCaptions();
    QList<QLabel *> m_cardCaptions;
    QLabel *m_noteCaption = nullptr;
    // Showing the card's record on its fields and reading it back.
    TRecordBinding<TSchedaMateriale> m_binding;
    // The card's record: the fields not shown on the card as read, the attachments as applied.
    TSchedaMateriale m_record = EmptyScheda();
    // The record as it was read or last saved, with its position. A save rewrites a stored card
    // only while the register still holds exactly these bytes at that position.
    TSchedaMateriale m_stored = EmptyScheda();
    std::optional<int> m_position;
    // Shows the position (or none) in lblPosizione.
    void setPosition(std::optional<int> position);
};
