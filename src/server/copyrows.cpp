/*
 * Turns the server's binary COPY stream into compact records, however the stream is cut into
 * pieces. feed drives a state machine: the header once, then for each row a column count and, per
 * field, a length and the bytes, until a count of -1 closes the rows. A row lying whole in the
 * piece goes through wholeRow; otherwise the state, m_gathered and m_out carry the unfinished part
 * to the next call. Both ways write into room from reserve, and a record counts only after keep.
 * The caller finishes with end, which detects a stream cut short.
 */
#include "server/copyrows.h"

#include "core/base/fileerror.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr char Signature[] = "PGCOPY\n\377\r\n"; // and its closing zero byte: 11 bytes
constexpr std::size_t SignatureSize = 11;
// 11 + 4 + 4 = 19 bytes, the most that take is asked for and exactly the size of m_gathered, so
// the two must change together.
constexpr std::size_t HeaderSize = SignatureSize + 4 + 4; // flags, length of the extension

[[noreturn]] void Malformed(const char *why)
{
    throw FileError(TFileFault::Read, std::string("the server's binary COPY data is malformed: ") + why);
}

std::uint32_t Uint32At(const char *at)
{
    // Read as unsigned bytes, since a signed char of 0xFF would spread ones over the higher bits.
    // Bytes 00 00 01 2C give 300.
    const auto *b = reinterpret_cast<const std::uint8_t *>(at);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

std::int32_t Int32At(const char *at)
{
    return std::int32_t(Uint32At(at));
}

std::int16_t Int16At(const char *at)
{
    const auto *b = reinterpret_cast<const std::uint8_t *>(at);
    return std::int16_t(std::uint16_t(b[0] << 8 | b[1]));
}

} // namespace

// Only a pointer to the columns is kept, so the caller's vector must outlive this object.
TCompactRows::TCompactRows(const std::vector<TColumn> &columns) : m_columns(&columns)
{
    // One length byte per field plus the capacities: two fields of 20 and 30 need 2 + 50 = 52
    // bytes.
    m_longest = columns.size();
    for (const TColumn &c : columns) {
        if (c.capacity > 255)
            throw std::logic_error("a field longer than a scan keeps");
        m_longest += std::size_t(c.capacity);
    }
    // reserve relies on this: a fresh block always has room for one record.
    if (m_longest > BlockSize)
        throw std::logic_error("a record longer than a scan's block");
}

// Without a keep in between, a second call gives the same room again, so an abandoned record is
// simply overwritten.
char *TCompactRows::reserve()
{
    if (m_blocks.empty() || BlockSize - m_blocks.back().used < m_longest)
        m_blocks.push_back({std::make_unique_for_overwrite<char[]>(BlockSize), 0});
    return m_blocks.back().bytes.get() + m_blocks.back().used;
}

void TCompactRows::keep(const char *end)
{
    TBlock &block = m_blocks.back();
    block.used = std::size_t(end - block.bytes.get());
    ++m_count;
}

const char *TBinaryCopyReader::take(const char *&at, const char *end, std::size_t n)
{
    // Bytes gathered earlier rule this way out even when the piece is long enough, because the
    // value began in a former piece.
    if (m_gatheredSize == 0 && std::size_t(end - at) >= n) {
        const char *whole = at;
        at += n;
        return whole;
    }
    const std::size_t part = std::min(n - m_gatheredSize, std::size_t(end - at));
    std::memcpy(m_gathered + m_gatheredSize, at, part);
    m_gatheredSize += part;
    at += part;
    // The piece is used up here, so feed can return and ask again in the same state. A length
    // split 3 and 1 gives null at first, then all four bytes from m_gathered.
    if (m_gatheredSize < n)
        return nullptr;
    m_gatheredSize = 0;
    return m_gathered;
}

