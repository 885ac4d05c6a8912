#include "core/storage/archivemove.h"

#include "core/access/cipher.h"
#include "core/base/services.h"
#include "core/records/documentname.h"
#include "core/storage/documentfolder.h"
#include "core/storage/historyfile.h"
#include "core/storage/inifile.h"
#include "core/storage/passwordstore.h"
#include "core/storage/registerfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <array>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString AccessSection = QStringLiteral("Accesso");
const QString AccessKey = QStringLiteral("Valore");
const QString DocumentsName = QStringLiteral("Documenti_Allegati");

QString InFolder(const char *name)
{
    return ProgramFolder() + QString::fromLatin1(name);
}

QString DocumentsFolder()
{
    return ProgramFolder() + DocumentsName;
}

// Anything at that path, a dangling link too.
bool Exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString NameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// ---- Records as the program writes them -----------------------------------------------------

// What in a record the database does not keep: it keeps each field's text, not the bytes after
// it, and never more than the field's capacity.
struct TRecordCheck
{
    bool overlong = false; // a length byte beyond the field's capacity
    bool padding = false;  // bytes other than zero after a field's text
};

TRecordCheck CheckRecord(const void *record, TFieldTable fields)
{
    TRecordCheck check;
    for (const TRecordField &c : fields) {
        const auto *field = static_cast<const std::uint8_t *>(record) + c.offset;
        const int length = field[0];
        if (length > c.capacity)
            check.overlong = true;
        for (int i = std::min(length, c.capacity) + 1; i <= c.capacity; ++i)
            if (field[i] != 0) {
                check.padding = true;
                break;
            }
    }
    return check;
}

// A list of positions for a note: the first few, and how many more.
QString Positions(const std::vector<int> &positions)
{
    constexpr std::size_t Shown = 10;
    QStringList shown;
    for (std::size_t i = 0; i < positions.size() && i < Shown; ++i)
        shown << QString::number(positions[i]);
    QString text = shown.join(QStringLiteral(", "));
    if (positions.size() > Shown)
        text += QStringLiteral(" e altri %1").arg(positions.size() - Shown);
    return text;
}

// A file as it was when it was read: any later change shows in its size or its times.
struct TStamp
{
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QDateTime changed;
    bool operator==(const TStamp &) const = default;
};

TStamp StampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified(), info.metadataChangeTime()};
}

// ---- Import: the program folder as a feed ---------------------------------------------------

class TFolderFeed final : public TArchiveFeed
{
public:
    explicit TFolderFeed(TMoveReport &report) : m_report(report) {}
    void setPassword(const QString &value) { m_password = value; }

    // The records as the record-file engine reads them, each checked for what the target will not keep.
    void cards(const std::function<void(const TSchedaMateriale &)> &take) override
    {
        readRecords(InFolder(RegisterFileName), RegisterRecordSize, RegisterFieldTable, QStringLiteral("schede"),
                    [&](const std::function<void(const void *)> &check) {
                        m_files->registerStore().scan([&](const TSchedaMateriale &record, int) {
                            check(&record);
                            take(record);
                            return true;
                        });
                    });
    }

    void operations(const std::function<void(const TOperazioneStorico &)> &take) override
    {
        readRecords(InFolder(HistoryFileName), HistoryRecordSize, HistoryFieldTable, QStringLiteral("operazioni"),
                    [&](const std::function<void(const void *)> &check) {
                        m_files->historyStore().scan([&](const TOperazioneStorico &record) {
                            check(&record);
                            take(record);
                        });
                    });
    }

    QString storedPassword() override { return m_password; }

