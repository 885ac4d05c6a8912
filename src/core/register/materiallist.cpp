#include "core/register/materiallist.h"

#include "core/base/fileerror.h"
#include "core/storage/storage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string.h>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Whether the needle occurs in the bytes: glibc's memmem where there is one (Windows has none).
bool ContainsBytes(const void *bytes, std::size_t size, const void *needle, std::size_t needleSize)
{
#ifdef _WIN32
    return std::string_view(static_cast<const char *>(bytes), size)
               .find(std::string_view(static_cast<const char *>(needle), needleSize))
           != std::string_view::npos;
#else
    return memmem(bytes, size, needle, needleSize) != nullptr;
#endif
}

QString Column(const QString &text, int width)
{
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

const QString SmarritaNo = QStringLiteral("No");

// A field's text as stored: the bytes after the length byte, at most the capacity,
// without leading and trailing bytes up to 32. Decoding maps exactly these bytes to the
// characters up to 32, so this is the trimmed text, still in Windows-1252.
struct TBytes
{
    const std::uint8_t *data;
    int size;
};

TBytes TrimmedBytes(const std::uint8_t *field, int capacity)
{
    int length = field[0] < capacity ? int(field[0]) : capacity;
    const std::uint8_t *data = field + 1;
    while (length > 0 && data[0] <= 32) {
        ++data;
        --length;
    }
    while (length > 0 && data[length - 1] <= 32)
        --length;
    return {data, length};
}

template <int C>
TBytes TrimmedBytes(const ShortText<C> &field)
{
    return TrimmedBytes(field.bytes, C);
}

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

QChar *PutColumn(QChar *out, TBytes bytes, int width)
{
    QChar *end = PutBytes(out, bytes, width);
    std::fill(end, out + width, QChar(u' '));
    return out + width;
}

QChar *PutLatin1(QChar *out, QLatin1String text)
{
    for (char c : text)
        *out++ = QChar(uchar(c));
    return out;
}

inline char16_t FoldUnit(char16_t u)
{
    return (u >= u'A' && u <= u'Z') ? char16_t(u + (u'a' - u'A')) : u;
}

// FoldAZ(a) compared with FoldAZ(b) as QString orders them (UTF-16 code units, a
// shorter text first), from `from` on, where both are known to be equal before it.
int CompareFolded(const QString &a, const QString &b, qsizetype from)
{
    const char16_t *pa = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *pb = reinterpret_cast<const char16_t *>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = from; i < n; ++i) {
        const char16_t x = FoldUnit(pa[i]);
        const char16_t y = FoldUnit(pb[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The folded code units [from, from + 4) packed so that integer order is text order;
// past the end of the text the units are 0 (a tie is settled by the full comparison).
std::uint64_t PackedKey(const QString &text, qsizetype from)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    std::uint64_t key = 0;
    for (qsizetype i = from; i < from + 4; ++i)
        key = (key << 16) | (i < text.size() ? FoldUnit(p[i]) : 0u);
    return key;
}

constexpr qsizetype KeyUnits = 8;

// The ten fields of the search, in the order of TSearchFilters.
constexpr TRecordField SearchFieldPlaces[10] = {
    RegisterField("Codice"),    RegisterField("Tipo"),  RegisterField("Utilizzo"),     RegisterField("Stato"),
    RegisterField("Duplicati"), RegisterField("Luogo"), RegisterField("Responsabile"), RegisterField("Recapiti"),
    RegisterField("Persone"),   RegisterField("Note")};
// What the list filters and a list line read.
constexpr TRecordField ListLinePlaces[6] = {RegisterField("Codice"), RegisterField("Tipo"), RegisterField("Utilizzo"),
                                            RegisterField("Stato"),  RegisterField("Note"), RegisterField("Smarrita")};

TRecordPart PartOf(const TRecordField &place)
{
    return {place.offset, std::size_t(place.capacity) + 1};
}

} // namespace

const std::vector<TRecordPart> &ListLineParts()
{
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

QString FoldAZ(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return out;
}

bool ListLineLess(const QString &a, const QString &b)
{
    return CompareFolded(a, b, 0) < 0;
}

void SortListLines(QStringList &lines)
{
    const qsizetype count = lines.size();
    if (count < 2)
        return;
    // Per line: its eight folded units after the prefix that every line shares (the
    // lines' "Cod. ", which tells nothing) as two integers, and its place. Lines with
    // equal keys are compared in full, folding on the fly; equal texts keep their order.
    struct Key
    {
        std::uint64_t high, low;
        qsizetype index;
    };
    std::vector<Key> keys(static_cast<std::size_t>(count));
    // The shared prefix is found in the same pass that reads each line for its key, so
    // every line is read once: a line that shares less shortens it, and the keys made so
    // far are made again (a few times at most: the prefix only shrinks, from 64 units).
    const QString &first = lines.at(0);
    const char16_t *firstUnits = reinterpret_cast<const char16_t *>(first.constData());
    qsizetype from = std::min<qsizetype>(first.size(), 64);
    for (qsizetype i = 0; i < count;) {
        const QString &line = lines.at(i);
        const char16_t *units = reinterpret_cast<const char16_t *>(line.constData());
        const qsizetype n = std::min(from, line.size());
        qsizetype same = 0;
        while (same < n && FoldUnit(firstUnits[same]) == FoldUnit(units[same]))
            ++same;
        if (same < from) {
            from = same;
            i = 0;
            continue;
        }
        keys[std::size_t(i)] = {PackedKey(line, from), PackedKey(line, from + 4), i};
        ++i;
    }
    std::sort(keys.begin(), keys.end(), [&](const Key &x, const Key &y) {
        if (x.high != y.high)
            return x.high < y.high;
        if (x.low != y.low)
            return x.low < y.low;
        const QString &a = lines.at(x.index);
        const QString &b = lines.at(y.index);
        const int order = CompareFolded(a, b, std::min({from + KeyUnits, a.size(), b.size()}));
        return order != 0 ? order < 0 : x.index < y.index;
    });
    // The lines move to their places in the list itself, one cycle of the order at a
    // time, so no second list is made; a key whose index is its own place is done.
    for (qsizetype i = 0; i < count; ++i) {
        if (keys[std::size_t(i)].index == i)
            continue;
        QString held = std::move(lines[i]);
        qsizetype place = i;
        for (;;) {
            const qsizetype source = keys[std::size_t(place)].index;
            keys[std::size_t(place)].index = place;
            if (source == i) {
                lines[place] = std::move(held);
                break;
            }
            lines[place] = std::move(lines[source]);
            place = source;
        }
    }
}

bool ListKeeps(TListFilter filter, const QString &smarrita, const QString &stato)
{
    switch (filter) {
    case TListFilter::Available: return smarrita == SmarritaNo && stato == QLatin1String(StatoDisponibile);
    case TListFilter::Withdrawn: return smarrita == SmarritaNo && stato != QLatin1String(StatoDisponibile);
    case TListFilter::NotWithdrawable: return smarrita != SmarritaNo;
    }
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

// The find walk both lists share: a new text starts from the top, testing the first line itself;
// the same text again goes on after the selected line; the selection stays when nothing matches.
namespace {
template <typename Matches>
int FindNext(int count, int selected, bool newText, const Matches &matches)
{
    int start, current;
    bool found = false;
    if (newText) {
        start = current = 0;
        found = matches(0);
    } else {
        start = current = selected;
    }
    while (!found) {
        current = (current + 1) % count;
        found = matches(current);
        if (current == start)
            break;
    }
    return found ? current : selected;
}
} // namespace

int FindInList(const QStringList &lines, int selected, const QString &findText, QString &lastFindText)
{
    const int count = int(lines.size());
    if (count == 0)
        return -1;
    if (selected < 0 || selected >= count)
        selected = 0;
    const QString text = FoldAZ(findText);
    auto matches = [&](int i) { return !text.isEmpty() && FoldAZ(lines.at(i)).contains(text); };

    const int found = FindNext(count, selected, text != lastFindText, matches);
    lastFindText = text;
    return found;
}

TSearchFields SearchFields(const TSchedaMateriale &r)
{
    return {LoadFieldText(r.Codice),       LoadFieldText(r.Tipo),      LoadFieldText(r.Utilizzo),
            LoadFieldText(r.Stato),        LoadFieldText(r.Duplicati), LoadFieldText(r.Luogo),
            LoadFieldText(r.Responsabile), LoadFieldText(r.Recapiti),  LoadFieldText(r.Persone),
            LoadFieldText(r.Note)};
}

int CountFilledFilters(const TSearchFilters &filters)
{
    return int(
        std::count_if(filters.begin(), filters.end(), [](const QString &f) { return !TrimControls(f).isEmpty(); }));
}

bool SearchKeeps(const TSearchFilters &filters, int filledCount, const TSearchFields &fields)
{
    int matches = 0;
    for (size_t i = 0; i < filters.size(); ++i) {
        if (TrimControls(filters[i]).isEmpty())
            continue;
        // The filter is used as typed: a leading space must be matched too.
        if (FoldAZ(fields[i]).contains(FoldAZ(filters[i])))
            ++matches;
    }
    return matches >= filledCount;
}

TSearchMatcher::TSearchMatcher(const TSearchFilters &filters, int filledCount) : m_needed(filledCount)
{
    for (int i = 0; i < int(filters.size()); ++i) {
        if (TrimControls(filters[std::size_t(i)]).isEmpty())
            continue;
        Filter f{i, {}, true};
        // Folded once, as typed; a character outside the code page can occur in no field.
        const QString folded = FoldAZ(filters[std::size_t(i)]);
        f.folded.reserve(folded.size());
        for (QChar c : folded) {
            std::uint8_t byte = 0;
            if (!Windows1252Byte(c.unicode(), byte)) {
                f.representable = false;
                break;
            }
            f.folded.append(char(byte));
        }
        m_filters.push_back(std::move(f));
    }
}

bool TSearchMatcher::keeps(const TSchedaMateriale &record) const
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(&record);
    int matches = 0;
    int left = int(m_filters.size());
    for (const Filter &f : m_filters) {
        // The rest cannot reach the count any more.
        if (matches + left < m_needed)
            return false;
        --left;
        if (!f.representable)
            continue;
        const TRecordField &place = SearchFieldPlaces[f.field];
        const TBytes field = TrimmedBytes(bytes + place.offset, place.capacity);
        if (field.size < f.folded.size())
            continue;
        std::uint8_t folded[256];
        for (int i = 0; i < field.size; ++i) {
            const std::uint8_t b = field.data[i];
            folded[i] = (b >= 'A' && b <= 'Z') ? std::uint8_t(b + ('a' - 'A')) : b;
        }
        if (ContainsBytes(folded, std::size_t(field.size), f.folded.constData(), std::size_t(f.folded.size())))
            ++matches;
    }
    return matches >= m_needed;
}

namespace {

char *PutColumnBytes(char *out, TBytes bytes, int width)
{
    const int n = std::min(bytes.size, width);
    std::memcpy(out, bytes.data, std::size_t(n));
    std::memset(out + n, ' ', std::size_t(width - n));
    return out + width;
}

char *PutText(char *out, const char *text, std::size_t size)
{
    std::memcpy(out, text, size);
    return out + size;
}

std::array<std::uint8_t, 256> MakeByteRanks()
{
    // Each byte's folded character; the distinct characters in ascending order give the ranks.
    std::array<char16_t, 256> units{};
    for (int b = 0; b < 256; ++b)
        units[std::size_t(b)] = FoldUnit(Windows1252Char(std::uint8_t(b)));
    std::array<char16_t, 256> sorted = units;
    std::sort(sorted.begin(), sorted.end());
    const auto end = std::unique(sorted.begin(), sorted.end());
    std::array<std::uint8_t, 256> ranks{};
    for (int b = 0; b < 256; ++b)
        ranks[std::size_t(b)] = std::uint8_t(std::lower_bound(sorted.begin(), end, units[std::size_t(b)])
                                             - sorted.begin());
    return ranks;
}

// The ranks of bytes [from, from + 8) packed so that integer order is text order; 0 past the end
// (the rank of byte 0, so a tie is settled by the full comparison).
std::uint64_t PackedRanks(const std::array<std::uint8_t, 256> &rank, const std::uint8_t *p, qsizetype size,
                          qsizetype from)
{
    std::uint64_t key = 0;
    for (qsizetype i = from; i < from + 8; ++i)
        key = (key << 8) | (i < size ? rank[p[i]] : 0u);
    return key;
}

inline std::uint8_t FoldByte(std::uint8_t b)
{
    return (b >= 'A' && b <= 'Z') ? std::uint8_t(b + ('a' - 'A')) : b;
}

} // namespace

const std::array<std::uint8_t, 256> &ListByteRanks()
{
    static const std::array<std::uint8_t, 256> ranks = MakeByteRanks();
    return ranks;
}

void TListLines::append(const TSchedaMateriale &record)
{
    const TBytes note = TrimmedBytes(record.Note);
    const qsizetype start = m_text.size();
    const qsizetype length = 113 + note.size;
    m_text.resize(start + length);
    char *out = m_text.data() + start;
    out = PutText(out, "Cod. ", 5);
    out = PutColumnBytes(out, TrimmedBytes(record.Codice), 20);
    out = PutText(out, "  Tipo: ", 8);
    out = PutColumnBytes(out, TrimmedBytes(record.Tipo), 30);
    out = PutText(out, "  Uso: ", 7);
    out = PutColumnBytes(out, TrimmedBytes(record.Utilizzo), 35);
    out = PutText(out, "  Note: ", 8);
    std::memcpy(out, note.data, std::size_t(note.size));
    m_longest = std::max(m_longest, length);
    // The sort's key and the shared prefix, while the line is at hand. Every line begins with the
    // same "Cod. ", so the comparison starts after it.
    const std::array<std::uint8_t, 256> &rank = ListByteRanks();
    const auto *line = reinterpret_cast<const std::uint8_t *>(m_text.constData()) + start;
    const std::uint64_t key = PackedRanks(rank, line, length, KeyFrom);
    m_lines.push_back({(std::uint64_t(start) << 16) | std::uint64_t(length), key});
    for (int b = 0; b < 8; ++b) {
        const std::uint8_t r = std::uint8_t(key >> (8 * (7 - b)));
        m_seen[std::size_t(b)][r >> 6] |= std::uint64_t(1) << (r & 63);
    }
    if (m_lines.size() == 1) {
        m_shared = std::min<qsizetype>(length, 64);
    } else {
        const auto *first = reinterpret_cast<const std::uint8_t *>(m_text.constData()) + m_lines[0].start();
        const qsizetype n = std::min(m_shared, length);
        qsizetype same = std::min(KeyFrom, n);
        while (same < n && rank[first[same]] == rank[line[same]])
            ++same;
        m_shared = same;
    }
}

QByteArrayView TListLines::lineBytes(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const Line &l = m_lines[std::size_t(row)];
    return QByteArrayView(m_text.constData() + l.start(), l.length());
}

QString TListLines::line(int row) const
{
    const QByteArrayView bytes = lineBytes(row);
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes)
        *out++ = QChar(Windows1252Char(std::uint8_t(c)));
    return text;
}

void TListLines::sort()
{
    const std::size_t count = m_lines.size();
    if (count < 2)
        return;
    const std::array<std::uint8_t, 256> &rank = ListByteRanks();
    const auto *text = reinterpret_cast<const std::uint8_t *>(m_text.constData());
    // The folded prefix every line shares (the lines' "Cod. ") tells nothing: the keys start after it.
    const qsizetype from = m_shared;
    // Per line: the ranks of its first eight bytes after the shared prefix, which decide most of the
    // order; lines equal in them are compared in full, and equal texts keep their order. Made as the
    // lines were written (they stay right whatever the lines' order) where the shared prefix is no
    // longer than "Cod. ".
    // (Where the prefix is longer, they are made again from it: once for the ranks that occur, once
    // as they are packed.)
    auto keyOf = [&](std::size_t i) {
        return from == KeyFrom ? m_lines[i].key
                               : PackedRanks(rank, text + m_lines[i].start(), m_lines[i].length(), from);
    };
    std::array<std::array<std::uint64_t, 4>, 8> seenBits = m_seen;
    if (from != KeyFrom) {
        seenBits = {};
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t key = keyOf(i);
            for (int b = 0; b < 8; ++b) {
                const std::uint8_t r = std::uint8_t(key >> (8 * (7 - b)));
                seenBits[std::size_t(b)][r >> 6] |= std::uint64_t(1) << (r & 63);
            }
        }
    }
    // Which ranks occur at each of those bytes.
    std::array<std::array<bool, 256>, 8> seen{};
    for (int b = 0; b < 8; ++b)
        for (int r = 0; r < 256; ++r)
            seen[std::size_t(b)][std::size_t(r)] = (seenBits[std::size_t(b)][std::size_t(r >> 6)] >> (r & 63)) & 1;
    auto fullLess = [&](std::size_t x, std::size_t y) {
        const Line &a = m_lines[x];
        const Line &b = m_lines[y];
        const std::uint8_t *pa = text + a.start();
        const std::uint8_t *pb = text + b.start();
        const qsizetype n = std::min(a.length(), b.length());
        for (qsizetype i = std::min(from + 8, n); i < n; ++i)
            if (rank[pa[i]] != rank[pb[i]])
                return rank[pa[i]] < rank[pb[i]];
        if (a.length() != b.length())
            return a.length() < b.length();
        return x < y;
    };
    // A byte takes few distinct ranks (a code's letters, digits): numbered densely and read as the
    // digits of one mixed-radix number, the eight bytes often need under 32 bits. Then that number
    // and the line's place share one 64-bit key, and a stable radix sort moves 8 bytes a line over
    // those bits only.
    std::array<std::array<std::uint8_t, 256>, 8> digit{};
    std::array<std::uint64_t, 8> base{};
    long double product = 1;
    for (int b = 0; b < 8; ++b) {
        std::uint64_t n = 0;
        for (int r = 0; r < 256; ++r)
            if (seen[std::size_t(b)][std::size_t(r)])
                digit[std::size_t(b)][std::size_t(r)] = std::uint8_t(n++);
        base[std::size_t(b)] = n;
        product *= (long double)n;
    }
    int valueBits = 0;
    while (valueBits < 64 && (long double)(std::uint64_t(1) << valueBits) < product)
        ++valueBits;
    int indexBits = 0;
    while ((std::uint64_t(1) << indexBits) < count)
        ++indexBits;
    std::vector<std::size_t> order;
    order.reserve(count);
    if (valueBits + indexBits <= 64) {
        std::vector<std::uint64_t> keys(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t key = keyOf(i);
            std::uint64_t value = 0;
            for (int b = 0; b < 8; ++b)
                value = value * base[std::size_t(b)] + digit[std::size_t(b)][std::uint8_t(key >> (8 * (7 - b)))];
            keys[i] = (valueBits ? value << indexBits : 0) | i;
        }
        // Least significant digit first over the value's bits alone: stable, so equal values stay in
        // the order of their lines (their places, the low bits, ascending).
        const int passes = (valueBits + 10) / 11;
        const int digitBits = passes ? (valueBits + passes - 1) / passes : 0;
        std::vector<std::uint64_t> spare(count);
        std::vector<std::uint32_t> counts(std::size_t(1) << digitBits);
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = indexBits + pass * digitBits;
            const std::uint64_t mask = (std::uint64_t(1) << digitBits) - 1;
            std::fill(counts.begin(), counts.end(), 0u);
            for (std::uint64_t k : keys)
                ++counts[std::size_t((k >> shift) & mask)];
            if (counts[std::size_t((keys[0] >> shift) & mask)] == count)
                continue;
            std::uint32_t at = 0;
            for (std::uint32_t &n : counts) {
                const std::uint32_t here = n;
                n = at;
                at += here;
            }
            for (std::uint64_t k : keys)
                spare[counts[std::size_t((k >> shift) & mask)]++] = k;
            keys.swap(spare);
        }
        spare = std::vector<std::uint64_t>();
        const std::uint64_t indexMask = indexBits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << indexBits) - 1;
        for (std::size_t i = 0; i < count;) {
            const std::uint64_t value = indexBits >= 64 ? 0 : keys[i] >> indexBits;
            std::size_t j = i + 1;
            while (j < count && (indexBits >= 64 ? 0 : keys[j] >> indexBits) == value)
                ++j;
            const std::size_t groupStart = order.size();
            for (std::size_t k = i; k < j; ++k)
                order.push_back(std::size_t(keys[k] & indexMask));
            if (j - i > 1)
                std::sort(order.begin() + std::ptrdiff_t(groupStart), order.end(), fullLess);
            i = j;
        }
    } else {
        // Per line its eight ranks and its place, 16 bytes, by a stable radix sort, one pass per
        // byte that is not the same in every key.
        struct Key
        {
            std::uint64_t high;
            std::size_t index;
        };
        std::vector<Key> keys(count);
        for (std::size_t i = 0; i < count; ++i)
            keys[i] = {keyOf(i), i};
        constexpr int KeyBytes = 8;
        std::vector<std::array<std::uint32_t, 256>> counts(KeyBytes);
        for (const Key &k : keys)
            for (int b = 0; b < KeyBytes; ++b)
                ++counts[std::size_t(b)][std::uint8_t(k.high >> (8 * b))];
        std::vector<Key> spare(count);
        for (int b = 0; b < KeyBytes; ++b) {
            std::array<std::uint32_t, 256> &c = counts[std::size_t(b)];
            if (c[std::uint8_t(keys[0].high >> (8 * b))] == count)
                continue;
            std::uint32_t at = 0;
            for (std::uint32_t &n : c) {
                const std::uint32_t here = n;
                n = at;
                at += here;
            }
            for (const Key &k : keys)
                spare[c[std::uint8_t(k.high >> (8 * b))]++] = k;
            keys.swap(spare);
        }
        spare = std::vector<Key>();
        for (std::size_t i = 0; i < count;) {
            std::size_t j = i + 1;
            while (j < count && keys[j].high == keys[i].high)
                ++j;
            const std::size_t groupStart = order.size();
            for (std::size_t k = i; k < j; ++k)
                order.push_back(keys[k].index);
            if (j - i > 1)
                std::sort(order.begin() + std::ptrdiff_t(groupStart), order.end(), fullLess);
            i = j;
        }
    }
    std::vector<Line> sorted;
    sorted.reserve(count);
    for (std::size_t k : order)
        sorted.push_back(m_lines[k]);
    m_lines = std::move(sorted);
}

