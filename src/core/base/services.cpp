#include "core/base/services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
QString g_programFolder;
std::function<QDateTime()> g_clock;
std::function<void(const QString &)> g_openHandler;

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

void SetClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

QString WebSiteAddress()
{
    return QStringLiteral(VELMORA_WEB_SITE);
}

QString ContactEmailAddress()
{
    return QStringLiteral(VELMORA_CONTACT_EMAIL);
}

QString TMisc::Unquote(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith('"'))
        t.remove(0, 1);
    if (t.endsWith('"'))
        t.chop(1);
    return t;
}

void TMisc::Open(const QString &text)
{
    const QString target = Unquote(text);
    if (g_openHandler) {
        g_openHandler(target);
        return;
    }
    if (target.isEmpty())
        return;
    QUrl url;
    if (target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        url = QUrl(target, QUrl::StrictMode);
    else
        url = QUrl::fromLocalFile(target);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void TMisc::SetOpenHandler(std::function<void(const QString &)> handler)
{
    g_openHandler = std::move(handler);
}
