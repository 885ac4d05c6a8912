/*
 * Answers where the program lives, what the time is and how a text is opened. Each answer first
 * consults an override held at file level and falls back to Qt while that override is empty. An
 * open request is unquoted, goes to the handler if one is set, and otherwise is sorted into
 * address or local file before the desktop gets it.
 */
#include "core/base/services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <utility>

namespace {
QString g_programFolder;
std::function<QDateTime()> g_clock;
std::function<bool(const QString &)> g_openHandler;

// An empty folder would come out as "/", the file system root, so SetProgramFolder tests for it
// before calling.
QString WithSeparator(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith('/'))
        f += '/';
    return f;
}
} // namespace

QString ProgramFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return WithSeparator(QCoreApplication::applicationDirPath());
}

void SetProgramFolder(const QString &folder)
{
    g_programFolder = folder.isEmpty() ? QString() : WithSeparator(folder);
}

QDateTime Now()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

std::function<QDateTime()> SetClock(std::function<QDateTime()> clock)
{
    // The previous clock is handed back so that the caller can reinstate it afterwards.
    return std::exchange(g_clock, std::move(clock));
}

QString WebSiteAddress()
{
    return QStringLiteral(VELMORA_WEB_SITE);
}

QString ContactEmailAddress()
{
    return QStringLiteral(VELMORA_CONTACT_EMAIL);
}

// Each side is tested by itself, so an unpaired quote goes too, but at most one per side. Trimming
// comes first: spaces inside the quotes stay.
QString TMisc::Unquote(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith('"'))
        t.remove(0, 1);
    if (t.endsWith('"'))
        t.chop(1);
    return t;
}

namespace {
bool IsAddress(const QString &target)
{
    return target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}
} // namespace

bool TMisc::Open(const QString &text)
{
    const QString target = Unquote(text);
    // The handler comes before the checks, so it also receives empty targets and missing files.
    if (g_openHandler)
        return g_openHandler(target);
    if (target.isEmpty())
        return false;
    QUrl url;
    if (IsAddress(target)) {
        // Strict parsing makes a malformed address invalid instead of repairing it; the validity
        // test below then answers false.
        url = QUrl(target, QUrl::StrictMode);
    } else {
        // The desktop's opener would start and then fail out of sight.
        if (!QFileInfo(target).isFile())
            return false;
        url = QUrl::fromLocalFile(target);
    }
    // Qt answers whether the opener (xdg-open, the Windows shell) could be started.
    return url.isValid() && QDesktopServices::openUrl(url);
}

QString TMisc::ShownName(const QString &text)
{
    const QString target = Unquote(text);
    // An address stays whole because fileName() would keep only what follows its last slash.
    return IsAddress(target) || target.isEmpty() ? target : QFileInfo(target).fileName();
}

void TMisc::SetOpenHandler(std::function<bool(const QString &)> handler)
{
    g_openHandler = std::move(handler);
}
