// Every message to the user goes through ShowMessageBox / ShowPlainMessage.
#pragma once

#include "core/base/fileerror.h"

#include <QString>
#include <exception>
#include <functional>

enum class TMsgType { Warning, Error, Information, Confirmation, Plain };
enum class TMsgButtons { OkCancel, YesNo, Ok };
enum class TMsgResult { Ok, Cancel, Yes, No };

TMsgResult ShowMessageBox(const QString &text, TMsgType type, TMsgButtons buttons);
void ShowPlainMessage(const QString &text);

// Tests answer messages instead of opening a modal box; an empty function restores the real box.
using MessageBoxHandler = std::function<TMsgResult(const QString &, TMsgType, TMsgButtons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// "Attenzione: non è stato possibile aprire <what>. ..." (no document or no program to open it).
QString OpenFailedMessage(const QString &what);
// Hands a document, web or mail address to the desktop (TMisc::Open) and tells the user when
// nothing could be opened.
void OpenDocument(const QString &text);

// Each message is built from the failure that was caught (`cause`), never from a state the engine
// keeps.
// The message shown when the archive cannot be reached: on a database server it says what
// happened to the server instead of pointing at the program folder.
QString ArchiveAccessMessage(const FileError &cause);
// The same for a failure kept to be told later (a FileError).
QString ArchiveAccessMessage(const std::exception_ptr &cause);
// On a database server, one sentence naming the server and the situation the failure tells; on
// the record files of a folder whose archive has moved to a server, one sentence saying so; empty
// otherwise.
QString ServerSituation(const FileError &cause);
// `fileMessage` on the record files; on a server, `headline` followed by the server's situation.
QString ServerAwareMessage(const FileError &cause, const QString &fileMessage, const QString &headline);
// Whether the failure left the outcome of a write unknown: the link broke while it was being
// committed, and the server could not say afterwards whether it was.
bool OutcomeUnknown(const FileError &cause);
// The message of a write whose outcome is unknown: `headline`, the server's situation, then what
// to check before repeating it.
QString OutcomeUnknownMessage(const FileError &cause, const QString &headline, const QString &check);
