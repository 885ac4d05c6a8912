// Filling each material list and running a search on generated registers of
// 10,000 and 100,000 records, beside two references on the same file: a plain
// read() loop (the physical limit) and a read that decodes every field.
// All figures are CPU time. After the micro-benchmarks come interleaved rounds of
// what the user sees (screen created, shown and painted), the start-up against a
// bare Qt window (separate processes) and the peak memory of the largest lists.
//
// Own options (before the benchmark library's):
//   --velmora_rounds=N          interleaved rounds of the user-view, start-up and memory tables (9; 0 skips them)
//   --velmora_sizes=A,B,...     register sizes of the user-view table (10000,100000)
//   --velmora_growth=G,...      how the user-view table's files were written: chunks (large writes,
//                               which the page cache may keep in large pages), appends (one write per
//                               record, as the program grows a register) (chunks,appends)
//   --velmora_memory_size=N     register size of the peak memory table (100000)
//   --velmora_only=M,...        only these measures of the user-view table, and the plain read (for
//                               profiling one of them)
//   --velmora_phases=N          only a table of the steps of two lists (scan, lines, sort, view,
//                               opening, closing) over N interleaved rounds
//   --velmora_data=DIR          the generated files in DIR (made when missing, kept) instead of a
//                               temporary folder
// The user-view table also times SQLite answering the two-filter search with LIKE over the same
// rows (a database made once per size), the reference of that search.
#include "registergenerator.h"
#include "sqlitecopy.h"

#include "gui/kit/screens.h"
#include "core/base/services.h"
#include "gui/program/screenset.h"
#include "gui/register/frmriep.h"
#include "gui/register/frmtrovaschedario.h"
#include "core/register/materiallist.h"
#include "gui/register/materiallistview.h"
#include "core/storage/registerfile.h"
#include "core/base/filemap.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Where the generated files are: a temporary folder, or the one --velmora_data names (kept, so that
// two builds of the benchmark can run on the very same files, in the same state of the page cache).
QString g_dataFolder;

QDir Folder()
{
    static QTemporaryDir dir;
    return QDir(g_dataFolder.isEmpty() ? dir.path() : g_dataFolder);
}

QString RegisterFolder(int count, TRegisterGrowth growth = TRegisterGrowth::Chunks)
{
    return Folder().filePath(QString::number(count) + (growth == TRegisterGrowth::Chunks ? "" : "-appended"))
           + QLatin1Char('/');
}

// Points the program folder at a generated register of `count` records, made once per size and
// way of growth (the same bytes either way).
void UseRegister(int count, TRegisterGrowth growth = TRegisterGrowth::Chunks)
{
    const QString folder = RegisterFolder(count, growth);
    const QString file = folder + QString::fromLatin1(RegisterFileName);
    if (!QFile::exists(file)) {
        QDir().mkpath(folder);
        GenerateRegister(file, count, 1, growth);
    }
    SetProgramFolder(folder);
}

// The SQLite database with the rows of the register of `count` records, made once per size.
QString SqlitePath(int count)
{
    const QString path = Folder().filePath(QString::number(count) + QStringLiteral(".sqlite"));
    if (!QFile::exists(path)) {
        UseRegister(count);
        WriteSqliteCopy(RegisterFolder(count) + QString::fromLatin1(RegisterFileName), path);
    }
    return path;
}

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The physical limit: the file read with plain read() calls into one buffer, nothing else.
qint64 PlainRead(const QString &path)
{
    static std::vector<char> buffer(1 << 20);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        total += got;
    }
    ::close(fd);
    return total;
}

QString RegisterPath()
{
    return ProgramFolder() + QString::fromLatin1(RegisterFileName);
}

void ReadPlain(benchmark::State &state)
{
    UseRegister(int(state.range(0)));
    const QString path = RegisterPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainRead(path));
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
            chars += DecodeAllFields(r);
        }
        CloseRegisterFile(file);
        benchmark::DoNotOptimize(chars);
        state.counters["records"] = records;
    }
}

// Reading through the register file layer, nothing decoded.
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
        state.counters["lines"] = screen.lstRecords()->count();
    }
}

