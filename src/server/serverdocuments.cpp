// The access password and the attached documents on the server.
#include "core/access/password.h"
#include "core/text/fieldtext.h"
#include "server/pgstorage.h"
#include "server/serverstores.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <optional>

QString TServerAccess::read()
{
    const QString value = m_session.run(TWork::Read, [](PGconn *connection) {
        const TPgResult rows = Execute(connection, "SELECT valore FROM velmora.accesso WHERE unica");
        return rows.rowCount() > 0 ? rows.textAt(0, 0) : QString();
    });
    // The same enciphered value as the store file's.
    return PasswordFromStoredValue(value);
}

void TServerAccess::change(const QString &password)
{
    m_session.run(TWork::Write, [&](PGconn *connection) {
        TParams params;
        params.text(StoredPasswordValue(password).toUtf8());
        Execute(connection,
                "INSERT INTO velmora.accesso (unica, valore) VALUES (true, $1::text) "
                "ON CONFLICT (unica) DO UPDATE SET valore = EXCLUDED.valore",
                params);
        return 0;
    });
}

QByteArray DocumentKey(const QString &name)
{
    return ToWindows1252(name);
}

bool TServerDocuments::contains(const QString &name)
{
    return m_session.run(TWork::Read, [&](PGconn *connection) {
        TParams params;
        params.bytes(DocumentKey(name));
        return Execute(connection, "SELECT 1 FROM velmora.documenti WHERE nome = $1::bytea", params).rowCount() == 1;
    });
}

qint64 TServerDocuments::sizeLimit() const
{
    return ServerDocumentLimitBytes;
}

void TServerDocuments::store(const QString &name, const QString &source)
{
    // Read whole before the transaction begins, so a slow disk holds no lock on the server;
    // one the server could never hold is not read at all.
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(TFileFault::Open, "cannot read the document " + source.toStdString());
    if (file.size() >= ServerDocumentLimitBytes)
        throw FileError(TFileFault::Read, "the document " + source.toStdString() + " is too large for the server");
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(TFileFault::Read, "cannot read the document " + source.toStdString());
    m_session.run(TWork::Write, [&](PGconn *connection) {
        TParams params;
        params.bytes(DocumentKey(name));
        params.bytes(bytes.constData(), int(bytes.size()));
        Execute(connection,
                "INSERT INTO velmora.documenti (nome, contenuto) VALUES ($1::bytea, $2::bytea) "
                "ON CONFLICT (nome) DO UPDATE SET contenuto = EXCLUDED.contenuto",
                params);
        return 0;
    });
}

QString TServerDocuments::fileToOpen(const QString &name)
{
    const std::optional<QByteArray> bytes = m_session.run(TWork::Read, [&](PGconn *connection) {
        TParams params;
        params.bytes(DocumentKey(name));
        const TPgResult rows =
            Execute(connection, "SELECT contenuto FROM velmora.documenti WHERE nome = $1::bytea", params);
        return rows.rowCount() == 1 ? std::optional<QByteArray>(rows.bytesAt(0, 0)) : std::nullopt;
    });
    if (!bytes)
        return QString();
    return writeCopy(name, *bytes);
}

// The desktop opens a file: a copy under its own name, in a folder of its own for each opening
// (one still open in a viewer is never written over). Read-only, so that nobody takes changes
// made to it for changes to the archive.
QString TServerDocuments::writeCopy(const QString &name, const QByteArray &bytes)
{
    QString base = m_session.options().copiesFolder;
    if (base.isEmpty()) {
        if (!m_copies)
            m_copies = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velmora-XXXXXX"));
        if (!m_copies->isValid())
            throw FileError(TFileFault::Open, "cannot make a folder for the copies of the documents");
        base = m_copies->path();
    }
    QTemporaryDir folder(base + QStringLiteral("/apri-XXXXXX"));
    if (!folder.isValid())
        throw FileError(TFileFault::Open, "cannot make a folder for the copy of " + name.toStdString());
    folder.setAutoRemove(false);
    const QString path = folder.path() + QLatin1Char('/') + name;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(TFileFault::Write, "cannot write the copy of " + name.toStdString());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    return path;
}
