// The material list screens: one family, parameterised by filter, caption,
// printed title, target and empty-list rule.
#pragma once

#include "core/register/materiallist.h"
#include "gui/kit/controltable.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TMaterialListView;

// The controls of a list panel, shared by the material lists and the search results.
struct TListPanel
{
    QLineEdit *txtTrova = nullptr;
    QPushButton *btnTrova = nullptr;
    TMaterialListView *lstRecords = nullptr;
    QLabel *lblRigo03 = nullptr; // the hint line, when there is one
    QPushButton *btnChiudi = nullptr;
    QPushButton *btnStampa = nullptr;
};
// The panel's rows, bound to `panel`: `instructions` names the instructions picture; an empty
// `hint` leaves the hint line out.
std::vector<TControlRow> ListPanelRows(TListPanel &panel, const QString &instructions, int listHeight,
                                       const QString &hint, int findWidth);
// Enter in the find field moves to "Trova".
void WireListPanel(const TListPanel &panel);

class TfrmRiepBase : public QDialog
{
    Q_OBJECT
public:
    struct TListKind
    {
        QString caption;
        QString printedTitle;
        TListFilter filter;
        bool warnOnEmptyDoubleClick; // the two operation lists warn; the others close silently
        bool opensRecords;           // false: no double-click, no hint line, taller list
    };

    const TListKind &kind() const { return m_kind; }

    // What a double-click hands back to the opener, which applies it once the list has closed.
    struct TResult
    {
        bool registerRead = false;           // the register was read again, matched or not
        std::optional<TChosenRecord> chosen; // the matching record (the last, if several)
    };
    const TResult &choice() const { return m_result; }
    // The text of the last find, folded; emptied at every showing.
    const QString &lastFindText() const { return m_lastFindText; }
    // Before the showing: only the cards the list keeps and `only` accepts are listed and chosen
    // (the cards sharing a scanned code).
    void ShowOnly(std::function<bool(const TSchedaMateriale &)> only) { m_only = std::move(only); }

    QLineEdit *txtTrova() const { return m_list.txtTrova; }
    QPushButton *btnTrova() const { return m_list.btnTrova; }
    TMaterialListView *lstRecords() const { return m_list.lstRecords; }
    QPushButton *btnChiudi() const { return m_list.btnChiudi; }
    QPushButton *btnStampa() const { return m_list.btnStampa; }

public slots:
    void FormShow();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick();
    void btnChiudiClick();
    void FormClose();

protected:
    TfrmRiepBase(QWidget *opener, const TListKind &kind);
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool keeps(const TSchedaMateriale &record) const;
    // Enter in the find field of an operation list: a scanned code that names one line chooses it.
    bool chooseScannedCode();
    std::function<bool(const TSchedaMateriale &)> m_only;
    TResult m_result;
    TListKind m_kind;
    TListPanel m_list;
    QString m_lastFindText;
    bool m_shown = false;
};

// Articles that may be withdrawn; a double-click fills the withdrawal screen.
class TfrmRiepChiaviRitiro : public TfrmRiepBase
{
    Q_OBJECT
public:
    explicit TfrmRiepChiaviRitiro(QWidget *opener = nullptr);
};

// Articles out of the store; a double-click fills the return screen.
class TfrmRiepChiaviRiconsegna : public TfrmRiepBase
{
    Q_OBJECT
public:
    explicit TfrmRiepChiaviRiconsegna(QWidget *opener = nullptr);
};

// Articles marked as not withdrawable; a double-click puts the record on the register card.
class TfrmRiepSmarrite : public TfrmRiepBase
{
    Q_OBJECT
public:
    explicit TfrmRiepSmarrite(QWidget *opener = nullptr);
};

// Articles out of the store, for the history query: look only.
class TfrmRiepDaRiconsegnare : public TfrmRiepBase
{
    Q_OBJECT
public:
    explicit TfrmRiepDaRiconsegnare(QWidget *opener = nullptr);
};

// "Operazione non applicabile: l'elenco non contiene nessun articolo."
QString EmptyListOperationMessage();
