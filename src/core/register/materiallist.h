// The material lists and the search: list line, order, filters, find in list, search matching,
// each in a header of its own, which this one brings together with the readers over the register.
// Plain logic over texts and records, no widgets.
#pragma once

#include "core/base/fileerror.h"
#include "core/records/materialrecord.h"
#include "core/register/listline.h"
#include "core/register/listlines.h"
#include "core/register/listorder.h"
#include "core/register/searchmatch.h"
#include "core/storage/storage.h"

#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <vector>

// One pass over the register file: the lines of the records `keep` accepts, in
// file order. Opens (creating when missing) and closes the file; a read fault
// ends the pass silently with the lines read so far (`failed` tells it).
QStringList ReadListLines(const std::function<bool(const TSchedaMateriale &)> &keep, bool *failed = nullptr);

// ReadListLines into one buffer, in file order (not sorted); `parts` are what `keep` and the
// line read of each record (for the engine to fetch ahead).
// `cause` keeps the FileError that ended the pass, for the message.
TListLines ReadListLineBuffer(const std::function<bool(const TSchedaMateriale &)> &keep, bool *failed = nullptr,
                              const std::vector<TRecordPart> &parts = ListLineParts(),
                              std::exception_ptr *cause = nullptr);

// Scans the register for the kept records whose line equals `line` (both trimmed)
// and hands each to `found` with its 1-based position, in file order, so the last
// one is what stays. A file fault is thrown (FileError) after earlier hand-overs.
int FindRecordsByLine(const QString &line, const std::function<bool(const TSchedaMateriale &)> &keep,
                      const std::function<void(const TSchedaMateriale &, int)> &found);

// Scan to select: a code names the cards whose Codice, trimmed, equals it trimmed, with the
// letters A to Z folded as the searches fold them.
QString FoldedCode(const QString &code);
bool CodeMatches(const TSchedaMateriale &record, const QString &foldedCode);
// The code a list line shows ("Cod. " and 20 characters), trimmed.
QString ListLineCode(const QString &line);
// Every card the code names, in file order with its 1-based position. A file fault is thrown (FileError).
QList<TChosenRecord> FindRecordsByCode(const QString &code);
