// Every message to the user goes through ShowMessageBox / ShowPlainMessage.
#pragma once

#include <QString>
#include <functional>

enum class TMsgType { Warning, Error, Information, Confirmation, Plain };
enum class TMsgButtons { OkCancel, YesNo, Ok };
enum class TMsgResult { Ok, Cancel, Yes, No };

TMsgResult ShowMessageBox(const QString &text, TMsgType type, TMsgButtons buttons);
void ShowPlainMessage(const QString &text);

// Tests answer messages instead of opening a modal box; an empty function restores the real box.
using MessageBoxHandler = std::function<TMsgResult(const QString &, TMsgType, TMsgButtons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// The message shown when a record file cannot be reached.
QString ArchiveAccessMessage();
