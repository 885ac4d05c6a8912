// The material list screens: one family, parameterised by filter, caption,
// printed title, target and empty-list rule.
#pragma once

#include "core/register/materiallist.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TMaterialListView;
class TPicture;
class TRectangle;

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

    QWidget *panContainer = nullptr;
    TPicture *imgLogo = nullptr;
    TPicture *icoIstruzioni01 = nullptr;
    TRectangle *shpLente = nullptr;
    TPicture *imgLente = nullptr;
    TRectangle *shpSfondo = nullptr;
    TRectangle *effTrova = nullptr;
    QLineEdit *txtTrova = nullptr;
    QPushButton *btnTrova = nullptr;
    TRectangle *shpLista = nullptr;
    TMaterialListView *lstRecords = nullptr;
    QLabel *lblRigo03 = nullptr;
    QPushButton *btnChiudi = nullptr;
    QPushButton *btnStampa = nullptr;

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
    TResult m_result;
    TListKind m_kind;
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

// Builds the shared controls of a list panel (also the search results panel).
struct TListPanelControls
{
    TPicture *imgLogo, *icoIstruzioni01, *imgLente;
    TRectangle *shpLente, *shpSfondo, *shpLista;
    QLineEdit *txtTrova;
    QPushButton *btnTrova, *btnChiudi, *btnStampa;
    TMaterialListView *lstRecords;
    QLabel *lblRigo03;
};
TListPanelControls BuildListPanel(QWidget *panel, int listHeight, const QString &hint, int findWidth);
// The steel-blue to white background of the list, search and print dialogs.
void ApplyDialogGradient(QWidget *dialog);
QPushButton *MakeDialogButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
