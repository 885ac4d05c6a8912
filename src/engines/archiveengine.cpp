/*
 * Picks the storage engine from the archive settings: the record files, or a server engine made by
 * a module loaded at run time. ChooseStorage asks ReadArchiveChoice for the kind of archive, then
 * builds the engine. Both steps take the module from ServerModule, which searches once under a
 * mutex and remembers success and failure alike until SetServerModuleFile resets it. A server
 * choice without a module still yields an engine, whose store operations throw ServerError, so the
 * record files never stand in for a server.
 */
#include "engines/archiveengine.h"

#include "core/storage/archivetransfer.h"
#include "server/servermodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Guards the four variables below, which are read and changed together.
QMutex g_moduleLock;
QString g_moduleFile;
// Null both before the first search and after a failed one; g_moduleTried tells the two apart.
const TServerModule *g_module = nullptr;
QString g_moduleFault;
bool g_moduleTried = false;

QString ModuleFileName()
{
#ifdef Q_OS_WIN
    return QLatin1String(ServerModuleName) + QLatin1String(".dll");
#else
    return QLatin1String(ServerModuleName) + QLatin1String(".so");
#endif
}

QStringList ModuleCandidates()
{
    // A file set by SetServerModuleFile is the sole candidate, with no fallback to the folders
    // below.
    if (!g_moduleFile.isEmpty())
        return {g_moduleFile};
    // The program's own folder comes first, then the sibling lib folder: a program in /opt/x/bin
    // looks in /opt/x/bin, then under /opt/x/lib.
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir + QLatin1Char('/') + ModuleFileName(),
            QDir::cleanPath(dir + QLatin1String("/../lib/velmora/")) + QLatin1Char('/') + ModuleFileName()};
}

// The server module, loaded once; null (and why in `fault`) when it cannot be.
const TServerModule *ServerModule(QString &fault)
{
    QMutexLocker locker(&g_moduleLock);
    if (!g_moduleTried) {
        // Set before the search, so a failure is remembered too: a module installed later is not
        // noticed until SetServerModuleFile clears this flag.
        g_moduleTried = true;
        QStringList faults;
        for (const QString &file : ModuleCandidates()) {
            if (!QFileInfo::exists(file)) {
                faults << file + QLatin1String(": not found");
                continue;
            }
            // Never unloaded: its engines and their statics live as long as the program.
            auto *library = new QLibrary(file);
            // resolve() loads the library on demand, so null means either that it did not load or
            // that it lacks the entry symbol; errorString() tells which.
            const auto entry = reinterpret_cast<TServerModuleEntryFunction>(library->resolve(ServerModuleEntry));
            if (!entry) {
                faults << library->errorString();
                delete library;
                continue;
            }
            // The entry function is given the version this program expects and answers null to
            // refuse it; the search then goes on to the next candidate.
            if ((g_module = entry(ServerModuleVersion)))
                break;
            faults << file + QLatin1String(": another version of the program");
        }
        // One reason per failed candidate, so two absent files give two "not found" entries joined
        // by "; ".
        if (!g_module)
            g_moduleFault = faults.join(QLatin1String("; "));
    }
    fault = g_moduleFault;
    return g_module;
}

