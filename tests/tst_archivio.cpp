// Moving a site's archive onto the database server and back (velmora_archivio): a large register
// and history come back byte for byte, with the password and the documents; a server that already
// holds an archive is refused unless replacing was asked for; the imported files are renamed, and
// a rename that fails is told; what the server cannot keep is reported; an export never writes
// over record files unless told to, and a failed export leaves every file as it was.
#include "core/access/cipher.h"
#include "core/storage/archivemove.h"
#include "core/storage/historyfile.h"
#include "core/storage/inifile.h"
#include "core/storage/passwordstore.h"
#include "server/pgstorage.h"
#include "core/storage/registerfile.h"
#include "support/coresupport.h"
#include "support/pgtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <random>
#include "support/unixcalls.h"

namespace {

const QString Docs = QStringLiteral("Documenti_Allegati");

// A field holding exactly these bytes, zeros after them, as the program writes it.
template <int C>
void Put(ShortText<C> &field, const QByteArray &bytes)
{
    // The whole field is zeroed before the text goes in, because the round trips compare whole
    // records: nonzero bytes after a text do not come back from the server, as the padding row of
    // reported() shows. A text longer than C is cut to C bytes without a word.
    std::memset(field.bytes, 0, sizeof field.bytes);
    const int n = std::min<int>(C, int(bytes.size()));
    field.bytes[0] = std::uint8_t(n);
    std::memcpy(field.bytes + 1, bytes.constData(), std::size_t(n));
}

// Every byte value 1..255 somewhere, with NULs inside a text and fields filled to the brim.
QByteArray Odd(int i, int size)
{
    QByteArray bytes(size, '\0');
    // 13 is odd, so k * 13 takes 256 different values modulo 256 before it repeats: a 250-byte
    // field holds 250 different bytes, and i shifts where they start. For i = 97 the bytes begin
    // 167, 180, 193, and the NUL falls at index 125, in the middle of the text.
    for (int k = 0; k < size; ++k)
        bytes[k] = char((i * 7 + k * 13) % 256);
    return bytes;
}

// Builds card n, counted from 1. The generator is taken by reference and moves on by one number a
// card, so a card depends on the seed and on how many cards were made before it. The remainders
// below spread the unusual contents thinly: among 100,000 cards, 1,030 have odd notes and 100 an
// odd Desc03.
TSchedaMateriale GeneratedCard(int n, std::mt19937 &random)
{
    TSchedaMateriale r = EmptyScheda();
    Put(r.Scheda, MakeSchedaNumber(n).toLatin1());
    Put(r.Codice, QByteArray("K") + QByteArray::number(random() % 100000));
    Put(r.Tipo, QByteArray("Chiave"));
    Put(r.Utilizzo, QByteArray("Ufficio amministrazione"));
    // Two cards in three are available; each third one carries the longer text of a withdrawal,
    // with its person, date and time.
    Put(r.Stato,
        n % 3 ? QByteArray("Disponibile") : QByteArray("Ritirato da Mario Rossi in data 05/03/2025 alle ore 09:30"));
    Put(r.Luogo, QByteArray("Armadio ") + QByteArray::number(n % 40));
    // The accented letters here and below are given as single raw bytes and copied by Put, so no
    // text conversion in the test can hide a byte that the move changes.
    Put(r.Persone, QByteArray("Personale del reparto \xE8"));
    Put(r.Smarrita, n % 10 ? QByteArray("No") : QByteArray("S\xEC"));
    Put(r.Note, n % 97 == 0 ? Odd(n, 250) : QByteArray("Nota \x80 ") + QByteArray::number(n));
    // The names run from "manuale 0.pdf" to "manuale 6.pdf", and SampleDocuments has just the
    // first: card 350 names a document that exists, card 50 names "manuale 1.pdf", which does not.
    // largeRoundTrip expects no notes, so a card that names an absent document is not something
    // the import reports.
    if (n % 50 == 0)
        Put(r.File01, QByteArray("manuale ") + QByteArray::number(n % 7) + ".pdf");
    if (n % 1000 == 0)
        Put(r.Desc03, Odd(n, 250)); // a NUL in the middle of a text is kept as it is
    return r;
}

// Operation n depends on n alone, with no generator, so the function can be handed to WriteRecords
// as it is. Each 101st has every byte of its place field filled by Odd, which makes 198 such
// operations among 20,000.
TOperazioneStorico GeneratedOperation(int n)
{
    TOperazioneStorico r = EmptyOperazione();
    Put(r.Codice, QByteArray("K") + QByteArray::number(n));
    Put(r.Tipo, QByteArray("Trapano"));
    Put(r.Luogo, n % 101 == 0 ? Odd(n, 250) : QByteArray("Magazzino"));
    Put(r.PersonaRit, QByteArray("Anna Verdi"));
    Put(r.DataRit, QByteArray("05/03/2025"));
    Put(r.OraRit, QByteArray("09:30"));
    Put(r.PersonaRic, QByteArray("Luca Bianchi"));
    Put(r.DataRic, QByteArray("06/03/2025"));
    Put(r.OraRic, QByteArray("17:05"));
    return r;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    // QVERIFY2 and QCOMPARE return from the function they stand in. A failure here is recorded
    // against the running test, but the caller carries on with its next statement; the same holds
    // for WriteRecords and WriteDocuments.
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one: "vuoto.txt" is a
    // sample document of no bytes, and would otherwise compare equal to a missing file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes `count` generated records to `path` a chunk at a time.
template <class Record, class Make>
void WriteRecords(const QString &path, int count, Make make)
{
    // Record is named by the caller and Make is deduced. The numbers handed to make start at 1, so
    // a remainder test such as n % 3 never meets 0; a count of 0 leaves an empty file.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray chunk;
    for (int n = 1; n <= count; ++n) {
        const Record r = make(n);
        chunk.append(reinterpret_cast<const char *>(&r), sizeof r);
        // Written out once more than 4 MiB has gathered, which keeps 100,000 records from being
        // held in memory together. The second condition writes the remainder at the last record;
        // without it the end of the file would be lost.
        if (chunk.size() > (4 << 20) || n == count) {
            QCOMPARE(f.write(chunk), chunk.size());
            chunk.clear();
        }
    }
}

// Whether two files hold the same bytes, read a chunk at a time.
bool SameFile(const QString &a, const QString &b, QString *why)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot open %1 or %2").arg(a, b);
        return false;
    }
    // Comparing sizes first names the plainest difference, and means that the two reads below are
    // expected to give chunks of the same length.
    if (fa.size() != fb.size()) {
        *why = QStringLiteral("%1 is %2 bytes, %3 is %4").arg(a).arg(fa.size()).arg(b).arg(fb.size());
        return false;
    }
    // The offset moves on by the 4 MiB that each read asks for, so the place reported counts from
    // the start of the file: a difference at index 9 of the second chunk is told as byte 4194313.
    // Two empty chunks mean that both files ended with no difference.
    for (qint64 at = 0;; at += 1 << 22) {
        const QByteArray x = fa.read(1 << 22), y = fb.read(1 << 22);
        if (x != y) {
            qsizetype i = 0;
            while (i < x.size() && x[i] == y[i])
                ++i;
            *why = QStringLiteral("%1 differs from %2 at byte %3").arg(a, b).arg(at + i);
            return false;
        }
        if (x.isEmpty())
            return true;
    }
}

