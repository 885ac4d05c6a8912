#include "core/storage/movedarchive.h"

#include "core/base/services.h"
#include "core/storage/archivemove.h"
#include "core/storage/historyfile.h"
#include "core/storage/passwordstore.h"
#include "core/storage/archivechoice.h"
#include "core/storage/registerfile.h"

#include <QFileInfo>

namespace {

bool Present(const QString &name)
{
    const QFileInfo info(ProgramFolder() + name);
    return info.exists() || info.isSymLink();
}

} // namespace

bool ArchiveMovedToServer()
{
    if (Present(QString::fromLatin1(ArchiveSettingsFileName)))
        return true;
    const QString suffix = QString::fromLatin1(ImportedSuffix);
    for (const char *name : {RegisterFileName, HistoryFileName, PasswordStoreFileName, "Documenti_Allegati"})
        if (Present(QString::fromLatin1(name) + suffix))
            return true;
    return false;
}

bool OpenRecordFileCreating(QFile &file, QIODevice::OpenMode mode)
{
    // An existing file first: the import renames the file in one step, so once it is gone here
    // its ".importato" copy is already there to be seen.
    if (file.open(mode | QIODevice::ExistingOnly))
        return true;
    // There now: made by another workstation since the first try (both start on a missing file),
    // or there all along and refused; one more try tells them apart.
    if (QFileInfo(file.fileName()).exists())
        return file.open(mode | QIODevice::ExistingOnly);
    if (ArchiveMovedToServer())
        throw ArchiveMovedError("the archive has moved to the database server: " + file.fileName().toStdString()
                                + " is not created");
    return file.open(mode);
}
