// The withdrawal and return screens: one family, parameterised by a small table of names,
// wording and which date and time group is shown. Each holds the whole selected record
// in its controls and writes it back at its position.
#pragma once

#include "gui/operations/dategroup.h"
#include "core/records/materialrecord.h"
#include "gui/register/frmriep.h"
#include "gui/register/recordtransfer.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TPicture;
class TRectangle;

class TfrmOperazione : public QWidget
{
    Q_OBJECT
public:
    struct TOperationKind
    {
        TOperationWording wording;
        QString objectName;
        QString titleResource;
        QString ownSuffix;   // the shown group: "Rit" or "Ric"
        QString otherSuffix; // the hidden group
        QString nowName;     // impRitiro, impRiconsegna
        QString dateCaption, timeCaption, personCaption;
        QString personMessage;  // the person check's warning
        QString successMessage; // after the record is stored
        QString selectHover, printHover;
        TExpectedStatus expectedStatus; // what the stored record must still be at apply
    };

    const TOperationKind &kind() const { return m_kind; }
    // The group of this screen's operation and the hidden group of the other one.
    const TDateTimeGroup &ownGroup() const { return m_own; }
    const TDateTimeGroup &otherGroup() const { return m_other; }
    QLineEdit *ownPerson() const;

    QWidget *panContainer = nullptr;
    TRectangle *shpContainer = nullptr;
    TPicture *icoTitolo = nullptr;
    TRectangle *shpScheda = nullptr;

    // ---- Article data, read-only ---------------------------------------------
    QLineEdit *txtCodice = nullptr;
    QLineEdit *txtTipo = nullptr;
    QLineEdit *txtUtilizzo = nullptr;
    QLineEdit *txtLuogo = nullptr;
    QLineEdit *txtResponsabile = nullptr;
    QLineEdit *txtRecapiti = nullptr;
    QLineEdit *txtPersone = nullptr;

    // ---- Both operations' controls (one set shown, the other hidden) ----------
    QLineEdit *txtPersonaRit = nullptr;
    QComboBox *txtGiornoRit = nullptr;
    QComboBox *txtMeseRit = nullptr;
    QComboBox *txtOreRit = nullptr;
    QComboBox *txtMinutiRit = nullptr;
    QLabel *lblAnnoRit = nullptr;
    QLabel *lblDataRit = nullptr;
    QLabel *lblOraRit = nullptr;
    QLineEdit *txtPersonaRic = nullptr;
    QComboBox *txtGiornoRic = nullptr;
    QComboBox *txtMeseRic = nullptr;
    QComboBox *txtOreRic = nullptr;
    QComboBox *txtMinutiRic = nullptr;
    QLabel *lblAnnoRic = nullptr;
    QLabel *lblDataRic = nullptr;
    QLabel *lblOraRic = nullptr;

    TPicture *btnStampa = nullptr;
    TPicture *btnApplica = nullptr;

    // ---- Hidden copy of the rest of the record -------------------------------
    QLabel *txtScheda = nullptr;
    QLineEdit *txtStato = nullptr;
    QLineEdit *txtDuplicati = nullptr;
    QLineEdit *txtNote = nullptr;
    QCheckBox *chkSmarrita = nullptr;
    QLabel *lblFile01 = nullptr;
    QLabel *lblFile02 = nullptr;
    QLabel *lblFile03 = nullptr;
    QLabel *lblDesc01 = nullptr;
    QLabel *lblDesc02 = nullptr;
    QLabel *lblDesc03 = nullptr;
    QLabel *lblPosizione = nullptr;

    // ---- Status line and selection panel --------------------------------------
    TRectangle *shpInfo = nullptr;
    QLabel *panInfo = nullptr;
    TRectangle *panAvvio = nullptr;
    TPicture *btnSeleziona = nullptr;
    TPicture *cmdSeleziona = nullptr;

    // The record the apply step writes, built from the controls.
    TSchedaMateriale RecordFromScreen() const;

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnSelezionaClick();
    void btnStampaClick();
    void btnApplicaClick();

protected:
    TfrmOperazione(QWidget *parent, const TOperationKind &kind);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

    // The member's own steps.
    virtual void OpenSelectionList() = 0;
    virtual void OpenPrintForm() = 0;
    virtual QString StoredStatus() const = 0;
    // Runs after the record has been stored, before the success message; false when what
    // follows failed and no success may be reported.
    virtual bool AfterStored() { return true; }

    // Named handlers of the members call these.
    void NowClick();
    // What the list of articles handed back: the chosen article fills the screen and the
    // selection panel goes; a list that read the register fills the date and time anew.
    void ApplyListChoice(const TfrmRiepBase::TResult &choice, const TTransferTable &table);
    void PersonEnter();
    // Binds a date field's key, focus and exit events to the member's named handlers.
    void BindField(QComboBox *field, TDateFieldHandlers handlers);
    bool FieldKeyDown(QComboBox *field, QKeyEvent *event);

private:
    void buildControls();
    bool checkEntries();

    TOperationKind m_kind;
    TDateTimeGroup m_own, m_other;
};

// "Attenzione: l'articolo è stato modificato da un'altra postazione di lavoro. ..." (the article
// changed between selection and apply).
QString ArticleChangedMessage();