// The documents of the folders: name and bytes.
QMap<QString, QByteArray> DocumentsIn(const QString &folder)
{
    QMap<QString, QByteArray> documents;
    const QDir dir(folder);
    // Hidden files are included so that a leftover copy with a dot name would show up in a
    // comparison. The map orders by name, whatever order the folder gives; subfolders are not
    // listed, and a folder that does not exist gives an empty map.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        documents[name] = ReadBytes(dir.filePath(name));
    return documents;
}

const QMap<QString, QByteArray> &SampleDocuments()
{
    // Built at the first call and shared after that, so the documents written and the documents
    // expected are the same bytes.
    static const QMap<QString, QByteArray> documents = [] {
        QMap<QString, QByteArray> d;
        QByteArray all;
        // 16,384 bytes, each of the 256 values 64 times over, NUL and line ends among them: a
        // conversion to text anywhere on the way would change the document or cut it short.
        for (int i = 0; i < 256 * 64; ++i)
            all.append(char(i % 256));
        d[QStringLiteral("manuale 0.pdf")] = "%PDF-1.4 manuale zero";
        d[QStringLiteral("tutti i byte.bin")] = all;
        d[QStringLiteral("vuoto.txt")] = QByteArray("");
        // The euro sign and the accent test the name rather than the content. A card's field can
        // hold this name, unlike the one with an omega that reported() uses.
        d[QStringLiteral("prezzo \u20AC perch\u00E9.odt")] = "documento con accenti nel nome";
        return d;
    }();
    return documents;
}

void WriteDocuments(const QString &folder, const QMap<QString, QByteArray> &documents)
{
    // The folder is made when needed and is not emptied: files of other names stay, and one of the
    // same name is written over.
    QVERIFY(QDir().mkpath(folder));
    for (auto it = documents.begin(); it != documents.end(); ++it)
        WriteBytes(folder + QLatin1Char('/') + it.key(), it.value());
}

// Writes the settings file that the archive tool reads from the folder it is given. The tests that
// move an archive within their own process pass the engine directly, and there the file serves to
// show that a move leaves it alone.
void WriteArchiveSettings(const TempProgramFolder &folder, const TPgTestDatabase &database)
{
    folder.write(QStringLiteral("Archivio.ini"),
                 "[Archivio]\r\nConnessione=" + database.choice().connection.toUtf8() + "\r\n");
}

// A small archive in the program folder: two cards, one operation, the password, one document.
void WriteSmallArchive(const TempProgramFolder &folder, const QString &password = QStringLiteral("GIRASOLE"))
{
    // The seed is fixed, so a second call writes the same two cards again; tool() counts on being
    // able to put the archive back after an import has renamed it.
    std::mt19937 random(7);
    WriteRecords<TSchedaMateriale>(folder.file(QString::fromLatin1(RegisterFileName)), 2,
                                   [&](int n) { return GeneratedCard(n, random); });
    WriteRecords<TOperazioneStorico>(folder.file(QString::fromLatin1(HistoryFileName)), 1, GeneratedOperation);
    WriteStoredPasswordTo(folder.file(QString::fromLatin1(PasswordStoreFileName)), password);
    WriteDocuments(folder.file(Docs), {{QStringLiteral("manuale 0.pdf"), "%PDF-1.4 piccolo"}});
}

// Opens an engine on the test's database as the program's ordinary role. The tests declare the
// database before the engine, so that the engine is destroyed first; keep that order.
std::unique_ptr<TStorageEngine> Server(const TPgTestDatabase &database)
{
    return MakeServerStorage(database.choice());
}

TSchedaMateriale Card(const QString &codice)
{
    // Goes through StoreFieldText, as opposed to the raw bytes of Put, since these cards need a
    // recognisable code and not unusual bytes. The fields not set here stay as EmptyScheda leaves
    // them.
    TSchedaMateriale r = EmptyScheda();
    StoreFieldText(r.Codice, codice);
    StoreFieldText(r.Stato, QString::fromLatin1(StatoDisponibile));
    return r;
}

