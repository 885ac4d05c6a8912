// Shared pieces of the fuzz targets: a property check that stops the run, a private folder.
#pragma once

#include "core/base/services.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// Gives the fuzz targets a check that aborts the run and whole-file access to one temporary
// program folder. The check evaluates its condition in every build, unlike assert, so the file
// helpers can do their opening and writing inside it.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                          \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

// One program folder for the whole run, pointed at by ProgramFolder().
inline QString FuzzFolder()
{
    // Removed at a normal exit; an abort skips static destructors, so a failed check leaves the
    // folder behind.
    static QTemporaryDir dir;
    // Initialised once, after `dir`, so the program folder is set on the first call and stays for
    // later inputs.
    static const bool set = (SetProgramFolder(dir.path()), true);
    (void)set;
    return dir.path() + QLatin1Char('/');
}

inline void FuzzWrite(const QString &name, const QByteArray &bytes)
{
    // Truncating drops what the previous input left, and the destructor closes the file before the
    // code under test opens it.
    QFile f(FuzzFolder() + name);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

inline QByteArray FuzzRead(const QString &name)
{
    QFile f(FuzzFolder() + name);
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
