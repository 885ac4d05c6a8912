// The materials register screen: one card per record, navigation, new, duplicate, save.
#pragma once

#include "core/records/materialrecord.h"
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
    // The card's three attached files and descriptions, and applying those the attachment
    // screen hands back (stored with the card at the next save).
    TfrmAllegaCartella::TSlots attachments() const;
    void applyAttachments(const TfrmAllegaCartella::TSlots &given);

    // The controls, for the screens that open this one and for tests.
    QWidget *panContainer() const { return m_panContainer; }
    TRectangle *shpContainer() const { return m_shpContainer; }
    TPicture *cmdNuovo() const { return m_cmdNuovo; }
    TPicture *cmdDuplica() const { return m_cmdDuplica; }
    TPicture *cmdSalva() const { return m_cmdSalva; }
    TPicture *cmdTrova() const { return m_cmdTrova; }
    TPicture *cmdFile() const { return m_cmdFile; }
    TPicture *cmdStampa() const { return m_cmdStampa; }
    TPicture *cmdPrimo() const { return m_cmdPrimo; }
    TPicture *cmdIndietro() const { return m_cmdIndietro; }
    QLabel *lblPosizione() const { return m_lblPosizione; }
    TPicture *cmdAvanti() const { return m_cmdAvanti; }
    TPicture *cmdUltimo() const { return m_cmdUltimo; }
    TPicture *cmdEsporta() const { return m_cmdEsporta; }
    TPicture *cmdSmarrite() const { return m_cmdSmarrite; }
    TPicture *cmdGuida() const { return m_cmdGuida; }
    TPicture *cmdEsci() const { return m_cmdEsci; }
    TPicture *cmdEtichette() const { return m_cmdEtichette; }
    QLineEdit *txtCodice() const { return m_txtCodice; }
    QLineEdit *txtTipo() const { return m_txtTipo; }
    QLineEdit *txtUtilizzo() const { return m_txtUtilizzo; }
    QLineEdit *txtStato() const { return m_txtStato; }
    QLineEdit *txtDuplicati() const { return m_txtDuplicati; }
    QLineEdit *txtLuogo() const { return m_txtLuogo; }
    QLineEdit *txtResponsabile() const { return m_txtResponsabile; }
    QLineEdit *txtRecapiti() const { return m_txtRecapiti; }
    QLineEdit *txtPersone() const { return m_txtPersone; }
    QLineEdit *txtNote() const { return m_txtNote; }
    QCheckBox *chkSmarrita() const { return m_chkSmarrita; }
    TRectangle *shpInfo() const { return m_shpInfo; }
    QLabel *panInfo() const { return m_panInfo; }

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
    void cmdEtichetteClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The controls.
    QWidget *m_panContainer = nullptr;
    TRectangle *m_shpContainer = nullptr;
    TPicture *m_cmdNuovo = nullptr;
    TPicture *m_cmdDuplica = nullptr;
    TPicture *m_cmdSalva = nullptr;
    TPicture *m_cmdTrova = nullptr;
    TPicture *m_cmdFile = nullptr;
    TPicture *m_cmdStampa = nullptr;
    TPicture *m_cmdPrimo = nullptr;
    TPicture *m_cmdIndietro = nullptr;
    QLabel *m_lblPosizione = nullptr;
    TPicture *m_cmdAvanti = nullptr;
    TPicture *m_cmdUltimo = nullptr;
    TPicture *m_cmdEsporta = nullptr;
    TPicture *m_cmdSmarrite = nullptr;
    TPicture *m_cmdGuida = nullptr;
    TPicture *m_cmdEsci = nullptr;
    TPicture *m_cmdEtichette = nullptr;
    QLineEdit *m_txtCodice = nullptr;
    QLineEdit *m_txtTipo = nullptr;
    QLineEdit *m_txtUtilizzo = nullptr;
    QLineEdit *m_txtStato = nullptr;
    QLineEdit *m_txtDuplicati = nullptr;
    QLineEdit *m_txtLuogo = nullptr;
    QLineEdit *m_txtResponsabile = nullptr;
    QLineEdit *m_txtRecapiti = nullptr;
    QLineEdit *m_txtPersone = nullptr;
    QLineEdit *m_txtNote = nullptr;
    QCheckBox *m_chkSmarrita = nullptr;
    TRectangle *m_shpInfo = nullptr;
    QLabel *m_panInfo = nullptr;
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
