/*
 * Stands in for message boxes and the dialog-opened hook, and feeds text to and shows widgets for
 * screen tests. Each constructor installs its handler and the destructor passes an empty one, not
 * the handler that was there before, so two recorders must not overlap. The message handler holds
 * a pointer to its recorder, which therefore has to stay where it was made.
 */
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

MessageRecorder::MessageRecorder()
{
    SetMessageBoxHandler([this](const QString &text, TMsgType type, TMsgButtons buttons) {
        m_messages.append({text, type, buttons});
        // Scripted answers are used up in order; a box with other buttons takes none.
        if (buttons == TMsgButtons::YesNo)
            return m_answers.isEmpty() ? TMsgResult::Yes : m_answers.takeFirst();
        return TMsgResult::Ok;
    });
}

MessageRecorder::~MessageRecorder()
{
    SetMessageBoxHandler({});
}

DialogHook::DialogHook(DialogOpenedHook hook)
{
    SetDialogOpenedHook(std::move(hook));
}

DialogHook::~DialogHook()
{
    SetDialogOpenedHook({});
}

void InsertByRoad(QLineEdit *edit, const QString &road, const QString &text)
{
    if (road == QLatin1String("middle click")) {
        edit->insert(text);
    } else if (road.startsWith(QLatin1String("paste"))) {
        QGuiApplication::clipboard()->setText(text);
        if (road == QLatin1String("paste over all"))
            edit->selectAll();
        edit->paste();
    } else {
        QMimeData data;
        data.setText(text);
        QDropEvent drop(QPointF(edit->width() - 2, edit->height() / 2), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
    }
}

bool ShowActive(QWidget *w, bool designSize)
{
    if (designSize) {
        // Cleared first, so that the size applies to a normal window, not a maximised one.
        w->setWindowState(Qt::WindowNoState);
        w->resize(1016, 713);
    }
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}
