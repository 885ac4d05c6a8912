// Shared use of the program folder: two workstations appending at once, a read-only share, two
// workstations exporting at once.
#include "materialfixtures.h"
#include "core/storage/historyfile.h"
#include "gui/register/frmexpchiavi.h"
#include "core/register/registergrid.h"
#include "gui/register/frmschedariochiavi.h"
#include "core/register/gridmodel.h"
#include "core/register/materiallist.h"
#include "core/base/filemap.h"
#include "core/storage/registerfile.h"
#include "support/filefault.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSet>
#include <QTest>

#include <chrono>
#include <thread>

#include "support/unixcalls.h"

namespace {

const char *const Appender = VELMORA_APPENDER;
const char *const Exporter = VELMORA_EXPORTER;

// The exports of one workstation whose cells all hold `tag`, written once into a folder of its own.
QByteArray ExportOf(const QString &tag, int rows)
{
    QTemporaryDir dir;
    QProcess one;
    one.start(QString::fromLocal8Bit(Exporter), {dir.path(), tag, QString::number(rows), QStringLiteral("1")});
    if (!one.waitForFinished(60000) || one.exitCode() != 0)
        return {};
    QFile f(dir.filePath(QStringLiteral("Storico_Operazioni.xls")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whole-record checks: every record written by one of the two helpers, none twice, none torn.
template <class Record>
QStringList CodesIn(const QByteArray &bytes)
{
    QStringList codes;
    for (qsizetype at = 0; at + qsizetype(sizeof(Record)) <= bytes.size(); at += sizeof(Record)) {
        Record r;
        memcpy(&r, bytes.constData() + at, sizeof r);
        codes.append(LoadFieldText(r.Codice));
    }
    return codes;
}

// A card the register screen can save as it stands: every required field filled.
TSchedaMateriale Card(int position)
{
    TSchedaMateriale r = Material(QStringLiteral("K%1").arg(position));
    StoreFieldText(r.Scheda, MakeSchedaNumber(position));
    StoreFieldText(r.Luogo, QStringLiteral("Armadio"));
    StoreFieldText(r.Persone, QStringLiteral("Tutti"));
    return r;
}

// Another workstation's step on the card at `position`, in its own process; its exit code.
int OtherWorkstation(const TempProgramFolder &folder, const QString &step, int position, const QString &text)
{
    QProcess other;
    other.start(QString::fromLocal8Bit(Appender), {folder.path(), step, QString::number(position), text, "-"});
    if (!other.waitForFinished(20000))
        return -1;
    return other.exitCode();
}

const QString SavedChanges = QStringLiteral(
    "Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString ChangedElsewhere = QStringLiteral(
    "Attenzione: la scheda \u00E8 stata modificata da un'altra postazione di lavoro.\n\r\n\rPer salvare "
    "le modifiche \u00E8 necessario richiamare di nuovo la scheda.");

} // namespace

class TestSharedUse : public QObject
{
    Q_OBJECT
private slots:
    void twoWorkstationsAppend_data();
    void twoWorkstationsAppend();
    void secondWorkstationWaitsForTheLock_data();
    void secondWorkstationWaitsForTheLock();
    void cardSaveKeepsAnotherWorkstationsChange_data();
    void cardSaveKeepsAnotherWorkstationsChange();
    void readOnlyFolderIsReadable();
    void readOnlyMount();
    void mappedScanKeepsTheFileWhileAnotherWorkstationShortensIt();
    void keptMappingSeesAnotherWorkstationsWrites_data();
    void keptMappingSeesAnotherWorkstationsWrites();
    void scanOnAShareReadsBlocks();
    void twoWorkstationsExportAtOnce();
    void exportOverAFileHeldOpen_data();
    void exportOverAFileHeldOpen();
};

void TestSharedUse::twoWorkstationsAppend_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("share");
    QTest::newRow("register") << "register" << QString();
    QTest::newRow("history") << "history" << QString();
    // A program folder on a network share (\\server\share\...), where the test run has one.
    const QString share = qEnvironmentVariable("VELMORA_TEST_SHARE");
    if (!share.isEmpty()) {
        QTest::newRow("register, network share") << "register" << share;
        QTest::newRow("history, network share") << "history" << share;
    }
}

void TestSharedUse::twoWorkstationsAppend()
{
    QFETCH(QString, kind);
    QFETCH(QString, share);
    // Several rounds: each pair of workstations starts together on the same file.
    constexpr int Rounds = 5;
    constexpr int PerProcess = 200;
    const TempProgramFolder folder = share.isEmpty() ? TempProgramFolder() : TempProgramFolder(share);
    QVERIFY2(QFileInfo(folder.path()).isDir(), qPrintable(folder.path()));
    if (!share.isEmpty())
        QVERIFY2(folder.path().startsWith(QStringLiteral("//")), qPrintable(folder.path()));
    QSet<QString> expected;
    for (int round = 0; round < Rounds; ++round) {
        const QString go = QStringLiteral("via%1").arg(round);
        const QString a = QStringLiteral("A%1-").arg(round), b = QStringLiteral("B%1-").arg(round);
        QProcess first, second;
        first.start(QString::fromLocal8Bit(Appender), {folder.path(), kind, QString::number(PerProcess), a, go});
        second.start(QString::fromLocal8Bit(Appender), {folder.path(), kind, QString::number(PerProcess), b, go});
        QVERIFY(first.waitForStarted());
        QVERIFY(second.waitForStarted());
        folder.write(go, "1"); // both go
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        for (int i = 1; i <= PerProcess; ++i)
            expected << a + QString::number(i) << b + QString::number(i);
    }

    const bool isRegister = kind == QLatin1String("register");
    const QByteArray bytes = folder.read(QString::fromLatin1(isRegister ? RegisterFileName : HistoryFileName));
    const int size = isRegister ? RegisterRecordSize : HistoryRecordSize;
    QCOMPARE(bytes.size(), Rounds * 2 * PerProcess * size);
    const QStringList codes = isRegister ? CodesIn<TSchedaMateriale>(bytes) : CodesIn<TOperazioneStorico>(bytes);
    QCOMPARE(codes.size(), expected.size());
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()), expected);
    if (isRegister) {
        // Each card got its own number: its position in the file.
        for (int i = 0; i < codes.size(); ++i) {
            TSchedaMateriale r;
            memcpy(&r, bytes.constData() + qsizetype(i) * size, sizeof r);
            QCOMPARE(LoadFieldText(r.Scheda), MakeSchedaNumber(i + 1));
            QCOMPARE(LoadFieldText(r.Note), codes[i]);
        }
    }
}

