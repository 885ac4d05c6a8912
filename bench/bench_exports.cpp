// The two export grids on generated archives of 10,000 and 100,000 records, beside a reference
// that only reads and decodes the same file: filling the register export grid; filling,
// filtering and sorting the history results; writing each export. Process CPU time, rounds
// interleaved (reference, then each operation, again and again) so that drift of the machine
// hits all alike; the table gives medians and ratios, and the grids' memory beside the text they hold.
#include "historygenerator.h"
#include "registergenerator.h"

#include "core/base/services.h"
#include "core/history/historyresults.h"
#include "core/history/resultsorder.h"
#include "core/storage/historyfile.h"
#include "gui/register/exportgrid.h"
#include "gui/register/frmexpchiavi.h"
#include "core/register/registergrid.h"
#include "core/storage/registerfile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

volatile qsizetype g_sink; // keeps the decoding from being optimised away

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

qint64 HeapInUse()
{
    malloc_trim(0);
    // Large blocks (the grid's text) are mapped apart from the heap's arena.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Every register record read and its 34 fields decoded, nothing else.
void ReadDecodeRegister()
{
    TRegisterFile file = OpenRegisterFile();
    TSchedaMateriale r;
    qsizetype chars = 0;
    while (ReadNextRegisterRecord(file, r))
        chars += DecodeAllFields(r);
    CloseRegisterFile(file);
    g_sink = chars;
}

// Every history record read and its 11 fields decoded, nothing else.
void ReadDecodeHistory()
{
    qsizetype chars = 0;
    ReadAllHistoryRecords([&chars](const TOperazioneStorico &r) {
        for (const QString &text :
             {LoadFieldText(r.Codice), LoadFieldText(r.Tipo), LoadFieldText(r.Utilizzo), LoadFieldText(r.Luogo),
              LoadFieldText(r.Persone), LoadFieldText(r.PersonaRit), LoadFieldText(r.DataRit), LoadFieldText(r.OraRit),
              LoadFieldText(r.PersonaRic), LoadFieldText(r.DataRic), LoadFieldText(r.OraRic)})
            chars += text.size();
    });
    g_sink = chars;
}

struct TOperation
{
    const char *name;
    std::function<void()> run;
    std::vector<double> times;
};

void Measure(const char *title, int rounds, std::function<void()> reference, std::vector<TOperation> &operations)
{
    std::vector<double> referenceTimes;
    reference(); // warm the file cache before the first round
    for (int round = 0; round < rounds; ++round) {
        double t = CpuMs();
        reference();
        referenceTimes.push_back(CpuMs() - t);
        for (TOperation &op : operations) {
            t = CpuMs();
            op.run();
            op.times.push_back(CpuMs() - t);
        }
    }
    const double ref = Median(referenceTimes);
    std::printf("%-44s %10.1f %8s\n", title, ref, "1.00");
    for (const TOperation &op : operations) {
        const double m = Median(op.times);
        std::printf("  %-42s %10.1f %8.2f\n", op.name, m, m / ref);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::printf("CPU time in ms, median of %d interleaved rounds; ratio to the reference of the same file\n\n", rounds);
    std::printf("%-44s %10s %8s\n", "operation", "CPU ms", "ratio");

    for (const int size : {10000, 100000}) {
        const QString folder = dir.filePath(QString::number(size)) + QLatin1Char('/');
        QDir().mkpath(folder);
        GenerateRegister(folder + QString::fromLatin1(RegisterFileName), size);
        GenerateHistory(folder + QString::fromLatin1(HistoryFileName), size);
        SetProgramFolder(folder);

        // The grids live in their views, as on the screens (not shown).
        TGridView registerView(nullptr, QStringLiteral("grdRecords"), RegisterGridColumns());
        TGridView historyView(nullptr, QStringLiteral("grdRecords"), HistoryGridColumns());
        TGridModel &registerGrid = *registerView.grid();
        TGridModel &historyGrid = *historyView.grid();
        const QDate yearStart(2024, 1, 1), yearEnd(2024, 12, 31), marchStart(2024, 3, 1), marchEnd(2024, 3, 31);

        std::vector<TOperation> registerOps{
            {"fill the register export grid", [&] { FillRegisterGrid(registerGrid); }, {}},
            {"write Schedario_Materiali.xls",
             [&] {
                 WriteExportFile(folder + QStringLiteral("Schedario_Materiali.xls"),
                                 BuildGridSpreadsheet(registerGrid, QStringLiteral("Schedario Materiali"),
                                                      RegisterExportColumns()));
             },
             {}},
            {"write Schedario_Materiali.xlsx",
             [&] {
                 WriteExportFile(folder + QStringLiteral("Schedario_Materiali.xlsx"),
                                 BuildGridWorkbook(registerGrid, QStringLiteral("Schedario Materiali"),
                                                   RegisterExportColumns()));
             },
             {}},
        };
        // The history export writes the rows of the fill before it in the same round: the whole year.
        std::vector<TOperation> historyOps{
            {"fill+filter+sort, March (1/12 kept)", [&] { FillHistoryGrid(historyGrid, marchStart, marchEnd); }, {}},
            {"fill+filter+sort, whole year (all kept)", [&] { FillHistoryGrid(historyGrid, yearStart, yearEnd); }, {}},
            {"write Storico_Operazioni.xls (whole year)",
             [&] {
                 WriteExportFile(
                     folder + QStringLiteral("Storico_Operazioni.xls"),
                     BuildGridSpreadsheet(historyGrid, QStringLiteral("Storico Operazioni"), HistoryExportColumns()));
             },
             {}},
            {"sort the results by \"Ritirato da\"",
             [&] {
                 THistoryResultsOrder order(&historyGrid);
                 order.sort(6);
                 order.rowCount();
             },
             {}},
            {"filter the results (\"rossi\")",
             [&] {
                 THistoryResultsOrder order(&historyGrid);
                 order.setFilterText(QStringLiteral("rossi"));
                 order.rowCount();
             },
             {}},
            {"write Storico_Operazioni.xlsx (whole year)",
             [&] {
                 WriteExportFile(
                     folder + QStringLiteral("Storico_Operazioni.xlsx"),
                     BuildGridWorkbook(historyGrid, QStringLiteral("Storico Operazioni"), HistoryExportColumns()));
             },
             {}},
        };

        std::printf("\n%d records\n", size);
        Measure("register: read and decode (reference)", rounds, ReadDecodeRegister, registerOps);
        Measure("history: read and decode (reference)", rounds, ReadDecodeHistory, historyOps);

        // Memory: heap taken by a filled grid beside the UTF-16 text it shows.
        for (auto [name, grid, fill] : {std::tuple<const char *, TGridModel *, std::function<void()>>{
                                            "register grid", &registerGrid, [&] { FillRegisterGrid(registerGrid); }},
                                        std::tuple<const char *, TGridModel *, std::function<void()>>{
                                            "history grid (whole year)", &historyGrid,
                                            [&] { FillHistoryGrid(historyGrid, yearStart, yearEnd); }}}) {
            grid->clearRows();
            const qint64 before = HeapInUse();
            fill();
            const qint64 heap = HeapInUse() - before;
            const qint64 text = grid->textBytes();
            std::printf("  memory, %-26s rows %7d  text %9.1f KiB  heap %9.1f KiB (%.2fx)  own count %9.1f KiB "
                        "(%.2fx)\n",
                        name, grid->rowCount(), double(text) / 1024, double(heap) / 1024, double(heap) / double(text),
                        double(grid->memoryBytes()) / 1024, double(grid->memoryBytes()) / double(text));
        }
    }
    SetProgramFolder(QString());
    return 0;
}
