// Chooses the interval of the operations history to show.
#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class TPicture;
class TRectangle;
class TTextLink;

class TfrmMenuRiepilogo : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMenuRiepilogo(QWidget *parent = nullptr);

    QWidget *panContainer = nullptr;
    TRectangle *shpContainer = nullptr;
    TRectangle *shpTitle = nullptr;
    TPicture *icoPolizia = nullptr;
    TPicture *icoIstruzioni01 = nullptr;
    TRectangle *shpBody = nullptr;
    TRectangle *bkgIntervallo = nullptr;
    TRectangle *bkgAnno = nullptr;
    QLabel *titAnno = nullptr;
    TRectangle *effAnno = nullptr;
    QLineEdit *txtAnno = nullptr;
    TPicture *icoFreccia = nullptr;
    TRectangle *bkgDataInizio = nullptr;
    TRectangle *bkgDataFine = nullptr;
    QGroupBox *grpDataInizio = nullptr;
    QGroupBox *grpDataFine = nullptr;
    QComboBox *txtGiornoInizio = nullptr;
    QComboBox *txtMeseInizio = nullptr;
    QComboBox *txtGiornoFine = nullptr;
    QComboBox *txtMeseFine = nullptr;
    TRectangle *effGiornoInizio = nullptr;
    TRectangle *effMeseInizio = nullptr;
    TRectangle *effGiornoFine = nullptr;
    TRectangle *effMeseFine = nullptr;
    QLabel *lblAnnoInizio = nullptr;
    QLabel *lblAnnoFine = nullptr;
    QLabel *lblDataInizio = nullptr;
    QLabel *lblDataFine = nullptr;
    TPicture *btnRiepilogo = nullptr;
    TPicture *cmdWeb = nullptr;
    TTextLink *lnkWeb = nullptr;
    TPicture *btnGuida = nullptr;
    QLabel *lblAttendere = nullptr;
    TPicture *btnChiudi = nullptr;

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
    bool DateFieldKeyDown(QComboBox *field, QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *MakeDateField(QGroupBox *group, const QString &name, const QRect &geometry, const QStringList &items);
    QWidget *NextInEnterCycle(QWidget *field) const;
    QComboBox *FieldOf(QObject *watched) const;
};