void TestSharedUse::secondWorkstationWaitsForTheLock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("holderDies");
    QTest::addColumn<bool>("holderReopens"); // a second handle opened and closed inside the lock
    QTest::newRow("register, released") << "register" << false << false;
    QTest::newRow("register, holder dies") << "register" << true << false;
    QTest::newRow("register, second handle closed") << "register" << false << true;
    QTest::newRow("history, released") << "history" << false << false;
    QTest::newRow("history, holder dies") << "history" << true << false;
    QTest::newRow("history, second handle closed") << "history" << false << true;
}

// One workstation holds the lock: the other's save waits, then lands after it is released
// (or after the holder's process ended, when the system drops its lock).
void TestSharedUse::secondWorkstationWaitsForTheLock()
{
    QFETCH(QString, kind);
    QFETCH(bool, holderDies);
    QFETCH(bool, holderReopens);
    TempProgramFolder folder;
    const QString file = QString::fromLatin1(kind == QLatin1String("register") ? RegisterFileName : HistoryFileName);
    const int size = kind == QLatin1String("register") ? RegisterRecordSize : HistoryRecordSize;
    QProcess holder, writer;
    const QString mode = "hold-" + kind + (holderReopens ? QStringLiteral("-reopen") : QString());
    holder.start(QString::fromLocal8Bit(Appender), {folder.path(), mode, "0", "tenuto", "rilascia"});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.file(QStringLiteral("tenuto"))), 20000);
    folder.write(QStringLiteral("via"), "1");
    writer.start(QString::fromLocal8Bit(Appender), {folder.path(), kind, "3", "W", "via"});
    QVERIFY(writer.waitForStarted());
    // The writer is blocked on the lock: nothing written, still running.
    QVERIFY(!writer.waitForFinished(700));
    QCOMPARE(folder.read(file).size(), 0);
    if (holderDies)
        holder.kill();
    else
        folder.write(QStringLiteral("rilascia"), "1");
    QVERIFY(writer.waitForFinished(20000));
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(folder.read(file).size(), 3 * size);
    QVERIFY(holder.waitForFinished(20000));
}

