/*
 * Fills the history results grid from the stored records, sorts it by article type, and supplies
 * the grid's columns, the export's columns and the two status texts. FillHistoryGrid scans the
 * store, picks records by withdrawal date and decodes their Windows-1252 fields straight into the
 * grid's text, noting an index of each kept row's type. After a complete scan the distinct types
 * are ranked once and the rows reordered by those ranks. Rows are opened and closed one at a time
 * between beginFill() and endFill(), and the reordering comes before endFill().
 */
#include "core/history/historyresults.h"

#include <QHash>

#include <algorithm>

#include "core/history/historysort.h"
#include "core/history/daterules.h"
#include "core/storage/storage.h"

namespace {
constexpr int TipoColumn = 2;

// dd/mm/yyyy read at once; any other form goes through the general reading.
QDate ReadWithdrawalDate(QByteArrayView text)
{
    // Once a text has this shape it is settled here: "05/03/2021" gives 5 March 2021, while
    // "0a/03/2021" gives an invalid date and is not passed on to ParseDate. A shorter form such as
    // "5/3/2021" takes the general reading.
    if (text.size() == 10 && text.at(2) == '/' && text.at(5) == '/') {
        int v[8];
        int k = 0;
        for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
            const char c = text.at(i);
            if (c < '0' || c > '9')
                return QDate();
            v[k++] = c - '0';
        }
        const int day = v[0] * 10 + v[1], month = v[2] * 10 + v[3];
        const int year = v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7];
        return year >= 1 && QDate::isValid(year, month, day) ? QDate(year, month, day) : QDate();
    }
    return ParseDate(FromWindows1252(text.toByteArray()));
}
} // namespace

std::vector<TGridColumn> HistoryGridColumns()
{
    // The order is fixed by other code: FillHistoryGrid writes its fields into columns 1 to 11 in
    // this order, TipoColumn counts on the type being at 2, and THistoryResultsOrder picks its
    // sort keys and filter columns by these numbers.
    return {
        {QStringLiteral("colNum"), QStringLiteral("N."), 60, false},
        {QStringLiteral("colCodice"), QStringLiteral("Codice identificativo"), 200, false},
        {QStringLiteral("colTipo"), QStringLiteral("Tipo articolo"), 200, false},
        {QStringLiteral("colUtilizzo"), QStringLiteral("Utilizzo"), 200, true},
        {QStringLiteral("colLuogo"), QStringLiteral("Luogo conservazione"), 250, false},
        {QStringLiteral("colPersone"), QStringLiteral("Persone autorizzate al ritiro"), 300, false},
        {QStringLiteral("colPersonaRit"), QStringLiteral("Ritirato da"), 250, false},
        {QStringLiteral("colDataRit"), QStringLiteral("Data ritiro"), 160, false},
        {QStringLiteral("colOraRit"), QStringLiteral("Ora ritiro"), 150, false},
        {QStringLiteral("colPersonaRic"), QStringLiteral("Riconsegnato da"), 250, false},
        {QStringLiteral("colDataRic"), QStringLiteral("Data riconsegna"), 160, true},
        {QStringLiteral("colOraRic"), QStringLiteral("Ora riconsegna"), 150, true},
    };
}

std::vector<TExportColumn> HistoryExportColumns()
{
    // The third value is the position of the same heading in HistoryGridColumns, so a column moved
    // there must be renumbered here. Column 0, the row number, is not exported.
    return {
        {QStringLiteral("Codice identificativo"), 250, 1},
        {QStringLiteral("Tipo articolo"), 250, 2},
        {QStringLiteral("Utilizzo"), 300, 3},
        {QStringLiteral("Luogo conservazione"), 350, 4},
        {QStringLiteral("Persone autorizzate al ritiro"), 350, 5},
        {QStringLiteral("Ritirato da"), 300, 6},
        {QStringLiteral("Data ritiro"), 200, 7, TCellKind::Date},
        {QStringLiteral("Ora ritiro"), 180, 8, TCellKind::Time},
        {QStringLiteral("Riconsegnato da"), 300, 9},
        {QStringLiteral("Data riconsegna"), 200, 10, TCellKind::Date},
        {QStringLiteral("Ora riconsegna"), 180, 11, TCellKind::Time},
    };
}

QString HistoryFillWarning(int position)
{
    return QStringLiteral("Attenzione: lettura dello storico interrotta alla voce %1: dati non leggibili, "
                          "l'elenco non \u00E8 completo.")
        .arg(position);
}

QString HistoryUnreadableWarning(const TUnreadableRecords &unreadable)
{
    // Each arg() replaces the lowest numbered marker still left, so the count has to be given
    // before the first position.
    return QStringLiteral("Attenzione: voci dello storico non leggibili: %1 (la prima \u00E8 la voce %2). "
                          "L'elenco mostra tutte le altre.")
        .arg(unreadable.count)
        .arg(unreadable.first);
}

void SortHistoryGrid(TGridModel &grid)
{
    const int n = grid.rowCount();
    if (n < 2)
        return;
    // The keys are only views, so the grid must not change until SortOrderByKeys has returned;
    // reorderRows then gets a finished list of old row indexes.
    std::vector<QStringView> keys;
    keys.reserve(std::size_t(n));
    for (int r = 0; r < n; ++r)
        keys.push_back(grid.cellView(r, TipoColumn));
    grid.reorderRows(SortOrderByKeys(keys));
}

