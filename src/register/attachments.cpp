/*
 * Checks the names of attached documents, locates their folder under the program's own and copies
 * files. CheckAttachmentName judges a name before it is joined to the folder path, and
 * CopyDocument replaces a target only after the whole source has been read and written.
 */
#include "register/attachments.h"

#include "app/services.h"
#include "register/fieldtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString AttachmentFolder()
{
    return ProgramFolder() + QStringLiteral("Documenti_Allegati/");
}

QString AttachmentPath(const QString &name)
{
    return AttachmentFolder() + name;
}

TNameProblem CheckAttachmentName(const QString &name)
{
    // A character outside Windows-1252 does not survive the round trip and is refused. The length
    // is then measured on the encoded bytes.
    const QByteArray bytes = ToWindows1252(name);
    if (FromWindows1252(bytes) != name || !IsPlainAttachmentName(name))
        return TNameProblem::BadCharacters;
    if (bytes.size() > AttachmentNameCapacity)
        return TNameProblem::TooLong;
    // Leading or trailing blanks would be trimmed away on saving: the stored name
    // would no longer match the copied document.
    if (TrimControls(name) != name)
        return TNameProblem::BadCharacters;
    return TNameProblem::None;
}

bool IsPlainAttachmentName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // A drive prefix ("C:name") or a stream/device form ("name:stream") on Windows.
    if (name.contains(QLatin1Char(':')))
        return false;
    return true;
}

bool EnsureAttachmentFolder()
{
    const QString folder = AttachmentFolder();
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

// A file that does not exist has an empty canonical path, so it never counts as the same.
bool IsSameFile(const QString &source, const QString &target)
{
    const QString a = QFileInfo(source).canonicalFilePath();
    const QString b = QFileInfo(target).canonicalFilePath();
    return !a.isEmpty() && a == b;
}

bool CopyDocument(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file, so a failed copy leaves an existing target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    // read() returns nothing both at the end and on an error; this tells them apart.
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
