// The rules for the names of attached documents: what the attachment dialog accepts, what the
// archive tool writes into Documenti_Allegati and what the server's table of documents takes,
// and which stored names may be opened.
#pragma once

#include "core/records/materialrecord.h"

#include <QByteArray>
#include <QString>

// Capacity of the File01..File03 fields of the material record, in Windows-1252 bytes.
inline constexpr int DocumentNameCapacity = RegisterField("File01").capacity;
static_assert(RegisterField("File02").capacity == DocumentNameCapacity
              && RegisterField("File03").capacity == DocumentNameCapacity);

// Why a name cannot be kept, if it cannot.
enum class TNameProblem { None, TooLong, BadCharacters };

// Characters never allowed anywhere in a name: the path separators / and \, the drive or stream
// mark :, and every control character (those of the code page's undefined bytes too).
bool IsForbiddenNameChar(char16_t c);

// A name is kept only as a plain file name directly inside the folder: not empty, not "." or
// "..", no forbidden character, nothing that trimming would take away, every character in
// Windows-1252, at most DocumentNameCapacity bytes.
TNameProblem CheckDocumentName(const QString &name);

// A stored name may be opened only when it names a file directly inside the folder: no folder
// part, no "." or "..", no drive or root prefix.
bool IsPlainDocumentName(const QString &name);

// A name read as bytes (from the server) shown in a message: every control byte as \xNN.
QString ShownDocumentName(const QByteArray &bytes);