// The engine of a server choice on a workstation without the server module: every call fails as
// one without the PostgreSQL driver does, so the clerk is told the same.
class TMissingServer final : public TStorageEngine,
                             TRegisterStore,
                             THistoryStore,
                             TAccessStore,
                             TDocumentStore,
                             TArchiveBulk
{
public:
    TMissingServer(const QString &server, const QString &fault) : m_server(server), m_fault(fault) {}
    TRegisterStore &registerStore() override { return *this; }
    THistoryStore &historyStore() override { return *this; }
    TAccessStore &accessStore() override { return *this; }
    TDocumentStore &documentStore() override { return *this; }
    TServerStatus serverStatus() const override { return {m_server}; }
    TArchiveBulk *bulk() override { return this; }

    // These bodies need no return value because fail() is [[noreturn]]. scanReading is not
    // overridden: its default calls scan, which throws.
    int count() override { fail(); }
    TSchedaMateriale read(int) override { fail(); }
    void scan(const std::function<bool(const TSchedaMateriale &, int)> &) override { fail(); }
    int appendNew(TSchedaMateriale &) override { fail(); }
    bool rewriteIfUnchanged(int, const TSchedaMateriale &, const TSchedaMateriale &) override { fail(); }
    bool rewriteIfStill(int, const TRewriteCheck &, const TSchedaMateriale &) override { fail(); }
    void checkWritable() override { fail(); }
    int append(const TOperazioneStorico &) override { fail(); }
    int appendOnce(const TOperazioneStorico &, const QUuid &) override { fail(); }
    void scan(const std::function<void(const TOperazioneStorico &)> &) override { fail(); }
    QString read() override { fail(); }
    void change(const QString &) override { fail(); }
    void prepare() override { fail(); }
    bool contains(const QString &) override { fail(); }
    bool isStoredFile(const QString &, const QString &) override { fail(); }
    void store(const QString &, const QString &) override { fail(); }
    QString fileToOpen(const QString &) override { fail(); }
    TArchiveCounts counts() override { fail(); }
    TArchiveCounts load(TArchiveFeed &, bool) override { fail(); }
    TArchiveCounts dump(TArchiveSink &) override { fail(); }

private:
    [[noreturn]] void fail() const
    {
        // As a ServerError this is also a FileError, so existing handlers catch it. The reasons
        // gathered for each candidate go only into what(); serverWords carries the short sentence.
        throw ServerError(TServerFault::NoDriver, TFileFault::Open,
                          "archive server " + m_server.toStdString() + ": the server module "
                              + ServerModuleName + " is not installed (" + m_fault.toStdString() + ")",
                          QStringLiteral("the server module %1 is not installed").arg(QLatin1String(ServerModuleName)),
                          m_server);
    }
    QString m_server;
    QString m_fault;
};

// How messages name the server of a string that no module could read.
QString UncheckedServerName()
{
    return QStringLiteral("indicato nel file %1").arg(QLatin1String(ArchiveSettingsFileName));
}

} // namespace

void SetServerModuleFile(const QString &file)
{
    QMutexLocker locker(&g_moduleLock);
    // Looked for again at the next choice; a library already loaded stays in memory for the
    // engines it made.
    g_moduleFile = file;
    g_module = nullptr;
    g_moduleFault.clear();
    g_moduleTried = false;
}

// Never starts a search, so it is false until something has called ServerModule, and again after
// SetServerModuleFile.
bool ServerModuleLoaded()
{
    QMutexLocker locker(&g_moduleLock);
    return g_module != nullptr;
}

TArchiveChoice ReadArchiveChoice()
{
    QString connection;
    // A returned value is final; otherwise `connection` is left for the module to check.
    if (std::optional<TArchiveChoice> settled = ReadArchiveSettings(connection))
        return *settled;
    QString fault;
    if (const TServerModule *module = ServerModule(fault))
        return module->checkConnectionString(connection);
    // Without the module the string cannot be read as libpq reads it: it goes nowhere.
    TArchiveChoice unchecked;
    // Keeping the kind as Server leads ChooseStorage to the failing engine.
    unchecked.kind = TArchiveKind::Server;
    unchecked.server = UncheckedServerName();
    return unchecked;
}

TChosenStorage ChooseStorage(const TServerOptions &options)
{
    TChosenStorage chosen;
    chosen.choice = ReadArchiveChoice();
    switch (chosen.choice.kind) {
    case TArchiveKind::Files: chosen.engine = MakeFileStorage(); break;
    case TArchiveKind::Server: {
        QString fault;
        // Normally repeats the remembered result of the search made by ReadArchiveChoice, without
        // loading anything again.
        if (const TServerModule *module = ServerModule(fault))
            chosen.engine = module->makeStorage(chosen.choice, options);
        else
            chosen.engine = std::make_unique<TMissingServer>(chosen.choice.server, fault);
        break;
    }
    // No engine is made for these kinds and `engine` stays null. Look at choice.kind before
    // passing it to SetStorage, which takes null as a return to the record files.
    case TArchiveKind::Unreadable:
    case TArchiveKind::Invalid:
    case TArchiveKind::HasPassword:
    case TArchiveKind::Malformed: break;
    }
    return chosen;
}
