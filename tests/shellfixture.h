// Shared set-up of the shell tests: the real persistent screens over a temporary program folder.
#pragma once

#include "core/storage/passwordstore.h"
#include "gui/kit/screens.h"
#include "gui/program/screenset.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Counts the requests to end the program instead of ending it.
class TerminateRecorder
{
public:
    TerminateRecorder()
    {
        SetTerminateHandler([this] { ++count; });
    }
    ~TerminateRecorder() { SetTerminateHandler({}); }
    int count = 0;
};

inline QList<QWidget *> AllScreens()
{
    const TScreens &s = Screens();
    QList<QWidget *> all;
    for (QWidget *w : {s.frmPassword, s.frmAvvio, s.frmCambiaPassword, s.frmMenuOperazioni, s.frmMenuRiepilogo,
                       s.frmRiconsegne, s.frmSchedario_Chiavi, s.frmRitiri})
        if (w)
            all.append(w);
    return all;
}

// Object names of the visible persistent screens, sorted.
inline QStringList VisibleScreens()
{
    QStringList names;
    for (QWidget *w : AllScreens())
        if (w->isVisible())
            names.append(w->objectName());
    names.sort();
    return names;
}

inline void HideAllScreens()
{
    for (QWidget *w : AllScreens())
        w->hide();
}

// Shows one screen alone and makes it the active window, as the user would find it.
inline void ShowOnly(QWidget *screen)
{
    HideAllScreens();
    screen->show();
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowActive(screen));
}

// Puts the stored form of `password` into the store of the current program folder.
inline void StorePassword(const QString &password)
{
    WriteStoredPassword(UpperCaseAZ(password));
}

// Types text as key presses; characters beyond ASCII arrive as key events carrying their text.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