void TestSharedUse::cardSaveKeepsAnotherWorkstationsChange_data()
{
    QTest::addColumn<QString>("elsewhere"); // what a second workstation does while the card is shown
    QTest::newRow("nothing") << "";
    QTest::newRow("withdrawal") << "withdraw";
    QTest::newRow("another clerk's save") << "save-note";
}

// The card shows record 3; meanwhile another workstation writes it. Saving the card must not
// put back the bytes it showed: nothing is written and the clerk is told, the texts stay.
void TestSharedUse::cardSaveKeepsAnotherWorkstationsChange()
{
    QFETCH(QString, elsewhere);
    TempProgramFolder folder;
    WriteRegister(folder, {Card(1), Card(2), Card(3)});
    MessageRecorder messages;
    TfrmSchedario_Chiavi card;
    card.show();
    auto note = [&] { return card.findChild<QLineEdit *>(QStringLiteral("txtNote")); };
    auto click = [&](const char *name) { card.findChild<QAbstractButton *>(QLatin1String(name))->click(); };
    click("cmdUltimo");
    QCOMPARE(card.findChild<QLineEdit *>(QStringLiteral("txtCodice"))->text(), QStringLiteral("K3"));

    if (!elsewhere.isEmpty())
        QCOMPARE(OtherWorkstation(folder, elsewhere, 3, QStringLiteral("operatore 7")), 0);
    const QByteArray stored = folder.read(QString::fromLatin1(RegisterFileName));
    note()->setText(QStringLiteral("Nota della postazione 1"));
    click("cmdSalva");

    const QByteArray after = folder.read(QString::fromLatin1(RegisterFileName));
    QCOMPARE(messages.count(), 1);
    if (elsewhere.isEmpty()) {
        QCOMPARE(messages.lastText(), SavedChanges);
        TSchedaMateriale expected = Card(3);
        StoreFieldText(expected.Note, QStringLiteral("Nota della postazione 1"));
        QCOMPARE(Hex(after.mid(2 * RegisterRecordSize)), Hex(RecordBytes(expected)));
        // The kept copy follows the save: a second save of the same card goes through.
        note()->setText(QStringLiteral("Seconda nota"));
        click("cmdSalva");
        QCOMPARE(messages.lastText(), SavedChanges);
        QCOMPARE(messages.count(), 2);
        return;
    }
    QCOMPARE(messages.lastText(), ChangedElsewhere);
    QCOMPARE(messages.last().type, TMsgType::Warning);
    QCOMPARE(messages.last().buttons, TMsgButtons::OkCancel);
    QCOMPARE(Hex(after), Hex(stored));
    QCOMPARE(note()->text(), QStringLiteral("Nota della postazione 1"));

    // Called up again, the card shows the other workstation's change and saves on top of it.
    click("cmdUltimo");
    note()->setText(QStringLiteral("Nota della postazione 1"));
    click("cmdSalva");
    QCOMPARE(messages.lastText(), SavedChanges);
    TSchedaMateriale kept;
    std::memcpy(&kept, stored.constData() + 2 * RegisterRecordSize, sizeof kept);
    StoreFieldText(kept.Note, QStringLiteral("Nota della postazione 1"));
    QCOMPARE(Hex(folder.read(QString::fromLatin1(RegisterFileName)).mid(2 * RegisterRecordSize)),
             Hex(RecordBytes(kept)));
    if (elsewhere == QLatin1String("withdraw"))
        QVERIFY(LoadFieldText(kept.Stato).startsWith(QStringLiteral("Ritirato da operatore 7")));
}

