/*
 * Supplies what is particular to a withdrawal, while TfrmOperazione carries the work common to
 * operations. The constructor hands the base a set of texts, names and an expected status, then
 * ties the base's date, time and person fields to handlers here. Those handlers pass their own
 * field on to a shared base method and keep no state. The three overrides choose the selection
 * list, the printed form and the status text that belong to a withdrawal.
 */
#include "gui/operations/frmritiri.h"

#include "gui/kit/dialogs.h"
#include "gui/kit/screenkit.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmstampascheda.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// The values are positional, so their order must match TOperationKind. Many neighbours are
// strings: two swapped by mistake would still compile and show up only as wrong text on the
// screen.
TfrmOperazione::TOperationKind WithdrawalKind()
{
    return {TOperationWording::Withdrawal,
            QStringLiteral("frmRitiri"),
            QStringLiteral(":/pictures/oper_titolo_ritiro.svg"),
            QStringLiteral("Rit"),
            QStringLiteral("impRitiro"),
            QStringLiteral(" Data ritiro: "),
            QStringLiteral(" Ora ritiro: "),
            QStringLiteral("Persona che ritira l'articolo:"),
            QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare la persona che ritira "
                           "l'articolo."),
            QStringLiteral("Il ritiro dell'articolo \u00E8 stato registrato con successo."),
            QStringLiteral("Seleziona l'articolo da ritirare."),
            QStringLiteral("Stampa il modulo da firmare per il ritiro dell'articolo."),
            TExpectedStatus::Available,
            WithdrawalStart};
}
} // namespace

// The base constructor runs before this body, so the fields and the group used below already
// exist.
TfrmRitiri::TfrmRitiri(QWidget *parent) : TfrmOperazione(parent, WithdrawalKind())
{
    m_impRitiro = ownGroup().now;
    connect(m_impRitiro, &TPicture::clicked, this, &TfrmRitiri::impRitiroClick);
    // Each date or time field gets three callbacks in a fixed order: key press, focus gained,
    // focus lost. The key callback must return its bool.
    BindField(txtGiornoRit(), {[this](QKeyEvent *e) { return txtGiornoRitKeyDown(e); },
                               [this] { txtGiornoRitCanFocus(); }, [this] { txtGiornoRitExit(); }});
    BindField(txtMeseRit(), {[this](QKeyEvent *e) { return txtMeseRitKeyDown(e); }, [this] { txtMeseRitCanFocus(); },
                             [this] { txtMeseRitExit(); }});
    BindField(txtOreRit(), {[this](QKeyEvent *e) { return txtOreRitKeyDown(e); }, [this] { txtOreRitCanFocus(); },
                            [this] { txtOreRitExit(); }});
    BindField(txtMinutiRit(), {[this](QKeyEvent *e) { return txtMinutiRitKeyDown(e); },
                               [this] { txtMinutiRitCanFocus(); }, [this] { txtMinutiRitExit(); }});
    // The person field is free of the date handlers; only Enter is handled.
    SetEnterAction(txtPersonaRit(), [this] { txtPersonaRitKeyDown(); });
}

void TfrmRitiri::impRitiroClick()
{
    NowClick();
}
bool TfrmRitiri::txtGiornoRitKeyDown(QKeyEvent *event)
{
    return FieldKeyDown(txtGiornoRit(), event);
}
bool TfrmRitiri::txtMeseRitKeyDown(QKeyEvent *event)
{
    return FieldKeyDown(txtMeseRit(), event);
}
bool TfrmRitiri::txtOreRitKeyDown(QKeyEvent *event)
{
    return FieldKeyDown(txtOreRit(), event);
}
bool TfrmRitiri::txtMinutiRitKeyDown(QKeyEvent *event)
{
    return FieldKeyDown(txtMinutiRit(), event);
}
void TfrmRitiri::txtGiornoRitCanFocus()
{
    DateFieldCanFocus(txtGiornoRit());
}
void TfrmRitiri::txtMeseRitCanFocus()
{
    DateFieldCanFocus(txtMeseRit());
}
void TfrmRitiri::txtOreRitCanFocus()
{
    DateFieldCanFocus(txtOreRit());
}
void TfrmRitiri::txtMinutiRitCanFocus()
{
    DateFieldCanFocus(txtMinutiRit());
}
void TfrmRitiri::txtGiornoRitExit()
{
    DateFieldExit(txtGiornoRit());
}
void TfrmRitiri::txtMeseRitExit()
{
    DateFieldExit(txtMeseRit());
}
void TfrmRitiri::txtOreRitExit()
{
    DateFieldExit(txtOreRit());
}
void TfrmRitiri::txtMinutiRitExit()
{
    DateFieldExit(txtMinutiRit());
}
void TfrmRitiri::txtPersonaRitKeyDown()
{
    PersonEnter();
}

// The callback holds `only` by reference, so it must run before this method returns.
void TfrmRitiri::OpenSelectionList(const std::function<bool(const TSchedaMateriale &)> &only)
{
    ApplyListChoice(
        OpenForResult<TfrmRiepChiaviRitiro>(this, [&only](TfrmRiepChiaviRitiro &list) { list.ShowOnly(only); }));
}

void TfrmRitiri::OpenPrintForm()
{
    RunModalDialog(new TfrmStampaScheda_Ritiro(this, record()));
}

// Built from the record passed in, not from the fields on screen, in the order person, date, time.
QString TfrmRitiri::StoredStatus(const TSchedaMateriale &record) const
{
    return MakeWithdrawnStatus(LoadFieldText(record.PersonaRit), LoadFieldText(record.DataRit),
                               LoadFieldText(record.OraRit));
}
