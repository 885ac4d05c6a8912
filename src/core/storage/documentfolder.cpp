#include "core/storage/documentfolder.h"

#include "core/base/services.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString AttachmentFolder()
{
    return ProgramFolder() + QStringLiteral("Documenti_Allegati/");
}

QString AttachmentPath(const QString &name)
{
    return AttachmentFolder() + name;
}

bool EnsureAttachmentFolder()
{
    const QString folder = AttachmentFolder();
    // A folder that is a link would send the copies somewhere else: refused.
    const QFileInfo info(QDir::cleanPath(folder));
    if (info.isSymLink())
        return false;
    if (info.isDir())
        return true;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir() && !QFileInfo(QDir::cleanPath(folder)).isSymLink();
}

bool IsLinkInFolder(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

bool NameTakenInFolder(const QString &path)
{
    // A dangling link is a name taken too.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool IsSameFile(const QString &source, const QString &target)
{
    const QString a = QFileInfo(source).canonicalFilePath();
    const QString b = QFileInfo(target).canonicalFilePath();
    return !a.isEmpty() && a == b;
}

#ifdef Q_OS_WIN
namespace {
// How long a replace waits for another process to close the file it replaces.
constexpr int ReplacePatienceMs = 3000;
} // namespace
#endif

bool ReplaceByRename(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(from), nativeTo = QDir::toNativeSeparators(to);
    const auto *source = reinterpret_cast<const wchar_t *>(nativeFrom.utf16());
    const auto *target = reinterpret_cast<const wchar_t *>(nativeTo.utf16());
    // Windows refuses to replace a file that another process has open (a workstation reading it,
    // or replacing it at the same moment) until that handle is closed: asked again for a while.
    // A read-only file is refused for good.
    QDeadlineTimer patience(ReplacePatienceMs);
    for (;;) {
        if (MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                          || (error == ERROR_ACCESS_DENIED && !(GetFileAttributesW(target) & FILE_ATTRIBUTE_READONLY));
        if (!held || patience.hasExpired())
            return false;
        Sleep(10);
    }
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool ReplaceTemporary(std::unique_ptr<QTemporaryFile> file, const QString &target)
{
    // QTemporaryFile::close() keeps its handle open, and Windows refuses to rename an open file:
    // the handle is really closed first, and the file removed by name if the rename fails.
    const QString name = file->fileName();
    file->setAutoRemove(false);
    file.reset();
    if (ReplaceByRename(name, target))
        return true;
    QFile::remove(name);
    return false;
}

bool CopyDocument(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the target and renamed over its name: the target is either the whole new
    // document or left as it was, and a planted link is never written through.
    auto out = std::make_unique<QTemporaryFile>(QFileInfo(target).absolutePath()
                                                + QStringLiteral("/.velmora-XXXXXX.tmp"));
    if (!out->open())
        return false;
#ifndef Q_OS_WIN
    // Readable by the other workstations as a plain copy would be, not only by its creator.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(out->handle(), 0666 & ~mask) != 0)
        return false;
#endif
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out->write(chunk) != chunk.size())
            return false;
    }
    if (in.error() != QFileDevice::NoError || !out->flush())
        return false;
#ifndef Q_OS_WIN
    if (::fsync(out->handle()) != 0)
        return false;
#endif
    out->close();
    if (out->error() != QFileDevice::NoError)
        return false;
    return ReplaceTemporary(std::move(out), target);
}
