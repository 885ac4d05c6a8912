// Where the register, the history, the access password and the attached documents are kept.
// Screens and logic reach stored data only through these interfaces; the record files in the
// program folder are the default engine. Every call opens, uses and releases what it needs:
// nothing is held between calls (but a read-only mapping of the register, which shows every
// write as it lands), so another workstation's change is seen at the next call.
// Failures raise FileError (its cause says which step failed).
#pragma once

#include "core/base/fileerror.h"
#include "core/records/historyrecord.h"
#include "core/records/materialrecord.h"

#include <QString>
#include <QUuid>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// What an operation re-reads in the stored card before rewriting it: the same number and
// code, the status still as expected and, when `stato` is not empty, still that very text.
struct TRewriteCheck
{
    QString scheda;
    QString codice;
    TExpectedStatus status = TExpectedStatus::Available;
    QString stato;
};

// The one rule of a rewrite, whatever the engine: whether the stored record still passes `check`
// (its texts read as the screens read them) ...
bool StillPasses(const TSchedaMateriale &stored, const TRewriteCheck &check);
// ... or is still byte for byte the copy read earlier.
bool StillUnchanged(const TSchedaMateriale &stored, const TSchedaMateriale &expected);

// A part of a record: its first byte and its size (a field, from the record's layout).
struct TRecordPart
{
    std::size_t offset = 0;
    std::size_t size = 0;
};

class TRegisterStore
{
public:
    virtual ~TRegisterStore() = default;
    // Whole records stored; a register that does not exist yet has none.
    virtual int count() = 0;
    // The record at 0-based `index`; FileError when there is none.
    virtual TSchedaMateriale read(int index) = 0;
    // Every whole record in order, with its 0-based index, until `visit` returns false.
    // The record is valid only during the call. Works on a store that refuses writing.
    virtual void scan(const std::function<bool(const TSchedaMateriale &, int)> &visit) = 0;
    // The same, told which parts of each record `visit` mostly reads, so an engine can fetch those
    // ahead of it; `visit` may still read any of the record. By default, scan().
    virtual void scanReading(const std::vector<TRecordPart> &parts,
                             const std::function<bool(const TSchedaMateriale &, int)> &visit)
    {
        (void)parts;
        scan(visit);
    }
    // Numbers `record` (Scheda = MakeSchedaNumber(n)) and stores it as record n, so that two
    // workstations saving at once each get their own number; returns n (1-based).
    virtual int appendNew(TSchedaMateriale &record) = 0;
    // Rewrites record `index` with `record` only while the store still holds exactly
    // `expected` (the copy read earlier); returns whether it wrote.
    virtual bool rewriteIfUnchanged(int index, const TSchedaMateriale &expected, const TSchedaMateriale &record) = 0;
    // Rewrites record `index` only while it still passes `check`; returns whether it wrote.
    virtual bool rewriteIfStill(int index, const TRewriteCheck &check, const TSchedaMateriale &record) = 0;
    // FileError unless the register can be written.
    virtual void checkWritable() = 0;
    // Makes the scans to come cheaper where the engine can, in the background; never fails or waits.
    virtual void prepareScans() {}
};

class THistoryStore
{
public:
    virtual ~THistoryStore() = default;
    // Appends after the last whole record; a failure leaves the history as it was.
    // Returns the number of records after it.
    virtual int append(const TOperazioneStorico &record) = 0;
    // The same for the operation `operation` (an id made once for it): where the store keeps the
    // id, a second call for the same operation writes nothing, so a retry after an outcome that
    // could not be known never stores it twice. Returns the number of records after it.
    virtual int appendOnce(const TOperazioneStorico &record, const QUuid &operation) = 0;
    // Every whole record in append order. Works on a store that refuses writing.
    virtual void scan(const std::function<void(const TOperazioneStorico &)> &visit) = 0;
};

class TAccessStore
{
public:
    virtual ~TAccessStore() = default;
    // The access password in clear, trimmed; empty when none is stored.
    // CipherError when the stored value cannot be deciphered.
    virtual QString read() = 0;
    virtual void change(const QString &password) = 0;
};

