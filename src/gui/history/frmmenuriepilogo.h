// Chooses the interval of the operations history to show.
#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class TPicture;
class TRectangle;
class TTextLink;

// The controls stay private and are reached through getters, while the form's actions are public
// slots that other code can call or connect to. The four date drop-downs share helpers that take
// the field as an argument, and the year, a plain line edit, has handlers of its own.
class TfrmMenuRiepilogo : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMenuRiepilogo(QWidget *parent = nullptr);

    // This getter and the others below return the stored pointer unchecked, so a caller gets null
    // for a control that has not been made. The pointer gives access to the control itself, not a
    // copy.
    QWidget *panContainer() const { return m_panContainer; }
    QLineEdit *txtAnno() const { return m_txtAnno; }
    TRectangle *effAnno() const { return m_effAnno; }
    QComboBox *txtGiornoInizio() const { return m_txtGiornoInizio; }
    QComboBox *txtMeseInizio() const { return m_txtMeseInizio; }
    QComboBox *txtGiornoFine() const { return m_txtGiornoFine; }
    QComboBox *txtMeseFine() const { return m_txtMeseFine; }
    TRectangle *effGiornoInizio() const { return m_effGiornoInizio; }
    TRectangle *effMeseInizio() const { return m_effMeseInizio; }
    TRectangle *effGiornoFine() const { return m_effGiornoFine; }
    TRectangle *effMeseFine() const { return m_effMeseFine; }
    QLabel *lblAnnoInizio() const { return m_lblAnnoInizio; }
    QLabel *lblAnnoFine() const { return m_lblAnnoFine; }
    // The interval of the last request, as the results screen gets it ("dd/mm/yyyy"; empty
    // where the request did not reach that far).
    const QString &dataInizio() const { return m_dataInizio; }
    // Both interval getters return references to the members. A caller that must keep the text
    // past a change, or past the form's life, has to copy it.
    const QString &dataFine() const { return m_dataFine; }
    TPicture *btnRiepilogo() const { return m_btnRiepilogo; }
    TPicture *cmdWeb() const { return m_cmdWeb; }
    TTextLink *lnkWeb() const { return m_lnkWeb; }
    TPicture *btnGuida() const { return m_btnGuida; }
    QLabel *lblAttendere() const { return m_lblAttendere; }
    TPicture *btnChiudi() const { return m_btnChiudi; }

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnChiudiClick();
    void btnGuidaClick();
    void btnRiepilogoClick();
    void cmdWebClick();
    void lnkWebClick();
    void txtAnnoEnter();
    void txtAnnoExit();
    void txtAnnoKeyUp();
    void txtGiornoInizioExit();
    void txtMeseInizioExit();
    void txtGiornoFineExit();
    void txtMeseFineExit();

public:
    // Key-down handlers: true when the key (and its character) is discarded.
    bool txtAnnoKeyDown(QKeyEvent *event);
    // One handler serves the day and month fields of both dates, so the field concerned must be
    // passed in.
    bool DateFieldKeyDown(QComboBox *field, QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Returning true stops the event before the watched object receives it; returning false lets
    // it go on.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetupDateField(QComboBox *field);
    QWidget *NextInEnterCycle(QWidget *field) const;
    QComboBox *FieldOf(QObject *watched) const;

    QWidget *m_panContainer = nullptr;
    QLineEdit *m_txtAnno = nullptr;
    TRectangle *m_effAnno = nullptr;
    QComboBox *m_txtGiornoInizio = nullptr;
    QComboBox *m_txtMeseInizio = nullptr;
    QComboBox *m_txtGiornoFine = nullptr;
    QComboBox *m_txtMeseFine = nullptr;
    TRectangle *m_effGiornoInizio = nullptr;
    TRectangle *m_effMeseInizio = nullptr;
    TRectangle *m_effGiornoFine = nullptr;
    TRectangle *m_effMeseFine = nullptr;
    QLabel *m_lblAnnoInizio = nullptr;
    QLabel *m_lblAnnoFine = nullptr;
    // Both texts start empty, so the getters return empty text until an interval is stored.
    QString m_dataInizio, m_dataFine;
    TPicture *m_btnRiepilogo = nullptr;
    TPicture *m_cmdWeb = nullptr;
    TTextLink *m_lnkWeb = nullptr;
    TPicture *m_btnGuida = nullptr;
    QLabel *m_lblAttendere = nullptr;
    TPicture *m_btnChiudi = nullptr;
};
