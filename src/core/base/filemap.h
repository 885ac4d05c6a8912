// Read-only mappings of record files for scans, and where a mapping may be used at all.
#pragma once

#include <QFile>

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

// CPU time of the calling thread in nanoseconds, or -1 where the system has no precise clock of it.
qint64 ThreadCpuNanoseconds();
