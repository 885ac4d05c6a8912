#include "core/base/filelock.h"

#include "core/base/fileerror.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#endif

namespace {

// One byte far beyond any record stands for the whole file: Windows locks are mandatory,
// so locking the records themselves would make readers on other workstations fail.
constexpr quint64 LockOffset = Q_UINT64_C(1) << 62;

enum class TLockMode { Exclusive, Shared, Unlock };

bool LockWholeFile(int fd, TLockMode mode)
{
    const bool lock = mode != TLockMode::Unlock;
#ifdef Q_OS_WIN
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED where = {};
    where.Offset = DWORD(LockOffset & 0xFFFFFFFFu);
    where.OffsetHigh = DWORD(LockOffset >> 32);
    return lock ? LockFileEx(handle, mode == TLockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, 1, 0, &where) != 0
                : UnlockFileEx(handle, 0, 1, 0, &where) != 0;
#else
    const short type = mode == TLockMode::Exclusive ? F_WRLCK : (mode == TLockMode::Shared ? F_RDLCK : F_UNLCK);
    struct flock range;
    std::memset(&range, 0, sizeof range);
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = off_t(LockOffset);
    range.l_len = 1;
    // Open-file-description locks belong to this open file, not to the process, so closing
    // another handle of the same file inside a locked section does not drop them. Systems
    // without them answer EINVAL: classic process locks then.
    int rc;
#ifdef F_OFD_SETLKW
    do
        rc = fcntl(fd, lock ? F_OFD_SETLKW : F_OFD_SETLK, &range);
    while (rc == -1 && errno == EINTR);
    if (rc == 0 || errno != EINVAL)
        return rc == 0;
    std::memset(&range, 0, sizeof range);
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = off_t(LockOffset);
    range.l_len = 1;
#endif
    do
        rc = fcntl(fd, lock ? F_SETLKW : F_SETLK, &range);
    while (rc == -1 && errno == EINTR);
    return rc == 0;
#endif
}

} // namespace

TFileLock::TFileLock(QFile &file) : m_file(file)
{
    if (!file.isOpen() || !LockWholeFile(file.handle(), TLockMode::Exclusive))
        throw FileError(TFileFault::Lock, "cannot lock " + file.fileName().toStdString());
}

TFileLock::~TFileLock()
{
    // Closing the file releases the lock as well.
    if (m_file.isOpen())
        LockWholeFile(m_file.handle(), TLockMode::Unlock);
}

TSharedFileLock::TSharedFileLock(QFile &file) : m_file(file)
{
    m_held = file.isOpen() && LockWholeFile(file.handle(), TLockMode::Shared);
}

TSharedFileLock::~TSharedFileLock()
{
    if (m_held && m_file.isOpen())
        LockWholeFile(m_file.handle(), TLockMode::Unlock);
}