// Documents attached to cards, one per file name (a plain name, no folder part, checked by the
// caller). Two cards naming the same file share one document.
class TDocumentStore
{
public:
    virtual ~TDocumentStore() = default;
    // Makes the store ready to take a document; FileError when it cannot.
    virtual void prepare() = 0;
    // Whether a document of that name is stored (or its name is taken by anything else).
    virtual bool contains(const QString &name) = 0;
    // Whether `source` is the stored document itself, which storing again would only risk.
    virtual bool isStoredFile(const QString &name, const QString &source) = 0;
    // Stores the file `source` as `name`, replacing a document of that name: afterwards the store
    // holds either the whole new document or the old one as it was. FileError on failure.
    virtual void store(const QString &name, const QString &source) = 0;
    // A local file with the document, to hand to the desktop; empty when there is none to open.
    virtual QString fileToOpen(const QString &name) = 0;
    // The size from which a document cannot be stored at all, in bytes; 0 when there is none.
    virtual qint64 sizeLimit() const { return 0; }
};

// What went wrong with a database server, so a screen can tell the clerk the situation.
enum class TServerFault {
    None,           // no server failure (or a failure that is not the server's)
    NoDriver,       // Qt's PostgreSQL driver is not installed on this workstation
    Unreachable,    // no connection could be made (down, wrong address, refused login)
    Timeout,        // no answer in time: a blocked link, a lock held too long
    Lost,           // the connection dropped in the middle of the work
    ReadOnly,       // the database accepts only reads (a standby, read-only mode)
    Refused,        // a statement refused (privileges, a full disk, a constraint)
    Incompatible,   // the archive was made by a newer program
    UpgradeBlocked, // the archive holds a row that this version's rules refuse; left as it was
    Unknown,        // the connection dropped while the work was being committed: done or not, unknown
};

// A server failure; screens catch it as the FileError it is, and tell the clerk the situation
// from what it carries.
class ServerError : public FileError
{
public:
    ServerError(TServerFault server, TFileFault fault, const std::string &what, const QString &serverWords = QString(),
                const QString &serverName = QString(), const QString &detail = QString())
        : FileError(fault, what), m_server(server), m_serverWords(serverWords), m_serverName(serverName),
          m_detail(detail)
    {
    }
    TServerFault serverFault() const { return m_server; }
    // The server's (or libpq's) own words, as they came; empty when there were none.
    const QString &serverWords() const { return m_serverWords; }
    // The server as messages name it.
    const QString &serverName() const { return m_serverName; }
    // What the failure concerns, when it names something (the refused row of an upgrade).
    const QString &detail() const { return m_detail; }

private:
    TServerFault m_server;
    QString m_serverWords;
    QString m_serverName;
    QString m_detail;
};

// An engine on a database server names it; what a failure was, its ServerError tells.
struct TServerStatus
{
    QString server; // empty for the record files
};

class TArchiveBulk;

class TStorageEngine
{
public:
    virtual ~TStorageEngine() = default;
    virtual TRegisterStore &registerStore() = 0;
    virtual THistoryStore &historyStore() = 0;
    virtual TAccessStore &accessStore() = 0;
    virtual TDocumentStore &documentStore() = 0;
    virtual TServerStatus serverStatus() const { return {}; }
    // The engine's own way to take or hand over a whole archive at once; none when it has none.
    virtual TArchiveBulk *bulk() { return nullptr; }
};

// The record files of the program folder.
std::unique_ptr<TStorageEngine> MakeFileStorage();

// The engine in use; the record files unless another one was set.
TStorageEngine &Storage();
// Replaces the engine in use; null goes back to the record files.
void SetStorage(std::unique_ptr<TStorageEngine> engine);

inline TRegisterStore &RegisterStore()
{
    return Storage().registerStore();
}
inline THistoryStore &HistoryStore()
{
    return Storage().historyStore();
}
inline TAccessStore &AccessStore()
{
    return Storage().accessStore();
}
inline TDocumentStore &DocumentStore()
{
    return Storage().documentStore();
}
