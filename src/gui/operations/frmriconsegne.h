// Records the return of a withdrawn article, then the operation summary.
#pragma once

#include "gui/operations/frmoperazione.h"

class QKeyEvent;

class TfrmRiconsegne : public TfrmOperazione
{
    Q_OBJECT
public:
    explicit TfrmRiconsegne(QWidget *parent = nullptr);

    // The controls, for the screens that open this one and for tests.
    TPicture *impRiconsegna() const { return m_impRiconsegna; }

public slots:
    void impRiconsegnaClick();
    bool txtGiornoRicKeyDown(QKeyEvent *event);
    bool txtMeseRicKeyDown(QKeyEvent *event);
    bool txtOreRicKeyDown(QKeyEvent *event);
    bool txtMinutiRicKeyDown(QKeyEvent *event);
    void txtGiornoRicCanFocus();
    void txtMeseRicCanFocus();
    void txtOreRicCanFocus();
    void txtMinutiRicCanFocus();
    void txtGiornoRicExit();
    void txtMeseRicExit();
    void txtOreRicExit();
    void txtMinutiRicExit();
    // Enter in the person field.
    void txtPersonaRicKeyDown();

protected:
    void OpenSelectionList(const std::function<bool(const TSchedaMateriale &)> &only) override;
    void OpenPrintForm() override;
    QString StoredStatus(const TSchedaMateriale &record) const override;
    // The summary dialog, whose OK writes the history record.
    bool AfterStored(const TSchedaMateriale &stored) override;

private:
    // The controls.
    TPicture *m_impRiconsegna = nullptr;
};
