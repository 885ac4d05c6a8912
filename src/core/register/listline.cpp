/*
 * Turns records into fixed-column list lines, decides which records a list keeps and searches
 * finished lines. Line building and filtering each come in two forms, one on decoded strings and
 * one on the record's stored bytes, and the two must give the same answer for the same record. A
 * change to a caption, width or condition therefore belongs in both. The search leaves its walk to
 * FindNext and only supplies the test for a match.
 */
#include "core/register/listline.h"

#include "core/register/listbytes.h"
#include "core/register/listorder.h"

#include <algorithm>
#include <cstring>

using namespace ListBytes;

namespace {

// Gives exactly `width` characters: with width 5, "abc" gains two spaces and "abcdefg" becomes
// "abcde".
QString Column(const QString &text, int width)
{
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

const QString SmarritaNo = QStringLiteral("No");

bool BytesEqual(TBytes bytes, const char *text)
{
    const std::size_t n = std::strlen(text);
    return std::size_t(bytes.size) == n && std::memcmp(bytes.data, text, n) == 0;
}

// Writes the decoded bytes; returns the position after them.
QChar *PutBytes(QChar *out, TBytes bytes, int width)
{
    const int n = std::min(bytes.size, width);
    for (int i = 0; i < n; ++i)
        *out++ = QChar(Windows1252Char(bytes.data[i]));
    return out;
}

// The caller needs room for the full width, whatever the field's length, as the rest is filled
// with spaces.
QChar *PutColumn(QChar *out, TBytes bytes, int width)
{
    QChar *end = PutBytes(out, bytes, width);
    std::fill(end, out + width, QChar(u' '));
    return out + width;
}

QChar *PutLatin1(QChar *out, QLatin1String text)
{
    // Going through uchar keeps characters above 127 from turning negative where char is signed.
    for (char c : text)
        *out++ = QChar(uchar(c));
    return out;
}

// What the list filters and a list line read.
constexpr TRecordField ListLinePlaces[6] = {RegisterField("Codice"), RegisterField("Tipo"), RegisterField("Utilizzo"),
                                            RegisterField("Stato"),  RegisterField("Note"), RegisterField("Smarrita")};

} // namespace

const std::vector<TRecordPart> &ListLineParts()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const std::vector<TRecordPart> parts = [] {
        std::vector<TRecordPart> out;
        for (const TRecordField &place : ListLinePlaces)
            out.push_back(PartOf(place));
        return out;
    }();
    return parts;
}

QString MakeListLine(const QString &codice, const QString &tipo, const QString &utilizzo, const QString &note)
{
    QString line;
    // 113 is everything before the note: captions of 5, 8, 7 and 8 characters and columns of 20,
    // 30 and 35.
    line.reserve(113 + note.size());
    line += QLatin1String("Cod. ");
    line += Column(codice, 20);
    line += QLatin1String("  Tipo: ");
    line += Column(tipo, 30);
    line += QLatin1String("  Uso: ");
    line += Column(utilizzo, 35);
    line += QLatin1String("  Note: ");
    line += note;
    return line;
}

QString MakeListLine(const TSchedaMateriale &record)
{
    const TBytes note = TrimmedBytes(record.Note);
    // The string starts uninitialised, so the steps below must fill exactly this length; a changed
    // caption or width has to change 113 as well.
    QString line(113 + note.size, Qt::Uninitialized);
    QChar *out = line.data();
    out = PutLatin1(out, QLatin1String("Cod. "));
    out = PutColumn(out, TrimmedBytes(record.Codice), 20);
    out = PutLatin1(out, QLatin1String("  Tipo: "));
    out = PutColumn(out, TrimmedBytes(record.Tipo), 30);
    out = PutLatin1(out, QLatin1String("  Uso: "));
    out = PutColumn(out, TrimmedBytes(record.Utilizzo), 35);
    out = PutLatin1(out, QLatin1String("  Note: "));
    PutBytes(out, note, note.size);
    return line;
}

bool ListKeeps(TListFilter filter, const QString &smarrita, const QString &stato)
{
    switch (filter) {
    case TListFilter::Available: return smarrita == SmarritaNo && stato == QLatin1String(StatoDisponibile);
    case TListFilter::Withdrawn: return smarrita == SmarritaNo && stato != QLatin1String(StatoDisponibile);
    case TListFilter::NotWithdrawable: return smarrita != SmarritaNo;
    }
    // Reached only by a value outside the enumeration, which keeps nothing.
    return false;
}

bool ListKeeps(TListFilter filter, const TSchedaMateriale &record)
{
    // Decoding is one to one, so equal bytes are equal texts.
    const bool no = BytesEqual(TrimmedBytes(record.Smarrita), "No");
    switch (filter) {
    case TListFilter::Available: return no && BytesEqual(TrimmedBytes(record.Stato), StatoDisponibile);
    case TListFilter::Withdrawn: return no && !BytesEqual(TrimmedBytes(record.Stato), StatoDisponibile);
    case TListFilter::NotWithdrawable: return !no;
    }
    return false;
}

int FindInList(const QStringList &lines, int selected, const QString &findText, QString &lastFindText)
{
    const int count = int(lines.size());
    if (count == 0)
        return -1;
    // A missing or outdated selection counts as the first line. Repeating the same text then goes
    // on from the second line and tests the first one last.
    if (selected < 0 || selected >= count)
        selected = 0;
    const QString text = FoldAZ(findText);
    // An empty text is ruled out first, because contains() finds it in every line and the
    // selection would move.
    auto matches = [&](int i) { return !text.isEmpty() && FoldAZ(lines.at(i)).contains(text); };

    const int found = FindNext(count, selected, text != lastFindText, matches);
    // Stored even when nothing matched, so the next call with the same text counts as a repeat.
    lastFindText = text;
    return found;
}
