// Short text fields of the record files: a length byte, then Windows-1252 characters.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// A field of capacity C occupies C + 1 bytes: length, then up to C characters.
template <int C>
struct ShortText
{
    static constexpr int Capacity = C;
    std::uint8_t bytes[C + 1];
};

// Windows-1252 both ways by an exact table; a character the code page cannot
// hold becomes "?" (one per code point, also outside the BMP).
QByteArray ToWindows1252(const QString &text);
// The same conversion, appended to `out` (no string made on the way).
void AppendWindows1252(QByteArray &out, QStringView text);
QString FromWindows1252(const QByteArray &bytes);
// The character of each byte, as FromWindows1252 gives it; the table is a bijection.
char16_t Windows1252Char(std::uint8_t byte);
// The byte of a character that the code page holds; false (and no byte) for any other.
bool Windows1252Byte(char16_t c, std::uint8_t &byte);
// True when every character of the text has a byte of its own in the code page, so it is
// stored unchanged.
bool IsWindows1252Text(QStringView text);

// Removes every character with a code up to 32 from both ends.
QString TrimControls(const QString &text);

// A loaded field's trimmed bytes, without decoding (the text is one character per byte).
QByteArrayView LoadFieldBytesView(const std::uint8_t *field, int capacity);
template <int C>
QByteArrayView LoadFieldView(const ShortText<C> &field)
{
    return LoadFieldBytesView(field.bytes, C);
}
// Appends Windows-1252 bytes as text.
void AppendFromWindows1252(QString &out, QByteArrayView bytes);
// Writes Windows-1252 bytes as text at `out` (room for bytes.size() characters); returns the end.
QChar *DecodeWindows1252(QChar *out, QByteArrayView bytes);

// Core of the field rules, over raw storage of capacity + 1 bytes.
void StoreFieldBytes(std::uint8_t *field, int capacity, const QString &text);
QString LoadFieldBytes(const std::uint8_t *field, int capacity);

// Store: trim, convert, cut to capacity; unused bytes become zero.
template <int C>
void StoreFieldText(ShortText<C> &field, const QString &text)
{
    StoreFieldBytes(field.bytes, C, text);
}

// Load: at most capacity characters (whatever the length byte says), converted and trimmed.
template <int C>
QString LoadFieldText(const ShortText<C> &field)
{
    return LoadFieldBytes(field.bytes, C);
}
