// The withdrawal and return screens: one family, parameterised by a small table of names,
// wording and which date and time group is shown. Each holds the selected record and its
// position, shows the article and its own operation's fields, and writes the record back.
#pragma once

#include "gui/operations/dategroup.h"
#include "core/records/materialrecord.h"
#include "gui/register/frmriep.h"
#include "gui/kit/recordbinding.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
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
        QString ownSuffix;   // the date and time group of this operation: "Rit" or "Ric"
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

    // The record the apply step writes: the chosen card with this operation's fields as typed
    // and its new status.
    TSchedaMateriale record() const;
    // The chosen card's 1-based position in the register; none before an article is chosen.
    std::optional<int> position() const { return m_position; }
    // What the list of articles handed back: the chosen article fills the screen and the
    // selection panel goes; a list that read the register fills the date and time anew.
    void ApplyListChoice(const TfrmRiepBase::TResult &choice);

    // The controls, for the screens that open this one and for tests.
    QWidget *panContainer() const { return m_panContainer; }
    TRectangle *shpContainer() const { return m_shpContainer; }
    TPicture *icoTitolo() const { return m_icoTitolo; }
    TRectangle *shpScheda() const { return m_shpScheda; }
    QLineEdit *txtCodice() const { return m_txtCodice; }
    QLineEdit *txtTipo() const { return m_txtTipo; }
    QLineEdit *txtUtilizzo() const { return m_txtUtilizzo; }
    QLineEdit *txtLuogo() const { return m_txtLuogo; }
    QLineEdit *txtResponsabile() const { return m_txtResponsabile; }
    QLineEdit *txtRecapiti() const { return m_txtRecapiti; }
    QLineEdit *txtPersone() const { return m_txtPersone; }
    QLineEdit *txtPersonaRit() const { return m_txtPersonaRit; }
    QComboBox *txtGiornoRit() const { return m_txtGiornoRit; }
    QComboBox *txtMeseRit() const { return m_txtMeseRit; }
    QComboBox *txtOreRit() const { return m_txtOreRit; }
    QComboBox *txtMinutiRit() const { return m_txtMinutiRit; }
    QLabel *lblAnnoRit() const { return m_lblAnnoRit; }
    QLineEdit *txtPersonaRic() const { return m_txtPersonaRic; }
    QComboBox *txtGiornoRic() const { return m_txtGiornoRic; }
    QComboBox *txtMeseRic() const { return m_txtMeseRic; }
    QComboBox *txtOreRic() const { return m_txtOreRic; }
    QComboBox *txtMinutiRic() const { return m_txtMinutiRic; }
    QLabel *lblAnnoRic() const { return m_lblAnnoRic; }
    TPicture *btnStampa() const { return m_btnStampa; }
    TPicture *btnApplica() const { return m_btnApplica; }
    TRectangle *shpInfo() const { return m_shpInfo; }
    QLabel *panInfo() const { return m_panInfo; }
    TRectangle *panAvvio() const { return m_panAvvio; }
    TPicture *btnSeleziona() const { return m_btnSeleziona; }
    TPicture *cmdSeleziona() const { return m_cmdSeleziona; }
    QLineEdit *txtScansione() const { return m_txtScansione; }

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnSelezionaClick();
    // Enter in txtScansione: the code typed or scanned chooses its article as the list does.
    void txtScansioneEnter();
    void btnStampaClick();
    void btnApplicaClick();

protected:
    TfrmOperazione(QWidget *parent, const TOperationKind &kind);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The member's own steps. The list shows only the cards `only` accepts, when given.
    virtual void OpenSelectionList(const std::function<bool(const TSchedaMateriale &)> &only = {}) = 0;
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
    // The controls.
    QWidget *m_panContainer = nullptr;
    TRectangle *m_shpContainer = nullptr;
    TPicture *m_icoTitolo = nullptr;
    TRectangle *m_shpScheda = nullptr;
    QLineEdit *m_txtCodice = nullptr;
    QLineEdit *m_txtTipo = nullptr;
    QLineEdit *m_txtUtilizzo = nullptr;
    QLineEdit *m_txtLuogo = nullptr;
    QLineEdit *m_txtResponsabile = nullptr;
    QLineEdit *m_txtRecapiti = nullptr;
    QLineEdit *m_txtPersone = nullptr;
    QLineEdit *m_txtPersonaRit = nullptr;
    QComboBox *m_txtGiornoRit = nullptr;
    QComboBox *m_txtMeseRit = nullptr;
    QComboBox *m_txtOreRit = nullptr;
    QComboBox *m_txtMinutiRit = nullptr;
    QLabel *m_lblAnnoRit = nullptr;
    QLineEdit *m_txtPersonaRic = nullptr;
    QComboBox *m_txtGiornoRic = nullptr;
    QComboBox *m_txtMeseRic = nullptr;
    QComboBox *m_txtOreRic = nullptr;
    QComboBox *m_txtMinutiRic = nullptr;
    QLabel *m_lblAnnoRic = nullptr;
    TPicture *m_btnStampa = nullptr;
    TPicture *m_btnApplica = nullptr;
    TRectangle *m_shpInfo = nullptr;
    QLabel *m_panInfo = nullptr;
    TRectangle *m_panAvvio = nullptr;
    TPicture *m_btnSeleziona = nullptr;
    TPicture *m_cmdSeleziona = nullptr;
    QLineEdit *m_txtScansione = nullptr;
    void buildControls();
    // After the list or a scan: the person field once an article is chosen, the scan field while
    // the selection panel is still up.
    void FocusAfterSelection();
    void RefuseScan(const QString &message);
    bool checkEntries();
    // The screen's start: the selection panel up, the focus on its button.
    void ShowSelectionPanel();
    void CoverWorkingArea(bool covered);
    QList<QPointer<QWidget>> m_covered;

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
// The refusals of a scanned code.
QString UnknownCodeMessage(const QString &code);
QString CodeNotAvailableMessage(const QString &code);
QString CodeNotWithdrawableMessage(const QString &code);
QString CodeNotWithdrawnMessage(const QString &code);