void TestSharedUse::readOnlyFolderIsReadable()
{
    TempProgramFolder folder;
    WriteRegister(folder, {Material("K1"), Material("K2", "Trapano")}, "coda");
    TOperazioneStorico op = EmptyOperazione();
    StoreFieldText(op.Codice, QStringLiteral("K1"));
    folder.write(QString::fromLatin1(HistoryFileName), QByteArray(reinterpret_cast<const char *>(&op), sizeof op));
    folder.setReadOnly(true);

    bool failed = true;
    const QStringList lines = ReadListLines([](const TSchedaMateriale &) { return true; }, &failed);
    QStringList history;
    ReadAllHistoryRecords([&](const TOperazioneStorico &r) { history << LoadFieldText(r.Codice); });
    TGridModel grid(RegisterGridColumns());
    const int gridStopped = FillRegisterGrid(grid);
    std::optional<TFileFault> writeRefused;
    try {
        TRegisterFile file = OpenRegisterFile();
    } catch (const FileError &error) {
        writeRefused = error.fault();
    }
    std::optional<TFileFault> appendRefused;
    try {
        AppendHistoryRecord(op);
    } catch (const FileError &error) {
        appendRefused = error.fault();
    }
    // Missing files on a read-only share: empty, not an error, and not created.
    folder.setReadOnly(false);
    QVERIFY(QFile::remove(folder.file(QString::fromLatin1(RegisterFileName))));
    QVERIFY(QFile::remove(folder.file(QString::fromLatin1(HistoryFileName))));
    folder.setReadOnly(true);
    bool emptyFailed = true;
    const QStringList none = ReadListLines([](const TSchedaMateriale &) { return true; }, &emptyFailed);
    int historyCount = 0;
    ReadAllHistoryRecords([&](const TOperazioneStorico &) { ++historyCount; });
    const bool created = QFile::exists(folder.file(QString::fromLatin1(RegisterFileName)))
                         || QFile::exists(folder.file(QString::fromLatin1(HistoryFileName)));
    folder.setReadOnly(false);

    QVERIFY(!failed);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].contains(QStringLiteral("K1")));
    QVERIFY(lines[1].contains(QStringLiteral("Trapano")));
    QCOMPARE(history, QStringList{QStringLiteral("K1")});
    QCOMPARE(gridStopped, 0);
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.cell(1, 1), QStringLiteral("K2"));
    QVERIFY(writeRefused.has_value());
    QCOMPARE(*writeRefused, TFileFault::Open);
    QVERIFY(appendRefused.has_value());
    QCOMPARE(*appendRefused, TFileFault::Open);
    QVERIFY(!emptyFailed);
    QVERIFY(none.isEmpty());
    QCOMPARE(historyCount, 0);
    QVERIFY(!created);
}

// A real read-only file system, as a share mounted read-only: root only.
void TestSharedUse::readOnlyMount()
{
    SmallDisk disk(256);
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("read-only mount test skipped: ") + disk.why()));
    SetProgramFolder(disk.path());
    {
        TRegisterFile file = OpenRegisterFile();
        TSchedaMateriale r = Material("K1");
        AppendNewRegisterRecord(file, r);
        CloseRegisterFile(file);
    }
#ifndef Q_OS_WIN
    const QByteArray path = QFile::encodeName(disk.path());
    QVERIFY(mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
#endif

    bool failed = true;
    const QStringList lines = ReadListLines([](const TSchedaMateriale &) { return true; }, &failed);
    int history = -1;
    ReadAllHistoryRecords([&](const TOperazioneStorico &) { ++history; });
    std::optional<TFileFault> writeRefused;
    try {
        TRegisterFile file = OpenRegisterFile();
        TSchedaMateriale r = Material("K2");
        AppendNewRegisterRecord(file, r);
    } catch (const FileError &error) {
        writeRefused = error.fault();
    }
    SetProgramFolder(QString());
    QVERIFY(!failed);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(history, -1); // no history file: nothing, and no error
    QVERIFY(writeRefused.has_value());
    QCOMPARE(*writeRefused, TFileFault::Open);
}

// The scan maps the file; another workstation cuts it to three records meanwhile (as a failed
// append does). Its writer waits for the scan's shared lock, so every page of the mapping stays
// readable to the end (without the lock the last records' pages would be gone: SIGBUS).
void TestSharedUse::mappedScanKeepsTheFileWhileAnotherWorkstationShortensIt()
{
    TempProgramFolder folder;
    QList<TSchedaMateriale> cards;
    for (int i = 1; i <= 40; ++i) {
        TSchedaMateriale r = Card(i);
        // The record's last field filled, so the scan reads up to each record's end.
        StoreFieldText(r.Desc03, QString(250, QLatin1Char('d')));
        cards << r;
    }
    WriteRegister(folder, cards);
    const QString path = folder.file(QString::fromLatin1(RegisterFileName));
    QProcess writer;
    bool writerWaited = false;
    qint64 sizeDuring = -1;
    QStringList codes;
    int lastBytes = 0;
    TRegisterFile file = OpenRegisterFileForReading();
    const TScanMethod method = ScanRegisterRecords(file, [&](const TSchedaMateriale &r, int at) {
        if (at == 5) {
            writer.start(QString::fromLocal8Bit(Appender), {folder.path(), "shorten-register", "3", "-", "-"});
            writer.waitForStarted();
            writerWaited = !writer.waitForFinished(700);
            sizeDuring = QFileInfo(path).size();
        }
        codes << LoadFieldText(r.Codice);
        lastBytes = LoadFieldText(r.Desc03).size();
        return true;
    });
    CloseRegisterFile(file);
    QVERIFY(writer.waitForFinished(20000));
    if (method != TScanMethod::Mapped)
        QSKIP("the temporary folder is not on a local file system here");
    QVERIFY(writerWaited);
    QCOMPARE(sizeDuring, 40 * qint64(RegisterRecordSize));
    QCOMPARE(codes.size(), 40);
    QCOMPARE(codes.last(), QStringLiteral("K40"));
    QCOMPARE(lastBytes, 250);
    // Then the writer ran.
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(folder.read(QString::fromLatin1(RegisterFileName)).size(), 3 * RegisterRecordSize);
    QCOMPARE(ReadListLines([](const TSchedaMateriale &) { return true; }).size(), 3);
}

