// The default engine: the record files in the program folder, under byte-range locks, and the
// documents folder beside them.
#include "core/storage/documentfolder.h"
#include "core/storage/historyfile.h"
#include "core/storage/passwordstore.h"
#include "core/storage/registerfile.h"
#include "core/storage/storage.h"
#include "core/base/filemap.h"
#include "core/base/services.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace {

class TFileRegister final : public TRegisterStore
{
public:
    int count() override
    {
        TRegisterFile file = OpenRegisterFileForReading();
        const int n = CountRegisterRecords(file);
        CloseRegisterFile(file);
        return n;
    }

    TSchedaMateriale read(int index) override
    {
        TRegisterFile file = OpenRegisterFileForReading();
        const TSchedaMateriale record = ReadRegisterRecord(file, index);
        CloseRegisterFile(file);
        return record;
    }

    void scan(const std::function<bool(const TSchedaMateriale &, int)> &visit) override
    {
        TRegisterFile file = OpenRegisterFileForReading();
        // Whole records: read in blocks, each handed over where it lies, without a copy.
        ScanRegisterRecordsInBlocks(file, visit);
        CloseRegisterFile(file);
    }

    void scanReading(const std::vector<TRecordPart> &parts,
                     const std::function<bool(const TSchedaMateriale &, int)> &visit) override
    {
        // A few parts of each record: mapped where the file is local, so only those are fetched.
        TRegisterFile file = OpenRegisterFileForReading();
        ScanRegisterRecords(file, visit, parts);
        CloseRegisterFile(file);
    }

    int appendNew(TSchedaMateriale &record) override
    {
        TRegisterFile file = OpenRegisterFile();
        const int n = AppendNewRegisterRecord(file, record);
        CloseRegisterFile(file);
        return n;
    }

    bool rewriteIfUnchanged(int index, const TSchedaMateriale &expected, const TSchedaMateriale &record) override
    {
        TRegisterFile file = OpenRegisterFile();
        const bool written = RewriteRegisterRecordIfUnchanged(file, index, expected, record);
        CloseRegisterFile(file);
        return written;
    }

    bool rewriteIfStill(int index, const TRewriteCheck &check, const TSchedaMateriale &record) override
    {
        TRegisterFile file = OpenRegisterFile();
        const bool written = RewriteRegisterRecordChecked(file, index, check.scheda, check.codice, check.status, record,
                                                          check.stato);
        CloseRegisterFile(file);
        return written;
    }

    void checkWritable() override
    {
        TRegisterFile file = OpenRegisterFile();
        CloseRegisterFile(file);
    }

    void prepareScans() override
    {
        // At the lowest priority, so the screens being built and the clerk's typing go first.
        const QString path = ProgramFolder() + QString::fromLatin1(RegisterFileName);
        // A program closed meanwhile waits for the thread: it stops at its next step.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { StopEnteringPages(); });
        QThreadPool::globalInstance()->start([path] {
            QThread::currentThread()->setPriority(QThread::IdlePriority);
            MapFileAhead(path, RegisterRecordSize);
            QThread::currentThread()->setPriority(QThread::NormalPriority);
        });
    }
};

class TFileHistory final : public THistoryStore
{
public:
    int append(const TOperazioneStorico &record) override { return AppendHistoryRecord(record); }
    // The history file keeps no ids: a retry after an unknown outcome cannot happen on the files.
    int appendOnce(const TOperazioneStorico &record, const QUuid &) override { return AppendHistoryRecord(record); }
    void scan(const std::function<void(const TOperazioneStorico &)> &visit) override { ReadAllHistoryRecords(visit); }
};

class TFileAccess final : public TAccessStore
{
public:
    QString read() override { return ReadStoredPassword(); }
    void change(const QString &password) override { WriteStoredPassword(password); }
};

class TFileDocuments final : public TDocumentStore
{
public:
    void prepare() override
    {
        if (!EnsureAttachmentFolder())
            throw FileError(TFileFault::Open, "cannot make the documents folder " + AttachmentFolder().toStdString());
    }
    bool contains(const QString &name) override { return NameTakenInFolder(AttachmentPath(name)); }
    bool isStoredFile(const QString &name, const QString &source) override
    {
        // A link in the folder is replaced itself, never taken for the chosen document.
        const QString target = AttachmentPath(name);
        return !IsLinkInFolder(target) && IsSameFile(source, target);
    }
    void store(const QString &name, const QString &source) override
    {
        if (!CopyDocument(source, AttachmentPath(name)))
            throw FileError(TFileFault::Write, "cannot copy the document " + name.toStdString());
    }
    QString fileToOpen(const QString &name) override
    {
        // Nor is a link planted in the folder ever opened.
        const QString path = AttachmentPath(name);
        return IsLinkInFolder(path) ? QString() : path;
    }
};

class TFileStorage final : public TStorageEngine
{
public:
    TRegisterStore &registerStore() override { return m_register; }
    THistoryStore &historyStore() override { return m_history; }
    TAccessStore &accessStore() override { return m_access; }
    TDocumentStore &documentStore() override { return m_documents; }

private:
    TFileRegister m_register;
    TFileHistory m_history;
    TFileAccess m_access;
    TFileDocuments m_documents;
};

std::unique_ptr<TStorageEngine> &CurrentEngine()
{
    static std::unique_ptr<TStorageEngine> engine;
    return engine;
}

} // namespace

std::unique_ptr<TStorageEngine> MakeFileStorage()
{
    return std::make_unique<TFileStorage>();
}

TStorageEngine &Storage()
{
    std::unique_ptr<TStorageEngine> &engine = CurrentEngine();
    if (!engine)
        engine = MakeFileStorage();
    return *engine;
}

void SetStorage(std::unique_ptr<TStorageEngine> engine)
{
    CurrentEngine() = std::move(engine);
}
