/*
 * Turns the register's records into list lines and finds records again from a line or a code. The
 * two readers scan the store, pass each record to the caller's `keep` and return the lines in scan
 * order, unsorted. They catch a FileError and return a partial list, while the two searches let it
 * through to their caller.
 */
#include "core/register/materiallist.h"

#include "core/base/fileerror.h"
#include "core/storage/storage.h"

TListLines ReadListLineBuffer(const std::function<bool(const TSchedaMateriale &)> &keep, bool *failed,
                              const std::vector<TRecordPart> &parts, std::exception_ptr *cause)
{
    TListLines lines;
    if (failed)
        *failed = false;
    try {
        RegisterStore().scanReading(parts, [&](const TSchedaMateriale &record, int) {
            if (keep(record))
                lines.append(record);
            return true;
        });
    } catch (const FileError &) {
        // Filling stops where the file failed; what was read stays listed.
        if (failed)
            *failed = true;
        // Set only on failure: unlike `failed`, it is not reset at the start, so a caller should
        // pass it in empty.
        if (cause)
            *cause = std::current_exception();
    }
    return lines;
}

QStringList ReadListLines(const std::function<bool(const TSchedaMateriale &)> &keep, bool *failed)
{
    QStringList lines;
    if (failed)
        *failed = false;
    try {
        RegisterStore().scan([&](const TSchedaMateriale &record, int) {
            if (keep(record))
                lines.append(MakeListLine(record));
            return true;
        });
    } catch (const FileError &) {
        // Filling stops where the file failed; what was read stays listed.
        if (failed)
            *failed = true;
    }
    return lines;
}

// Lines are compared as whole text, so records that show the same line are all reported. `found`
// runs during the scan, before the total is known.
int FindRecordsByLine(const QString &line, const std::function<bool(const TSchedaMateriale &)> &keep,
                      const std::function<void(const TSchedaMateriale &, int)> &found)
{
    const QString wanted = TrimControls(line);
    int matches = 0;
    RegisterStore().scanReading(ListLineParts(), [&](const TSchedaMateriale &record, int index) {
        if (keep(record) && TrimControls(MakeListLine(record)) == wanted) {
            ++matches;
            // Scan indexes start at 0 and reported numbers at 1: index 0 is passed on as 1.
            found(record, index + 1);
        }
        return true;
    });
    return matches;
}

QString FoldedCode(const QString &code)
{
    return FoldAZ(TrimControls(code));
}

// `foldedCode` must come from FoldedCode: an unfolded "AB1" would never equal the record's "ab1".
// An empty code matches nothing, not even records without a code.
bool CodeMatches(const TSchedaMateriale &record, const QString &foldedCode)
{
    return !foldedCode.isEmpty() && FoldedCode(LoadFieldText(record.Codice)) == foldedCode;
}

QString ListLineCode(const QString &line)
{
    // The code column follows the five characters of "Cod. " and is 20 wide, so it takes positions
    // 5 to 24.
    return TrimControls(line.mid(5, 20));
}

QList<TChosenRecord> FindRecordsByCode(const QString &code)
{
    const QString folded = FoldedCode(code);
    QList<TChosenRecord> found;
    if (folded.isEmpty())
        return found;
    RegisterStore().scan([&](const TSchedaMateriale &record, int index) {
        if (CodeMatches(record, folded))
            found.append(TChosenRecord{record, index + 1});
        return true;
    });
    return found;
}
