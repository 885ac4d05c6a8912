// Records the withdrawal of an article.
#pragma once

#include "gui/operations/frmoperazione.h"

class QKeyEvent;

class TfrmRitiri : public TfrmOperazione
{
    Q_OBJECT
public:
    explicit TfrmRitiri(QWidget *parent = nullptr);

    // The controls, for the screens that open this one and for tests.
    TPicture *impRitiro() const { return m_impRitiro; }

public slots:
    void impRitiroClick();
    bool txtGiornoRitKeyDown(QKeyEvent *event);
    bool txtMeseRitKeyDown(QKeyEvent *event);
    bool txtOreRitKeyDown(QKeyEvent *event);
    bool txtMinutiRitKeyDown(QKeyEvent *event);
    void txtGiornoRitCanFocus();
    void txtMeseRitCanFocus();
    void txtOreRitCanFocus();
    void txtMinutiRitCanFocus();
    void txtGiornoRitExit();
    void txtMeseRitExit();
    void txtOreRitExit();
    void txtMinutiRitExit();
    // Enter in the person field.
    void txtPersonaRitKeyDown();

protected:
    void OpenSelectionList(const std::function<bool(const TSchedaMateriale &)> &only) override;
    void OpenPrintForm() override;
    QString StoredStatus(const TSchedaMateriale &record) const override;

private:
    // The controls.
    TPicture *m_impRitiro = nullptr;
};
