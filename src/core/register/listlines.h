// The lines of a list in one buffer of bytes, for the long lists.
#pragma once

#include "core/records/materialrecord.h"
#include "core/register/growingbuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// The lines of a list in one buffer of Windows-1252 bytes, one byte per character of the line
// (the code page is one to one), added in order; the lists' order on keys taken from those bytes.
// What each line shows is MakeListLine of its record. Only a line's four fields are kept (trimmed
// and cut to their columns, one after another): the rest of the line, its captions and the spaces
// that fill its columns, is the same for every line and is written out when the line is read.
class TListLines
{
public:
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    // The line of the record, from its bytes.
    void append(const TSchedaMateriale &record);
    QString line(int row) const;
    // The line's bytes, valid until the next call on this buffer.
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
    qint64 textBytes() const { return m_characters * qint64(sizeof(QChar)); }
    // Bytes a line may take (113 and a whole note).
    static constexpr qsizetype MaxLineBytes = 113 + 250;

private:
    // A line's fields in the text: where they start, the lengths of code (at most 20), type (30),
    // use (35) and note (250), and, made while it is written, the ranks of its bytes from KeyFrom
    // on, eight packed in one integer, for the sort.
    struct Line
    {
        std::uint64_t place;
        std::uint64_t key;
        qsizetype start() const { return qsizetype(place >> 24); }
        int codeLength() const { return int((place >> 19) & 31); }
        int typeLength() const { return int((place >> 14) & 31); }
        int useLength() const { return int((place >> 8) & 63); }
        int noteLength() const { return int(place & 255); }
        qsizetype length() const { return 113 + noteLength(); }
    };
    // Writes the whole line (MaxLineBytes and 32 bytes of room at `out`); returns its length.
    qsizetype writeLine(const Line &line, char *out) const;
    TGrowingBuffer<char> m_text;
    TGrowingBuffer<Line> m_lines;
    qsizetype m_longest = 0;
    qint64 m_characters = 0;
    // How many leading bytes every line shares with the first (up to 64), whose first 64 bytes are
    // kept.
    static constexpr qsizetype KeyFrom = 5;
    qsizetype m_shared = 0;
    std::array<char, 64> m_firstHead{};
    // Whether the lines are in order, and whether each line's key is still its packed ranks
    // (a sort puts its own keys in their place).
    bool m_sorted = false;
    bool m_keysKept = true;
    mutable QByteArray m_scratch;
};
