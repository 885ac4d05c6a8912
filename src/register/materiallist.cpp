/*
 * Turns register records into fixed-column text lines, and filters, sorts and searches them.
 * ReadListLines walks the register file, asks a caller-supplied predicate about each record and
 * formats the kept ones with MakeListLine. SortListLines and FindInList then work on those plain
 * strings, which carry no record position. To get from a line back to its record,
 * FindRecordsByLine reads the file again and rebuilds each kept record's line for comparison, so
 * both passes depend on the same formatting. Comparisons of list order and search text go through
 * FoldAZ, which ignores case for A to Z only.
 */
#include "register/materiallist.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString Column(const QString &text, int width)
{
    // Longer text is cut, so the next label starts at the same offset; this also keeps the padding
    // count below positive.
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

const QString SmarritaNo = QStringLiteral("No");

} // namespace

QString MakeListLine(const QString &codice, const QString &tipo, const QString &utilizzo, const QString &note)
{
    QString line;
    // 113 is the fixed part: labels of 5, 8, 7 and 8 characters plus columns of 20, 30 and 35. It
    // must follow any change to those widths.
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
    return MakeListLine(LoadFieldText(record.Codice), LoadFieldText(record.Tipo), LoadFieldText(record.Utilizzo),
                        LoadFieldText(record.Note));
}

QString FoldAZ(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Only A to Z move, by 32 ('Q' 81 becomes 'q' 113); accented letters stay as they are and
        // so still differ by case.
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return out;
}

bool ListLineLess(const QString &a, const QString &b)
{
    return FoldAZ(a) < FoldAZ(b);
}

void SortListLines(QStringList &lines)
{
    // Fold every line once, then sort the keys; equal keys keep their file order.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        keys.emplace_back(FoldAZ(lines.at(i)), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const auto &key : keys)
        sorted.append(lines.at(key.second));
    // The keys hold indexes into the old list, so it is replaced only once every line has been
    // copied out.
    lines = std::move(sorted);
}

bool ListKeeps(TListFilter filter, const QString &smarrita, const QString &stato)
{
    switch (filter) {
    case TListFilter::Available:
        return smarrita == SmarritaNo && stato == QLatin1String(StatoDisponibile);
    case TListFilter::Withdrawn:
        return smarrita == SmarritaNo && stato != QLatin1String(StatoDisponibile);
    case TListFilter::NotWithdrawable:
        // Any value other than exactly "No" lands here, including an empty one, whatever the state
        // field says.
        return smarrita != SmarritaNo;
    }
    return false;
}

bool ListKeeps(TListFilter filter, const TSchedaMateriale &record)
{
    return ListKeeps(filter, LoadFieldText(record.Smarrita), LoadFieldText(record.Stato));
}

int FindInList(const QStringList &lines, int selected, const QString &findText, QString &lastFindText)
{
    const int count = int(lines.size());
    if (count == 0)
        return -1;
    // An out-of-range selection falls back to the first line, which is also what a failed search
    // then returns.
    if (selected < 0 || selected >= count)
        selected = 0;
    const QString text = FoldAZ(findText);
    auto matches = [&](int i) { return !text.isEmpty() && FoldAZ(lines.at(i)).contains(text); };

    int start, current;
    bool found = false;
    if (text != lastFindText) {
        // A new text starts from the top, testing the first line itself.
        start = current = 0;
        found = matches(0);
    } else {
        // The same text again goes on after the selected line.
        start = current = selected;
    }
    while (!found) {
        current = (current + 1) % count;
        found = matches(current);
        if (current == start)
            break;
    }
    // The folded text is stored, so retyping it in another case still counts as the same search.
    lastFindText = text;
    return found ? current : selected;
}

TSearchFields SearchFields(const TSchedaMateriale &r)
{
    // The order matters: SearchKeeps pairs each field with the filter at the same index.
    return {LoadFieldText(r.Codice),       LoadFieldText(r.Tipo),     LoadFieldText(r.Utilizzo),
            LoadFieldText(r.Stato),        LoadFieldText(r.Duplicati), LoadFieldText(r.Luogo),
            LoadFieldText(r.Responsabile), LoadFieldText(r.Recapiti), LoadFieldText(r.Persone),
            LoadFieldText(r.Note)};
}

int CountFilledFilters(const TSearchFilters &filters)
{
    return int(std::count_if(filters.begin(), filters.end(),
                             [](const QString &f) { return !TrimControls(f).isEmpty(); }));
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
    // filledCount must come from CountFilledFilters on the same filters, so every filled one has
    // to match. With none filled, 0 >= 0 keeps every record.
    return matches >= filledCount;
}

QStringList ReadListLines(const std::function<bool(const TSchedaMateriale &)> &keep, bool *failed)
{
    QStringList lines;
    if (failed)
        *failed = false;
    try {
        TRegisterFile file = OpenRegisterFileForReading();
        TSchedaMateriale record;
        while (ReadNextRegisterRecord(file, record))
            if (keep(record))
                lines.append(MakeListLine(record));
        CloseRegisterFile(file);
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
    TRegisterFile file = OpenRegisterFileForReading();
    TSchedaMateriale record;
    int position = 0;
    while (ReadNextRegisterRecord(file, record)) {
        // Counts every record read, kept or not, so the position is the 1-based place in the file.
        ++position;
        if (keep(record) && TrimControls(MakeListLine(record)) == wanted) {
            // Records that format to the same line, for instance when they differ only past a
            // column's cut, are all reported. A FileError is not caught here and reaches the
            // caller, possibly after some calls to found.
            ++matches;
            found(record, position);
        }
    }
    CloseRegisterFile(file);
    return matches;
}
