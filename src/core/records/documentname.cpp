/*
 * Judges document names and makes raw ones readable in messages. CheckDocumentName is the strict
 * test for a name to be kept; IsPlainDocumentName is looser, ignoring length, code page and
 * control characters.
 */
#include "core/records/documentname.h"

#include "core/text/fieldtext.h"

bool IsForbiddenNameChar(char16_t c)
{
    return c == u'/' || c == u'\\' || c == u':' || c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

TNameProblem CheckDocumentName(const QString &name)
{
    const QByteArray bytes = ToWindows1252(name);
    // A character the code page cannot hold does not survive the round trip, so the comparison
    // exposes it.
    if (FromWindows1252(bytes) != name)
        return TNameProblem::BadCharacters;
    // Leading or trailing blanks would be trimmed away on saving: the stored name would no
    // longer match the document.
    if (name.isEmpty() || TrimControls(name) != name || name == QLatin1String(".") || name == QLatin1String(".."))
        return TNameProblem::BadCharacters;
    for (const QChar c : name)
        if (IsForbiddenNameChar(c.unicode()))
            return TNameProblem::BadCharacters;
    // Measured on the encoded bytes, as the field is; exactly DocumentNameCapacity bytes still
    // fit. A name both too long and malformed reports BadCharacters, tested first.
    if (bytes.size() > DocumentNameCapacity)
        return TNameProblem::TooLong;
    return TNameProblem::None;
}

bool IsPlainDocumentName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // A drive prefix ("C:name") or a stream/device form ("name:stream") on Windows.
    if (name.contains(QLatin1Char(':')))
        return false;
    return true;
}

QString ShownDocumentName(const QByteArray &bytes)
{
    QString shown;
    for (const char b : bytes) {
        const char16_t c = Windows1252Char(std::uint8_t(b));
        // Tested after decoding, but the escape prints the original byte: 0x0A becomes \x0a.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            shown += QStringLiteral("\\x%1").arg(uint(std::uint8_t(b)), 2, 16, QLatin1Char('0'));
        else
            shown += QChar(c);
    }
    return shown;
}
