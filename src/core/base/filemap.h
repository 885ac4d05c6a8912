// Read-only mappings of record files for scans, and where a mapping may be used at all.
#pragma once

#include <QFile>
#include <memory>

// Whether the open file lies on a file system of this machine. Over a network share a mapping
// may not see what other workstations write, so files there are read in blocks instead.
bool IsOnLocalFileSystem(const QFile &file);
// The decision on a Linux file system type as statfs reports it (f_type).
bool IsLocalFileSystemType(unsigned long type);
// Tests: every file counts as lying on a share while set.
void SetEveryFileOnShare(bool onShare);

// `size` bytes of an open file from `offset` mapped for reading; data() (the byte at `offset`) is null where the system
// refuses (then the caller reads the file). The file must stay open and at least that long while the mapping is used:
// hold a TSharedFileLock, which keeps writers from shortening it.
class TReadOnlyMapping
{
public:
    TReadOnlyMapping(const QFile &file, qint64 offset, qint64 size);
    ~TReadOnlyMapping();
    TReadOnlyMapping(const TReadOnlyMapping &) = delete;
    TReadOnlyMapping &operator=(const TReadOnlyMapping &) = delete;
    const uchar *data() const { return m_data; }

private:
    const uchar *m_data = nullptr;
    void *m_view = nullptr;
    qint64 m_viewSize = 0;
#ifdef Q_OS_WIN
    void *m_mapping = nullptr;
#endif
};

// A read-only mapping of a whole file kept from one scan to the next, so that a later scan finds the
// pages already in its page tables and costs only the bytes it reads. Only where the system lets a
// mapping stay while other processes shorten the file (Linux; on Windows a mapped view makes their
// SetEndOfFile fail) and only for a file on a local file system (IsOnLocalFileSystem).
// The mapping of the open `file` covering at least its first `bytes`, made anew when `file` is another
// file than the kept one (another folder, a file replaced) or has outgrown it; null where none is kept
// (then the caller maps or reads as before). It reaches past the end of the file, so that the file can
// grow into it: read only below the file's size, counted under a TSharedFileLock held meanwhile.
// One file is kept at a time; the previous one stays mapped while a scan still holds it.
std::shared_ptr<const TReadOnlyMapping> KeptFileMapping(const QFile &file, qint64 bytes);
// Maps the file at `path` ahead of the scans to come (its whole records of `recordSize` bytes), where
// a mapping is kept and the file is local, so the first scan costs no more than the next; returns
// whether it did. Never creates or writes the file; safe from another thread.
bool MapFileAhead(const QString &path, qint64 recordSize);
// The program is closing: pages are no longer entered ahead (a scan still faults in what it reads).
void StopEnteringPages();
// Tests: whether mappings are kept (on by default where the system allows it); off drops the kept one.
void SetKeepFileMappings(bool keep);

// CPU time of the calling thread in nanoseconds, or -1 where the system has no precise clock of it.
qint64 ThreadCpuNanoseconds();
