// A program folder whose archive has moved to a database server: its record files are no longer
// the archive, so the record-file engine never makes new ones there. A workstation started before
// the move would otherwise go on writing into fresh, empty files that nobody else sees.
#pragma once

#include "core/base/fileerror.h"

#include <QFile>
#include <QString>

// Whether the program folder holds Archivio.ini, or a file or folder that the import renamed with
// the suffix ".importato".
bool ArchiveMovedToServer();

// A record file that would have had to be created in such a folder: nothing was written.
class ArchiveMovedError : public FileError
{
public:
    explicit ArchiveMovedError(const std::string &what) : FileError(TFileFault::Open, what) {}
};

// Opens `file` with `mode`, which creates it when missing, unless the folder's archive has moved
// to a server: then ArchiveMovedError, and no file is made. False when the open fails otherwise.
bool OpenRecordFileCreating(QFile &file, QIODevice::OpenMode mode);