    void documents(const std::function<void(const QString &, const QByteArray &)> &take) override
    {
        const QString folder = DocumentsFolder();
        const QFileInfo info(folder);
        if (!info.exists() && !info.isSymLink())
            return;
        if (info.isSymLink() || !info.isDir()) {
            note(QStringLiteral("%1 non è una cartella (è un collegamento?): nessun documento è stato importato, ed "
                                "è rimasto al suo posto.")
                     .arg(DocumentsName));
            return;
        }
        m_stamps.push_back({folder, StampOf(folder)});
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            const QString where = DocumentsName + QLatin1Char('/') + name;
            // Links are never followed: what they point to is not the site's document.
            if (entry.isSymLink()) {
                note(QStringLiteral("%1: è un collegamento, non un documento: non importato.").arg(where));
                continue;
            }
            if (!entry.isFile()) {
                note(QStringLiteral("%1: non è un documento (una cartella?): non importato.").arg(where));
                continue;
            }
            if (name.startsWith(QLatin1String(".velmora-")) && name.endsWith(QLatin1String(".tmp"))) {
                note(QStringLiteral("%1: copia interrotta di un documento: non importata.").arg(where));
                continue;
            }
            if (CheckDocumentName(name) != TNameProblem::None) {
                note(QStringLiteral("%1: il nome non può stare nel campo di una scheda: non importato.").arg(where));
                continue;
            }
            QFile file(entry.filePath());
            QByteArray bytes;
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
            if (!file.isOpen() || file.error() != QFileDevice::NoError) {
                note(QStringLiteral("%1: non si può leggere (%2): non importato.").arg(where, file.errorString()));
                continue;
            }
            take(name, bytes);
        }
    }

    void finish() override
    {
        // A workstation that wrote meanwhile would have its change left behind in a renamed file.
        for (const auto &[path, stamp] : m_stamps)
            if (StampOf(path) != stamp)
                throw MoveRefused(QStringLiteral("%1 è cambiato durante l'importazione (una postazione sta ancora "
                                                 "lavorando sui file?): nulla è stato importato. Chiudere il "
                                                 "programma su tutte le postazioni e ripetere.")
                                      .arg(NameOf(path)));
    }

    // The password store as it is before its password is read.
    void stampStore()
    {
        m_stamps.push_back({InFolder(PasswordStoreFileName), StampOf(InFolder(PasswordStoreFileName))});
    }

private:
    void note(const QString &text) { m_report.notes << text; }

    void readRecords(const QString &path, int size, TFieldTable fields, const QString &what,
                     const std::function<void(const std::function<void(const void *)> &)> &scan)
    {
        if (!Exists(path))
            return;
        m_stamps.push_back({path, StampOf(path)});
        std::vector<int> overlong, padding;
        int position = 0;
        scan([&](const void *record) {
            ++position;
            const TRecordCheck check = CheckRecord(record, fields);
            if (check.overlong)
                overlong.push_back(position);
            if (check.padding)
                padding.push_back(position);
        });
        // The engine reads whole records only; any change since shows in the stamp at the end.
        if (const qint64 tail = QFileInfo(path).size() - qint64(position) * size)
            note(QStringLiteral("%1: gli ultimi %2 byte non formano un record intero (una scrittura "
                                "interrotta) e non sono stati importati, come il programma non li legge.")
                     .arg(NameOf(path))
                     .arg(tail));
        if (!overlong.empty())
            note(QStringLiteral("%1: %2 %3 con un campo più lungo della sua capacità (posizioni %4): importati i "
                                "caratteri che il programma ne legge; l'esportazione scriverà quella lunghezza.")
                     .arg(NameOf(path))
                     .arg(overlong.size())
                     .arg(what, Positions(overlong)));
        if (!padding.empty())
            note(QStringLiteral("%1: %2 %3 con byte diversi da zero dopo il testo di un campo (posizioni %4): "
                                "il programma non li legge e il server non li conserva; l'esportazione scriverà "
                                "zeri al loro posto.")
                     .arg(NameOf(path))
                     .arg(padding.size())
                     .arg(what, Positions(padding)));
    }

    TMoveReport &m_report;
    // The program folder's own engine.
    std::unique_ptr<TStorageEngine> m_files = MakeFileStorage();
    QString m_password;
    std::vector<std::pair<QString, TStamp>> m_stamps;
};

