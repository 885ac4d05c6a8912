/*
 * Reads and writes single values in INI text held in memory, touching no file itself. Both entry
 * points split the bytes into lines, walk them while tracking whether the current section matches,
 * and compare names without regard to case. Writing changes only the lines it must, then joins
 * them all back, so the rest keeps its bytes. Text is decoded only to compare names or return a
 * value.
 */
#include "core/storage/inifile.h"

#include "core/text/fieldtext.h"

#include <vector>

namespace {

// One line of the file as it stands: its bytes and its own line end ("", "\n" or "\r\n").
struct Line
{
    QByteArray text;
    QByteArray end;
};

std::vector<Line> SplitLines(const QByteArray &content)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    // Empty content gives no lines, and a final line end adds no empty line after it.
    while (start < content.size()) {
        const qsizetype nl = content.indexOf('\n', start);
        if (nl < 0) {
            lines.push_back({content.mid(start), QByteArray()});
            break;
        }
        qsizetype stop = nl;
        // A "\r" belongs to the line end only right before "\n". With "a\r\nb", nl is 2 and stop
        // 1: text "a", end "\r\n", and the next line starts at 3.
        if (stop > start && content.at(stop - 1) == '\r')
            --stop;
        lines.push_back({content.mid(start, stop - start), content.mid(stop, nl + 1 - stop)});
        start = nl + 1;
    }
    return lines;
}

// Section name when the line is a header "[name]", otherwise a null text.
QString SectionName(const QByteArray &line)
{
    const QString t = TrimControls(FromWindows1252(line));
    if (!t.startsWith('['))
        return QString();
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return QString();
    const QString name = TrimControls(t.mid(1, close - 1));
    // "[]" is a header with an empty name; null would say that the line is no header.
    return name.isNull() ? QStringLiteral("") : name;
}

QByteArray Join(const std::vector<Line> &lines)
{
    QByteArray out;
    for (const Line &line : lines)
        out += line.text + line.end;
    return out;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when the line is "key = value" for the key; value receives the trimmed value.
bool KeyLine(const QByteArray &line, const QString &key, QString *value = nullptr)
{
    // Split at the first '=', so "a=b=c" is key "a" with value "b=c".
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    const QString name = TrimControls(FromWindows1252(line.left(eq)));
    if (name.isEmpty() || !SameName(name, key))
        return false;
    if (value)
        *value = TrimControls(FromWindows1252(line.mid(eq + 1)));
    return true;
}

// A single "\r\n" anywhere decides for added lines; content with no line end at all gets "\r\n"
// too.
QByteArray LineEnd(const QByteArray &content)
{
    if (content.contains("\r\n"))
        return "\r\n";
    if (content.contains('\n'))
        return "\n";
    return "\r\n";
}

} // namespace

QString IniReadValue(const QByteArray &content, const QString &section, const QString &key, const QString &defaultValue)
{
    bool inSection = false;
    for (const Line &line : SplitLines(content)) {
        const QString name = SectionName(line.text);
        if (!name.isNull()) {
            inSection = SameName(name, section);
            continue;
        }
        QString value;
        // The first match wins, even with an empty value: the default is for a missing key only.
        if (inSection && KeyLine(line.text, key, &value))
            return value;
    }
    return defaultValue;
}

QByteArray IniWriteValue(const QByteArray &content, const QString &section, const QString &key, const QString &value)
{
    std::vector<Line> lines = SplitLines(content);
    const QByteArray eol = LineEnd(content);
    const QByteArray encodedValue = ToWindows1252(TrimControls(value));

    // Replace the value of an existing key, keeping the line's own spelling and line end.
    bool inSection = false;
    for (Line &line : lines) {
        const QString name = SectionName(line.text);
        if (!name.isNull()) {
            inSection = SameName(name, section);
        } else if (inSection && KeyLine(line.text, key)) {
            // Spaces after '=' go with the old value: "Key = old" becomes "Key =new".
            line.text = line.text.left(line.text.indexOf('=') + 1) + encodedValue;
            return Join(lines);
        }
    }

    // A new key goes after the last non-blank line of the first matching section.
    qsizetype insertAfter = -1;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const QString name = SectionName(lines[std::size_t(i)].text);
        if (insertAfter < 0) {
            if (!name.isNull() && SameName(name, section))
                insertAfter = i;
        } else if (!name.isNull()) {
            // Stopping at the next header keeps blank lines between sections below the new key:
            // for "[A]", "x=1", "", "[B]" insertAfter is 1, and the key goes in at index 2.
            break;
        } else if (!TrimControls(FromWindows1252(lines[std::size_t(i)].text)).isEmpty()) {
            insertAfter = i;
        }
    }

    const QByteArray newKey = ToWindows1252(key) + '=' + encodedValue;
    if (insertAfter >= 0) {
        Line &before = lines[std::size_t(insertAfter)];
        // An unterminated last line would otherwise run into the new key. Done before the insert,
        // which invalidates the reference.
        if (before.end.isEmpty())
            before.end = eol;
        lines.insert(lines.begin() + insertAfter + 1, Line{newKey, eol});
    } else {
        if (!lines.empty() && lines.back().end.isEmpty())
            lines.back().end = eol;
        lines.push_back({'[' + ToWindows1252(section) + ']', eol});
        lines.push_back({newKey, eol});
    }

    return Join(lines);
}
