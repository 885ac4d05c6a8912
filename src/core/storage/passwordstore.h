// The password store unins000.dll: section Accesso, key Valore, the enciphered password.
#pragma once

#include "core/base/fileerror.h"
#include "core/access/cipher.h"

#include <QString>

inline const char *const PasswordStoreFileName = "unins000.dll";

// The stored password in clear, trimmed; empty when file, section or key is missing.
// Raises CipherError when the stored value is not hexadecimal, FileError when the store
// exists but cannot be read.
QString ReadStoredPassword();
// Stores StoredPasswordValue(password), keeping the rest of the file; raises FileError on failure
// and CipherError for a password the store cannot hold.
void WriteStoredPassword(const QString &password);
// Same, on an explicit path (used by the build-time generator).
void WriteStoredPasswordTo(const QString &path, const QString &password);
// Overwrites an existing file with content where no new file may be created beside it:
// written and checked before it is cut to the new length; on failure the old bytes stay.
void RewriteFileInPlace(const QString &path, const QByteArray &content);