int FillHistoryGrid(TGridModel &grid, const QDate &start, const QDate &end, TUnreadableRecords *unreadable)
{
    TUnreadableRecords skipped;
    grid.beginFill();
    grid.recycleRows();
    // The article types met so far, as stored, and each kept row's type among them: the sort
    // ranks each distinct type once instead of comparing texts row by row.
    std::vector<QByteArray> types;
    QHash<QByteArray, int> typeIndex; // used once the types are too many to look through
    // One entry per kept row, in step with the grid's rows; the ranking at the end relies on that.
    std::vector<int> rowType;
    int lastType = -1;
    // Returns the type's index in `types`, adding it when new. Neighbouring rows often need just
    // the comparison with the last type. Types are matched by their bytes, so "Sedia" and "sedia"
    // get two entries, which CollationRanks later gives the same rank.
    auto typeOf = [&](QByteArrayView tipo) {
        if (lastType >= 0 && types[std::size_t(lastType)] == tipo)
            return lastType;
        if (types.size() <= 32) {
            for (std::size_t t = 0; t < types.size(); ++t)
                if (types[t] == tipo)
                    return lastType = int(t);
        } else {
            const auto it = typeIndex.constFind(tipo.toByteArray());
            if (it != typeIndex.constEnd())
                return lastType = it.value();
        }
        types.push_back(tipo.toByteArray());
        if (types.size() > 32) {
            // The 33rd type finds the hash empty and enters all 33; from then on only the new one
            // is added.
            if (typeIndex.isEmpty())
                for (std::size_t t = 0; t < types.size(); ++t)
                    typeIndex.insert(types[t], int(t));
            else
                typeIndex.insert(types.back(), int(types.size() - 1));
        }
        return lastType = int(types.size() - 1);
    };
    int position = 0; // records handed over so far
    int kept = 0;
    int stoppedAt = 0;
    try {
        HistoryStore().scan([&](const TOperazioneStorico &r) {
            // Counted before any return, so that positions refer to the file and not to the rows
            // kept.
            ++position;
            // The date decides first; a kept row is decoded straight into the grid's text.
            const QByteArrayView dataRit = LoadFieldView(r.DataRit);
            const QDate withdrawn = ReadWithdrawalDate(dataRit);
            // One damaged record must not hide the operations after it.
            if (!withdrawn.isValid()) {
                skipped.add(position);
                return;
            }
            // Both ends belong to the interval: equal dates select one day, and an end before the
            // start selects nothing.
            if (withdrawn < start || end < withdrawn)
                return;
            ++kept;
            // The row's number in decimal, written straight into the row.
            char digits[12];
            // The digits come out last first: row 305 is stored as '5', '0', '3' and turned round
            // when copied into the row.
            int digitCount = 0;
            for (unsigned v = unsigned(kept); v != 0; v /= 10)
                digits[digitCount++] = char('0' + v % 10);
            // Grid columns 1 to 11 in order; a field's index here is one less than its column,
            // because the row number has no field.
            const QByteArrayView fields[11] = {LoadFieldView(r.Codice),
                                               LoadFieldView(r.Tipo),
                                               LoadFieldView(r.Utilizzo),
                                               LoadFieldView(r.Luogo),
                                               LoadFieldView(r.Persone),
                                               LoadFieldView(r.PersonaRit),
                                               dataRit,
                                               LoadFieldView(r.OraRit),
                                               LoadFieldView(r.PersonaRic),
                                               LoadFieldView(r.DataRic),
                                               LoadFieldView(r.OraRic)};
            // Windows-1252 uses one byte per character and each fits one QChar, so the byte counts
            // give the room the decoded row needs.
            qsizetype total = digitCount;
            for (const QByteArrayView &f : fields)
                total += f.size();
            rowType.push_back(typeOf(fields[TipoColumn - 1]));
            // Written straight into the grid's text, after the rows before it: grown once.
            QString &text = grid.openRow();
            const qsizetype at = text.size();
            // Asking for at least double the capacity keeps the growing text from being moved at
            // nearly every row.
            if (text.capacity() < at + total)
                text.reserve(std::max(at + total, 2 * text.capacity()));
            text.resize(at + total);
            // Taken only after resize(), which may move the text.
            QChar *const row = text.data() + at;
            QChar *out = row;
            quint32 ends[12];
            for (int d = 0; d < digitCount; ++d)
                *out++ = QLatin1Char(digits[digitCount - 1 - d]);
            // Ends are counted from the row's start, not the whole text: row 12 with code "AB7"
            // has ends[0] = 2 and ends[1] = 5.
            ends[0] = quint32(digitCount);
            for (int c = 0; c < 11; ++c) {
                out = DecodeWindows1252(out, fields[c]);
                ends[c + 1] = quint32(out - row);
            }
            grid.closeRow(ends);
        });
    } catch (const FileError &) {
        // The record that failed was never counted: after 41 records handed over, the result is
        // 42.
        stoppedAt = position + 1;
    }
    if (stoppedAt == 0 && grid.rowCount() > 1) {
        QStringList typeTexts;
        typeTexts.reserve(qsizetype(types.size()));
        for (const QByteArray &t : types)
            typeTexts.append(FromWindows1252(t));
        // Types "Tavolo", "sedia", "Sedia" get ranks 1, 0, 0, and each row then takes the rank of
        // its type. SortHistoryGrid also ends in SortOrderByRanks, so equal types fall in the same
        // order either way.
        const std::vector<int> rank = CollationRanks(typeTexts);
        std::vector<int> rowRank(rowType.size());
        for (std::size_t r = 0; r < rowRank.size(); ++r)
            rowRank[r] = rank[std::size_t(rowType[r])];
        grid.reorderRows(SortOrderByRanks(rowRank));
    }
    grid.endFill();
    if (unreadable)
        *unreadable = skipped;
    return stoppedAt;
}