void TestSharedUse::keptMappingSeesAnotherWorkstationsWrites_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("card withdrawn") << QStringList{"withdraw 2 Rossi"};
    QTest::newRow("cut to three") << QStringList{"shorten-register 3"};
    QTest::newRow("cut to none") << QStringList{"shorten-register 0"};
    QTest::newRow("appended") << QStringList{"register 4 N"};
    QTest::newRow("cut, then appended") << QStringList{"shorten-register 3", "register 2 N"};
}

// A scan leaves its mapping for the next one; another workstation withdraws, cuts or appends in
// between. The next scan shows the file as it is then: no page of the old length is read, none
// stays stale.
void TestSharedUse::keptMappingSeesAnotherWorkstationsWrites()
{
    QFETCH(QStringList, steps);
    TempProgramFolder folder;
    QList<TSchedaMateriale> cards;
    for (int i = 1; i <= 40; ++i)
        cards << Card(i);
    WriteRegister(folder, cards);
    auto scan = [](TScanMethod &method) {
        QStringList seen;
        TRegisterFile file = OpenRegisterFileForReading();
        method = ScanRegisterRecords(file, [&](const TSchedaMateriale &r, int) {
            seen << LoadFieldText(r.Codice) + QLatin1Char('|') + LoadFieldText(r.Stato);
            return true;
        });
        CloseRegisterFile(file);
        return seen;
    };
    TScanMethod method = TScanMethod::Blocks;
    QCOMPARE(scan(method).size(), 40);
    if (method != TScanMethod::Mapped)
        QSKIP("the temporary folder is not on a local file system here");
    folder.write(QStringLiteral("go"), "");
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        QProcess other;
        other.start(QString::fromLocal8Bit(Appender),
                    {folder.path(), words[0], words[1], words.value(2, QStringLiteral("-")), "go"});
        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.exitCode(), 0);
    }
    QStringList expected;
    const QByteArray bytes = folder.read(QString::fromLatin1(RegisterFileName));
    for (qsizetype at = 0; at + RegisterRecordSize <= bytes.size(); at += RegisterRecordSize) {
        TSchedaMateriale r;
        memcpy(&r, bytes.constData() + at, sizeof r);
        expected << LoadFieldText(r.Codice) + QLatin1Char('|') + LoadFieldText(r.Stato);
    }
    QCOMPARE(scan(method), expected);
    QCOMPARE(method, TScanMethod::Mapped);
}

// A register on a FUSE file system (bindfs over a local folder, standing for a share): the scan
// reads blocks, not a mapping, and the lists are what they are on the local folder.
void TestSharedUse::scanOnAShareReadsBlocks()
{
    if (geteuid() != 0)
        QSKIP("FUSE mount test skipped: needs root");
    const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
    if (bindfs.isEmpty())
        QSKIP("FUSE mount test skipped: bindfs is not installed");
    TempProgramFolder folder;
    WriteRegister(folder, {Material("K1"), Material("K2", "Trapano"), Material("k0", "Chiave")}, "coda");
    const QStringList local = ReadListLines([](const TSchedaMateriale &) { return true; });
    QTemporaryDir share;
    if (QProcess::execute(bindfs, {folder.path(), share.path()}) != 0)
        QSKIP("FUSE mount test skipped: bindfs cannot mount here");
    SetProgramFolder(share.path() + QLatin1Char('/'));
    QStringList codes;
    TScanMethod method = TScanMethod::Mapped;
    {
        TRegisterFile file = OpenRegisterFileForReading();
        method = ScanRegisterRecords(file, [&](const TSchedaMateriale &r, int) {
            codes << LoadFieldText(r.Codice);
            return true;
        });
        CloseRegisterFile(file);
    }
    const QStringList shared = ReadListLines([](const TSchedaMateriale &) { return true; });
    SetProgramFolder(folder.path());
#ifndef Q_OS_WIN
    umount2(QFile::encodeName(share.path()).constData(), MNT_DETACH);
#endif
    QCOMPARE(method, TScanMethod::Blocks);
    QCOMPARE(codes, QStringList({"K1", "K2", "k0"}));
    QCOMPARE(shared, local);
}