int TListLines::find(int selected, const QString &findText, QString &lastFindText) const
{
    const int count = this->count();
    if (count == 0)
        return -1;
    if (selected < 0 || selected >= count)
        selected = 0;
    const QString text = FoldAZ(findText);
    // The folded text in the code page; a character it cannot hold occurs in no line.
    QByteArray wanted;
    bool representable = true;
    for (QChar c : text) {
        std::uint8_t byte = 0;
        if (!Windows1252Byte(c.unicode(), byte)) {
            representable = false;
            break;
        }
        wanted.append(char(byte));
    }
    std::vector<std::uint8_t> folded;
    auto matches = [&](int i) {
        if (text.isEmpty() || !representable)
            return false;
        const QByteArrayView bytes = lineBytes(i);
        if (bytes.size() < wanted.size())
            return false;
        folded.resize(std::size_t(bytes.size()));
        for (qsizetype k = 0; k < bytes.size(); ++k)
            folded[std::size_t(k)] = FoldByte(std::uint8_t(bytes[k]));
        const std::string_view line(reinterpret_cast<const char *>(folded.data()), folded.size());
        return line.find(std::string_view(wanted.constData(), std::size_t(wanted.size()))) != std::string_view::npos;
    };

    const int found = FindNext(count, selected, text != lastFindText, matches);
    lastFindText = text;
    return found;
}