// The stored password of unins000.dll, as stored; notes what the server will not have.
QString ReadStorePassword(TMoveReport &report)
{
    const QString path = InFolder(PasswordStoreFileName);
    if (!Exists(path)) {
        report.notes << QStringLiteral("%1 manca: l'archivio sul server resta senza password, e nessuno potrà "
                                       "entrare finché non ne viene memorizzata una.")
                            .arg(NameOf(path));
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(TFileFault::Open,
                        "cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(TFileFault::Read,
                        "cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    const QString value = IniReadValue(content, AccessSection, AccessKey);
    if (value.isEmpty()) {
        report.notes << QStringLiteral("%1 non contiene una password: l'archivio sul server resta senza password.")
                            .arg(NameOf(path));
        return QString();
    }
    // A text column cannot hold a NUL: refused rather than changed.
    if (value.contains(QChar(0)))
        throw MoveRefused(QStringLiteral("La password memorizzata in %1 contiene un byte nullo, che il database non "
                                         "può conservare: nulla è stato importato.")
                              .arg(NameOf(path)));
    try {
        DecryptText(value);
    } catch (const CipherError &) {
        report.notes << QStringLiteral("%1: la password memorizzata non si può decifrare; è stata copiata com'è, e "
                                       "l'accesso la segnalerà come sui file.")
                            .arg(NameOf(path));
    }
    return value;
}

// ---- Export: files written beside their place, renamed into it at the end --------------------

#ifndef Q_OS_WIN
// Readable and writable by the other workstations, as a file the program creates.
bool ShareMode(QTemporaryFile &file)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(file.handle(), 0666 & ~mask) == 0;
}
#endif

class TStagedFile
{
public:
    explicit TStagedFile(const QString &target) : m_target(target)
    {
        m_file = std::make_unique<QTemporaryFile>(QFileInfo(target).absolutePath()
                                                  + QStringLiteral("/.velmora-XXXXXX.tmp"));
        if (!m_file->open())
            fail(TFileFault::Open);
#ifndef Q_OS_WIN
        if (!ShareMode(*m_file))
            fail(TFileFault::Open);
#endif
    }

    void write(const char *data, qint64 size)
    {
        m_buffer.append(data, size);
        if (m_buffer.size() >= (1 << 20))
            flushBuffer();
    }

    // Every byte on the disk, the file closed.
    void finish()
    {
        flushBuffer();
        if (!m_file->flush())
            fail(TFileFault::Write);
#ifndef Q_OS_WIN
        if (::fsync(m_file->handle()) != 0)
            fail(TFileFault::Write);
#endif
        m_file->close();
        if (m_file->error() != QFileDevice::NoError)
            fail(TFileFault::Close);
    }

    // Into place, over what was there; false when the rename fails (the copy is then removed).
    bool commit()
    {
        return ReplaceTemporary(std::move(m_file), m_target);
    }

    const QString &target() const
    {
        return m_target;
    }

private:
    void flushBuffer()
    {
        if (m_buffer.isEmpty())
            return;
        if (m_file->write(m_buffer) != m_buffer.size())
            fail(TFileFault::Write);
        m_buffer.clear();
    }

    [[noreturn]] void fail(TFileFault fault)
    {
        throw FileError(fault, "cannot write " + m_target.toStdString() + ": " + m_file->errorString().toStdString());
    }

    QString m_target;
    std::unique_ptr<QTemporaryFile> m_file;
    QByteArray m_buffer;
};

// What the server hands over, written into staged files.
class TFolderSink final : public TArchiveSink
{
public:
    TFolderSink(TMoveReport &report, bool replace) : m_report(report), m_replace(replace)
    {
        m_register = std::make_unique<TStagedFile>(InFolder(RegisterFileName));
        m_history = std::make_unique<TStagedFile>(InFolder(HistoryFileName));
    }

    ~TFolderSink() override
    {
        // Staged files not committed are removed with their objects; a documents folder made
        // for nothing goes too.
        m_documents.clear();
        if (m_madeDocumentsFolder)
            QDir().rmdir(DocumentsFolder());
    }

    void card(const TSchedaMateriale &record) override
    {
        m_register->write(reinterpret_cast<const char *>(&record), RegisterRecordSize);
    }

    void operation(const TOperazioneStorico &record) override
    {
        m_history->write(reinterpret_cast<const char *>(&record), HistoryRecordSize);
    }

    void storedPassword(const QString &value) override { m_password = value; }

    void document(const QString &name, const QByteArray &bytes) override
    {
        // A name read from the database is outside input: one that could lead out of the
        // documents folder (or that a card could not hold) is never written.
        if (CheckDocumentName(name) != TNameProblem::None) {
            m_report.notes << QStringLiteral("%1: il nome di questo documento sul server non \u00E8 ammesso (una "
                                             "cartella, \"..\", \":\", un carattere di controllo o un nome vuoto): "
                                             "non \u00E8 stato scritto.")
                                  .arg(ShownDocumentName(ToWindows1252(name)));
            ++m_refusedNames;
            return;
        }
        const QString target = DocumentsFolder() + QLatin1Char('/') + name;
        if (Exists(target)) {
            QFile existing(target);
            const QFileInfo info(target);
            if (!info.isSymLink() && info.isFile() && existing.open(QIODevice::ReadOnly)
                && existing.size() == bytes.size() && existing.readAll() == bytes) {
                ++m_same;
                return;
            }
            if (!m_replace) {
                m_conflicts << name;
                return;
            }
        }
        if (!m_madeDocumentsFolder && !QFileInfo(DocumentsFolder()).isDir()) {
            if (!QDir().mkpath(DocumentsFolder()))
                throw FileError(TFileFault::Open, "cannot make " + DocumentsFolder().toStdString());
            m_madeDocumentsFolder = true;
        }
        auto staged = std::make_unique<TStagedFile>(target);
        staged->write(bytes.constData(), bytes.size());
        staged->finish();
        m_documents.push_back(std::move(staged));
    }

    // Documents left out for their names.
    int refusedNames() const { return m_refusedNames; }

    // Everything written; what remains before the files take their places.
    void finish(const QByteArray &storeContent)
    {
        m_register->finish();
        m_history->finish();
        if (!m_conflicts.isEmpty())
            throw MoveRefused(QStringLiteral("In %1 ci sono già documenti con lo stesso nome ma un contenuto "
                                             "diverso: %2. Nessun file è stato cambiato.")
                                  .arg(DocumentsName, m_conflicts.join(QStringLiteral(", "))),
                              true);
        if (!m_password.isEmpty()) {
            m_store = std::make_unique<TStagedFile>(InFolder(PasswordStoreFileName));
            const QByteArray content = IniWriteValue(storeContent, AccessSection, AccessKey, m_password);
            m_store->write(content.constData(), content.size());
            m_store->finish();
        } else {
            m_report.notes << QStringLiteral("Sul server non c'è una password memorizzata: %1 non è stato cambiato.")
                                  .arg(QString::fromLatin1(PasswordStoreFileName));
        }
        if (m_same)
            m_report.notes << QStringLiteral("%1 documenti erano già in %2, identici: lasciati come erano.")
                                  .arg(m_same)
                                  .arg(DocumentsName);
    }

    // Every file into its place; the register last, so that a folder missing it is plainly incomplete.
    void commit()
    {
        std::vector<TStagedFile *> order;
        for (auto &document : m_documents)
            order.push_back(document.get());
        order.push_back(m_history.get());
        if (m_store)
            order.push_back(m_store.get());
        order.push_back(m_register.get());
        for (TStagedFile *file : order) {
            const QString shown = QDir(ProgramFolder()).relativeFilePath(file->target());
            if (file->commit())
                m_report.done << shown;
            else
                m_report.notDone << QStringLiteral("%1: non è stato possibile metterlo al suo posto; il file che "
                                                   "c'era è rimasto com'era.")
                                        .arg(shown);
        }
    }

private:
    TMoveReport &m_report;
    bool m_replace;
    std::unique_ptr<TStagedFile> m_register, m_history, m_store;
    std::vector<std::unique_ptr<TStagedFile>> m_documents;
    QString m_password;
    QStringList m_conflicts;
    int m_same = 0;
    int m_refusedNames = 0;
    bool m_madeDocumentsFolder = false;
};

// The engine's way to take or hand over a whole archive.
TArchiveBulk &BulkOf(TStorageEngine &engine)
{
    if (TArchiveBulk *bulk = engine.bulk())
        return *bulk;
    throw std::invalid_argument("an engine that cannot take or hand over a whole archive");
}

// The record files that an export would replace.
QStringList ExistingRecordFiles()
{
    QStringList existing;
    for (const char *name : {RegisterFileName, HistoryFileName})
        if (Exists(InFolder(name)))
            existing << QString::fromLatin1(name);
    return existing;
}

} // namespace

