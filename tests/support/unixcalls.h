// The few Unix calls the tests make, and how the Windows build does without them: there the tests
// run as an ordinary user (never root), and a fault only a Unix kernel can make (a file-size limit,
// a tmpfs, a read-only remount) is skipped with its reason, which the Windows runner lists.
#pragma once

#include <QTest>

#ifdef Q_OS_WIN
inline unsigned geteuid()
{
    return 1000;
}
inline int setfsuid(unsigned)
{
    return 0;
}
inline int setfsgid(unsigned)
{
    return 0;
}
#define SKIP_ON_WINDOWS(why) QSKIP("Windows: " why)
#else
#include <csignal>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#define SKIP_ON_WINDOWS(why)                                                                                           \
    do {                                                                                                               \
    } while (false)
#endif
