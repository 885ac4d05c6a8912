// Every screen of the program, built alone over the current program folder, for the tests that
// must hold on all of them (keyboard, screen reader, small displays).
#pragma once

#include "gui/access/frmcambiapassword.h"
#include "gui/access/frmpassword.h"
#include "gui/guide/frmguida.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/kit/screenkit.h"
#include "gui/labels/frmetichette.h"
#include "gui/history/frmriepilogo.h"
#include "gui/launcher/frmavvio.h"
#include "gui/launcher/frminfo.h"
#include "gui/launcher/frmsplash.h"
#include "gui/operations/frmmenuoperazioni.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmriepilogooperazione.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmallegacartella.h"
#include "gui/register/frmexpchiavi.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmschedariochiavi.h"
#include "gui/register/frmstampascheda.h"
#include "gui/register/frmtrovaschedario.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

// A screen as the user finds it: the window, and the opener a dialog is shown over (kept alive with it).
struct TBuiltScreen
{
    std::unique_ptr<QWidget> opener;
    QWidget *window = nullptr; // owned by the opener, or by `own` when it has none
    std::unique_ptr<QWidget> own;
};

struct TScreenCase
{
    const char *name;
    bool workingScreen;
    // Builds the screen (not yet shown).
    std::function<TBuiltScreen()> build;
    // Brings it to the state named (after showing), e.g. an article selected.
    std::function<void(QWidget *)> prepare = {};
};

template <class T>
TBuiltScreen Alone()
{
    TBuiltScreen s;
    s.own = std::make_unique<T>();
    s.window = s.own.get();
    return s;
}

template <class Dialog, class Opener>
TBuiltScreen Over()
{
    TBuiltScreen s;
    s.opener = std::make_unique<Opener>();
    s.window = new Dialog(s.opener.get());
    return s;
}

// A dialog over its opener that takes what it shows in its constructor.
template <class Dialog, class Opener, class... Args>
std::function<TBuiltScreen()> OverWith(Args... args)
{
    return [=] {
        TBuiltScreen s;
        s.opener = std::make_unique<Opener>();
        s.window = new Dialog(s.opener.get(), args...);
        return s;
    };
}

inline void HideSelectionPanel(QWidget *w)
{
    static_cast<TfrmOperazione *>(w)->panAvvio()->hide();
}

inline void ShowSearchResults(QWidget *w)
{
    // A search over the empty register leads to the results panel.
    static_cast<TfrmTrovaSchedario_Chiavi *>(w)->btnCerca()->click();
}

inline QList<TScreenCase> EveryScreen()
{
    return {
        {"login", false, Alone<TfrmPassword>},
        {"password change", false, Alone<TfrmCambiaPassword>},
        {"launcher", true, Alone<TfrmAvvio>},
        {"register", true, Alone<TfrmSchedario_Chiavi>},
        {"operations menu", true, Alone<TfrmMenuOperazioni>},
        {"withdrawal, selection panel", true, Alone<TfrmRitiri>},
        {"withdrawal, article selected", true, Alone<TfrmRitiri>, HideSelectionPanel},
        {"return, selection panel", true, Alone<TfrmRiconsegne>},
        {"return, article selected", true, Alone<TfrmRiconsegne>, HideSelectionPanel},
        {"history query", true, Alone<TfrmMenuRiepilogo>},
        {"search, filters", false, Over<TfrmTrovaSchedario_Chiavi, TfrmSchedario_Chiavi>},
        {"search, results", false, Over<TfrmTrovaSchedario_Chiavi, TfrmSchedario_Chiavi>, ShowSearchResults},
        {"list for withdrawal", false, Over<TfrmRiepChiaviRitiro, TfrmRitiri>},
        {"list for return", false, Over<TfrmRiepChiaviRiconsegna, TfrmRiconsegne>},
        {"list not withdrawable", false, Over<TfrmRiepSmarrite, TfrmSchedario_Chiavi>},
        {"list not returned", false, Over<TfrmRiepDaRiconsegnare, TfrmMenuRiepilogo>},
        {"card print", false, OverWith<TfrmStampaScheda_Chiave, TfrmSchedario_Chiavi>(EmptyScheda())},
        {"withdrawal print", false, OverWith<TfrmStampaScheda_Ritiro, TfrmRitiri>(EmptyScheda())},
        {"return print", false, OverWith<TfrmStampaScheda_Riconsegna, TfrmRiconsegne>(EmptyScheda())},
        {"register export", false, Over<TfrmExpChiavi, TfrmSchedario_Chiavi>},
        {"labels", false,
         OverWith<TfrmEtichette, TfrmExpChiavi>(
             QList<TLabelItem>{{QStringLiteral("K1"), QStringLiteral("Chiave")}})},
        {"attachments", false, Over<TfrmAllegaCartella, TfrmSchedario_Chiavi>},
        {"operation summary", false, Over<TfrmRiepilogo_Operazione, TfrmRiconsegne>},
        {"history results", false, Over<TfrmRiepilogo, TfrmMenuRiepilogo>},
        {"guide", false, Over<TfrmGuida, TfrmAvvio>},
        {"information", false, Over<TfrmInfo, TfrmAvvio>},
        {"splash", false, Over<TfrmSplash, TfrmAvvio>},
    };
}

inline TScreenCase ScreenCase(const QString &name)
{
    for (const TScreenCase &c : EveryScreen())
        if (QLatin1String(c.name) == name)
            return c;
    return {};
}

// Builds the screen of the row's name into `built`, shows and activates it and brings it to its
// state; null when it could not be shown. `designSize`: a working screen gets its design size,
// the test display being smaller than a workstation's.
inline QWidget *ShowScreenCase(const QString &name, TBuiltScreen &built, bool designSize)
{
    const TScreenCase c = ScreenCase(name);
    if (!c.build)
        return nullptr;
    built = c.build();
    QWidget *w = built.window;
    if (!ShowActive(w, designSize && c.workingScreen))
        return nullptr;
    if (c.prepare)
        c.prepare(w);
    return w;
}
