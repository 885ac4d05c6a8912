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
    // Bytes a line may take (113 and a whole note).
    static constexpr qsizetype MaxLineBytes = 113 + 250;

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
    TGrowingBuffer<char> m_text;
    TGrowingBuffer<Line> m_lines;
    qsizetype m_longest = 0;
    // Which ranks occur at each of the key's bytes, and how many leading bytes every line shares
    // with the first (up to 64).
    static constexpr qsizetype KeyFrom = 5;
    std::array<std::array<std::uint64_t, 4>, 8> m_seen{};
    qsizetype m_shared = 0;
};
