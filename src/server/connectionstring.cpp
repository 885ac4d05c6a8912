#include "server/pgstorage.h"

#include "core/text/fieldtext.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <libpq-fe.h>

#include <algorithm>

namespace {

QString Quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

QString ServerName(const QList<QPair<QString, QString>> &pairs)
{
    QString host, port, dbname, service;
    for (const auto &[key, value] : pairs) {
        if (key == QLatin1String("host") || (key == QLatin1String("hostaddr") && host.isEmpty()))
            host = value;
        else if (key == QLatin1String("port"))
            port = value;
        else if (key == QLatin1String("dbname"))
            dbname = value;
        else if (key == QLatin1String("service"))
            service = value;
    }
    if (host.isEmpty() && !service.isEmpty())
        return QStringLiteral("servizio %1").arg(service);
    QString name = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty())
        name += QLatin1Char(':') + port;
    if (!dbname.isEmpty())
        name += QLatin1Char('/') + dbname;
    return name;
}

// The pairs a connection string sets, in libpq's own order; false when it cannot be parsed.
bool ParseConnection(const QByteArray &text, QList<QPair<QString, QString>> &pairs)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(text.constData(), &error);
    if (!options) {
        if (error)
            PQfreemem(error);
        return false;
    }
    pairs.clear();
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            pairs.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    PQconninfoFree(options);
    return true;
}

QString Joined(const QList<QPair<QString, QString>> &pairs)
{
    QStringList parts;
    for (const auto &[key, value] : pairs)
        parts << key + QLatin1Char('=') + Quoted(value);
    return parts.join(QLatin1Char(' '));
}

} // namespace

TArchiveChoice CheckConnectionString(const QString &text)
{
    TArchiveChoice choice;
    const QByteArray raw = TrimControls(text).toUtf8();
    if (raw.isEmpty())
        return choice;
    // libpq itself reads the string, in both of its forms.
    QList<QPair<QString, QString>> pairs;
    if (!ParseConnection(raw, pairs)) {
        choice.kind = TArchiveKind::Invalid;
        return choice;
    }
    auto valueOf = [&](const char *key) {
        for (const auto &[k, v] : pairs)
            if (k == QLatin1String(key))
                return v;
        return QString();
    };
    auto has = [&](const char *key) {
        return std::any_of(pairs.cbegin(), pairs.cend(), [&](const auto &p) { return p.first == QLatin1String(key); });
    };
    // A shared folder is no place for a secret: libpq's password file or the server's own
    // authentication supply it.
    if (!valueOf("password").isEmpty() || !valueOf("sslpassword").isEmpty()) {
        choice.kind = TArchiveKind::HasPassword;
        return choice;
    }
    // The driver turns every ';' of its options into a blank.
    for (const auto &[key, value] : pairs)
        if (value.contains(QLatin1Char(';'))) {
            choice.kind = TArchiveKind::Invalid;
            return choice;
        }
    // A dead link must end in a message, not a frozen program.
    const QList<QPair<const char *, QString>> defaults = {
        {"connect_timeout", QString::number(DefaultConnectTimeoutSeconds)},
        {"keepalives_idle", QStringLiteral("15")},
        {"keepalives_interval", QStringLiteral("5")},
        {"keepalives_count", QStringLiteral("3")},
        {"tcp_user_timeout", QStringLiteral("30000")},
        {"fallback_application_name", QStringLiteral("Velmora")},
    };
    for (const auto &[key, value] : defaults)
        if (!has(key))
            pairs.append({QLatin1String(key), value});
    pairs.removeIf([](const auto &p) { return p.first == QLatin1String("password"); });
    // Read once more, so the text is in libpq's order whatever the order written.
    if (!ParseConnection(Joined(pairs).toUtf8(), pairs)) {
        choice.kind = TArchiveKind::Invalid;
        return choice;
    }
    choice.kind = TArchiveKind::Server;
    choice.connection = Joined(pairs);
    choice.server = ServerName(pairs);
    choice.connectTimeout = valueOf("connect_timeout").toInt();
    choice.ownStatementTimeout = valueOf("options").contains(QLatin1String("statement_timeout"));
    return choice;
}

