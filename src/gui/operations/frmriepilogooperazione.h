// The summary of a completed operation, shown after a return; OK appends it to the history.
#pragma once

#include "core/base/fileerror.h"
#include "core/records/historyrecord.h"
#include "gui/kit/recordbinding.h"

#include <QDialog>
#include <QUuid>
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

    // The eleven fields in the order of the history record.
    QList<QLineEdit *> fields() const;
    // The history record as the fields stand (each text trimmed and cut to its field).
    TOperazioneStorico record() const;

    // The controls, for the screens that open this one and for tests.
    TPicture *icoTitolo() const { return m_icoTitolo; }
    TRectangle *shpSfondo() const { return m_shpSfondo; }
    QLineEdit *txtCodice() const { return m_txtCodice; }
    QLineEdit *txtTipo() const { return m_txtTipo; }
    QLineEdit *txtUtilizzo() const { return m_txtUtilizzo; }
    QLineEdit *txtLuogo() const { return m_txtLuogo; }
    QLineEdit *txtPersone() const { return m_txtPersone; }
    QLineEdit *txtPersonaRit() const { return m_txtPersonaRit; }
    QLineEdit *txtDataRit() const { return m_txtDataRit; }
    QLineEdit *txtOraRit() const { return m_txtOraRit; }
    QLineEdit *txtPersonaRic() const { return m_txtPersonaRic; }
    QLineEdit *txtDataRic() const { return m_txtDataRic; }
    QLineEdit *txtOraRic() const { return m_txtOraRic; }
    QPushButton *btnOK() const { return m_btnOK; }

public slots:
    void FormCreate();
    void FormShow();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The controls.
    TPicture *m_icoTitolo = nullptr;
    TRectangle *m_shpSfondo = nullptr;
    QLineEdit *m_txtCodice = nullptr;
    QLineEdit *m_txtTipo = nullptr;
    QLineEdit *m_txtUtilizzo = nullptr;
    QLineEdit *m_txtLuogo = nullptr;
    QLineEdit *m_txtPersone = nullptr;
    QLineEdit *m_txtPersonaRit = nullptr;
    QLineEdit *m_txtDataRit = nullptr;
    QLineEdit *m_txtOraRit = nullptr;
    QLineEdit *m_txtPersonaRic = nullptr;
    QLineEdit *m_txtDataRic = nullptr;
    QLineEdit *m_txtOraRic = nullptr;
    QPushButton *m_btnOK = nullptr;
    TRecordBinding<TOperazioneStorico> m_binding;
    // Made when the summary opens; the history keeps the operation once for it.
    QUuid m_operation = QUuid::createUuid();
};

// "Attenzione: il sistema non permette di registrare l'operazione nello storico. ..."
QString HistoryWriteFailedMessage(const FileError &cause);