// A row wholly within the piece, as the server sends each, read in one go; false, with nothing
// taken, when it is not (the rest of the reader takes it then, and says what is wrong with it).
bool TBinaryCopyReader::wholeRow(const char *&at, const char *end)
{
    const std::vector<TColumn> &columns = m_rows.columns();
    // The trailer's -1 fails this test too and is left to the Tuple state.
    if (end - at < 2 || Int16At(at) != std::int16_t(columns.size()))
        return false;
    const char *in = at + 2;
    char *out = m_rows.reserve();
    for (const TColumn &c : columns) {
        if (end - in < 4)
            return false;
        std::int32_t n = Int32At(in);
        in += 4;
        if (n == -1)
            n = 0; // NULL
        if (n < 0 || end - in < n)
            return false;
        const int keep = std::min(int(n), c.capacity);
        *out++ = char(keep);
        std::memcpy(out, in, std::size_t(keep));
        out += keep;
        in += n;
    }
    m_rows.keep(out);
    // Only now does the caller's position move; each earlier return leaves it, and the number of
    // records, as they were.
    at = in;
    return true;
}

void TBinaryCopyReader::endOfField()
{
    if (++m_field < m_rows.columns().size()) {
        m_state = TState::Length;
        return;
    }
    m_rows.keep(m_out);
    m_state = TState::Tuple;
}

void TBinaryCopyReader::feed(const char *data, std::size_t size)
{
    const char *at = data;
    const char *const end = data + size;
    while (at < end) {
        switch (m_state) {
        case TState::Header: {
            const char *header = take(at, end, HeaderSize);
            if (!header)
                return;
            if (std::memcmp(header, Signature, SignatureSize) != 0)
                Malformed("no COPY signature");
            // Bits 16 to 31 change the format (16: each row begins with its OID); none was asked for.
            if (Uint32At(header + SignatureSize) & 0xFFFF0000u)
                Malformed("unknown format flags");
            const std::int32_t extension = Int32At(header + SignatureSize + 4);
            if (extension < 0)
                Malformed("negative length of the header extension");
            m_skip = std::uint32_t(extension);
            m_state = m_skip ? TState::Extension : TState::Tuple;
            break;
        }
        case TState::Extension: {
            const std::uint32_t n = std::uint32_t(std::min<std::size_t>(m_skip, std::size_t(end - at)));
            at += n;
            m_skip -= n;
            if (m_skip == 0)
                m_state = TState::Tuple;
            break;
        }
        case TState::Tuple: {
            // Once half a count has been gathered, the piece no longer starts at a row, so
            // wholeRow must not be tried.
            if (m_gatheredSize == 0 && wholeRow(at, end))
                break;
            const char *count = take(at, end, 2);
            if (!count)
                return;
            const std::int16_t fields = Int16At(count);
            if (fields == -1) {
                m_state = TState::Done;
                break;
            }
            if (fields <= 0 || std::size_t(fields) != m_rows.columns().size())
                Malformed("a row of another number of columns");
            m_out = m_rows.reserve();
            m_field = 0;
            m_state = TState::Length;
            break;
        }
        case TState::Length: {
            const char *length = take(at, end, 4);
            if (!length)
                return;
            std::int32_t n = Int32At(length);
            if (n < -1)
                Malformed("a negative length of a value");
            if (n == -1)
                n = 0; // NULL: an empty field, as a read of one record takes it
            m_keep = std::min(std::uint32_t(n), std::uint32_t(m_rows.columns()[m_field].capacity));
            // For 30 bytes sent to a field of 20, m_keep is 20 and m_skip 10; the length byte says
            // 20, so it matches what is stored.
            m_skip = std::uint32_t(n) - m_keep;
            *m_out++ = char(m_keep);
            // An empty field ends at once, since the Bytes state would wait for a byte that is not
            // its own.
            if (n == 0)
                endOfField();
            else
                m_state = TState::Bytes;
            break;
        }
        case TState::Bytes: {
            const std::size_t available = std::size_t(end - at);
            const std::uint32_t copied = std::uint32_t(std::min<std::size_t>(m_keep, available));
            std::memcpy(m_out, at, copied);
            m_out += copied;
            at += copied;
            m_keep -= copied;
            // Skipping follows copying: if the piece ran out before m_keep was served, nothing is
            // left here to skip.
            const std::uint32_t skipped = std::uint32_t(std::min<std::size_t>(m_skip, std::size_t(end - at)));
            at += skipped;
            m_skip -= skipped;
            if (m_keep == 0 && m_skip == 0)
                endOfField();
            break;
        }
        case TState::Done: Malformed("bytes after the end of the rows");
        }
    }
}

void TBinaryCopyReader::end() const
{
    // A stream without a single byte fails here as well, being still in the Header state.
    if (m_state != TState::Done)
        Malformed("the rows end before their trailer");
}
