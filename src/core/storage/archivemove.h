// Moving a site's archive from the program folder's files onto its database server, and back:
// the register, the history, the stored access password and the attached documents.
// The program folder is ProgramFolder(); the other engine takes or hands over the whole archive
// through its bulk path (TStorageEngine::bulk()).
#pragma once

#include "core/storage/archivetransfer.h"
#include "core/storage/storage.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

// What a move did, for the administrator who ran it.
struct TMoveReport
{
    TArchiveCounts counts;
    // What could not be read, or will not come back exactly as it was, one line each.
    QStringList notes;
    // Files and folders done with (import: renamed; export: written), one line each.
    QStringList done;
    // Those that could not be (import: left under their names), with the reason.
    QStringList notDone;
};

// A move refused before anything was changed; the text says why, in Italian.
class MoveRefused : public std::runtime_error
{
public:
    explicit MoveRefused(const QString &why, bool replaceable = false)
        : std::runtime_error(why.toStdString()), m_why(why), m_replaceable(replaceable)
    {
    }
    const QString &why() const { return m_why; }
    // Whether asking to replace what is there would let the move go ahead.
    bool replaceable() const { return m_replaceable; }

private:
    QString m_why;
    bool m_replaceable;
};

// The suffix an imported file or folder takes, so that a workstation still working on the files
// cannot go on writing a copy that is no longer the archive.
inline const char *const ImportedSuffix = ".importato";

// Copies Schedario_Materiali.pro, Storico_Operazioni.pro, the password of unins000.dll and the
// documents of Documenti_Allegati into the server in one transaction, then renames each of them
// with ImportedSuffix. ArchiveNotEmpty when the server holds an archive and `replace` is false;
// MoveRefused, FileError or ServerError when nothing was imported. A rename that fails afterwards
// is reported in notDone: the archive is on the server and the file is still whole.
TMoveReport ImportArchive(TStorageEngine &target, bool replace);

// Writes the server's archive back into the program folder: the two record files, the password
// into unins000.dll (its other lines kept) and the documents into Documenti_Allegati. MoveRefused
// when a record file exists (or a document of the same name holds other bytes) and `replace` is
// false. Every file is written beside itself and renamed into place only once all are written: a
// failure leaves every file as it was.
TMoveReport ExportArchive(TStorageEngine &source, bool replace);