QStringList FilesIn(const QString &folder)
{
    // Lists folders, hidden files and system entries too, so that a comparison with an exact list
    // also catches a temporary file or a broken link left behind. The order is by name, and the
    // expected lists are written in that order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Qt Test runs each private slot as a test and, where there is a slot of the same name ending in
// _data, once for each of its rows. The tests share no state: each one that needs a server makes a
// database of its own, along with its folders, and drops out at the first failed check.
class TestArchivio : public QObject
{
    Q_OBJECT

private slots:
    // 100,000 cards, 20,000 operations, the password and documents of every kind of byte: onto
    // the server and back into another folder, every file byte for byte the original.
    void largeRoundTrip()
    {
        TPgTestDatabase database;
        // A database that could not be made shows in ok(), with the cause in why(); without this
        // check the test would fail later at some statement that has nothing to do with it.
        QVERIFY2(database.ok(), qPrintable(database.why()));
        QElapsedTimer clock;
        clock.start();
        TempProgramFolder source;
        // std::mt19937 gives the same sequence for a seed on every platform, so a failure at some
        // byte can be met again by running the test once more.
        std::mt19937 random(21);
        const int cards = 100000, operations = 20000;
        WriteRecords<TSchedaMateriale>(source.file(QString::fromLatin1(RegisterFileName)), cards,
                                       [&](int n) { return GeneratedCard(n, random); });
        WriteRecords<TOperazioneStorico>(source.file(QString::fromLatin1(HistoryFileName)), operations,
                                         GeneratedOperation);
        WriteStoredPasswordTo(source.file(QString::fromLatin1(PasswordStoreFileName)),
                              QStringLiteral("GIRASOLEMARINO"));
        WriteDocuments(source.file(Docs), SampleDocuments());
        WriteArchiveSettings(source, database);
        // restart() returns the time since the last start and sets the clock to zero, so each of
        // the three messages times its own step.
        qInfo("generated in %lld ms", clock.restart());

        auto server = Server(database);
        // The false says that an archive already on the server must not be replaced. This database
        // is new, so nothing is in the way and no ArchiveNotEmpty is expected.
        const TMoveReport imported = ImportArchive(*server, false);
        qInfo("imported in %lld ms", clock.restart());
        QCOMPARE(imported.counts.cards, cards);
        QCOMPARE(imported.counts.operations, operations);
        QCOMPARE(imported.counts.documents, int(SampleDocuments().size()));
        QVERIFY(imported.counts.password);
        // The two lists tell different things: notes is about contents that cannot be kept or are
        // never read, as in reported(), and notDone is about files that could not be renamed, as
        // in renameFails(). A clean archive in a writable folder gives neither.
        QCOMPARE(imported.notes, QStringList());
        QCOMPARE(imported.notDone, QStringList());
        // Renamed, so a workstation still on the files cannot go on with a stale copy.
        QCOMPARE(FilesIn(source.path()),
                 (QStringList{QStringLiteral("Archivio.ini"), QStringLiteral("Documenti_Allegati.importato"),
                              QStringLiteral("Schedario_Materiali.pro.importato"),
                              QStringLiteral("Storico_Operazioni.pro.importato"),
                              QStringLiteral("unins000.dll.importato")}));
        // The server engine reads what was imported.
        QCOMPARE(server->registerStore().count(), cards);
        QCOMPARE(server->accessStore().read(), QStringLiteral("GIRASOLEMARINO"));
        QVERIFY(server->documentStore().contains(QStringLiteral("tutti i byte.bin")));

        // Neither move is told a folder. Once this second program folder exists, the export is
        // expected to write here, while the first one stays alive so that its renamed originals
        // can be compared.
        TempProgramFolder target;
        WriteArchiveSettings(target, database);
        const TMoveReport exported = ExportArchive(*server, false);
        qInfo("exported in %lld ms", clock.restart());
        QCOMPARE(exported.counts.cards, cards);
        QCOMPARE(exported.notDone, QStringList());
        QString why;
        // The originals now carry the suffix .importato, so that is the name to compare against.
        // This also shows that the import renamed the files without altering them only in the
        // sense that both sides agree; the generated bytes themselves are not kept.
        for (const char *name : {RegisterFileName, HistoryFileName, PasswordStoreFileName})
            QVERIFY2(SameFile(source.file(QString::fromLatin1(name) + QStringLiteral(".importato")),
                              target.file(QString::fromLatin1(name)), &why),
                     qPrintable(why));
        // Both folders are held against the samples and not against each other: the first
        // comparison proves the way through the server, the second that the import left the
        // documents whole.
        QCOMPARE(DocumentsIn(target.file(Docs)), SampleDocuments());
        QCOMPARE(DocumentsIn(source.file(Docs + QStringLiteral(".importato"))), SampleDocuments());
        // Nothing else is left in the folder.
        QCOMPARE(FilesIn(target.path()),
                 (QStringList{QStringLiteral("Archivio.ini"), Docs, QString::fromLatin1(RegisterFileName),
                              QString::fromLatin1(HistoryFileName), QString::fromLatin1(PasswordStoreFileName)}));
        // DocumentsIn looks at files alone; this listing would also show a subfolder left by the
        // export.
        QCOMPARE(FilesIn(target.file(Docs)), QStringList(SampleDocuments().keys()));
    }

    // A server that holds anything is refused, and nothing changes on either side; replacing
    // leaves it holding the folder's archive alone.
    void nonEmptyServer_data()
    {
        // Each row puts one kind of content on the server and nothing else, so that a check for
        // emptiness that looked at the cards alone would fail the other two rows.
        QTest::addColumn<QString>("holds");
        QTest::newRow("a card") << "card";
        QTest::newRow("an operation") << "operation";
        QTest::newRow("a document") << "document";
    }
    void nonEmptyServer()
    {
        QFETCH(QString, holds);
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TempProgramFolder folder;
        WriteSmallArchive(folder);
        const QByteArray registerBytes = folder.read(QString::fromLatin1(RegisterFileName));
        auto server = Server(database);
        if (holds == QLatin1String("card")) {
            TSchedaMateriale r = Card(QStringLiteral("GIA-1"));
            server->registerStore().appendNew(r);
        } else if (holds == QLatin1String("operation")) {
            TOperazioneStorico r = EmptyOperazione();
            StoreFieldText(r.Codice, QStringLiteral("GIA-1"));
            server->historyStore().append(r);
        } else {
            // The document comes from a folder outside the program folder, so that it is not among
            // the files that the import would take.
            QTemporaryDir elsewhere;
            WriteBytes(elsewhere.filePath(QStringLiteral("gia.pdf")), "gia");
            server->documentStore().store(QStringLiteral("gia.pdf"), elsewhere.filePath(QStringLiteral("gia.pdf")));
        }
        // Taken before the attempt, and compared with the exception's own counts as well as with
        // the server's counts afterwards.
        const TArchiveCounts before = server->bulk()->counts();

        bool refused = false;
        try {
            ImportArchive(*server, false);
        } catch (const ArchiveNotEmpty &e) {
            // The flag is needed because an import that throws nothing would otherwise run past
            // the handler unnoticed. An exception of another type is not caught here and fails the
            // test.
            refused = true;
            QCOMPARE(e.counts().cards, before.cards);
            QCOMPARE(e.counts().documents, before.documents);
        }
        QVERIFY(refused);
        const TArchiveCounts after = server->bulk()->counts();
        QCOMPARE(after.cards, before.cards);
        QCOMPARE(after.operations, before.operations);
        QCOMPARE(after.documents, before.documents);
        // Nothing renamed.
        QCOMPARE(folder.read(QString::fromLatin1(RegisterFileName)), registerBytes);
        QVERIFY(QFile::exists(folder.file(Docs)));

        // The refused attempt left the files under their own names, so the same folder can be
        // imported again. Replacing is not adding: with a card already there the count is 2, not
        // 3, and the document "gia.pdf" is gone.
        const TMoveReport replaced = ImportArchive(*server, true);
        QCOMPARE(replaced.counts.cards, 2);
        const TArchiveCounts now = server->bulk()->counts();
        QCOMPARE(now.cards, 2);
        QCOMPARE(now.operations, 1);
        QCOMPARE(now.documents, 1);
        QVERIFY(!server->documentStore().contains(QStringLiteral("gia.pdf")));
        QVERIFY(QFile::exists(folder.file(QString::fromLatin1(RegisterFileName) + QStringLiteral(".importato"))));
    }

    // What the server cannot keep, or the program never reads, is told; the rest comes back.
    void reported_data()
    {
        // The note is matched as a part of the message. The column exact concerns the register
        // alone, which is why it is true for the rows that disturb a document or the password
        // store.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("note"); // a part of the one note expected; empty: none
        QTest::addColumn<bool>("exact");   // the register comes back byte for byte
        QTest::newRow("a NUL inside a text is kept") << "nul"
                                                     << "" << true;
        // In this row and the next two, the bytes lost lie outside what the program reads as text
        // or as a whole record, so the texts still have to agree although the files differ.
        QTest::newRow("bytes after a text") << "padding"
                                            << "1 schede con byte diversi da zero" << false;
        QTest::newRow("a length beyond the capacity") << "overlong"
                                                      << "1 schede con un campo pi\u00F9 lungo" << false;
        QTest::newRow("a torn last record") << "torn"
                                            << "gli ultimi 100 byte non formano un record intero" << false;
        QTest::newRow("a link among the documents") << "link"
                                                    << "Documenti_Allegati/altrove.pdf: \u00E8 un collegamento" << true;
        QTest::newRow("a document name no card can hold") << "name"
                                                          << "il nome non pu\u00F2 stare nel campo" << true;
        // The stored value is moved as it stands, so being unreadable is worth a note but does not
        // stop the import.
        QTest::newRow("a password that cannot be deciphered") << "cipher"
                                                              << "non si pu\u00F2 decifrare" << true;
        QTest::newRow("no password store") << "nostore"
                                           << "unins000.dll manca" << true;
    }
    void reported()
    {
        QFETCH(QString, kind);
        QFETCH(QString, note);
        QFETCH(bool, exact);
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TempProgramFolder folder;
        QTemporaryDir elsewhere;
        // Each row starts from the same small archive and spoils one thing in it, so that exactly
        // one note can be expected.
        WriteSmallArchive(folder);
        const QString registerPath = folder.file(QString::fromLatin1(RegisterFileName));
        QByteArray bytes = ReadBytes(registerPath);
        // The second record starts at RegisterRecordSize and its code field at offset 6 with the
        // length byte; 3 further on is the third character.
        if (kind == QLatin1String("nul"))
            bytes[RegisterRecordSize + 6 + 3] = '\0'; // inside the second card's code
        // Offset 27 is the length byte of the type. The text "Chiave" takes the 6 bytes after it,
        // so the byte 40 further on lies beyond the text and still inside the field's 50
        // characters.
        if (kind == QLatin1String("padding"))
            bytes[RegisterRecordSize + 27 + 40] = 'x'; // after the second card's type
        // This overwrites the length byte and not a character: the field now claims 200 characters
        // where it has room for 50. The texts are compared further down, so the import has to read
        // such a field just as LoadFieldText does.
        if (kind == QLatin1String("overlong"))
            bytes[27] = char(200); // the first card's type, of 50 characters
        // These bytes follow the second record and are too few for a third. The import drops them,
        // and the export gives back two records.
        if (kind == QLatin1String("torn"))
            bytes += QByteArray(100, 'x');
        WriteBytes(registerPath, bytes);
        if (kind == QLatin1String("link")) {
            // The link's target lies outside the program folder. The import is expected to pass
            // over the link itself, so the target's content never reaches the server or the
            // exported folder.
            WriteBytes(elsewhere.filePath(QStringLiteral("segreto.txt")), "not the site's");
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("segreto.txt")),
                                folder.file(Docs + QStringLiteral("/altrove.pdf"))));
        }
        // No card field can hold an omega, so no card could ever name this document. It is noted
        // and left out, and the count of documents stays at 1.
        if (kind == QLatin1String("name"))
            WriteBytes(folder.file(Docs + QStringLiteral("/\u03A9mega.pdf")), "omega");
        const QString storePath = folder.file(QString::fromLatin1(PasswordStoreFileName));
        if (kind == QLatin1String("cipher"))
            WriteBytes(storePath, "[Accesso]\r\nValore=G1G2\r\n");
        if (kind == QLatin1String("nostore"))
            QVERIFY(QFile::remove(storePath));

        auto server = Server(database);
        const TMoveReport report = ImportArchive(*server, false);
        if (note.isEmpty()) {
            QCOMPARE(report.notes, QStringList());
        } else {
            // Exactly one note: the fault is told once, and the rest of the archive gives no cause
            // for another.
            QCOMPARE(report.notes.size(), 1);
            QVERIFY2(report.notes[0].contains(note), qPrintable(report.notes[0]));
        }
        QCOMPARE(report.counts.documents, 1);
        QCOMPARE(report.counts.cards, 2);
        // A password that cannot be deciphered still counts as imported; the count is false just
        // when there was no store to read.
        QCOMPARE(report.counts.password, kind != QLatin1String("nostore"));
        // Reading through the server fails in the way an unreadable value should, with a
        // CipherError, and does not pass for an empty password.
        if (kind == QLatin1String("cipher"))
            QVERIFY_THROWS_EXCEPTION(CipherError, server->accessStore().read());

        // Made after the import, so that the import worked on the spoiled folder and the export
        // writes to this empty one.
        TempProgramFolder target;
        ExportArchive(*server, false);
        const QByteArray back = target.read(QString::fromLatin1(RegisterFileName));
        // Compared with the spoiled bytes, not with the archive as first generated. The test fails
        // too if a row marked false comes back identical, for then its note would be untrue.
        QCOMPARE(back == bytes, exact);
        QCOMPARE(back.size(), 2 * RegisterRecordSize);
        // The program reads the same texts from both.
        for (int i = 0; i < 2; ++i) {
            // The records are copied out with memcpy, since a position inside a byte array need
            // not be aligned for the structure. The type and the code are the two fields that the
            // rows alter.
            TSchedaMateriale a, b;
            std::memcpy(&a, bytes.constData() + i * RegisterRecordSize, sizeof a);
            std::memcpy(&b, back.constData() + i * RegisterRecordSize, sizeof b);
            QCOMPARE(LoadFieldText(b.Tipo), LoadFieldText(a.Tipo));
            QCOMPARE(LoadFieldText(b.Codice), LoadFieldText(a.Codice));
        }
        // The unreadable value comes back out unchanged, so moving to the server and back does not
        // make the store any worse than it was.
        if (kind == QLatin1String("cipher"))
            QCOMPARE(IniReadValue(target.read(QString::fromLatin1(PasswordStoreFileName)), QStringLiteral("Accesso"),
                                  QStringLiteral("Valore")),
                     QStringLiteral("G1G2"));
        if (kind == QLatin1String("link"))
            QCOMPARE(FilesIn(target.file(Docs)), QStringList{QStringLiteral("manuale 0.pdf")});
    }

    // Export writes over record files only when told to; a document of the same name and the same
    // bytes is no obstacle, one with other bytes is.
    void exportOverExisting_data()
    {
        // A row is refused when something different would be written over and replacing was not
        // asked for. The password store lies in the folder in every row, so the last one shows
        // that the store alone is no obstacle.
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("refused");
        QTest::newRow("register, not replacing") << "register" << false << true;
        QTest::newRow("history, not replacing") << "history" << false << true;
        QTest::newRow("register, replacing") << "register" << true << false;
        QTest::newRow("same document") << "same document" << false << false;
        QTest::newRow("other document, not replacing") << "other document" << false << true;
        QTest::newRow("other document, replacing") << "other document" << true << false;
        QTest::newRow("password store only") << "store" << false << false;
    }
    void exportOverExisting()
    {
        QFETCH(QString, existing);
        QFETCH(bool, replace);
        QFETCH(bool, refused);
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        auto server = Server(database);
        {
            // The block ends the source folder once its archive is on the server, before the
            // folder that receives the export is made.
            TempProgramFolder source;
            WriteSmallArchive(source, QStringLiteral("NUOVA"));
            ImportArchive(*server, false);
        }
        TempProgramFolder folder;
        // One record of a single repeated letter stands for a file that somebody else put there:
        // it differs in size and in content from the two cards that the export would write.
        if (existing == QLatin1String("register"))
            folder.write(QString::fromLatin1(RegisterFileName), QByteArray(RegisterRecordSize, 'r'));
        if (existing == QLatin1String("history"))
            folder.write(QString::fromLatin1(HistoryFileName), QByteArray(HistoryRecordSize, 'h'));
        // Matches both document rows; the beginning of the name then chooses the exported
        // document's own bytes or others.
        if (existing.endsWith(QLatin1String("document")))
            WriteDocuments(
                folder.file(Docs),
                {{QStringLiteral("manuale 0.pdf"),
                  existing.startsWith(QLatin1String("same")) ? QByteArray("%PDF-1.4 piccolo") : QByteArray("altro")}});
        // The store keeps its other lines.
        folder.write(QString::fromLatin1(PasswordStoreFileName), "[Altro]\r\nChiave=1\r\n[Accesso]\r\nValore=00\r\n");
        // A picture of the folder by name and content, taken after the last preparation and before
        // the export. The documents folder counts in it by its name, and what it holds is checked
        // separately below.
        QMap<QString, QByteArray> before;
        for (const QString &name : FilesIn(folder.path()))
            before[name] = folder.read(name);

        bool wasRefused = false;
        try {
            ExportArchive(*server, replace);
        } catch (const MoveRefused &e) {
            wasRefused = true;
            // replaceable() marks a refusal that asking to replace would lift, and the replacing
            // rows show that it does.
            QVERIFY(e.replaceable());
        }
        QCOMPARE(wasRefused, refused);
        if (refused) {
            // Every file as it was, and nothing beside them.
            QMap<QString, QByteArray> after;
            for (const QString &name : FilesIn(folder.path()))
                after[name] = folder.read(name);
            QCOMPARE(after, before);
            if (existing.endsWith(QLatin1String("document")))
                QCOMPARE(FilesIn(folder.file(Docs)), QStringList{QStringLiteral("manuale 0.pdf")});
            // Ends this row alone. The checks that follow are about an export that went through.
            return;
        }
        // Two records, and not three where one of 'r' was there before: the file is replaced, not
        // added to.
        QCOMPARE(folder.read(QString::fromLatin1(RegisterFileName)).size(), 2 * RegisterRecordSize);
        QCOMPARE(ReadBytes(folder.file(Docs + QStringLiteral("/manuale 0.pdf"))), QByteArray("%PDF-1.4 piccolo"));
        const QByteArray store = folder.read(QString::fromLatin1(PasswordStoreFileName));
        // The export changes one value in an existing store and leaves the section before it where
        // it was. The value is stored enciphered, so the next check deciphers it before comparing.
        QVERIFY(store.startsWith("[Altro]\r\nChiave=1\r\n"));
        QCOMPARE(TrimControls(DecryptText(IniReadValue(store, QStringLiteral("Accesso"), QStringLiteral("Valore")))),
                 QStringLiteral("NUOVA"));
    }

    // An export that fails part-way (the disk full, the folder read-only) leaves every file as it
    // was and no half-written copy beside them.
    void failedExportChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("disk full") << "full";
        QTest::newRow("read-only folder") << "readonly";
    }
    void failedExportChangesNothing()
    {
        QFETCH(QString, fault);
        // The disk-full case is imitated with a limit on the size of a file, so it is skipped
        // where no such limit can be set; the other row still runs.
        if (fault == QLatin1String("full"))
            SKIP_WITHOUT_FILE_SIZE_LIMIT();
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        auto server = Server(database);
        {
            TempProgramFolder source;
            std::mt19937 random(3);
            WriteRecords<TSchedaMateriale>(source.file(QString::fromLatin1(RegisterFileName)), 300,
                                           [&](int n) { return GeneratedCard(n, random); });
            WriteDocuments(source.file(Docs), SampleDocuments());
            ImportArchive(*server, false);
        }
        TempProgramFolder folder;
        // Both record files exist beforehand, so there is something to lose: a move that wrote
        // straight into them, or replaced the first before failing at the second, would show.
        folder.write(QString::fromLatin1(RegisterFileName), QByteArray(RegisterRecordSize, 'r'));
        folder.write(QString::fromLatin1(HistoryFileName), QByteArray(HistoryRecordSize, 'h'));
        QMap<QString, QByteArray> before;
        for (const QString &name : FilesIn(folder.path()))
            before[name] = folder.read(name);

        bool failed = false;
        {
            std::unique_ptr<FileSizeLimit> limit;
            // The register of 300 cards needs three times the 100 records allowed, so the write
            // fails well after it has begun. The limit belongs to this block and ends with it,
            // before the folder is looked at again.
            if (fault == QLatin1String("full"))
                limit = std::make_unique<FileSizeLimit>(100 * RegisterRecordSize);
            if (fault == QLatin1String("readonly"))
                folder.setReadOnly(true);
            try {
                // Replacing is asked for, so the files already there are no reason for a refusal
                // and the export gets as far as writing. A MoveRefused would not be caught here
                // and would fail the test.
                ExportArchive(*server, true);
            } catch (const FileError &) {
                failed = true;
            }
            // Reached after success and after a FileError alike, so the folder can be read and
            // removed afterwards whichever row this is.
            folder.setReadOnly(false);
        }
        QVERIFY(failed);
        QMap<QString, QByteArray> after;
        for (const QString &name : FilesIn(folder.path()))
            after[name] = folder.read(name);
        // The maps have to agree in their names as well, so a half-written copy left beside the
        // files would appear as one entry too many.
        QCOMPARE(after, before);
    }

    // The archive is on the server when a file cannot be renamed afterwards: that file stays whole
    // under its name, and the report says so.
    void renameFails()
    {
        // The Windows build answers 1000 here, so the test is skipped there as it is for an
        // ordinary user.
        if (geteuid() != 0)
            QSKIP("needs root: the folder is made read-only for the process after the import's checks");
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TempProgramFolder folder;
        WriteSmallArchive(folder);
        const QByteArray registerBytes = folder.read(QString::fromLatin1(RegisterFileName));
        auto server = Server(database);
        // Root passes the check of the folder's write permission (by its real identity), then
        // renames as the unprivileged identity that setReadOnly takes.
        folder.setReadOnly(true);
        // Declared outside the try block because the checks after it need the report.
        TMoveReport report;
        try {
            report = ImportArchive(*server, false);
        } catch (const MoveRefused &e) {
            // QSKIP returns from the test at once, so the folder has to be made writable before it
            // and not after.
            folder.setReadOnly(false);
            QSKIP(qPrintable(QStringLiteral("the folder's permissions were checked first: ") + e.why()));
        }
        folder.setReadOnly(false);
        QCOMPARE(report.counts.cards, 2);
        // Nothing was renamed. The 4 failures are the register, the history, the password store
        // and the documents folder, each told separately, with the register first.
        QCOMPARE(report.done, QStringList());
        QCOMPARE(report.notDone.size(), 4);
        QVERIFY2(report.notDone[0].startsWith(QStringLiteral("Schedario_Materiali.pro: non \u00E8 stato possibile "
                                                             "rinominarlo in Schedario_Materiali.pro.importato")),
                 qPrintable(report.notDone[0]));
        QCOMPARE(folder.read(QString::fromLatin1(RegisterFileName)), registerBytes);
        // A rename that fails does not undo the import: the cards stay on the server, and the
        // report is what tells the administrator that the files are still in use under their old
        // names.
        QCOMPARE(server->bulk()->counts().cards, 2);
    }

    // Nothing to import, or an earlier import's renamed files in the way: refused before anything.
    void importRefused_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty folder") << "empty"
                                      << "non c'\u00E8 alcun archivio da importare";
        QTest::newRow("renamed files in the way") << "renamed"
                                                  << "esiste gi\u00E0 Schedario_Materiali.pro.importato";
    }
    void importRefused()
    {
        QFETCH(QString, situation);
        QFETCH(QString, why);
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TempProgramFolder folder;
        if (situation == QLatin1String("renamed")) {
            WriteSmallArchive(folder);
            // The folder has a complete archive to import; the one obstacle is that the register's
            // new name is taken. Going on would mean writing over the earlier import's copy or
            // leaving this one unrenamed.
            folder.write(QStringLiteral("Schedario_Materiali.pro.importato"), "old");
        }
        // Listed after the obstacle has been planted, so the comparison further down expects it to
        // be there still.
        const QStringList files = FilesIn(folder.path());
        auto server = Server(database);
        bool refused = false;
        try {
            ImportArchive(*server, false);
        } catch (const MoveRefused &e) {
            refused = true;
            QVERIFY2(e.why().contains(why), qPrintable(e.why()));
        }
        QVERIFY(refused);
        QCOMPARE(FilesIn(folder.path()), files);
        // The refusal comes before anything is sent: with files in the way, the server must not
        // end up holding an archive whose files were never renamed.
        QVERIFY(server->bulk()->counts().isEmpty());
    }

    // The tool itself: its exit codes and what it prints, from a folder with Archivio.ini.
    void tool()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TempProgramFolder folder;
        WriteSmallArchive(folder);
        WriteArchiveSettings(folder, database);
        // Runs the tool and gives back its exit code, with both output streams joined, standard
        // output first. The result -1 for a tool that did not finish matches none of the codes
        // expected below: 0 for done, 1 for a failure, 2 for wrong arguments, 3 for a refusal that
        // --sostituisci would lift.
        auto run = [&](const QStringList &arguments, QString *out) {
            QProcess tool;
            tool.start(QStringLiteral(VELMORA_ARCHIVIO), arguments);
            // Wine now and then fails to start a process on a loaded machine: once more, and a
            // second failure names its cause.
            if (!tool.waitForStarted(60000))
                tool.start(QStringLiteral(VELMORA_ARCHIVIO), arguments);
            if (!tool.waitForFinished(120000)) {
                *out = tool.errorString();
                qWarning("the archive tool did not run: %s", qPrintable(*out));
                return -1;
            }
            // A Windows console program ends its lines with CRLF.
            *out = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError())
                       .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return tool.exitCode();
        };
        QString out;
        // No folder is given, so the tool answers with its usage code and touches nothing.
        QCOMPARE(run({QStringLiteral("importa")}, &out), 2);
        QCOMPARE(run({QStringLiteral("importa"), folder.path()}, &out), 0);
        // The line end is part of the text looked for, so that a count such as 20 would not pass
        // for 2.
        QVERIFY2(out.contains(QStringLiteral("Schede: 2\n")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Schedario_Materiali.pro \u2192 Schedario_Materiali.pro.importato")),
                 qPrintable(out));
        // Once more: the server holds the archive now.
        WriteSmallArchive(folder);
        // The renamed files of the first import have to go, or the second would be refused because
        // of them and not because the server is full. Archivio.ini was not renamed and still
        // serves.
        QFile::remove(folder.file(QStringLiteral("Schedario_Materiali.pro.importato")));
        QFile::remove(folder.file(QStringLiteral("Storico_Operazioni.pro.importato")));
        QFile::remove(folder.file(QStringLiteral("unins000.dll.importato")));
        QDir(folder.file(QStringLiteral("Documenti_Allegati.importato"))).removeRecursively();
        QCOMPARE(run({QStringLiteral("importa"), folder.path()}, &out), 3);
        QVERIFY2(out.contains(QStringLiteral("--sostituisci")), qPrintable(out));
        // The archive was written again just before and the refused import left it in place, so
        // the export finds record files in its way and is refused with the same code; the next run
        // replaces them.
        QCOMPARE(run({QStringLiteral("esporta"), folder.path()}, &out), 3);
        QCOMPARE(run({QStringLiteral("esporta"), QStringLiteral("--sostituisci"), folder.path()}, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("Documenti allegati: 1")), qPrintable(out));
        // Without Archivio.ini there is no server to move to.
        QFile::remove(folder.file(QStringLiteral("Archivio.ini")));
        QCOMPARE(run({QStringLiteral("esporta"), folder.path()}, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("Archivio.ini")), qPrintable(out));
    }

    // Names in the database are outside input: rows planted in an archive of the previous version
    // (before the server refused them) never lead the export outside the documents folder, even
    // with --sostituisci; they are reported, the rest is written, and the archive is left as it was.
    void plantedNamesExport()
    {
        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        QTemporaryDir root;
        const QString site = root.filePath(QStringLiteral("sede"));
        const QString program = site + QStringLiteral("/programma");
        // The folder "outside" must exist for the test to mean anything. From Documenti_Allegati,
        // "../../outside/planted.sh" leads to it, and if it were missing a write there would fail
        // for want of a folder and look like a refusal.
        QVERIFY(QDir().mkpath(program) && QDir().mkpath(site + QStringLiteral("/outside")));
        // Kept in a variable because one planted name points at this very file: its content is
        // compared after the export.
        const QByteArray settings = "[Archivio]\r\nConnessione=" + database.choice().connection.toUtf8() + "\r\n";
        WriteBytes(program + QStringLiteral("/Archivio.ini"), settings);
        {
            // The engine puts in one genuine card and document, then goes out of scope before the
            // tables are altered behind its back.
            auto server = Server(database);
            TSchedaMateriale card = Card(QStringLiteral("K1"));
            server->registerStore().appendNew(card);
            const QString source = root.filePath(QStringLiteral("manuale.pdf"));
            WriteBytes(source, "%PDF manuale");
            server->documentStore().store(QStringLiteral("manuale.pdf"), source);
        }
        // The archive as the previous version kept it, with the rows a role holder planted.
        QVERIFY(database.inDatabase(QStringLiteral(
            "ALTER TABLE velmora.documenti DROP CONSTRAINT documenti_nome_ammesso; "
            "ALTER TABLE velmora.storico DROP COLUMN operazione; UPDATE velmora.versione SET versione = 2; "
            "INSERT INTO velmora.documenti (nome, contenuto) VALUES "
            "('../../outside/planted.sh'::bytea, 'echo planted'::bytea), "
            "('../Archivio.ini'::bytea, '[Archivio]'::bytea), ('..'::bytea, 'x'::bytea), "
            "('\\x610a62'::bytea, 'x'::bytea), ('C:evil'::bytea, 'x'::bytea)")));
        QProcess tool;
        // Run with --sostituisci, so files that already exist are not what holds the planted names
        // back; their refusal has to come from the names.
        tool.start(QStringLiteral(VELMORA_ARCHIVIO),
                   {QStringLiteral("esporta"), QStringLiteral("--sostituisci"), program});
        QVERIFY(tool.waitForFinished(120000));
        // A Windows console program ends its lines with CRLF.
        const QString out = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError())
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Names that are not allowed are reported and passed over, and the export still counts as
        // done.
        QVERIFY2(tool.exitCode() == 0, qPrintable(out));
        // The hexadecimal row is the bytes 61, 0a and 62: an a, a line feed and a b. The tool
        // prints the line feed as \x0a, so a name from the database cannot break a message into
        // two lines.
        for (const QString &name : {QStringLiteral("../../outside/planted.sh"), QStringLiteral("../Archivio.ini"),
                                    QStringLiteral("a\\x0ab"), QStringLiteral("C:evil")})
            QVERIFY2(out.contains(name + QStringLiteral(": il nome di questo documento sul server non \u00E8 ammesso")),
                     qPrintable(out));
        // Of the six rows just the genuine document is counted.
        QVERIFY2(out.contains(QStringLiteral("Documenti allegati: 1\n")), qPrintable(out));
        QCOMPARE(FilesIn(site + QStringLiteral("/outside")), QStringList());
        QCOMPARE(ReadBytes(program + QStringLiteral("/Archivio.ini")), settings);
        QCOMPARE(FilesIn(program + QStringLiteral("/Documenti_Allegati")), QStringList{QStringLiteral("manuale.pdf")});
        QCOMPARE(ReadBytes(program + QStringLiteral("/Documenti_Allegati/manuale.pdf")), QByteArray("%PDF manuale"));
        // No password was ever put on this server, so the export makes no unins000.dll; the
        // history file is written although there are no operations.
        QCOMPARE(FilesIn(program),
                 (QStringList{QStringLiteral("Archivio.ini"), QStringLiteral("Documenti_Allegati"),
                              QStringLiteral("Schedario_Materiali.pro"), QStringLiteral("Storico_Operazioni.pro")}));
        // Only read: the archive keeps its version and its rows.
        QCOMPARE(database.value(QStringLiteral("SELECT versione FROM velmora.versione")).toInt(), 2);
        // One genuine document and five planted ones: the names that were refused are still there
        // for the administrator to look into.
        QCOMPARE(database.value(QStringLiteral("SELECT count(*) FROM velmora.documenti")).toInt(), 6);
    }

    // What the administrator reads: help on standard output, what to check when no connection can
    // be made (then the server's own words, on lines of their own), and what comes after a move.
    // A copy of the tool with no server module beside it says what is missing, and moves nothing.
    void toolWithoutServerModule()
    {
        QTemporaryDir alone;
        QVERIFY(alone.isValid());
        // The file name is taken from the built tool, so the copy keeps whatever suffix a program
        // needs on the platform.
        const QString tool = alone.filePath(QFileInfo(QStringLiteral(VELMORA_ARCHIVIO)).fileName());
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_ARCHIVIO), tool));
        // An import of a folder's archive, and an export into an empty folder.
        TempProgramFolder full, empty;
        WriteSmallArchive(full);
        const QByteArray registerBytes = ReadBytes(full.file(QString::fromLatin1(RegisterFileName)));
        // The first folder has an archive and is imported; the second has nothing but its settings
        // and is exported to. Both directions have to give the same message.
        for (const TempProgramFolder *folder : {&full, &empty}) {
            // The host need not exist: the tool stops at the missing module, before it can try to
            // connect.
            folder->write(QStringLiteral("Archivio.ini"),
                          "[Archivio]\r\nConnessione=host=srv01 dbname=velmora user=magazzino\r\n");
            QProcess run;
            run.start(tool, {folder == &full ? QStringLiteral("importa") : QStringLiteral("esporta"), folder->path()});
            QVERIFY(run.waitForFinished(120000));
            const QString err = QString::fromUtf8(run.readAllStandardError());
            QCOMPARE(run.exitCode(), 1);
            QVERIFY2(err.startsWith(QStringLiteral(
                         "Su questa macchina manca il driver PostgreSQL necessario per raggiungere il server indicato "
                         "nel file Archivio.ini (il driver QPSQL di Qt o il modulo velmora_server del programma): "
                         "reinstallare il software. Nulla \u00E8 stato cambiato.")),
                     qPrintable(err));
        }
        QCOMPARE(ReadBytes(full.file(QString::fromLatin1(RegisterFileName))), registerBytes);
        // The register is neither changed nor renamed, so the message's promise that nothing was
        // changed holds for the import.
        QVERIFY(!QFile::exists(full.file(QString::fromLatin1(RegisterFileName) + QLatin1String(ImportedSuffix))));
        // For the export, the promise means that no record file and no documents folder were
        // begun.
        QCOMPARE(QDir(empty.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Archivio.ini")});
    }

    void toolTellsWhatToDo()
    {
        // Unlike the helper in tool(), this one keeps the two streams apart, because what is
        // tested here includes which of them a message goes to.
        auto run = [](const QStringList &arguments, QString *out, QString *err) {
            QProcess tool;
            tool.start(QStringLiteral(VELMORA_ARCHIVIO), arguments);
            if (!tool.waitForFinished(120000))
                return -1;
            // A Windows console program ends its lines with CRLF.
            *out = QString::fromUtf8(tool.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            *err = QString::fromUtf8(tool.readAllStandardError()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return tool.exitCode();
        };
        QString out, err;
        // Help that was asked for is a success and goes to standard output; the same usage text
        // after wrong arguments goes to standard error with code 2.
        QCOMPARE(run({QStringLiteral("--help")}, &out, &err), 0);
        QVERIFY2(out.startsWith(QStringLiteral("Uso: velmora_archivio importa|esporta")), qPrintable(out));
        QCOMPARE(err, QString());
        QCOMPARE(run({QStringLiteral("importa")}, &out, &err), 2);
        QVERIFY2(err.startsWith(QStringLiteral("Uso:")), qPrintable(err));

        // Nobody listening where Archivio.ini points.
        QTemporaryDir nowhere;
        TempProgramFolder lost;
        WriteSmallArchive(lost);
        // PostgreSQL's client takes a host that is a path for the folder of the server's socket.
        // This folder is new and empty, so the connection fails at once, with no network or name
        // lookup involved.
        lost.write(QStringLiteral("Archivio.ini"),
                   "[Archivio]\r\nConnessione=host=" + nowhere.path().toUtf8() + " dbname=velmora user=magazzino\r\n");
        QCOMPARE(run({QStringLiteral("importa"), lost.path()}, &out, &err), 1);
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Makes sure that there is a first line to read, and that advice follows it.
        QVERIFY2(lines.size() >= 6, qPrintable(err));
        QCOMPARE(lines[0],
                 QStringLiteral("Non \u00E8 stato possibile collegarsi al server %1/velmora: nulla \u00E8 stato "
                                "cambiato.")
                     .arg(nowhere.path()));
        QVERIFY2(err.contains(QStringLiteral("il server PostgreSQL sia in funzione")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("~/.pgpass")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("sslrootcert")), qPrintable(err));
        // indexOf gives -1 when the line is absent. The position must be above 0, since the tool's
        // own explanation comes first, and a line must follow, since that is the one read next.
        const qsizetype words = lines.indexOf(QStringLiteral("Risposta del server:"));
        QVERIFY2(words > 0 && words + 1 < lines.size(), qPrintable(err));
        QVERIFY2(lines[words + 1].startsWith(QStringLiteral("connection to server on socket")), qPrintable(err));
        // The server's words are in English, but the program's internal wording must not slip in
        // among them.
        QVERIFY2(!err.contains(QStringLiteral("archive server")), qPrintable(err));
        QVERIFY(QFile::exists(lost.file(QString::fromLatin1(RegisterFileName))));
        // A file that is there but holds two connection strings is named, and nothing moves.
        lost.write(QStringLiteral("Archivio.ini"),
                   "\xEF\xBB\xBF[Archivio]\r\nConnessione=host=a\r\nConnessione=host=b");
        QCOMPARE(run({QStringLiteral("importa"), lost.path()}, &out, &err), 1);
        // The whole of standard error is compared, so nothing may stand before or after the
        // message. The file begins with a UTF-8 byte order mark, and the section is expected to be
        // found in spite of it.
        QCOMPARE(err, QStringLiteral("Il file Archivio.ini contiene pi\u00F9 di una chiave Connessione nella sezione "
                                     "[Archivio]: correggerlo (una sola riga Connessione= nella sezione [Archivio], "
                                     "testo UTF-8 o ANSI).\n"));
        QVERIFY(QFile::exists(lost.file(QString::fromLatin1(RegisterFileName))));

        TPgTestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.why()));
        TempProgramFolder folder;
        WriteSmallArchive(folder);
        WriteArchiveSettings(folder, database);
        QCOMPARE(run({QStringLiteral("importa"), folder.path()}, &out, &err), 0);
        QVERIFY2(out.contains(QStringLiteral(
                     "Passi successivi:\n"
                     "  - copiare Archivio.ini nella cartella del programma di ogni postazione di lavoro (un programma "
                     "rimasto aperto durante l'importazione va chiuso e riavviato);\n"
                     "  - controllato l'archivio sul server, eliminare i file e le cartelle che terminano con "
                     ".importato: tra questi c'\u00E8 il vecchio archivio della password (unins000.dll.importato).\n")),
                 qPrintable(out));
        // No --sostituisci is needed: the import just before renamed the record files and the
        // documents folder, so nothing is in the way of writing them again.
        QCOMPARE(run({QStringLiteral("esporta"), folder.path()}, &out, &err), 0);
        // The advice has to be the last thing printed. It matters because the program goes on
        // using the server for as long as Archivio.ini is there, whatever files the export has
        // written.
        QVERIFY2(
            out.endsWith(QStringLiteral("Per usare i file della cartella togliere Archivio.ini dalla cartella del "
                                        "programma (e da quella di ogni postazione di lavoro): finch\u00E9 c'\u00E8, "
                                        "il programma usa l'archivio sul server %1.\n")
                             .arg(database.choice().server)),
            qPrintable(out));
    }
};

// Makes a QCoreApplication and not a graphical one, so the tests need no display. The class is
// declared in this source file, so the code that moc generates for it has to be included here as
// well.
QTEST_GUILESS_MAIN(TestArchivio)
#include "tst_archivio.moc"
