#include "core/text/fieldtext.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Code points of the bytes 0x80-0x9F in Windows-1252. The five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the C1
// control of the same value, as the Windows conversion does, so no byte is lost.
constexpr char16_t HighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

char ToByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return char(cp);
    for (int i = 0; i < 32; ++i) {
        if (HighTable[i] == cp)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

char16_t Windows1252Char(std::uint8_t b)
{
    return (b >= 0x80 && b < 0xA0) ? HighTable[b - 0x80] : char16_t(b);
}

bool Windows1252Byte(char16_t c, std::uint8_t &byte)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = std::uint8_t(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (HighTable[i] == c) {
            byte = std::uint8_t(0x80 + i);
            return true;
        }
    }
    return false;
}

bool IsWindows1252Text(QStringView text)
{
    std::uint8_t byte = 0;
    for (const QChar c : text) {
        // A surrogate is never in the table: a character outside the BMP is refused too.
        if (!Windows1252Byte(c.unicode(), byte))
            return false;
    }
    return true;
}

void AppendWindows1252(QByteArray &out, QStringView text)
{
    // One byte per character at most: grow once, write in place, cut to what was written.
    const qsizetype n = text.size();
    const qsizetype start = out.size();
    out.resize(start + n);
    char *d = out.begin() + start;
    char *p = d;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            // A character outside the BMP: one "?" for the whole pair.
            *p++ = '?';
            ++i;
        } else if (c.isSurrogate()) {
            *p++ = '?';
        } else {
            *p++ = ToByte(c.unicode());
        }
    }
    out.truncate(start + (p - d));
}

QByteArray ToWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    AppendWindows1252(out, text);
    return out;
}

QString FromWindows1252(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.begin();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(HighTable[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArrayView LoadFieldBytesView(const std::uint8_t *field, int capacity)
{
    // One byte per character both ways, and the bytes up to 32 are the characters up to 32:
    // trimming the bytes trims the text.
    const int length = field[0] < capacity ? int(field[0]) : capacity;
    const std::uint8_t *begin = field + 1;
    const std::uint8_t *end = begin + length;
    while (begin < end && *begin <= 32)
        ++begin;
    while (end > begin && end[-1] <= 32)
        --end;
    return QByteArrayView(reinterpret_cast<const char *>(begin), end - begin);
}

void AppendFromWindows1252(QString &out, QByteArrayView bytes)
{
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    DecodeWindows1252(out.begin() + start, bytes);
}

QChar *DecodeWindows1252(QChar *out, QByteArrayView bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time while none is in 0x80-0x9F: elsewhere the code page is Latin-1,
    // whose bytes are their own characters.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top3 = _mm_set1_epi8(char(0xE0));
    const __m128i c1 = _mm_set1_epi8(char(0x80));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top3), c1)) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    // Then eight (most fields are short).
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in + i));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top3), c1)) & 0xFF) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(v, zero));
    }
#endif
    for (; i < n; ++i) {
        const unsigned char b = in[i];
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(HighTable[b - 0x80]) : QChar(b);
    }
    return out + n;
}

QString TrimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

void StoreFieldBytes(std::uint8_t *field, int capacity, const QString &text)
{
    QByteArray bytes = ToWindows1252(TrimControls(text));
    if (bytes.size() > capacity)
        bytes.truncate(capacity);
    std::memset(field, 0, std::size_t(capacity) + 1);
    field[0] = std::uint8_t(bytes.size());
    std::memcpy(field + 1, bytes.constData(), std::size_t(bytes.size()));
}

QString LoadFieldBytes(const std::uint8_t *field, int capacity)
{
    // A length byte above the capacity cannot come from this program; read what fits.
    const int length = field[0] < capacity ? int(field[0]) : capacity;
    return TrimControls(FromWindows1252(QByteArray(reinterpret_cast<const char *>(field + 1), length)));
}
