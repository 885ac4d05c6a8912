// Process-wide services that tests replace: program folder, clock, shell open.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// Folder of the running executable, with a trailing separator. Every file of
// the program is this folder plus a fixed name; the current directory is never used.
QString ProgramFolder();
// Tests point the program at a temporary folder; an empty text restores the default.
void SetProgramFolder(const QString &folder);

// The one clock of the program: fill-now, current year, footers, today's date.
QDateTime Now();
// Tests fix the clock; an empty function restores the system clock. Answers the clock it replaces.
std::function<QDateTime()> SetClock(std::function<QDateTime()> clock);

// Maker's web site and contact address (build settings).
QString WebSiteAddress();
QString ContactEmailAddress();

class TMisc
{
public:
    // Hands a document path, web address or mailto: address to the desktop.
    // Surrounding double quotes are removed; nothing is ever run as a command.
    // False when there is nothing to open (a missing file) or no opener could be started;
    // an opener that starts is taken as success.
    static bool Open(const QString &text);
    // Tests record the requests instead of opening anything; the handler's answer is Open's.
    static void SetOpenHandler(std::function<bool(const QString &)> handler);
    // How a failure names what was asked for: a file by its name, anything else whole.
    static QString ShownName(const QString &text);
    // The address that Open would hand over for a text (exposed for tests).
    static QString Unquote(const QString &text);
};
