// Filling each material list and running a search on generated registers of
// 10,000 and 100,000 records, beside a reference that only reads and decodes
// the same file. The closing table gives each figure and its ratio to the reference.
#include "registergenerator.h"

#include "app/services.h"
#include "register/frmriep.h"
#include "register/frmtrovaschedario.h"
#include "register/materiallistview.h"
#include "register/registerfile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Points the program folder at a generated register of `count` records, made once per size.
void UseRegister(int count)
{
    const QString folder = Folder().filePath(QString::number(count)) + QLatin1Char('/');
    const QString file = folder + QString::fromLatin1(RegisterFileName);
    if (!QFile::exists(file)) {
        QDir().mkpath(folder);
        GenerateRegister(file, count);
    }
    SetProgramFolder(folder);
}

// The reference: every record read and all 34 fields decoded, nothing else.
void ReadDecode(benchmark::State &state)
{
    UseRegister(int(state.range(0)));
    for (auto _ : state) {
        TRegisterFile file = OpenRegisterFile();
        TSchedaMateriale r;
        qsizetype chars = 0;
        int records = 0;
        while (ReadNextRegisterRecord(file, r)) {
            ++records;
            for (const QString &text :
                 {LoadFieldText(r.Scheda),     LoadFieldText(r.Codice),     LoadFieldText(r.Tipo),
                  LoadFieldText(r.Utilizzo),   LoadFieldText(r.Stato),      LoadFieldText(r.Duplicati),
                  LoadFieldText(r.Luogo),      LoadFieldText(r.Responsabile), LoadFieldText(r.Recapiti),
                  LoadFieldText(r.Persone),    LoadFieldText(r.Note),       LoadFieldText(r.Smarrita),
                  LoadFieldText(r.GiornoRit),  LoadFieldText(r.MeseRit),    LoadFieldText(r.AnnoRit),
                  LoadFieldText(r.DataRit),    LoadFieldText(r.OreRit),     LoadFieldText(r.MinutiRit),
                  LoadFieldText(r.OraRit),     LoadFieldText(r.GiornoRic),  LoadFieldText(r.MeseRic),
                  LoadFieldText(r.AnnoRic),    LoadFieldText(r.DataRic),    LoadFieldText(r.OreRic),
                  LoadFieldText(r.MinutiRic),  LoadFieldText(r.OraRic),     LoadFieldText(r.PersonaRit),
                  LoadFieldText(r.PersonaRic), LoadFieldText(r.File01),     LoadFieldText(r.File02),
                  LoadFieldText(r.File03),     LoadFieldText(r.Desc01),     LoadFieldText(r.Desc02),
                  LoadFieldText(r.Desc03)})
                chars += text.size();
        }
        CloseRegisterFile(file);
        benchmark::DoNotOptimize(chars);
        state.counters["records"] = records;
    }
}

// Reading alone, for scale: every record read, nothing decoded.
void ReadOnly(benchmark::State &state)
{
    UseRegister(int(state.range(0)));
    for (auto _ : state) {
        TRegisterFile file = OpenRegisterFile();
        TSchedaMateriale r;
        int records = 0;
        while (ReadNextRegisterRecord(file, r))
            ++records;
        CloseRegisterFile(file);
        benchmark::DoNotOptimize(records);
    }
}

// The whole fill as the screen does it on showing: read, filter, build lines, sort, set the list.
template <class Screen>
void FillList(benchmark::State &state)
{
    UseRegister(int(state.range(0)));
    Screen screen;
    for (auto _ : state) {
        screen.FormShow();
        state.counters["lines"] = screen.lstRecords->count();
    }
}

void Search(benchmark::State &state, const QString &tipo, const QString &utilizzo)
{
    UseRegister(int(state.range(0)));
    TfrmTrovaSchedario_Chiavi screen;
    screen.txtTipo->setText(tipo);
    screen.txtUtilizzo->setText(utilizzo);
    for (auto _ : state) {
        screen.btnCercaClick();
        state.counters["lines"] = screen.lstRecords->count();
    }
}

void SearchTwoFilters(benchmark::State &state)
{
    Search(state, QStringLiteral("chiave"), QStringLiteral("UFF"));
}

void SearchNoFilter(benchmark::State &state)
{
    Search(state, QString(), QString());
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

// Console output as usual, then each figure beside the reference of the same size.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred)
                m_times[ShortName(run.benchmark_name())] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %12s %14s %8s\n", "benchmark", "time (ms)", "reference (ms)", "ratio");
        for (const auto &[name, time] : m_times) {
            const std::string size = name.substr(name.find('/'));
            const auto reference = m_times.find("ReadDecode" + size);
            if (reference == m_times.end() || name == reference->first)
                continue;
            std::printf("%-26s %12.1f %14.1f %8.2f\n", name.c_str(), time, reference->second,
                        time / reference->second);
        }
    }

private:
    // "FillRitiro/100000/min_time:2.000" -> "FillRitiro/100000"
    static std::string ShortName(const std::string &name)
    {
        const auto first = name.find('/');
        const auto second = first == std::string::npos ? first : name.find('/', first + 1);
        return name.substr(0, second);
    }
    std::map<std::string, double> m_times;
};

} // namespace

BENCHMARK(ReadOnly)->Apply(Sizes);
BENCHMARK(ReadDecode)->Apply(Sizes);
BENCHMARK_TEMPLATE(FillList, TfrmRiepChiaviRitiro)->Name("FillRitiro")->Apply(Sizes);
BENCHMARK_TEMPLATE(FillList, TfrmRiepChiaviRiconsegna)->Name("FillRiconsegna")->Apply(Sizes);
BENCHMARK_TEMPLATE(FillList, TfrmRiepSmarrite)->Name("FillSmarrite")->Apply(Sizes);
BENCHMARK_TEMPLATE(FillList, TfrmRiepDaRiconsegnare)->Name("FillDaRiconsegnare")->Apply(Sizes);
BENCHMARK(SearchTwoFilters)->Apply(Sizes);
BENCHMARK(SearchNoFilter)->Apply(Sizes);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
