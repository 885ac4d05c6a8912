// Test fixtures that need no screen: a temporary program folder, a shell recorder, a fixed clock,
// a forced short write, a small disk.
#pragma once

#include "core/base/services.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Points ProgramFolder() at a fresh temporary folder for its lifetime.
class TempProgramFolder
{
public:
    TempProgramFolder();
    // A fresh folder inside `parent` (a network share, say) instead of the system's temporary one.
    explicit TempProgramFolder(const QString &parent);
    ~TempProgramFolder();
    QString path() const; // with trailing separator
    QString file(const QString &name) const { return path() + name; }
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    // Makes the folder (and the files in it) read-only or writable again.
    void setReadOnly(bool readOnly) const;

private:
    QTemporaryDir m_dir;
};

// Writes a whole file outside the program folder (a document chosen elsewhere, a copy); a failed
// open or short write fails the test.
void WriteFile(const QString &path, const QByteArray &bytes);
// A whole file, or "<missing>" where it cannot be read.
QByteArray ReadFile(const QString &path);

// Records TMisc::Open requests instead of opening anything.
class ShellRecorder
{
public:
    ShellRecorder();
    ~ShellRecorder();
    QStringList opened;
    bool answer = true; // false: as if no opener could be started
};

// Fixes Now() for its lifetime.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &now);
    ~FixedClock();
    void set(const QDateTime &now) { m_now = now; }

private:
    QDateTime m_now;
};

// A path as a Unix program that a test runs (pdftotext, the cluster script) finds it. Under Wine
// (the Windows tests) drive C: lies in the prefix, VELMORA_WINE_DRIVE_C, and Z: is the Unix root;
// elsewhere the path itself.
QString UnixToolPath(const QString &path);

// Hex dump helper for readable byte comparisons.
QString Hex(const QByteArray &bytes);

// Makes every write of this process beyond `bytes` into any file fail (a forced short
// write, as on a full disk) for its lifetime.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    // Why this system cannot limit a file's size (Windows); empty where it can.
    static QString unsupported();

private:
    unsigned long long m_old = 0;
};

// Skips a test that needs FileSizeLimit where the system has none, saying why.
#define SKIP_WITHOUT_FILE_SIZE_LIMIT()                                                                                 \
    do {                                                                                                               \
        if (!FileSizeLimit::unsupported().isEmpty())                                                                   \
            QSKIP(qPrintable(QStringLiteral("Windows: ") + FileSizeLimit::unsupported()));                             \
    } while (false)

// A small tmpfs mounted on a fresh folder for its lifetime; needs root. mounted() says
// whether it worked, why() why not.
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path() + '/'; }
    // Writes a filler file until the disk has no room left.
    void fill() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};