QStringList TListLines::toStringList() const
{
    QStringList lines;
    lines.reserve(count());
    for (int i = 0; i < count(); ++i)
        lines.append(line(i));
    return lines;
}

void TListLines::clear()
{
    m_text = QByteArray();
    m_lines = std::vector<Line>();
    m_longest = 0;
    m_seen = {};
    m_shared = 0;
}

qint64 TListLines::memoryBytes() const
{
    return qint64(m_text.capacity()) + qint64(m_lines.capacity() * sizeof(Line));
}

std::vector<TRecordPart> TSearchMatcher::partsWithListLine() const
{
    // Without filters every record makes a line: the line's fields. With filters most records are
    // judged on the filters' fields alone and few make a line: only those fields come ahead.
    std::vector<TRecordPart> parts;
    if (m_filters.empty())
        for (const TRecordPart &part : ListLineParts())
            if (part.offset != RegisterField("Stato").offset && part.offset != RegisterField("Smarrita").offset)
                parts.push_back(part);
    for (const Filter &f : m_filters) {
        const TRecordPart part = PartOf(SearchFieldPlaces[f.field]);
        if (std::none_of(parts.begin(), parts.end(), [&](const TRecordPart &p) { return p.offset == part.offset; }))
            parts.push_back(part);
    }
    return parts;
}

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

int FindRecordsByLine(const QString &line, const std::function<bool(const TSchedaMateriale &)> &keep,
                      const std::function<void(const TSchedaMateriale &, int)> &found)
{
    const QString wanted = TrimControls(line);
    int matches = 0;
    RegisterStore().scanReading(ListLineParts(), [&](const TSchedaMateriale &record, int index) {
        if (keep(record) && TrimControls(MakeListLine(record)) == wanted) {
            ++matches;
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

bool CodeMatches(const TSchedaMateriale &record, const QString &foldedCode)
{
    return !foldedCode.isEmpty() && FoldedCode(LoadFieldText(record.Codice)) == foldedCode;
}

QString ListLineCode(const QString &line)
{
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