void Search(benchmark::State &state, const QString &tipo, const QString &utilizzo)
{
    UseRegister(int(state.range(0)));
    TfrmTrovaSchedario_Chiavi screen;
    screen.txtTipo()->setText(tipo);
    screen.txtUtilizzo()->setText(utilizzo);
    for (auto _ : state) {
        screen.btnCercaClick();
        state.counters["lines"] = screen.lstRecords()->count();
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

// The sort alone, on the lines of every record of the register (already built).
void SortLines(benchmark::State &state)
{
    UseRegister(int(state.range(0)));
    const QStringList lines = ReadListLines([](const TSchedaMateriale &) { return true; });
    for (auto _ : state) {
        state.PauseTiming();
        QStringList copy = lines;
        copy.detach();
        state.ResumeTiming();
        SortListLines(copy);
        benchmark::DoNotOptimize(copy.constData());
    }
    state.counters["lines"] = double(lines.size());
}

// The sort of the line buffer alone, on the lines of every record of the register (already built).
void SortLineBuffer(benchmark::State &state)
{
    UseRegister(int(state.range(0)));
    const TListLines lines = ReadListLineBuffer([](const TSchedaMateriale &) { return true; });
    for (auto _ : state) {
        state.PauseTiming();
        TListLines copy = lines;
        state.ResumeTiming();
        copy.sort();
        benchmark::DoNotOptimize(copy.count());
    }
    state.counters["lines"] = double(lines.count());
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Min(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Console output as usual, then a table of CPU times: every repetition of a benchmark
// is one sample (aggregate rows are ignored), so the pairing holds with
// --benchmark_repetitions; minimum and median, each divided by the same statistic
// of the plain read and of the read-and-decode of the same size.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (!m_samples.count(name))
                m_order.push_back({{run.family_index, run.per_family_instance_index}, name});
            m_samples[name].push_back(run.GetAdjustedCPUTime());
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nCPU time (ms) per run; ratios to the plain read() and to read-and-decode of the same file\n");
        std::printf("%-26s %4s %9s %9s %10s %10s %10s %10s\n", "benchmark", "n", "min", "median", "min/read",
                    "med/read", "min/decode", "med/decode");
        // In the order of registration, whatever order interleaving ran them in.
        std::sort(m_order.begin(), m_order.end());
        for (const auto &[place, name] : m_order) {
            const std::string size = name.substr(name.find('/'));
            const auto &v = m_samples[name];
            auto ratio = [&](const std::string &ref, bool median) {
                const auto it = m_samples.find(ref + size);
                if (it == m_samples.end())
                    return std::nan("");
                return median ? Median(v) / Median(it->second) : Min(v) / Min(it->second);
            };
            std::printf("%-26s %4zu %9.1f %9.1f %10.2f %10.2f %10.2f %10.2f\n", name.c_str(), v.size(), Min(v),
                        Median(v), ratio("ReadPlain", false), ratio("ReadPlain", true), ratio("ReadDecode", false),
                        ratio("ReadDecode", true));
        }
    }

private:
    std::vector<std::pair<std::pair<int64_t, int64_t>, std::string>> m_order;
    std::map<std::string, std::vector<double>> m_samples;
};

// ---- What the user sees -------------------------------------------------------

// CPU time of the last screen's closing (its destruction and the events it leaves; all threads),
// and the wall time the user waits for it.
double g_lastClose = 0;
double g_lastCloseWall = 0;

double WallSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double CloseTimed(std::unique_ptr<QDialog> screen)
{
    const double start = CpuSeconds();
    const double wallStart = WallSeconds();
    screen.reset();
    QCoreApplication::processEvents();
    g_lastCloseWall = WallSeconds() - wallStart;
    g_lastClose = CpuSeconds() - start;
    return g_lastClose;
}

// One screen created, shown (its show handler fills the list), painted once and closed.
template <class Screen>
double OpenListAsUser()
{
    const double start = CpuSeconds();
    auto screen = std::make_unique<Screen>();
    screen->show();
    screen->repaint();
    const double took = CpuSeconds() - start;
    return took + CloseTimed(std::move(screen));
}

// The same as the first opening in a process: the register's mapping is not kept from an earlier
// scan, so every page of it is mapped anew.
template <class Screen>
double FirstOpenListAsUser()
{
    SetKeepFileMappings(false);
    SetKeepFileMappings(true);
    return OpenListAsUser<Screen>();
}

// The search screen shown with these filters; measured from "Cerca" to the painted results, and
// its closing.
double SearchAsUser(const QString &tipo, const QString &utilizzo)
{
    auto screen = std::make_unique<TfrmTrovaSchedario_Chiavi>();
    screen->txtTipo()->setText(tipo);
    screen->txtUtilizzo()->setText(utilizzo);
    screen->show();
    screen->repaint();
    const double start = CpuSeconds();
    screen->btnCercaClick();
    screen->repaint();
    const double took = CpuSeconds() - start;
    return took + CloseTimed(std::move(screen));
}

double SearchNoFilterAsUser()
{
    return SearchAsUser(QString(), QString());
}

double SearchTwoFiltersAsUser()
{
    return SearchAsUser(QStringLiteral("chiave"), QStringLiteral("UFF"));
}

std::vector<std::string> g_onlyMeasures;

// The same search as SQLite answers it over the same rows: open, query, every answer read, close.
QString g_sqlitePath;
long long g_sqliteRows = 0;

double SqliteTwoFilters()
{
    const double start = CpuSeconds();
    const TSqliteAnswer answer = SqliteLikeSearch(g_sqlitePath, QStringLiteral("chiave"), QStringLiteral("UFF"));
    const double took = CpuSeconds() - start;
    g_sqliteRows = answer.rows;
    benchmark::DoNotOptimize(answer.bytes);
    return took;
}

double LastClose()
{
    return g_lastClose;
}

double LastCloseWall()
{
    return g_lastCloseWall;
}

double PlainReadTimed()
{
    const double start = CpuSeconds();
    benchmark::DoNotOptimize(PlainRead(RegisterPath()));
    return CpuSeconds() - start;
}

struct TUserMeasure
{
    const char *name;
    std::function<double()> run;
};

const char *GrowthName(TRegisterGrowth growth)
{
    return growth == TRegisterGrowth::Chunks ? "chunks" : "appends";
}

void UserViewTable(int rounds, const std::vector<int> &sizes, const std::vector<TRegisterGrowth> &growths)
{
    const std::vector<TUserMeasure> measures = {
        {"ReadPlain", PlainReadTimed},
        {"OpenRitiro, first", FirstOpenListAsUser<TfrmRiepChiaviRitiro>},
        {"OpenRitiro", OpenListAsUser<TfrmRiepChiaviRitiro>},
        {"OpenRiconsegna", OpenListAsUser<TfrmRiepChiaviRiconsegna>},
        {"OpenSmarrite", OpenListAsUser<TfrmRiepSmarrite>},
        {"OpenDaRiconsegnare", OpenListAsUser<TfrmRiepDaRiconsegnare>},
        {"  its closing", LastClose},
        {"  its closing, wall", LastCloseWall},
        {"SearchNoFilter", SearchNoFilterAsUser},
        {"  its closing", LastClose},
        {"  its closing, wall", LastCloseWall},
        {"SearchTwoFilters", SearchTwoFiltersAsUser},
        {"SqliteTwoFilters", SqliteTwoFilters},
    };
    const size_t searchTwo = measures.size() - 2, sqliteTwo = measures.size() - 1;
    // samples[(growth, size)][measure]
    using TPlace = std::pair<TRegisterGrowth, int>;
    std::vector<TPlace> places;
    for (TRegisterGrowth growth : growths)
        for (int size : sizes)
            places.push_back({growth, size});
    std::map<TPlace, std::vector<std::vector<double>>> samples;
    std::map<int, QString> sqlite;
    for (const TPlace &place : places) {
        sqlite[place.second] = SqlitePath(place.second);
        UseRegister(place.second, place.first);
        samples[place].assign(measures.size(), {});
        PlainRead(RegisterPath()); // warm the page cache
    }
    std::map<int, long long> ourRows, sqliteRows;
    for (int round = 0; round < rounds; ++round)
        for (const TPlace &place : places) {
            UseRegister(place.second, place.first);
            g_sqlitePath = sqlite[place.second];
            for (size_t m = 0; m < measures.size(); ++m) {
                const bool skipped = m > 0 && !g_onlyMeasures.empty()
                                     && std::find(g_onlyMeasures.begin(), g_onlyMeasures.end(), measures[m].name)
                                            == g_onlyMeasures.end();
                samples[place][m].push_back(skipped ? 0.0 : measures[m].run());
            }
            sqliteRows[place.second] = g_sqliteRows;
        }
    for (int size : sizes) {
        UseRegister(size, growths.front());
        TfrmTrovaSchedario_Chiavi screen;
        screen.txtTipo()->setText(QStringLiteral("chiave"));
        screen.txtUtilizzo()->setText(QStringLiteral("UFF"));
        screen.btnCercaClick();
        ourRows[size] = screen.lstRecords()->count();
    }

    std::printf("\nAs the user sees it (created, shown, painted, closed): CPU ms over %d interleaved rounds;\n"
                "files written in large chunks, or grown one record per write (appends)\n",
                rounds);
    std::printf("%-20s %8s %8s %9s %9s %10s %10s\n", "measure", "file", "records", "min", "median", "min/read",
                "med/read");
    for (const TPlace &place : places) {
        const auto &s = samples[place];
        for (size_t m = 0; m < measures.size(); ++m)
            std::printf("%-20s %8s %8d %9.1f %9.1f %10.2f %10.2f\n", measures[m].name, GrowthName(place.first),
                        place.second, Min(s[m]) * 1e3, Median(s[m]) * 1e3, Min(s[m]) / Min(s[0]),
                        Median(s[m]) / Median(s[0]));
    }
    std::printf("\nThe two-filter search against SQLite's LIKE over the same rows (same rounds)\n");
    std::printf("%-8s %8s %10s %10s %10s %10s\n", "file", "records", "our rows", "its rows", "min/sqlite",
                "med/sqlite");
    for (const TPlace &place : places) {
        const auto &s = samples[place];
        std::printf("%-8s %8d %10lld %10lld %10.2f %10.2f\n", GrowthName(place.first), place.second,
                    ourRows[place.second], sqliteRows[place.second], Min(s[searchTwo]) / Min(s[sqliteTwo]),
                    Median(s[searchTwo]) / Median(s[sqliteTwo]));
    }
    if (sizes.size() >= 2) {
        std::printf("\nGrowth exponent of the median, log(t2/t1)/log(n2/n1)\n");
        for (TRegisterGrowth growth : growths) {
            std::printf("%s:\n", GrowthName(growth));
            for (size_t m = 0; m < measures.size(); ++m) {
                std::printf("%-20s", measures[m].name);
                auto median = [&](int size) { return Median(samples[{growth, size}][m]); };
                for (size_t i = 1; i < sizes.size(); ++i) {
                    const double t1 = median(sizes[i - 1]), t2 = median(sizes[i]);
                    std::printf("  %d->%d: %5.2f", sizes[i - 1], sizes[i],
                                std::log(t2 / t1) / std::log(double(sizes[i]) / sizes[i - 1]));
                }
                if (sizes.size() > 2) {
                    const double t1 = median(sizes.front()), t2 = median(sizes.back());
                    std::printf("  %d->%d: %5.2f", sizes.front(), sizes.back(),
                                std::log(t2 / t1) / std::log(double(sizes.back()) / sizes.front()));
                }
                std::printf("\n");
            }
        }
    }
}

// ---- Where the time of a list goes ---------------------------------------------

// The steps of the list for withdrawal and of the search without filters, each timed alone in the
// same rounds: the scan touching the fields a line reads, the lines made, their sort, the list
// view's reset (its sort excluded), and the whole opening with its closing.
void PhaseTable(int rounds, const std::vector<int> &sizes, const std::vector<TRegisterGrowth> &growths)
{
    struct TPhaseList
    {
        const char *name;
        std::function<bool(const TSchedaMateriale &)> keep;
        std::vector<TRecordPart> parts;
        std::function<double()> open;
    };
    static const TSearchMatcher noFilter(TSearchFilters{}, 0);
    const std::vector<TPhaseList> lists = {
        {"Ritiro", [](const TSchedaMateriale &r) { return ListKeeps(TListFilter::Available, r); }, ListLineParts(),
         OpenListAsUser<TfrmRiepChiaviRitiro>},
        {"SearchNoFilter", [](const TSchedaMateriale &r) { return noFilter.keeps(r); }, noFilter.partsWithListLine(),
         SearchNoFilterAsUser},
    };
    const char *phases[] = {"read", "scan+fields", "lines", "sort", "view reset", "open+close", "  closing"};
    constexpr int PhaseCount = 7;
    using TPlace = std::pair<TRegisterGrowth, int>;
    std::map<std::pair<TPlace, int>, std::vector<std::vector<double>>> samples;
    std::map<std::pair<TPlace, int>, qsizetype> lineCounts;
    for (int round = 0; round < rounds; ++round)
        for (TRegisterGrowth growth : growths)
            for (int size : sizes) {
                UseRegister(size, growth);
                for (int l = 0; l < int(lists.size()); ++l) {
                    const TPhaseList &list = lists[std::size_t(l)];
                    auto &s = samples[{{growth, size}, l}];
                    s.resize(PhaseCount);
                    s[0].push_back(PlainReadTimed());
                    double t = CpuSeconds();
                    qsizetype touched = 0;
                    RegisterStore().scanReading(list.parts, [&](const TSchedaMateriale &r, int) {
                        if (list.keep(r))
                            touched += r.Codice.bytes[0] + r.Tipo.bytes[0] + r.Utilizzo.bytes[0] + r.Note.bytes[0];
                        return true;
                    });
                    benchmark::DoNotOptimize(touched);
                    s[1].push_back(CpuSeconds() - t);
                    t = CpuSeconds();
                    TListLines lines = ReadListLineBuffer(list.keep, nullptr, list.parts);
                    s[2].push_back(CpuSeconds() - t);
                    lineCounts[{{growth, size}, l}] = lines.count();
                    // Sorted in place, then handed to a view, which sorts them again (as long on
                    // sorted lines): its reset is the rest.
                    t = CpuSeconds();
                    lines.sort();
                    s[3].push_back(CpuSeconds() - t);
                    {
                        TMaterialListView view;
                        view.resize(800, 400);
                        t = CpuSeconds();
                        view.setLines(std::move(lines));
                        s[4].push_back(CpuSeconds() - t - s[3].back());
                    }
                    QCoreApplication::processEvents();
                    s[5].push_back(list.open());
                    s[6].push_back(LastClose());
                }
            }
    std::printf("\nWhere the time goes: CPU ms over %d interleaved rounds (view reset without its sort)\n", rounds);
    std::printf("%-16s %8s %8s %8s %-12s %9s %9s %10s\n", "list", "file", "records", "lines", "step", "min", "median",
                "med/read");
    for (TRegisterGrowth growth : growths)
        for (int size : sizes)
            for (int l = 0; l < int(lists.size()); ++l) {
                const auto &s = samples[{{growth, size}, l}];
                for (int p = 0; p < PhaseCount; ++p)
                    std::printf("%-16s %8s %8d %8lld %-12s %9.1f %9.1f %10.2f\n", lists[std::size_t(l)].name,
                                GrowthName(growth), size, (long long)lineCounts[{{growth, size}, l}], phases[p],
                                Min(s[std::size_t(p)]) * 1e3, Median(s[std::size_t(p)]) * 1e3,
                                Median(s[std::size_t(p)]) / Median(s[0]));
            }
}

// ---- Start-up and memory, each in a fresh process ------------------------------

// A size in /proc/self/status, in bytes: VmHWM (the peak resident size; unlike ru_maxrss it starts
// afresh at exec, so the parent's size does not count), VmRSS, RssFile, VmPTE.
long long StatusBytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

long long PeakResidentBytes()
{
    return StatusBytes("VmHWM");
}


// The child's work; returns the exit code.
int RunChild(const std::string &mode, int argc, char **argv)
{
    QApplication app(argc, argv);
    if (mode == "bare") {
        // A bare Qt window showing one widget.
        QLabel window(QStringLiteral("Velmora"));
        ShowAndPaint(&window);
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (mode == "program") {
        // What the program does up to the first paint of the login screen.
        ApplyProgramSettings(app);
        StartPersistentScreens({}, [] {
            std::fflush(stdout);
            std::_Exit(0);
        });
        return 1;
    }
    // Peak memory of one list opening: "memory:<screen>". The screen is opened once on an
    // empty register first, so that its own fixed costs are in the peak before the real one.
    const std::string screen = mode.substr(mode.find(':') + 1);
    const QString registerFolder = ProgramFolder();
    QTemporaryDir empty;
    qsizetype textBytes = 0;
    auto open = [&] {
        std::unique_ptr<QDialog> dialog;
        TMaterialListView *list = nullptr;
        if (screen == "Ritiro") {
            auto s = std::make_unique<TfrmRiepChiaviRitiro>();
            s->show();
            list = s->lstRecords();
            dialog = std::move(s);
        } else {
            auto s = std::make_unique<TfrmTrovaSchedario_Chiavi>();
            s->show();
            s->btnCercaClick();
            list = s->lstRecords();
            dialog = std::move(s);
        }
        dialog->repaint();
        textBytes = qsizetype(list->lineBuffer().textBytes());
    };
    SetProgramFolder(empty.path() + QLatin1Char('/'));
    open();
    const long long before = PeakResidentBytes();
    const long long fileBefore = StatusBytes("RssFile"), tablesBefore = StatusBytes("VmPTE");
    SetProgramFolder(registerFolder);
    open();
    const long long peak = PeakResidentBytes() - before;
    // What the register's mapping kept from that opening holds: pages of the page cache (shared with
    // every process, given back under memory pressure) and the page tables that reach them. All of
    // those pages are entered when the scan starts, before the list's own memory grows, so the peak
    // less them is the list's own.
    const long long filePages = StatusBytes("RssFile") - fileBefore, tables = StatusBytes("VmPTE") - tablesBefore;
    std::printf("%lld %lld %lld %lld\n", peak, (long long)textBytes, filePages, tables);
    std::fflush(stdout);
    return 0;
}

// Runs this program as a child in `mode`; returns its user + system CPU seconds and its output.
double SpawnChild(const std::string &self, const std::string &mode, const QString &folder, std::string *output)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string modeArg = "--velmora_child=" + mode;
    const std::string folderArg = "--velmora_folder=" + folder.toStdString();
    char *args[] = {const_cast<char *>(self.c_str()), const_cast<char *>(modeArg.c_str()),
                    const_cast<char *>(folderArg.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buf[256];
    for (ssize_t got; (got = read(pipeFds[0], buf, sizeof buf)) > 0;)
        out.append(buf, size_t(got));
    close(pipeFds[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (output)
        *output = out;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void StartupTable(const std::string &self, int rounds)
{
    const QString folder = Folder().filePath(QStringLiteral("startup")) + QLatin1Char('/');
    QDir().mkpath(folder);
    std::vector<double> bare, program;
    for (int round = 0; round < rounds; ++round) {
        bare.push_back(SpawnChild(self, "bare", folder, nullptr));
        program.push_back(SpawnChild(self, "program", folder, nullptr));
    }
    std::printf("\nStart-up, whole process to the first paint: CPU ms over %d interleaved rounds\n", rounds);
    std::printf("%-20s %9s %9s %10s %10s\n", "process", "min", "median", "min/bare", "med/bare");
    std::printf("%-20s %9.1f %9.1f %10.2f %10.2f\n", "bare Qt window", Min(bare) * 1e3, Median(bare) * 1e3, 1.0, 1.0);
    std::printf("%-20s %9.1f %9.1f %10.2f %10.2f\n", "Velmora login", Min(program) * 1e3, Median(program) * 1e3,
                Min(program) / Min(bare), Median(program) / Median(bare));
}

void MemoryTable(const std::string &self, int size)
{
    UseRegister(size);
    std::printf("\nPeak memory of one opening at %d records (rise of the peak resident size over an opening\n"
                "on an empty register, less the register's pages the opening maps and keeps mapped, against\n"
                "the UTF-16 text of the lines). Those file pages are the page cache's (shared with every\n"
                "process, given back under memory pressure); the page tables that reach them are the memory\n"
                "the kept mapping costs the process, shown apart and counted in the last ratio.\n",
                size);
    std::printf("%-16s %10s %10s %7s %11s %12s %8s\n", "screen", "peak (MB)", "text (MB)", "ratio", "file pages",
                "page tables", "ratio+pt");
    for (const char *screen : {"Ritiro", "SearchNoFilter"}) {
        std::string out;
        SpawnChild(self, std::string("memory:") + screen, RegisterFolder(size), &out);
        long long peak = 0, text = 0, filePages = 0, tables = 0;
        if (std::sscanf(out.c_str(), "%lld %lld %lld %lld", &peak, &text, &filePages, &tables) == 4 && text > 0) {
            const double own = double(peak - filePages);
            std::printf("%-16s %10.1f %10.1f %7.2f %11.1f %12.1f %8.2f\n", screen, own / 1048576.0,
                        text / 1048576.0, own / double(text), filePages / 1048576.0, tables / 1048576.0,
                        (own + double(tables)) / double(text));
        }
    }
}

std::string TakeOption(int &argc, char **argv, const char *name)
{
    const size_t len = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, len) == 0 && argv[i][len] == '=') {
            std::string value = argv[i] + len + 1;
            for (int j = i; j < argc - 1; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return value;
        }
    }
    return {};
}

} // namespace

BENCHMARK(ReadPlain)->Apply(Sizes);
BENCHMARK(ReadOnly)->Apply(Sizes);
BENCHMARK(ReadDecode)->Apply(Sizes);
BENCHMARK_TEMPLATE(FillList, TfrmRiepChiaviRitiro)->Name("FillRitiro")->Apply(Sizes);
BENCHMARK_TEMPLATE(FillList, TfrmRiepChiaviRiconsegna)->Name("FillRiconsegna")->Apply(Sizes);
BENCHMARK_TEMPLATE(FillList, TfrmRiepSmarrite)->Name("FillSmarrite")->Apply(Sizes);
BENCHMARK_TEMPLATE(FillList, TfrmRiepDaRiconsegnare)->Name("FillDaRiconsegnare")->Apply(Sizes);
BENCHMARK(SearchTwoFilters)->Apply(Sizes);
BENCHMARK(SearchNoFilter)->Apply(Sizes);
BENCHMARK(SortLineBuffer)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SortLines)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string child = TakeOption(argc, argv, "--velmora_child");
    const std::string childFolder = TakeOption(argc, argv, "--velmora_folder");
    if (!child.empty()) {
        SetProgramFolder(QString::fromStdString(childFolder));
        return RunChild(child, argc, argv);
    }
    const std::string roundsText = TakeOption(argc, argv, "--velmora_rounds");
    const std::string sizesText = TakeOption(argc, argv, "--velmora_sizes");
    const std::string memorySizeText = TakeOption(argc, argv, "--velmora_memory_size");
    const std::string growthText = TakeOption(argc, argv, "--velmora_growth");
    const std::string dataText = TakeOption(argc, argv, "--velmora_data");
    const std::string phasesText = TakeOption(argc, argv, "--velmora_phases");
    for (const QString &m : QString::fromStdString(TakeOption(argc, argv, "--velmora_only")).split(',', Qt::SkipEmptyParts))
        g_onlyMeasures.push_back(m.toStdString());
    if (!dataText.empty()) {
        g_dataFolder = QString::fromStdString(dataText);
        QDir().mkpath(g_dataFolder);
    }
    const int rounds = roundsText.empty() ? 9 : std::stoi(roundsText);
    std::vector<int> sizes;
    for (const QString &s : QString::fromStdString(sizesText.empty() ? "10000,100000" : sizesText).split(','))
        sizes.push_back(s.toInt());
    std::vector<TRegisterGrowth> growths;
    for (const QString &g : QString::fromStdString(growthText.empty() ? "chunks,appends" : growthText).split(','))
        growths.push_back(g == QLatin1String("appends") ? TRegisterGrowth::RecordAppends : TRegisterGrowth::Chunks);
    const std::string self = "/proc/self/exe";

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!phasesText.empty()) {
        PhaseTable(std::stoi(phasesText), sizes, growths);
        std::fflush(stdout);
        return 0;
    }
    if (rounds > 0) {
        UserViewTable(rounds, sizes, growths);
        StartupTable(self, rounds);
        MemoryTable(self, memorySizeText.empty() ? 100000 : std::stoi(memorySizeText));
    }
    std::fflush(stdout);
    return 0;
}
