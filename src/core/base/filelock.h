// An exclusive operating-system lock on a whole open file, held for one count-then-append
// or read-check-rewrite so that another workstation waits instead of overwriting.
// Held by the open file itself (an open-file-description lock where the system has them), so
// another handle of the same file opened and closed meanwhile does not drop it. Not nestable:
// two opens of one file conflict even inside one process, so hold one lock per file at a time.
#pragma once

#include <QFile>

class TFileLock
{
public:
    // Waits until the lock is granted; raises FileError when the system refuses it.
    // The file must be open for writing. The system releases the lock if the program dies.
    explicit TFileLock(QFile &file);
    ~TFileLock();
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

private:
    QFile &m_file;
};

// A shared lock on the same byte, for a reader that must not see the file shortened while it
// works (a mapped scan): writers wait while any reader holds it, and it waits for a writer.
// Nor is it nestable with a TFileLock of the same file. Works on a file open only for reading.
class TSharedFileLock
{
public:
    // Waits until the lock is granted; held() is false when the system refused it.
    explicit TSharedFileLock(QFile &file);
    ~TSharedFileLock();
    TSharedFileLock(const TSharedFileLock &) = delete;
    TSharedFileLock &operator=(const TSharedFileLock &) = delete;
    bool held() const { return m_held; }

private:
    QFile &m_file;
    bool m_held = false;
};
