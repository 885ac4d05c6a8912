/*
 * Converts text to hexadecimal and back by combining each character's low byte with the high byte
 * of a 16-bit key that changes after each character. Both directions start from the same key and
 * advance it with the cipher byte, so they stay in step; a changed byte also disturbs what is
 * decoded after it.
 */
#include "core/access/cipher.h"

#include <cstdint>

namespace {

// Build settings: a store written with one set of constants is read only with the same set.
constexpr std::uint16_t StartKey = VELMORA_CIPHER_START_KEY;
constexpr std::uint16_t Multiplier = VELMORA_CIPHER_MULTIPLIER;
constexpr std::uint16_t Addend = VELMORA_CIPHER_ADDEND;

// Unsigned 32-bit arithmetic wraps as it must; only the low 16 bits are kept.
std::uint16_t NextKey(std::uint16_t key, std::uint8_t cipherByte)
{
    return std::uint16_t((std::uint32_t(cipherByte) + key) * std::uint32_t(Multiplier) + Addend);
}

// Accepts both cases, although encryption writes upper case only; -1 marks any other character.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString EncryptText(const QString &text)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 2);
    std::uint16_t key = StartKey;
    for (const QChar ch : text) {
        const auto c = std::uint8_t(std::uint8_t(ch.unicode() & 0xFF) ^ std::uint8_t(key >> 8));
        // High digit first: byte 79 becomes "4F", and decryption rebuilds it as 4 * 16 + 15.
        out += QLatin1Char(digits[c >> 4]);
        out += QLatin1Char(digits[c & 0x0F]);
        key = NextKey(key, c);
    }
    return out;
}

QString DecryptText(const QString &hex)
{
    const qsizetype n = hex.size() / 2; // an odd last digit is ignored
    QString out;
    out.reserve(n);
    std::uint16_t key = StartKey;
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = HexDigit(hex.at(2 * i));
        const int lo = HexDigit(hex.at(2 * i + 1));
        if (hi < 0 || lo < 0)
            throw CipherError("'" + hex.mid(2 * i, 2).toStdString() + "' is not a hexadecimal number");
        const auto c = std::uint8_t(hi * 16 + lo);
        out += QChar(char16_t(c ^ std::uint8_t(key >> 8)));
        // Advances with the cipher byte, not the decoded character, exactly as encryption does;
        // otherwise the keys would part after the first character.
        key = NextKey(key, c);
    }
    return out;
}

QString UpperCaseAZ(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Accented letters fall outside the range and stay as they are.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}
