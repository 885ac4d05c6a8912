// Test fixtures of the screens: a message recorder and a dialog hook, beside the core ones.
#pragma once

#include "support/coresupport.h"

#include "gui/kit/dialogs.h"
#include "gui/kit/messagebox.h"

#include <QList>
#include <QLineEdit>
#include <QString>
#include <memory>

struct RecordedMessage
{
    QString text;
    TMsgType type;
    TMsgButtons buttons;
};

// Records every message box; answers Yes/No questions from a script (default Yes),
// other boxes with OK.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    void answerNext(TMsgResult answer) { m_answers.append(answer); }
    const QList<RecordedMessage> &messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    const RecordedMessage &last() const { return m_messages.last(); }
    void clear() { m_messages.clear(); }

private:
    QList<RecordedMessage> m_messages;
    QList<TMsgResult> m_answers;
};

// Runs `hook` on every per-use dialog opened during its lifetime.
class DialogHook
{
public:
    explicit DialogHook(DialogOpenedHook hook);
    ~DialogHook();
};

// What a screen test function starts with: an empty program folder, a message recorder and a
// shell recorder, made afresh by start() and ended in the reverse order by stop().
struct ScreenRig
{
    void start()
    {
        folder = std::make_unique<TempProgramFolder>();
        messages = std::make_unique<MessageRecorder>();
        shell = std::make_unique<ShellRecorder>();
    }
    void stop()
    {
        shell.reset();
        messages.reset();
        folder.reset();
    }
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<ShellRecorder> shell;
};

// Shows `w` and waits until it is the active window; false when it never became so. `designSize`:
// the window gets its design size first, the test display being smaller than a workstation's.
bool ShowActive(QWidget *w, bool designSize);

// Puts `text` into `edit` at its cursor by another road than typing: "middle click" (a selection
// inserted), "paste" or "paste over all" (the clipboard), or otherwise a drop.
void InsertByRoad(QLineEdit *edit, const QString &road, const QString &text);
