#include "support/testsupport.h"

MessageRecorder::MessageRecorder()
{
    SetMessageBoxHandler([this](const QString &text, TMsgType type, TMsgButtons buttons) {
        m_messages.append({text, type, buttons});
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