TMoveReport ImportArchive(TStorageEngine &target, bool replace)
{
    const QString folder = QDir::toNativeSeparators(ProgramFolder());
    const QStringList sources = {InFolder(RegisterFileName), InFolder(HistoryFileName), InFolder(PasswordStoreFileName),
                                 DocumentsFolder()};
    QStringList present;
    for (const QString &source : sources)
        if (Exists(source))
            present << source;
    if (present.isEmpty())
        throw MoveRefused(QStringLiteral("Nella cartella %1 non c'è alcun archivio da importare (%2, %3, %4, %5).")
                              .arg(folder, QString::fromLatin1(RegisterFileName), QString::fromLatin1(HistoryFileName),
                                   QString::fromLatin1(PasswordStoreFileName), DocumentsName));
    for (const QString &source : present)
        if (Exists(source + QLatin1String(ImportedSuffix)))
            throw MoveRefused(QStringLiteral("Nella cartella esiste già %1 (da un'importazione precedente?): "
                                             "spostarlo altrove prima di importare di nuovo. Nulla è stato importato.")
                                  .arg(NameOf(source) + QLatin1String(ImportedSuffix)));
    // Afterwards the files must take their new names.
    if (!QFileInfo(ProgramFolder()).isWritable())
        throw MoveRefused(QStringLiteral("La cartella %1 non è scrivibile: dopo l'importazione i file non potrebbero "
                                         "essere rinominati, e una postazione senza Archivio.ini continuerebbe a "
                                         "scriverli. Nulla è stato importato.")
                              .arg(folder));

    TMoveReport report;
    TFolderFeed feed(report);
    feed.stampStore();
    feed.setPassword(ReadStorePassword(report));
    report.counts = BulkOf(target).load(feed, replace);

    // A folder that is a link stays where it is: nothing of it was imported.
    const QFileInfo documents(DocumentsFolder());
    for (const QString &source : present) {
        if (source == DocumentsFolder() && (documents.isSymLink() || !documents.isDir()))
            continue;
        const QString renamed = source + QLatin1String(ImportedSuffix);
        if (QDir().rename(source, renamed))
            report.done << NameOf(source) + QStringLiteral(" \u2192 ") + NameOf(renamed);
        else
            report.notDone << QStringLiteral("%1: non è stato possibile rinominarlo in %2. Il suo contenuto è già "
                                             "sul server: rinominarlo o spostarlo a mano, perché una postazione "
                                             "senza Archivio.ini non continui a usarlo.")
                                  .arg(NameOf(source), NameOf(renamed));
    }
    return report;
}

