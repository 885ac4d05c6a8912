// The material lists and the search: list line, order, filters, find in list,
// search matching. Plain logic over texts and records, no widgets.
#pragma once

#include "core/base/fileerror.h"
#include "core/records/materialrecord.h"
#include "core/storage/storage.h"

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
    // The parts it reads, and those of the list line.
    std::vector<TRecordPart> partsWithListLine() const;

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
// ends the pass silently with the lines read so far (`failed` tells it).
QStringList ReadListLines(const std::function<bool(const TSchedaMateriale &)> &keep, bool *failed = nullptr);

// The lines of a list in one buffer of Windows-1252 bytes, one byte per character of the line
// (the code page is one to one), written in the order they are added; the lists' order on keys
// taken from those bytes. What each line shows is MakeListLine of its record.
class TListLines
{
public:
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    // The line of the record, from its bytes.
    void append(const TSchedaMateriale &record);
    QString line(int row) const;
    QByteArrayView lineBytes(int row) const;
    // Characters of the longest line.
    qsizetype longestLine() const { return m_longest; }
    // The lists' order (as SortListLines): ascending text ignoring the case of A to Z, each byte
    // taken as its character's code, equal texts in the order they were added.
    void sort();
    // FindInList over these lines.
    int find(int selected, const QString &findText, QString &lastFindText) const;
    QStringList toStringList() const;
    void clear();
    // Bytes held (the benchmark's memory) and the UTF-16 text of the lines as shown.
    qint64 memoryBytes() const;
    qint64 textBytes() const { return qint64(m_text.size()) * qint64(sizeof(QChar)); }

private:
    // A line's place in the text (its start, and its length in the low 16 bits: a line has at most
    // 113 + 250 bytes) and, made while it is written and in the cache, the ranks of its bytes from
    // KeyFrom on, eight packed in one integer, for the sort.
    struct Line
    {
        std::uint64_t place;
        std::uint64_t key;
        qsizetype start() const { return qsizetype(place >> 16); }
        qsizetype length() const { return qsizetype(place & 0xFFFF); }
    };
    QByteArray m_text;
    std::vector<Line> m_lines;
    qsizetype m_longest = 0;
    // Which ranks occur at each of the key's bytes, and how many leading bytes every line shares
    // with the first (up to 64).
    static constexpr qsizetype KeyFrom = 5;
    std::array<std::array<std::uint64_t, 4>, 8> m_seen{};
    qsizetype m_shared = 0;
};

// The order of the lists for each byte of the code page: bytes of equal rank are equal letters
// once A to Z are folded, and a lower rank is a lower character code (0x80, the euro sign,
// ranks above every Latin-1 letter).
const std::array<std::uint8_t, 256> &ListByteRanks();

// The parts of a record that the list filters and a list line read.
const std::vector<TRecordPart> &ListLineParts();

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
