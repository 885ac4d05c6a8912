#include "core/storage/passwordstore.h"

#include "core/access/password.h"
#include "core/storage/inifile.h"
#include "core/base/services.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString Section = QStringLiteral("Accesso");
const QString Key = QStringLiteral("Valore");

QString StorePath()
{
    return ProgramFolder() + QString::fromLatin1(PasswordStoreFileName);
}

[[noreturn]] void Fail(TFileFault fault, const QString &path, const QString &why)
{
    throw FileError(fault, "cannot write the password store " + path.toStdString() + ": " + why.toStdString());
}

} // namespace

QString ReadStoredPassword()
{
    // Only a missing store means "no password"; one that exists but cannot be read is an error.
    const QString path = StorePath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QString();
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw FileError(TFileFault::Open, "cannot read the password store " + path.toStdString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(TFileFault::Read, "cannot read the password store " + path.toStdString());
    file.close();
    return PasswordFromStoredValue(IniReadValue(content, Section, Key));
}

void WriteStoredPassword(const QString &password)
{
    WriteStoredPasswordTo(StorePath(), password);
}

void RewriteFileInPlace(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly))
        Fail(TFileFault::Open, path, file.errorString());
    const qint64 oldSize = file.size();
    const QByteArray old = file.readAll();
    if (old.size() != oldSize)
        Fail(TFileFault::Read, path, file.errorString());
    const qint64 newSize = content.size();
    // Longer content claims its room first, past the old end: if the disk is full the
    // file is cut back to its old length and nothing of the old content was touched.
    if (newSize > oldSize) {
        const QByteArray tail = content.mid(oldSize);
        if (!file.seek(oldSize) || file.write(tail) != tail.size()) {
            const QString why = file.errorString();
            file.resize(oldSize);
            Fail(TFileFault::Write, path, why);
        }
    }
    const QByteArray head = content.left(qMin(oldSize, newSize));
    if (!file.seek(0) || file.write(head) != head.size()) {
        const QString why = file.errorString();
        // Put the old bytes back; the room they need is already the file's.
        if (file.seek(0))
            file.write(old);
        file.resize(oldSize);
        Fail(TFileFault::Write, path, why);
    }
    // Cut to the new length only once the new content is wholly written.
    if (newSize < oldSize && !file.resize(newSize))
        Fail(TFileFault::Write, path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        Fail(TFileFault::Close, path, file.errorString());
}

void WriteStoredPasswordTo(const QString &path, const QString &password)
{
    const QFileInfo info(path);
    QByteArray content;
    const bool exists = info.exists();
    if (exists) {
        if (info.isDir())
            Fail(TFileFault::Open, path, QStringLiteral("it is a folder"));
        // A store without write permission stays as it is, even for a process (such as
        // root) that the system would let replace it. The file's own mode bits only:
        // WriteUser says what this process may do, which for root is everything.
        constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        if (!(info.permissions() & anyWrite))
            Fail(TFileFault::Open, path, QStringLiteral("the file is read-only"));
        QFile existing(path);
        if (!existing.open(QIODevice::ReadOnly))
            Fail(TFileFault::Open, path, existing.errorString());
        content = existing.readAll();
        if (existing.error() != QFileDevice::NoError)
            Fail(TFileFault::Read, path, existing.errorString());
        existing.close();
        if (!existing.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
            Fail(TFileFault::Open, path, existing.errorString());
        existing.close();
    }

    const QByteArray updated = IniWriteValue(content, Section, Key, StoredPasswordValue(password));

    // Written beside and renamed over, so a failure leaves the old store whole. Unbuffered,
    // so a full disk fails the write itself instead of hiding until the commit.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // A folder without the right to create files: the store itself is rewritten.
        if (!exists)
            Fail(TFileFault::Open, path, file.errorString());
        RewriteFileInPlace(path, updated);
        return;
    }
    if (file.write(updated) != updated.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        Fail(TFileFault::Write, path, why);
    }
    // The bytes reach the disk, and the store its name, only at commit.
    if (!file.commit())
        Fail(TFileFault::Write, path, file.errorString());
}
