#include "support/coresupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/fsuid.h>
#include <unistd.h>

TempProgramFolder::TempProgramFolder()
{
    SetProgramFolder(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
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

void TempProgramFolder::setReadOnly(bool readOnly) const
{
    const QFileDevice::Permissions r = QFileDevice::ReadOwner | QFileDevice::ReadUser
                                       | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions x = QFileDevice::ExeOwner | QFileDevice::ExeUser
                                       | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QFileDevice::Permissions w = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    // Root ignores permission bits: drop the file-system identity of this thread
    // (and with it the capability to override them) while the folder is read-only.
    if (!readOnly && geteuid() == 0) {
        setfsuid(0);
        setfsgid(0);
    }
    QDir dir(m_dir.path());
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entries)
        QFile::setPermissions(fi.filePath(), (readOnly ? r : r | w) | (fi.isDir() ? x : QFileDevice::Permissions()));
    QFile::setPermissions(m_dir.path(), (readOnly ? r : r | w) | x);
    if (readOnly && geteuid() == 0) {
        setfsgid(65534);
        setfsuid(65534);
    }
}

ShellRecorder::ShellRecorder()
{
    TMisc::SetOpenHandler([this](const QString &t) { opened.append(t); });
}

ShellRecorder::~ShellRecorder()
{
    TMisc::SetOpenHandler({});
}

FixedClock::FixedClock(const QDateTime &now) : m_now(now)
{
    SetClock([this] { return m_now; });
}

FixedClock::~FixedClock()
{
    SetClock({});
}

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}
