// The material lists and the search: list line, order, filters, find in list,
// search matching. Plain logic over texts and records, no widgets.
#pragma once

#include "register/registerfile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// "Cod. " + code in 20 + "  Tipo: " + type in 30 + "  Uso: " + use in 35 + "  Note: " + whole note.
QString MakeListLine(const QString &codice, const QString &tipo, const QString &utilizzo, const QString &note);
QString MakeListLine(const TSchedaMateriale &record);

// Lower-cases the letters A to Z only; accented capitals stay as they are.
QString FoldAZ(const QString &text);

// The lists' order: ascending text, ignoring the case of A to Z. Sorts once.
void SortListLines(QStringList &lines);
bool ListLineLess(const QString &a, const QString &b);

// Which records a list keeps, on the trimmed Smarrita and Stato texts.
enum class TListFilter {
    Available,    // Smarrita "No" and Stato "Disponibile"
    Withdrawn,    // Smarrita "No" and Stato not "Disponibile"
    NotWithdrawable // Smarrita not "No"
};
bool ListKeeps(TListFilter filter, const QString &smarrita, const QString &stato);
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

// One pass over the register file: the lines of the records `keep` accepts, in
// file order. Opens (creating when missing) and closes the file; a read fault
// ends the pass silently with the lines read so far (`failed` tells it).
QStringList ReadListLines(const std::function<bool(const TSchedaMateriale &)> &keep, bool *failed = nullptr);

// Scans the register for the kept records whose line equals `line` (both trimmed)
// and hands each to `found` with its 1-based position, in file order, so the last
// one is what stays. A file fault is thrown (FileError) after earlier hand-overs.
int FindRecordsByLine(const QString &line, const std::function<bool(const TSchedaMateriale &)> &keep,
                      const std::function<void(const TSchedaMateriale &, int)> &found);
