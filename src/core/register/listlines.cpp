#include "core/register/listlines.h"

#include "core/register/listbytes.h"
#include "core/register/listorder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string_view>
#include <vector>

using namespace ListBytes;

namespace {

// The line's parts are written in order, each in whole 16-byte steps: a step past a part's end is
// overwritten by the next part, or lies in the buffer's room past the line. Reading a field in
// whole steps reads on into the record's following fields, never past the record.
#ifdef __SSE2__
inline __m128i Load16(const void *p)
{
    return _mm_loadu_si128(static_cast<const __m128i *>(p));
}

inline void Store16(void *p, __m128i v)
{
    _mm_storeu_si128(static_cast<__m128i *>(p), v);
}
#endif

// The field's first min(size, width) bytes, then spaces up to `width` (at most 48).
inline char *PutColumn(char *out, TBytes bytes, int width)
{
    const int n = std::min(bytes.size, width);
#ifdef __SSE2__
    const __m128i spaces = _mm_set1_epi8(' ');
    const __m128i count = _mm_set1_epi8(char(n));
    __m128i place = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int at = 0; at < width; at += 16) {
        const __m128i inside = _mm_cmplt_epi8(place, count);
        Store16(out + at, _mm_or_si128(_mm_and_si128(inside, Load16(bytes.data + at)), _mm_andnot_si128(inside, spaces)));
        place = _mm_add_epi8(place, _mm_set1_epi8(16));
    }
#else
    std::memcpy(out, bytes.data, std::size_t(n));
    std::memset(out + n, ' ', std::size_t(width - n));
#endif
    return out + width;
}

inline void PutBytes(char *out, TBytes bytes)
{
#ifdef __SSE2__
    for (int at = 0; at < bytes.size; at += 16)
        Store16(out + at, Load16(bytes.data + at));
#else
    std::memcpy(out, bytes.data, std::size_t(bytes.size));
#endif
}

template <std::size_t N>
inline char *PutText(char *out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + (N - 1);
}

// Copies `n` (at most 48) bytes in whole 16-byte steps.
inline void CopyShort(char *out, const void *from, int n)
{
#ifdef __SSE2__
    const auto *in = static_cast<const char *>(from);
    for (int at = 0; at < n; at += 16)
        Store16(out + at, Load16(in + at));
#else
    std::memcpy(out, from, std::size_t(n));
#endif
}

// The whole 16-byte steps a field is read in stay inside the record.
static_assert(offsetof(TSchedaMateriale, Codice) + 1 + 20 + 32 <= sizeof(TSchedaMateriale));
static_assert(offsetof(TSchedaMateriale, Utilizzo) + 1 + 50 + 48 <= sizeof(TSchedaMateriale));
static_assert(offsetof(TSchedaMateriale, Note) + 1 + 250 + 16 <= sizeof(TSchedaMateriale));

// Room past the text's end: a line's fields and the last step's overshoot when written, and the
// whole steps a line's last field is read in.
constexpr std::size_t TextRoom = 20 + 30 + 35 + 250 + 64;

// The line's fields as kept: each trimmed and cut to its column.
struct TLineFields
{
    TBytes code, type, use, note;
};

inline TLineFields LineFields(const TSchedaMateriale &record)
{
    TLineFields f{TrimmedBytes(record.Codice), TrimmedBytes(record.Tipo), TrimmedBytes(record.Utilizzo),
                  TrimmedBytes(record.Note)};
    f.code.size = std::min(f.code.size, 20);
    f.type.size = std::min(f.type.size, 30);
    f.use.size = std::min(f.use.size, 35);
    return f;
}

// The line's first 113 bytes (captions and columns) from its fields; returns where the note goes.
inline char *PutHead(char *out, const TLineFields &f)
{
    out = PutText(out, "Cod. ");
    out = PutColumn(out, f.code, 20);
    out = PutText(out, "  Tipo: ");
    out = PutColumn(out, f.type, 30);
    out = PutText(out, "  Uso: ");
    out = PutColumn(out, f.use, 35);
    return PutText(out, "  Note: ");
}

} // namespace

