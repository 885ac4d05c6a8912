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

// The whole 16-byte steps a field is read in stay inside the record.
static_assert(offsetof(TSchedaMateriale, Codice) + 1 + 20 + 32 <= sizeof(TSchedaMateriale));
static_assert(offsetof(TSchedaMateriale, Utilizzo) + 1 + 50 + 48 <= sizeof(TSchedaMateriale));
static_assert(offsetof(TSchedaMateriale, Note) + 1 + 250 + 16 <= sizeof(TSchedaMateriale));

} // namespace

void TListLines::append(const TSchedaMateriale &record)
{
    const TBytes note = TrimmedBytes(record.Note);
    const qsizetype start = qsizetype(m_text.size());
    const qsizetype length = 113 + note.size;
    // Room for the longest line and the last step's overshoot.
    char *const begin = m_text.room(std::size_t(MaxLineBytes + 32));
    char *out = begin;
    out = PutText(out, "Cod. ");
    out = PutColumn(out, TrimmedBytes(record.Codice), 20);
    out = PutText(out, "  Tipo: ");
    out = PutColumn(out, TrimmedBytes(record.Tipo), 30);
    out = PutText(out, "  Uso: ");
    out = PutColumn(out, TrimmedBytes(record.Utilizzo), 35);
    out = PutText(out, "  Note: ");
    PutBytes(out, note);
    m_text.commit(std::size_t(length));
    m_longest = std::max(m_longest, length);
    // The sort's key and the shared prefix, while the line is at hand. Every line begins with the
    // same "Cod. ", so the comparison starts after it.
    const std::array<std::uint8_t, 256> &rank = ListByteRanks();
    const auto *line = reinterpret_cast<const std::uint8_t *>(begin);
    std::uint64_t key = 0;
    for (qsizetype i = KeyFrom; i < KeyFrom + 8; ++i) {
        const std::uint8_t r = rank[line[i]];
        key = (key << 8) | r;
        m_seen[std::size_t(i - KeyFrom)][r >> 6] |= std::uint64_t(1) << (r & 63);
    }
    m_lines.push_back({(std::uint64_t(start) << 16) | std::uint64_t(length), key});
    if (m_lines.size() == 1) {
        m_shared = std::min<qsizetype>(length, 64);
    } else if (m_shared > KeyFrom) {
        const auto *first = reinterpret_cast<const std::uint8_t *>(m_text.data()) + m_lines[0].start();
        const qsizetype n = std::min(m_shared, length);
        qsizetype same = KeyFrom;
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
    return QByteArrayView(m_text.data() + l.start(), l.length());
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
    m_text.clear();
    m_lines.clear();
    m_longest = 0;
    m_seen = {};
    m_shared = 0;
}

qint64 TListLines::memoryBytes() const
{
    return qint64(m_text.capacity()) + qint64(m_lines.capacity() * sizeof(Line));
}
