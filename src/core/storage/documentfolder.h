// Attached documents in the record files' engine: the folder that holds their copies and the
// copy into the folder. The names a record can keep are in core/records/documentname.h.
#pragma once

#include <QString>
#include <QTemporaryFile>
#include <memory>

// The program folder's "Documenti_Allegati/" (with a trailing separator).
QString AttachmentFolder();
// Folder + name; the name is not checked here.
QString AttachmentPath(const QString &name);

// Makes sure the folder exists (with any missing parents). False when it cannot, or when
// the folder is a link.
bool EnsureAttachmentFolder();

// True when the folder entry at `path` is a symbolic link (dangling or not).
bool IsLinkInFolder(const QString &path);
// True when the folder holds an entry of that name: a file, or a link, even a dangling one.
bool NameTakenInFolder(const QString &path);

// True when `source` is the very file at `target` (same canonical path).
bool IsSameFile(const QString &source, const QString &target);

// Renames `from` to `to` in one step, replacing what is there; a link at `to` is replaced
// itself, never what it points to. On Windows a target that another process holds open is
// waited for a few seconds before the rename is given up.
bool ReplaceByRename(const QString &from, const QString &to);

// Closes a written temporary file and renames it over `target` the same way; the temporary
// file is removed when that fails.
bool ReplaceTemporary(std::unique_ptr<QTemporaryFile> file, const QString &target);

// Copies `source` to `target`, replacing it. The target is written beside itself
// and renamed into place, so it is either the whole new document or left as it was;
// a link at `target` is replaced itself, never written through.
bool CopyDocument(const QString &source, const QString &target);
