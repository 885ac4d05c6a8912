// The withdrawal and return screens: one family, parameterised by a small table of names,
// wording and which date and time group is shown. Each holds the selected record and its
// position, shows the article and its own operation's fields, and writes the record back.
#pragma once

#include "gui/operations/dategroup.h"
#include "core/records/materialrecord.h"
#include "gui/register/frmriep.h"
#include "core/reports/sheets.h"
#include "gui/kit/recordbinding.h"

#include <QString>
#include <QWidget>
#include <optional>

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
        // The record the operation starts from, given the chosen card and this year.
        TSchedaMateriale (*start)(const TSchedaMateriale &chosen, const QString &year);
    };

    const TOperationKind &kind() const { return m_kind; }
    // The date and time group of this screen's operation.
    const TDateTimeGroup &ownGroup() const { return m_own; }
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

    // ---- This operation's controls (the other operation's stay null) -----------
    QLineEdit *txtPersonaRit = nullptr;
    QComboBox *txtGiornoRit = nullptr;
    QComboBox *txtMeseRit = nullptr;
    QComboBox *txtOreRit = nullptr;
    QComboBox *txtMinutiRit = nullptr;
    QLabel *lblAnnoRit = nullptr;
    QLineEdit *txtPersonaRic = nullptr;
    QComboBox *txtGiornoRic = nullptr;
    QComboBox *txtMeseRic = nullptr;
    QComboBox *txtOreRic = nullptr;
    QComboBox *txtMinutiRic = nullptr;
    QLabel *lblAnnoRic = nullptr;

    TPicture *btnStampa = nullptr;
    TPicture *btnApplica = nullptr;

    // ---- Status line and selection panel --------------------------------------
    TRectangle *shpInfo = nullptr;
    QLabel *panInfo = nullptr;
    TRectangle *panAvvio = nullptr;
    TPicture *btnSeleziona = nullptr;
    TPicture *cmdSeleziona = nullptr;

    // The record the apply step writes: the chosen card with this operation's fields as typed
    // and its new status.
    TSchedaMateriale record() const;
    // The chosen card's 1-based position in the register; none before an article is chosen.
    std::optional<int> position() const { return m_position; }
    // What the printed form shows: the article and this operation's fields as typed.
    TFormTexts formTexts() const;
    // What the list of articles handed back: the chosen article fills the screen and the
    // selection panel goes; a list that read the register fills the date and time anew.
    void ApplyListChoice(const TfrmRiepBase::TResult &choice);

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
    virtual QString StoredStatus(const TSchedaMateriale &record) const = 0;
    // Runs after `stored` has been written, before the success message; false when what
    // follows failed and no success may be reported.
    virtual bool AfterStored(const TSchedaMateriale &stored)
    {
        Q_UNUSED(stored);
        return true;
    }

    // Named handlers of the members call these.
    void NowClick();
    void PersonEnter();
    // Binds a date field's key, focus and exit events to the member's named handlers.
    void BindField(QComboBox *field, TDateFieldHandlers handlers);
    bool FieldKeyDown(QComboBox *field, QKeyEvent *event);

private:
    void buildControls();
    bool checkEntries();

    TOperationKind m_kind;
    TDateTimeGroup m_own;
    TRecordBinding<TSchedaMateriale> m_binding;
    // The chosen card as the operation starts from it (other fields as read), and its position.
    TSchedaMateriale m_record = EmptyScheda();
    std::optional<int> m_position;
};

// "Attenzione: l'articolo è stato modificato da un'altra postazione di lavoro. ..." (the article
// changed between selection and apply).
QString ArticleChangedMessage();