void TListLines::append(const TSchedaMateriale &record)
{
    const TLineFields f = LineFields(record);
    const qsizetype start = qsizetype(m_text.size());
    const qsizetype length = 113 + f.note.size;
    char *const begin = m_text.room(TextRoom);
    char *out = begin;
    CopyShort(out, f.code.data, f.code.size);
    out += f.code.size;
    CopyShort(out, f.type.data, f.type.size);
    out += f.type.size;
    CopyShort(out, f.use.data, f.use.size);
    out += f.use.size;
    PutBytes(out, f.note);
    out += f.note.size;
    m_text.commit(std::size_t(out - begin));
    m_longest = std::max(m_longest, length);
    m_characters += length;
    m_sorted = false;
    // The sort's key, while the fields are at hand: the ranks of the line's bytes from KeyFrom on
    // (every line begins with the same "Cod. "), the code and the spaces after it.
    const std::array<std::uint8_t, 256> &rank = ListByteRanks();
    std::uint64_t key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | rank[i < f.code.size ? f.code.data[i] : std::uint8_t(' ')];
    m_lines.push_back({(std::uint64_t(start) << 24) | (std::uint64_t(f.code.size) << 19)
                           | (std::uint64_t(f.type.size) << 14) | (std::uint64_t(f.use.size) << 8)
                           | std::uint64_t(f.note.size),
                       key});
    // The prefix every line shares; past "Cod. " only where the codes begin alike.
    if (m_lines.size() == 1 || m_shared > KeyFrom) {
        char head[113 + 32];
        PutHead(head, f);
        if (m_lines.size() == 1) {
            std::memcpy(m_firstHead.data(), head, m_firstHead.size());
            m_shared = qsizetype(m_firstHead.size());
        } else {
            qsizetype same = KeyFrom;
            while (same < m_shared
                   && rank[std::uint8_t(m_firstHead[std::size_t(same)])] == rank[std::uint8_t(head[same])])
                ++same;
            m_shared = same;
        }
    }
}

qsizetype TListLines::writeLine(const Line &line, char *out) const
{
    const char *at = m_text.data() + line.start();
    TLineFields f;
    f.code = {reinterpret_cast<const std::uint8_t *>(at), line.codeLength()};
    at += f.code.size;
    f.type = {reinterpret_cast<const std::uint8_t *>(at), line.typeLength()};
    at += f.type.size;
    f.use = {reinterpret_cast<const std::uint8_t *>(at), line.useLength()};
    at += f.use.size;
    f.note = {reinterpret_cast<const std::uint8_t *>(at), line.noteLength()};
    PutBytes(PutHead(out, f), f.note);
    return line.length();
}

QByteArrayView TListLines::lineBytes(int row) const
{
    if (row < 0 || row >= count())
        return {};
    if (m_scratch.size() < MaxLineBytes + 32)
        m_scratch.resize(MaxLineBytes + 32);
    return QByteArrayView(m_scratch.constData(), writeLine(m_lines[std::size_t(row)], m_scratch.data()));
}

QString TListLines::line(int row) const
{
    const QByteArrayView bytes = lineBytes(row);
    static const std::array<char16_t, 256> characters = [] {
        std::array<char16_t, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[std::size_t(b)] = Windows1252Char(std::uint8_t(b));
        return table;
    }();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes)
        *out++ = QChar(characters[std::uint8_t(c)]);
    return text;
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
    char line[MaxLineBytes + 32];
    auto matches = [&](int i) {
        if (text.isEmpty() || !representable)
            return false;
        const qsizetype length = writeLine(m_lines[std::size_t(i)], line);
        if (length < wanted.size())
            return false;
        for (qsizetype k = 0; k < length; ++k)
            line[k] = char(FoldByte(std::uint8_t(line[k])));
        return std::string_view(line, std::size_t(length))
                   .find(std::string_view(wanted.constData(), std::size_t(wanted.size())))
               != std::string_view::npos;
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
    m_text.clear();
    m_lines.clear();
    m_longest = 0;
    m_characters = 0;
    m_shared = 0;
    m_firstHead = {};
    m_sorted = false;
    m_keysKept = true;
    m_scratch = QByteArray();
}

qint64 TListLines::memoryBytes() const
{
    return qint64(m_text.capacity()) + qint64(m_lines.capacity() * sizeof(Line));
}
