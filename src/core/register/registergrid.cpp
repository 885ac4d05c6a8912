/*
 * Reads the register into the rows of a grid and supplies the column tables and the two status
 * texts that go with it. The filling takes the record count once, scans up to it, and reads singly
 * whatever the scan did not deliver. Its two outcomes are separate: a return value other than 0 is
 * the position for the interruption text, while the skipped records feed the other text. Both can
 * come from the same filling.
 */
#include "core/register/registergrid.h"

#include "core/base/fileerror.h"
#include "core/storage/storage.h"
#include "core/text/fieldtext.h"

// The order is that of `cells` in FillRegisterGrid: a column moved or added here must move there
// too.
std::vector<TGridColumn> RegisterGridColumns()
{
    return {
        {QStringLiteral("colNum"), QStringLiteral("N."), 60, false},
        {QStringLiteral("colCodice"), QStringLiteral("Codice identificativo"), 200, false},
        {QStringLiteral("colTipo"), QStringLiteral("Tipo articolo"), 200, false},
        {QStringLiteral("colUtilizzo"), QStringLiteral("Utilizzo"), 200, false},
        {QStringLiteral("colStato"), QStringLiteral("Stato attuale"), 300, false},
        {QStringLiteral("colDuplicati"), QStringLiteral("Caratteristiche"), 250, false},
        {QStringLiteral("colLuogo"), QStringLiteral("Luogo conservazione"), 250, true},
        {QStringLiteral("colResponsabile"), QStringLiteral("Responsabile"), 250, false},
        {QStringLiteral("colRecapiti"), QStringLiteral("Recapiti"), 300, false},
        {QStringLiteral("colPersone"), QStringLiteral("Persone autorizzate al ritiro"), 300, false},
        {QStringLiteral("colNote"), QStringLiteral("Note"), 350, true},
    };
}

// The last number of each entry, 1 to 10, is the place of the same title in RegisterGridColumns,
// where 0 is "N.".
std::vector<TExportColumn> RegisterExportColumns()
{
    return {
        {QStringLiteral("Codice identificativo"), 250, 1},
        {QStringLiteral("Tipo articolo"), 250, 2},
        {QStringLiteral("Utilizzo"), 300, 3},
        {QStringLiteral("Stato attuale"), 400, 4},
        {QStringLiteral("Caratteristiche"), 350, 5},
        {QStringLiteral("Luogo conservazione"), 350, 6},
        {QStringLiteral("Responsabile"), 350, 7},
        {QStringLiteral("Recapiti"), 350, 8},
        {QStringLiteral("Persone autorizzate al ritiro"), 350, 9},
        {QStringLiteral("Note"), 350, 10},
    };
}

QString RegisterFillWarning(int position)
{
    return QStringLiteral("Attenzione: lettura dell'archivio interrotta alla scheda %1: l'elenco non \u00E8 completo.")
        .arg(position);
}

QString RegisterUnreadableWarning(const TUnreadableRecords &unreadable)
{
    return QStringLiteral("Attenzione: schede dell'archivio non leggibili: %1 (la prima \u00E8 la scheda %2). "
                          "L'elenco mostra tutte le altre.")
        .arg(unreadable.count)
        .arg(unreadable.first);
}

int FillRegisterGrid(TGridModel &grid, TUnreadableRecords *unreadable)
{
    grid.beginFill();
    grid.clearRows();
    TUnreadableRecords skipped;
    // Shared by the scan and the loop after it, and by the position returned: if even the count
    // fails it is still 0, and the result is 1.
    int index = 0; // next record to read
    int stoppedAt = 0;
    QString cells[11];
    const auto addRow = [&](const TSchedaMateriale &r, int at) {
        cells[0] = QString::number(at + 1);
        cells[1] = LoadFieldText(r.Codice);
        cells[2] = LoadFieldText(r.Tipo);
        cells[3] = LoadFieldText(r.Utilizzo);
        cells[4] = LoadFieldText(r.Stato);
        // Duplicati is the field listed under the title "Caratteristiche".
        cells[5] = LoadFieldText(r.Duplicati);
        cells[6] = LoadFieldText(r.Luogo);
        cells[7] = LoadFieldText(r.Responsabile);
        cells[8] = LoadFieldText(r.Recapiti);
        cells[9] = LoadFieldText(r.Persone);
        cells[10] = LoadFieldText(r.Note);
        grid.setRow(grid.rowCount(), cells);
    };
    try {
        const int n = RegisterStore().count();
        grid.reserveRows(n);
        // Along the register in one scan; where it fails, record by record from there, so a
        // fault costs only the records it really touches.
        try {
            RegisterStore().scan([&](const TSchedaMateriale &r, int at) {
                // Records beyond the count taken at the start are not listed.
                if (at >= n)
                    return false;
                addRow(r, at);
                // Moves on only once the row is in. With 10 records and a scan failing after `at`
                // 3, index is 4 and the loop reads 4 to 9, with no row twice; after a full scan it
                // has nothing to do.
                index = at + 1;
                return true;
            });
        } catch (const FileError &) {
        }
        for (; index < n; ++index) {
            TSchedaMateriale r;
            try {
                r = RegisterStore().read(index);
            } catch (const FileError &) {
                // Counted again to tell a shortened register from a bad record. At index 6, a
                // count of 6 ends the filling with 7 returned; a count of 10 adds position 7 to
                // the skipped ones and goes on.
                if (RegisterStore().count() <= index)
                    throw; // the register ended early: nothing more to read
                // One unreadable record must not hide the ones after it.
                skipped.add(index + 1);
                continue;
            }
            addRow(r, index);
        }
    } catch (const FileError &) {
        // The rows read so far stay.
        stoppedAt = index + 1;
    }
    // Reached after a FileError too, as it is caught above, so the fill begun is also ended.
    grid.endFill();
    if (unreadable)
        *unreadable = skipped;
    return stoppedAt;
}
