/*
 * Supplies the return side of the shared operation screen. ReturnKind gives the base constructor
 * its wording, captions and expected status, and the constructor then ties the return date, time
 * and person fields to named handlers. Those handlers forward to shared helpers, adding only which
 * field is meant. The overrides at the end are the steps the base leaves open: choosing an
 * article, printing, the new status and what follows the write.
 */
#include "gui/operations/frmriconsegne.h"

#include "gui/kit/dialogs.h"
#include "gui/kit/screenkit.h"
#include "gui/operations/frmriepilogooperazione.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmstampascheda.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// Values are matched to TOperationKind by position. Many neighbours are QStrings, so two swapped
// lines would still compile and show the wrong text.
TfrmOperazione::TOperationKind ReturnKind()
{
    return {TOperationWording::Return,
            QStringLiteral("frmRiconsegne"),
            QStringLiteral(":/pictures/oper_titolo_riconsegna.svg"),
            QStringLiteral("Ric"),
            QStringLiteral("impRiconsegna"),
            QStringLiteral(" Data riconsegna: "),
            QStringLiteral(" Ora riconsegna: "),
            QStringLiteral("Persona che riconsegna l'articolo:"),
            QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare la persona che riconsegna "
                           "l'articolo."),
            QStringLiteral("La riconsegna dei materiali \u00E8 stata registrata con successo."),
            QStringLiteral("Seleziona l'articolo da riconsegnare."),
            QStringLiteral("Stampa il modulo da firmare per la riconsegna dell'articolo."),
            TExpectedStatus::NotAvailable,
            ReturnStart};
}
} // namespace

TfrmRiconsegne::TfrmRiconsegne(QWidget *parent) : TfrmOperazione(parent, ReturnKind())
{
    // Points at the picture already in the base's group, not a second control, so the base
    // constructor must have run first.
    m_impRiconsegna = ownGroup().now;
    connect(m_impRiconsegna, &TPicture::clicked, this, &TfrmRiconsegne::impRiconsegnaClick);
    // The key handler's bool is FieldKeyDown's answer and has to be passed back; the focus and
    // exit handlers return nothing.
    BindField(txtGiornoRic(), {[this](QKeyEvent *e) { return txtGiornoRicKeyDown(e); },
                               [this] { txtGiornoRicCanFocus(); }, [this] { txtGiornoRicExit(); }});
    BindField(txtMeseRic(), {[this](QKeyEvent *e) { return txtMeseRicKeyDown(e); }, [this] { txtMeseRicCanFocus(); },
                             [this] { txtMeseRicExit(); }});
    BindField(txtOreRic(), {[this](QKeyEvent *e) { return txtOreRicKeyDown(e); }, [this] { txtOreRicCanFocus(); },
                            [this] { txtOreRicExit(); }});
    BindField(txtMinutiRic(), {[this](QKeyEvent *e) { return txtMinutiRicKeyDown(e); },
                               [this] { txtMinutiRicCanFocus(); }, [this] { txtMinutiRicExit(); }});
    SetEnterAction(txtPersonaRic(), [this] { txtPersonaRicKeyDown(); });
}

void TfrmRiconsegne::impRiconsegnaClick()
{
    NowClick();
}
bool TfrmRiconsegne::txtGiornoRicKeyDown(QKeyEvent *event)
{
    return FieldKeyDown(txtGiornoRic(), event);
}
bool TfrmRiconsegne::txtMeseRicKeyDown(QKeyEvent *event)
{
    return FieldKeyDown(txtMeseRic(), event);
}
bool TfrmRiconsegne::txtOreRicKeyDown(QKeyEvent *event)
{
    return FieldKeyDown(txtOreRic(), event);
}
bool TfrmRiconsegne::txtMinutiRicKeyDown(QKeyEvent *event)
{
    return FieldKeyDown(txtMinutiRic(), event);
}
void TfrmRiconsegne::txtGiornoRicCanFocus()
{
    DateFieldCanFocus(txtGiornoRic());
}
void TfrmRiconsegne::txtMeseRicCanFocus()
{
    DateFieldCanFocus(txtMeseRic());
}
void TfrmRiconsegne::txtOreRicCanFocus()
{
    DateFieldCanFocus(txtOreRic());
}
void TfrmRiconsegne::txtMinutiRicCanFocus()
{
    DateFieldCanFocus(txtMinutiRic());
}
void TfrmRiconsegne::txtGiornoRicExit()
{
    DateFieldExit(txtGiornoRic());
}
void TfrmRiconsegne::txtMeseRicExit()
{
    DateFieldExit(txtMeseRic());
}
void TfrmRiconsegne::txtOreRicExit()
{
    DateFieldExit(txtOreRic());
}
void TfrmRiconsegne::txtMinutiRicExit()
{
    DateFieldExit(txtMinutiRic());
}
void TfrmRiconsegne::txtPersonaRicKeyDown()
{
    PersonEnter();
}

// An empty filter means the list is not narrowed. The lambda holds the filter by reference, so it
// must run before this call returns.
void TfrmRiconsegne::OpenSelectionList(const std::function<bool(const TSchedaMateriale &)> &only)
{
    ApplyListChoice(OpenForResult<TfrmRiepChiaviRiconsegna>(
        this, [&only](TfrmRiepChiaviRiconsegna &list) { list.ShowOnly(only); }));
}

// The form gets the record as typed at this moment, whether or not it has been applied.
void TfrmRiconsegne::OpenPrintForm()
{
    RunModalDialog(new TfrmStampaScheda_Riconsegna(this, record()));
}

// The record is ignored: a card expected as NotAvailable becomes StatoDisponibile whatever its
// fields hold.
QString TfrmRiconsegne::StoredStatus(const TSchedaMateriale &) const
{
    return QString::fromLatin1(StatoDisponibile);
}

// The card is already written when the summary opens. HistoryNotRecorded gives false, which holds
// back the success message but does not undo the write; any other result gives true.
bool TfrmRiconsegne::AfterStored(const TSchedaMateriale &stored)
{
    return RunModalDialog(new TfrmRiepilogo_Operazione(this, CompletedOperation(stored)))
           != TfrmRiepilogo_Operazione::HistoryNotRecorded;
}
