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

// "Attenzione: non è stato possibile aprire <what>. ..." (no document or no program to open it).
QString OpenFailedMessage(const QString &what);
// Hands a document, web or mail address to the desktop (TMisc::Open) and tells the user when
// nothing could be opened.
void OpenDocument(const QString &text);

// The message shown when the archive cannot be reached: on a database server it says what
// happened to the server instead of pointing at the program folder.
QString ArchiveAccessMessage();
// On a database server, one sentence naming the server and the situation of its last failure; on
// the record files of a folder whose archive has moved to a server, one sentence saying so; empty
// otherwise.
QString ServerSituation();
// `fileMessage` on the record files; on a server, `headline` followed by the server's situation.
QString ServerAwareMessage(const QString &fileMessage, const QString &headline);
// Whether the last failure on the server left the outcome of a write unknown: the link broke
// while it was being committed, and the server could not say afterwards whether it was.
bool OutcomeUnknown();
// The message of a write whose outcome is unknown: `headline`, the server's situation, then what
// to check before repeating it.
QString OutcomeUnknownMessage(const QString &headline, const QString &check);