// Two workstations export into the shared folder again and again: whoever reads the files
// meanwhile finds each of them whole, one workstation's or the other's, never a mix or a part,
// and nothing is left beside them.
void TestSharedUse::twoWorkstationsExportAtOnce()
{
    constexpr int Rows = 3000;
    const QByteArray a = ExportOf(QStringLiteral("A"), Rows), b = ExportOf(QStringLiteral("B"), Rows);
    QVERIFY(!a.isEmpty() && !b.isEmpty() && a != b);
    TempProgramFolder folder;
    QProcess first, second;
    for (QProcess *p : {&first, &second})
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QString::fromLocal8Bit(Exporter), {folder.path(), "A", QString::number(Rows), "25"});
    second.start(QString::fromLocal8Bit(Exporter), {folder.path(), "B", QString::number(Rows), "25"});
    QVERIFY(first.waitForStarted() && second.waitForStarted());
    int reads = 0, torn = 0;
    QSet<QString> seen;
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        first.waitForFinished(1);
        second.waitForFinished(1);
        const QByteArray xls = folder.read(QStringLiteral("Storico_Operazioni.xls"));
        const QByteArray xlsx = folder.read(QStringLiteral("Storico_Operazioni.xlsx"));
        if (!xls.isEmpty()) {
            ++reads;
            if (xls == a)
                seen.insert(QStringLiteral("A"));
            else if (xls == b)
                seen.insert(QStringLiteral("B"));
            else
                ++torn;
        }
        // A whole zip package ends with its directory's end record (no comment: 22 bytes).
        if (!xlsx.isEmpty() && !(xlsx.startsWith("PK\x03\x04") && xlsx.mid(xlsx.size() - 22, 4) == "PK\x05\x06"))
            ++torn;
    }
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(torn, 0);
    QVERIFY(reads > 0);
    const QByteArray last = folder.read(QStringLiteral("Storico_Operazioni.xls"));
    QVERIFY(last == a || last == b);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"Storico_Operazioni.xls", "Storico_Operazioni.xlsx"}));
    qInfo("%d reads while exporting; files of %s seen", reads, qPrintable(QStringList(seen.values()).join(',')));
}

void TestSharedUse::exportOverAFileHeldOpen_data()
{
    QTest::addColumn<int>("holdMs"); // -1: held until the export has returned
    QTest::newRow("closed after a moment") << 300;
    QTest::newRow("held") << -1;
}

// Another program has the exported file open (Qt opens it as an office program does, without
// letting it be deleted). Windows refuses to replace it meanwhile: the export waits a moment for
// it, and when it stays open the export fails and leaves the file whole as it was. Linux never
// refuses the rename: the reader keeps reading the file it opened.
void TestSharedUse::exportOverAFileHeldOpen()
{
    QFETCH(int, holdMs);
    TempProgramFolder folder;
    const QString name = QStringLiteral("Storico_Operazioni.xls");
    folder.write(name, "old export");
    QFile reader(folder.file(name));
    QVERIFY(reader.open(QIODevice::ReadOnly));
    std::thread closer;
    if (holdMs >= 0)
        closer = std::thread([&reader, holdMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            reader.close();
        });
    bool failed = false;
    try {
        WriteExportFiles({{folder.file(name), "new export"}});
    } catch (const FileError &) {
        failed = true;
    }
    if (closer.joinable())
        closer.join();
#ifdef Q_OS_WIN
    const bool refused = holdMs < 0;
#else
    const bool refused = false;
#endif
    QCOMPARE(failed, refused);
    if (holdMs < 0) {
        QCOMPARE(reader.readAll(), QByteArray("old export"));
        reader.close();
    }
    QCOMPARE(folder.read(name), refused ? QByteArray("old export") : QByteArray("new export"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
}

QTEST_MAIN(TestSharedUse)
#include "tst_shareduse.moc"
