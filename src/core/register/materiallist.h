// The material lists and the search: list line, order, filters, find in list,
// search matching. Plain logic over texts and records, no widgets.
#pragma once

#include "core/base/fileerror.h"
#include "core/records/materialrecord.h"

#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <vector>

// "Cod. " + code in 20 + "  Tipo: " + type in 30 + "  Uso: " + use in 35 + "  Note: " + whole note.
QString MakeListLine(const QString &codice, const QString &tipo, const QString &utilizzo, const QString &note);
// Built straight from the record's bytes: one allocation, only the four fields decoded.
QString MakeListLine(const TSchedaMateriale &record);

// Lower-cases the letters A to Z only; accented capitals stay as they are.
QString FoldAZ(const QString &text);

// The lists' order: ascending text, ignoring the case of A to Z (FoldAZ(a) < FoldAZ(b));
// equal texts keep their order. Sorts once, on keys made once per line, without folded copies.
void SortListLines(QStringList &lines);
bool ListLineLess(const QString &a, const QString &b);

// Which records a list keeps, on the trimmed Smarrita and Stato texts.
enum class TListFilter {
    Available,      // Smarrita "No" and Stato "Disponibile"
    Withdrawn,      // Smarrita "No" and Stato not "Disponibile"
    NotWithdrawable // Smarrita not "No"
};
bool ListKeeps(TListFilter filter, const QString &smarrita, const QString &stato);
// On the record's bytes, without decoding.
bool ListKeeps(TListFilter filter, const TSchedaMateriale &record);

// Find in list. `selected` is the selected line or -1; `lastFindText` is the
// folded text of the previous find and is updated. Returns the line to select
// afterwards (-1 only for an empty list, which the caller reports).
int FindInList(const QStringList &lines, int selected, const QString &findText, QString &lastFindText);

// The search's ten filters, in the order Codice, Tipo, Utilizzo, Stato, Duplicati,
// Luogo, Responsabile, Recapiti, Persone, Note; texts as typed.
using TSearchFilters = std::array<QString, 10>;
using TSearchFields = std::array<QString, 10>;

TSearchFields SearchFields(const TSchedaMateriale &record);
// A filter counts when its trimmed text is not empty.
int CountFilledFilters(const TSearchFilters &filters);
// Adds one for every filled filter whose folded, untrimmed text occurs in the
// folded field; the record is kept when that reaches `filledCount`.
bool SearchKeeps(const TSearchFilters &filters, int filledCount, const TSearchFields &fields);

// The same decision as SearchKeeps(filters, filledCount, SearchFields(record)), taken on
// the record's bytes: each filter is folded and encoded once, a field is looked at only
// when a filled filter needs it.
class TSearchMatcher
{
public:
    TSearchMatcher(const TSearchFilters &filters, int filledCount);
    bool keeps(const TSchedaMateriale &record) const;

private:
    struct Filter
    {
        int field;          // 0..9 in the order of TSearchFilters
        QByteArray folded;  // Windows-1252 bytes of the folded filter
        bool representable; // false: a character no field can hold, so it never matches
    };
    std::vector<Filter> m_filters;
    int m_needed;
};

// One pass over the register file: the lines of the records `keep` accepts, in
// file order. Opens (creating when missing) and closes the file; a read fault
// ends the pass silently with the lines read so far (`failed` tells it, `cause` keeps the
// FileError for the message).
QStringList ReadListLines(const std::function<bool(const TSchedaMateriale &)> &keep, bool *failed = nullptr,
                          std::exception_ptr *cause = nullptr);

// Scans the register for the kept records whose line equals `line` (both trimmed)
// and hands each to `found` with its 1-based position, in file order, so the last
// one is what stays. A file fault is thrown (FileError) after earlier hand-overs.
int FindRecordsByLine(const QString &line, const std::function<bool(const TSchedaMateriale &)> &keep,
                      const std::function<void(const TSchedaMateriale &, int)> &found);
