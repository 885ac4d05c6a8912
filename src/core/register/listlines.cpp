#include "core/register/listlines.h"

#include "core/register/listbytes.h"
#include "core/register/listorder.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

using namespace ListBytes;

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

} // namespace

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
