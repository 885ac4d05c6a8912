// Test helper: a workstation exporting again and again. Writes the spreadsheet file and the
// workbook of a grid whose every cell holds the tag, as the export screens do, `rounds` times.
//   velmora_exporter <folder> <tag> <rows> <rounds>
#include "core/base/fileerror.h"
#include "core/register/gridmodel.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

// The grid both the helper and the test build from a tag.
static void FillTagGrid(TGridModel &grid, const QString &tag, int rows)
{
    QString cells[3];
    for (int r = 0; r < rows; ++r) {
        cells[0] = QString::number(r + 1);
        cells[1] = tag + QString::number(r);
        cells[2] = QStringLiteral("05/03/2025");
        grid.setRow(r, cells);
    }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int rows = std::atoi(argv[3]);
    const int rounds = std::atoi(argv[4]);
    TGridModel grid({{QStringLiteral("colNum"), QStringLiteral("N."), 60, false},
                     {QStringLiteral("colCodice"), QStringLiteral("Codice identificativo"), 200, false},
                     {QStringLiteral("colDataRit"), QStringLiteral("Data ritiro"), 160, false}});
    FillTagGrid(grid, tag, rows);
    const std::vector<TExportColumn> columns{{QStringLiteral("Codice identificativo"), 250, 1},
                                             {QStringLiteral("Data ritiro"), 200, 2, TCellKind::Date}};
    const QString sheet = QStringLiteral("Storico Operazioni");
    int failed = 0;
    for (int i = 0; i < rounds; ++i) {
        try {
            WriteExportFiles(
                {{folder + QStringLiteral("/Storico_Operazioni.xlsx"), BuildGridWorkbook(grid, sheet, columns)},
                 {folder + QStringLiteral("/Storico_Operazioni.xls"), BuildGridSpreadsheet(grid, sheet, columns)}});
        } catch (const FileError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
