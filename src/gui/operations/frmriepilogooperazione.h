// The summary of a completed operation, shown after a return; OK appends it to the history.
#pragma once

#include "core/records/historyrecord.h"
#include "gui/kit/recordbinding.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;
class TPicture;
class TRectangle;

class TfrmRiepilogo_Operazione : public QDialog
{
    Q_OBJECT
public:
    // Shows `operation`, the completed operation that OK appends to the history.
    explicit TfrmRiepilogo_Operazione(QWidget *opener = nullptr,
                                      const TOperazioneStorico &operation = EmptyOperazione());
    // The dialog's result when the clerk gave up writing the history after a failure.
    static constexpr int HistoryNotRecorded = 2;

    TPicture *icoTitolo = nullptr;
    TRectangle *shpSfondo = nullptr;
    QLineEdit *txtCodice = nullptr;
    QLineEdit *txtTipo = nullptr;
    QLineEdit *txtUtilizzo = nullptr;
    QLineEdit *txtLuogo = nullptr;
    QLineEdit *txtPersone = nullptr;
    QLineEdit *txtPersonaRit = nullptr;
    QLineEdit *txtDataRit = nullptr;
    QLineEdit *txtOraRit = nullptr;
    QLineEdit *txtPersonaRic = nullptr;
    QLineEdit *txtDataRic = nullptr;
    QLineEdit *txtOraRic = nullptr;
    QPushButton *btnOK = nullptr;

    // The eleven fields in the order of the history record.
    QList<QLineEdit *> fields() const;
    // The history record as the fields stand (each text trimmed and cut to its field).
    TOperazioneStorico record() const;

public slots:
    void FormCreate();
    void FormShow();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TRecordBinding<TOperazioneStorico> m_binding;
};

// "Attenzione: il sistema non permette di registrare l'operazione nello storico. ..."
QString HistoryWriteFailedMessage();
