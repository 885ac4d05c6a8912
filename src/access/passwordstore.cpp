#include "access/passwordstore.h"

#include "access/inifile.h"
#include "app/services.h"
#include "register/fieldtext.h"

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
    // A missing or unreadable store (or a folder of that name) holds no password.
    QFile file(StorePath());
    if (QFileInfo(file.fileName()).isDir() || !file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray content = file.readAll();
    file.close();
    return TrimControls(DecryptText(IniReadValue(content, Section, Key)));
}

void WriteStoredPassword(const QString &password)
{
    WriteStoredPasswordTo(StorePath(), password);
}

void WriteStoredPasswordTo(const QString &path, const QString &password)
{
    const QFileInfo info(path);
    QByteArray content;
    if (info.exists()) {
        if (info.isDir())
            Fail(TFileFault::Open, path, QStringLiteral("it is a folder"));
        QFile existing(path);
        if (!existing.open(QIODevice::ReadOnly))
            Fail(TFileFault::Open, path, existing.errorString());
        content = existing.readAll();
        existing.close();
        // A read-only store stays as it is, even where the folder would let it be replaced.
        if (!existing.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
            Fail(TFileFault::Open, path, existing.errorString());
        existing.close();
    }

    const QByteArray updated = IniWriteValue(content, Section, Key, EncryptText(password).trimmed());

    // Written beside and renamed over, so a failure leaves the old store whole; where
    // the folder forbids new files, the store itself is rewritten in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        Fail(TFileFault::Open, path, file.errorString());
    if (file.write(updated) != updated.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        Fail(TFileFault::Write, path, why);
    }
    // The bytes reach the disk, and the store its name, only at commit.
    if (!file.commit())
        Fail(TFileFault::Write, path, file.errorString());
}

QString UpperCaseAZ(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}
