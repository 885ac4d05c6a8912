#include "core/base/filemap.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#ifdef Q_OS_WIN
#include <QDir>
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif
#endif

namespace {

std::atomic<bool> EveryFileOnShare{false};

#if defined(Q_OS_LINUX)
constexpr bool CanKeepMappings = sizeof(void *) >= 8;
#else
constexpr bool CanKeepMappings = false;
#endif

std::atomic<bool> StopEntering{false};

struct TKeptMapping
{
    std::mutex lock;
    bool keep = CanKeepMappings;
    std::shared_ptr<const TReadOnlyMapping> view;
    qint64 length = 0;
    quint64 device = 0;
    quint64 inode = 0;
};

TKeptMapping &Kept()
{
    static TKeptMapping kept;
    return kept;
}

} // namespace

void SetEveryFileOnShare(bool onShare)
{
    EveryFileOnShare = onShare;
}

bool IsLocalFileSystemType(unsigned long type)
{
    // Network and cluster file systems, and FUSE (sshfs and the like): their pages may not
    // follow another machine's writes.
    switch (type & 0xFFFFFFFFul) {
    case 0x6969ul:     // NFS
    case 0x517Bul:     // SMB
    case 0xFF534D42ul: // CIFS
    case 0xFE534D42ul: // SMB2
    case 0x65735546ul: // FUSE
    case 0x01021997ul: // 9P
    case 0x00C36400ul: // Ceph
    case 0x5346414Ful: // AFS
    case 0x6B414653ul: // kAFS
    case 0x73757245ul: // Coda
    case 0x564Cul:     // NCP
    case 0x7461636Ful: // OCFS2
    case 0x01161970ul: // GFS2
    case 0x0BD00BD0ul: // Lustre
    case 0x20030528ul: // OrangeFS
    case 0x47504653ul: // GPFS
        return false;
    default: return true;
    }
}

bool IsOnLocalFileSystem(const QFile &file)
{
    if (EveryFileOnShare || !file.isOpen())
        return false;
#if defined(Q_OS_WIN)
    const QString path = QDir::toNativeSeparators(file.fileName());
    wchar_t volume[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(reinterpret_cast<const wchar_t *>(path.utf16()), volume, MAX_PATH))
        return false;
    const UINT kind = GetDriveTypeW(volume);
    return kind == DRIVE_FIXED || kind == DRIVE_RAMDISK;
#elif defined(Q_OS_LINUX)
    struct statfs info;
    if (fstatfs(file.handle(), &info) != 0)
        return false;
    return IsLocalFileSystemType((unsigned long)info.f_type);
#else
    return false;
#endif
}

TReadOnlyMapping::TReadOnlyMapping(const QFile &file, qint64 offset, qint64 size)
{
    if (size <= 0 || offset < 0 || !file.isOpen())
        return;
#ifdef Q_OS_WIN
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const qint64 granularity = qint64(system.dwAllocationGranularity);
#else
    const qint64 granularity = qint64(sysconf(_SC_PAGESIZE));
#endif
    // A view starts on the system's granularity.
    const qint64 start = offset - offset % granularity;
    m_viewSize = size + (offset - start);
#ifdef Q_OS_WIN
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE)
        return;
    HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping)
        return;
    void *view = MapViewOfFile(mapping, FILE_MAP_READ, DWORD(quint64(start) >> 32), DWORD(quint64(start) & 0xFFFFFFFFu),
                               SIZE_T(m_viewSize));
    if (!view) {
        CloseHandle(mapping);
        return;
    }
    m_mapping = mapping;
#else
    void *view = mmap(nullptr, size_t(m_viewSize), PROT_READ, MAP_SHARED, file.handle(), off_t(start));
    if (view == MAP_FAILED)
        return;
#endif
    m_view = view;
    m_data = static_cast<const uchar *>(view) + (offset - start);
}

TReadOnlyMapping::~TReadOnlyMapping()
{
    if (!m_view)
        return;
#ifdef Q_OS_WIN
    UnmapViewOfFile(m_view);
    CloseHandle(m_mapping);
#else
    munmap(m_view, size_t(m_viewSize));
#endif
}

std::shared_ptr<const TReadOnlyMapping> KeptFileMapping(const QFile &file, qint64 bytes)
{
    if (!CanKeepMappings || bytes <= 0 || !file.isOpen())
        return nullptr;
#if defined(Q_OS_LINUX)
    struct stat info;
    if (fstat(file.handle(), &info) != 0)
        return nullptr;
    TKeptMapping &kept = Kept();
    std::shared_ptr<const TReadOnlyMapping> view;
    {
        const std::lock_guard<std::mutex> guard(kept.lock);
        if (!kept.keep)
            return nullptr;
        // The same device and inode is the same file: while mapped, its inode cannot go to another one.
        if (kept.view && kept.device == quint64(info.st_dev) && kept.inode == quint64(info.st_ino)
            && kept.length >= bytes)
            return kept.view;
        // Room to grow, so that appends do not map the file again at every scan.
        constexpr qint64 Step = qint64(2) << 20;
        const qint64 wanted = bytes + std::max<qint64>(bytes / 4, qint64(64) << 20);
        const qint64 length = (wanted + Step - 1) / Step * Step;
        view = std::make_shared<const TReadOnlyMapping>(file, 0, length);
        kept.view.reset();
        if (!view->data())
            return nullptr;
        kept.view = view;
        kept.length = length;
        kept.device = quint64(info.st_dev);
        kept.inode = quint64(info.st_ino);
    }
#ifdef MADV_POPULATE_READ
    // The file's pages entered into the page tables in one call, cheaper than a fault for every few
    // of them; a system without it faults them in as they are read. Outside the lock: a scan that
    // takes the new mapping meanwhile faults in what it reads first. Past a file shortened meanwhile
    // the call fails without harm.
    // In steps, so that a program closing meanwhile does not wait for the rest.
    constexpr qint64 EnterStep = qint64(32) << 20;
    for (qint64 at = 0; at < bytes && !StopEntering; at += EnterStep)
        madvise(const_cast<uchar *>(view->data()) + at, size_t(std::min(EnterStep, bytes - at)), MADV_POPULATE_READ);
#endif
    return view;
#else
    Q_UNUSED(file);
    return nullptr;
#endif
}

bool MapFileAhead(const QString &path, qint64 recordSize)
{
    QFile file(path);
    if (recordSize <= 0 || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !IsOnLocalFileSystem(file))
        return false;
    // No lock: entering pages reads nothing, and past a file shortened meanwhile it stops unharmed.
    return KeptFileMapping(file, file.size() / recordSize * recordSize) != nullptr;
}

void StopEnteringPages()
{
    StopEntering = true;
}

void SetKeepFileMappings(bool keep)
{
    TKeptMapping &kept = Kept();
    const std::lock_guard<std::mutex> guard(kept.lock);
    kept.keep = keep && CanKeepMappings;
    if (!kept.keep)
        kept.view.reset();
}

qint64 ThreadCpuNanoseconds()
{
#if defined(Q_OS_WIN)
    // Its thread times advance in clock ticks of several milliseconds: too coarse to compare.
    return -1;
#else
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return -1;
    return qint64(ts.tv_sec) * 1000000000 + qint64(ts.tv_nsec);
#endif
}
