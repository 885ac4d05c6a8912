/*
 * Swaps process-wide state for the length of a test and puts it back in the destructor: the
 * program folder, the open handler, the clock, the file-size limit. The first three are reset to
 * an empty value, not to the previous one, so two fixtures of one kind do not nest; FileSizeLimit
 * does bring back the limit it found. The file helpers differ in how they report failure:
 * WriteFile fails the test, ReadFile returns a marker, and the members of TempProgramFolder stay
 * silent.
 */
#include "support/coresupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "support/unixcalls.h"

#include <cerrno>
#include <csignal>
#include <cstring>

// WriteOnly alone truncates, so an existing file is replaced. A failed check returns from this
// function but not from the test that called it.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be read distinct from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TempProgramFolder::TempProgramFolder()
{
    SetProgramFolder(m_dir.path());
}

TempProgramFolder::TempProgramFolder(const QString &parent) : m_dir(parent + QStringLiteral("/velmora-XXXXXX"))
{
    SetProgramFolder(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    // m_dir removes the folder after this body has run, so the write permission and the thread's
    // identity must be back by then.
    setReadOnly(false);
    SetProgramFolder(QString());
}

QString TempProgramFolder::path() const
{
    return m_dir.path() + '/';
}

QByteArray TempProgramFolder::read(const QString &name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TempProgramFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Reaches the direct entries of the folder; the contents of its subfolders keep their permissions.
void TempProgramFolder::setReadOnly(bool readOnly) const
{
    const QFileDevice::Permissions r = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther;
    const QFileDevice::Permissions x = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
                                       | QFileDevice::ExeOther;
    const QFileDevice::Permissions w = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    // Root ignores permission bits: drop the file-system identity of this thread
    // (and with it the capability to override them) while the folder is read-only.
    if (!readOnly && geteuid() == 0) {
        // Comes before the permission changes, which identity 65534 could not make on root's
        // files. setfsuid leaves the effective id alone, so geteuid() still says 0 here after an
        // earlier drop.
        setfsuid(0);
        setfsgid(0);
    }
    QDir dir(m_dir.path());
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entries)
        QFile::setPermissions(fi.filePath(), (readOnly ? r : r | w) | (fi.isDir() ? x : QFileDevice::Permissions()));
    // Read-only gives the folder 0555 and its files 0444; writable gives 0755 and 0644.
    QFile::setPermissions(m_dir.path(), (readOnly ? r : r | w) | x);
    if (readOnly && geteuid() == 0) {
        setfsgid(65534);
        setfsuid(65534);
    }
}

ShellRecorder::ShellRecorder()
{
    TMisc::SetOpenHandler([this](const QString &t) {
        opened.append(t);
        return answer;
    });
}

ShellRecorder::~ShellRecorder()
{
    TMisc::SetOpenHandler({});
}

FixedClock::FixedClock(const QDateTime &now) : m_now(now)
{
    // m_now is read at each call, so set() takes effect without installing the clock again.
    SetClock([this] { return m_now; });
}

FixedClock::~FixedClock()
{
    SetClock({});
}

QString UnixToolPath(const QString &path)
{
#ifdef Q_OS_WIN
    // Z:/tmp/a becomes /tmp/a, and C:/a with the variable set to /w/c becomes /w/c/a. Another
    // drive falls through and returns the path as it came.
    const QString p = QDir::fromNativeSeparators(path);
    if (p.size() > 2 && p[1] == QLatin1Char(':') && p[2] == QLatin1Char('/')) {
        const QChar drive = p[0].toUpper();
        if (drive == QLatin1Char('Z'))
            return p.mid(2);
        if (drive == QLatin1Char('C') && qEnvironmentVariableIsSet("VELMORA_WINE_DRIVE_C"))
            return qEnvironmentVariable("VELMORA_WINE_DRIVE_C") + p.mid(2);
    }
#endif
    return path;
}

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

#ifdef Q_OS_WIN
// Windows limits no file's size: the tests of a short write skip there (FileSizeLimit::unsupported).
FileSizeLimit::FileSizeLimit(qint64) {}

FileSizeLimit::~FileSizeLimit() {}

QString FileSizeLimit::unsupported()
{
    return QStringLiteral("Windows has no per-process file-size limit to force a short write");
}

SmallDisk::SmallDisk(int)
{
    m_why = QStringLiteral("Windows has no tmpfs: a full disk cannot be made without an administrator");
}

SmallDisk::~SmallDisk() {}
#else
FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // The signal would end the process; ignored, the write returns short with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    m_old = limit.rlim_cur;
    // Lowers the soft limit alone; the hard limit stays, so the destructor may raise the soft one
    // again.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_old);
    setrlimit(RLIMIT_FSIZE, &limit);
}

SmallDisk::SmallDisk(int kilobytes)
{
    if (geteuid() != 0) {
        m_why = QStringLiteral("needs root to mount a small tmpfs");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    if (mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_why = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while files there are open. It must happen before m_dir deletes the
    // folder, which cannot be removed while it is a mount point.
    if (m_mounted)
        umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}


QString FileSizeLimit::unsupported()
{
    return QString();
}
#endif

void SmallDisk::fill() const
{
    QFile filler(path() + QStringLiteral("riempitivo"));
    // Unbuffered, so that write() reports the full disk itself instead of accepting bytes into a
    // buffer.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {}
    // The last partial block may have fitted a few bytes; fill those too.
    while (filler.write("x", 1) == 1) {}
}