TMoveReport ExportArchive(TStorageEngine &source, bool replace)
{
    const QStringList existing = ExistingRecordFiles();
    if (!existing.isEmpty() && !replace)
        throw MoveRefused(QStringLiteral("Nella cartella %1 esistono già %2: l'esportazione non li sovrascrive. "
                                         "Nessun file è stato cambiato.")
                              .arg(QDir::toNativeSeparators(ProgramFolder()), existing.join(QStringLiteral(", "))),
                          true);
    const QFileInfo documents(DocumentsFolder());
    if (documents.isSymLink() || (documents.exists() && !documents.isDir()))
        throw MoveRefused(QStringLiteral("%1 nella cartella del programma non è una cartella: nessun file è stato "
                                         "cambiato.")
                              .arg(DocumentsName));

    // The store keeps its other lines; its read-only mark is respected, as by a password change.
    const QString storePath = InFolder(PasswordStoreFileName);
    QByteArray storeContent;
    if (Exists(storePath)) {
        const QFileInfo info(storePath);
        constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        if (info.isDir() || !(info.permissions() & anyWrite))
            throw MoveRefused(QStringLiteral("%1 non si può scrivere (è in sola lettura o non è un file): nessun file "
                                             "è stato cambiato.")
                                  .arg(QString::fromLatin1(PasswordStoreFileName)));
        QFile file(storePath);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(TFileFault::Open,
                            "cannot read " + storePath.toStdString() + ": " + file.errorString().toStdString());
        storeContent = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw FileError(TFileFault::Read,
                            "cannot read " + storePath.toStdString() + ": " + file.errorString().toStdString());
    }

    TMoveReport report;
    TFolderSink sink(report, replace);
    report.counts = BulkOf(source).dump(sink);
    report.counts.documents -= sink.refusedNames();
    sink.finish(storeContent);
    // A record file that appeared meanwhile is not written over either.
    if (!replace && !ExistingRecordFiles().isEmpty())
        throw MoveRefused(
            QStringLiteral("Nella cartella %1 sono comparsi %2 durante l'esportazione: nessun file è "
                           "stato cambiato.")
                .arg(QDir::toNativeSeparators(ProgramFolder()), ExistingRecordFiles().join(QStringLiteral(", "))),
            true);
    sink.commit();
    return report;
}
