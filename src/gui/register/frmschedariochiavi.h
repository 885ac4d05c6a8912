// The materials register screen: one card per record, navigation, new, duplicate, save.
#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

struct TSchedaMateriale;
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
    void ShowRecordOnCard(const TSchedaMateriale &record, int position);
    // The new-card state: empty fields, "Disponibile", no position, focus in txtCodice.
    void ClearCard();
    // The whole record as the card holds it (visible and hidden controls).
    TSchedaMateriale RecordFromCard() const;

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

    // ---- Hidden controls carrying the record's other fields ----------------
    QLabel *txtScheda = nullptr;
    QLineEdit *txtPersonaRit = nullptr;
    QLineEdit *txtPersonaRic = nullptr;
    QComboBox *txtGiornoRit = nullptr;
    QComboBox *txtMeseRit = nullptr;
    QComboBox *txtOreRit = nullptr;
    QComboBox *txtMinutiRit = nullptr;
    QLabel *lblAnnoRit = nullptr;
    QLabel *lblDataRit = nullptr;
    QLabel *lblOraRit = nullptr;
    QComboBox *txtGiornoRic = nullptr;
    QComboBox *txtMeseRic = nullptr;
    QComboBox *txtOreRic = nullptr;
    QComboBox *txtMinutiRic = nullptr;
    QLabel *lblAnnoRic = nullptr;
    QLabel *lblDataRic = nullptr;
    QLabel *lblOraRic = nullptr;
    QLabel *lblFile01 = nullptr;
    QLabel *lblFile02 = nullptr;
    QLabel *lblFile03 = nullptr;
    QLabel *lblDesc01 = nullptr;
    QLabel *lblDesc02 = nullptr;
    QLabel *lblDesc03 = nullptr;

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
    // The stored record as it was when the card was shown or last saved: a save rewrites it
    // only while the file still holds exactly these bytes. Empty for a card not yet stored.
    QByteArray m_storedCopy;
    void keepStoredCopy(const TSchedaMateriale &record);
};
