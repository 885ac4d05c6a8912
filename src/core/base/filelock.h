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
