// The history file: record layout, append after the last whole record, reading in file order.
#include "core/storage/historyfile.h"
#include "support/filefault.h"
#include "support/coresupport.h"
#include "support/records.h"

#include <QTest>

#include <csignal>
#include <cstddef>
#include "support/unixcalls.h"

namespace {

// Starts from the empty record and fills the eleven text fields, so RecordBytes gives a complete
// record to compare with the file. Only code and withdrawal date vary, which is enough to tell
// records apart.
TOperazioneStorico Operation(const QString &code, const QString &dataRit)
{
    TOperazioneStorico r = EmptyOperazione();
    StoreFieldText(r.Codice, code);
    StoreFieldText(r.Tipo, QStringLiteral("Trapano"));
    StoreFieldText(r.Utilizzo, QStringLiteral("Forature"));
    StoreFieldText(r.Luogo, QStringLiteral("Armadio 3"));
    StoreFieldText(r.Persone, QStringLiteral("Tutti"));
    StoreFieldText(r.PersonaRit, QStringLiteral("operatore 7"));
    StoreFieldText(r.DataRit, dataRit);
    StoreFieldText(r.OraRit, QStringLiteral("09:30"));
    StoreFieldText(r.PersonaRic, QStringLiteral("operatore 8"));
    StoreFieldText(r.DataRic, QStringLiteral("06/03/2025"));
    StoreFieldText(r.OraRic, QStringLiteral("10:00"));
    return r;
}

// Collects codes in the order the reader hands over the records, so comparing the list checks both
// which records were read and their sequence.
QStringList ReadCodes()
{
    QStringList codes;
    ReadAllHistoryRecords([&](const TOperazioneStorico &r) { codes << LoadFieldText(r.Codice); });
    return codes;
}

} // namespace

// Qt Test runs the private slots as tests, with layout_data supplying the rows for layout. The
// storage calls take no path, so a test that touches the file creates its TempProgramFolder first.
class TestHistoryFile : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void firstAppendCreatesFile();
    void readOnEmptyOrMissingFile();
    void tornTail();
    void fileOrderKept();
    void fieldEncoding();
    void readOnlyFolder();
    void shortWriteIsAnError();
};

// A field takes one length byte plus its capacity, so the next offset is off + 1 + cap: Codice 0 +
// 1 + 20 = 21, Tipo 21 + 1 + 50 = 72. OraRic ends at 755 + 1 + 5 = 761, the record size. Changing
// a capacity moves the later offsets and breaks reading of existing files.
void TestHistoryFile::layout_data()
{
    LayoutColumns();
#define FIELD(name, off, cap) LAYOUT_ROW(TOperazioneStorico, name, off, cap)
    FIELD(Codice, 0, 20);
    FIELD(Tipo, 21, 50);
    FIELD(Utilizzo, 72, 50);
    FIELD(Luogo, 123, 250);
    FIELD(Persone, 374, 250);
    FIELD(PersonaRit, 625, 50);
    FIELD(DataRit, 676, 10);
    FIELD(OraRit, 687, 5);
    FIELD(PersonaRic, 693, 50);
    FIELD(DataRic, 744, 10);
    FIELD(OraRic, 755, 5);
#undef FIELD
}

void TestHistoryFile::layout()
{
    CheckLayoutRow();
}

void TestHistoryFile::firstAppendCreatesFile()
{
    TempProgramFolder folder;
    const TOperazioneStorico r = Operation("A1", "05/03/2025");
    // The append returns the number of whole records now in the file, the new one included.
    QCOMPARE(AppendHistoryRecord(r), 1);
    // Equality with the bare record bytes shows that the file has no header.
    QCOMPARE(folder.read(HistoryFileName), RecordBytes(r));
    QCOMPARE(AppendHistoryRecord(r), 2);
    // Two records of 761 bytes.
    QCOMPARE(folder.read(HistoryFileName).size(), 1522);
}

void TestHistoryFile::readOnEmptyOrMissingFile()
{
    TempProgramFolder folder;
    QCOMPARE(ReadCodes(), QStringList());
    // Reading leaves an empty file behind.
    QVERIFY(QFile::exists(folder.file(HistoryFileName)));
    QCOMPARE(folder.read(HistoryFileName).size(), 0);
    // One byte short of a record, so there is nothing whole to read.
    folder.write(HistoryFileName, QByteArray(760, 'x'));
    QCOMPARE(ReadCodes(), QStringList());
}

void TestHistoryFile::tornTail()
{
    TempProgramFolder folder;
    QByteArray original = RecordBytes(Operation("A1", "01/01/2025")) + RecordBytes(Operation("A2", "02/01/2025"));
    // 78 stray bytes after two whole records, as an interrupted append could leave.
    original += QByteArray(1600 - 1522, '\xEE');
    QCOMPARE(original.size(), 1600);
    folder.write(HistoryFileName, original);

    QCOMPARE(ReadCodes(), QStringList({"A1", "A2"}));
    const TOperazioneStorico third = Operation("A3", "03/01/2025");
    QCOMPARE(AppendHistoryRecord(third), 3);
    const QByteArray bytes = folder.read(HistoryFileName);
    // 2283 is 3 × 761: the new record starts at 1522, over the stray bytes, not at 1600 after
    // them.
    QCOMPARE(bytes.size(), 2283);
    QCOMPARE(bytes.left(1522), original.left(1522));
    QCOMPARE(bytes.mid(1522), RecordBytes(third)); // bytes 1522 to 2282
    QCOMPARE(ReadCodes(), QStringList({"A1", "A2", "A3"}));
}

void TestHistoryFile::fileOrderKept()
{
    TempProgramFolder folder;
    // The later date goes in first, so sorting by date anywhere on the way would show up.
    AppendHistoryRecord(Operation("late", "20/12/2025"));
    AppendHistoryRecord(Operation("early", "02/01/2025"));
    QCOMPARE(ReadCodes(), QStringList({"late", "early"}));
}

void TestHistoryFile::fieldEncoding()
{
    TempProgramFolder folder;
    // Surrounding blanks and the tab are trimmed on storing, which leaves a length byte of 2.
    TOperazioneStorico r = Operation("  C1\t", "05/03/2025");
    StoreFieldText(r.PersonaRit, QString(60, 'p'));
    StoreFieldText(r.Luogo, QStringLiteral("Città è"));
    StoreFieldText(r.PersonaRic, QString());
    AppendHistoryRecord(r);
    const QByteArray bytes = folder.read(HistoryFileName);
    // The literal is split because C and 1 are hex digits and would otherwise be read as part of
    // the \x escape.
    QCOMPARE(bytes.mid(0, 3), QByteArray("\x02"
                                         "C1"));
    // 60 characters are cut to the capacity of 50, which is 0x32 in the length byte.
    QCOMPARE(bytes.mid(625, 51), QByteArray("\x32") + QByteArray(50, 'p'));
    // Accented letters take one byte each, so seven characters give length 7.
    QCOMPARE(bytes.mid(123, 8), QByteArray("\x07"
                                           "Citt\xE0 \xE8"));
    QCOMPARE(bytes.at(693), '\0');

    TOperazioneStorico back;
    ReadAllHistoryRecords([&](const TOperazioneStorico &h) { back = h; });
    QCOMPARE(LoadFieldText(back.Luogo), QStringLiteral("Città è"));
    QCOMPARE(LoadFieldText(back.DataRit), QStringLiteral("05/03/2025"));
    QCOMPARE(LoadFieldText(back.OraRic), QStringLiteral("10:00"));
}

void TestHistoryFile::readOnlyFolder()
{
    TempProgramFolder folder;
    const QByteArray content = RecordBytes(Operation("A1", "01/01/2025")) + "frag";
    folder.write(HistoryFileName, content);
    // The four bytes after the whole record must survive too: a failed open may not trim the tail.
    folder.setReadOnly(true);
    VERIFY_FILE_FAULT(AppendHistoryRecord(Operation("A2", "01/01/2025")), TFileFault::Open);
    folder.setReadOnly(false);
    QCOMPARE(folder.read(HistoryFileName), content);
}

void TestHistoryFile::shortWriteIsAnError()
{
    TempProgramFolder folder;
    const QByteArray content = RecordBytes(Operation("A1", "01/01/2025"));
    folder.write(HistoryFileName, content);
#ifdef Q_OS_WIN
    QSKIP(qPrintable(QStringLiteral("Windows: ") + FileSizeLimit::unsupported()));
#else
    // The default action of SIGXFSZ ends the process; ignored, it lets the write fail with an
    // error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // The record would occupy bytes 761 to 1521, so only its first 239 bytes fit under the limit.
    // Only the soft limit is lowered, so the old value can be set again.
    limit.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::optional<TFileFault> raised;
    try {
        AppendHistoryRecord(Operation("A2", "01/01/2025"));
    } catch (const FileError &error) {
        raised = error.fault();
    }
    // Restored before the checks, because a failing QVERIFY leaves the function at once and later
    // file writes would stay limited.
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(raised.has_value());
    QCOMPARE(*raised, TFileFault::Write);
#endif
    // The part that reached the disk is cut away: the file is as it was.
    QCOMPARE(folder.read(HistoryFileName), content);
    QCOMPARE(ReadCodes(), QStringList({"A1"}));
}

QTEST_GUILESS_MAIN(TestHistoryFile)
#include "tst_historyfile.moc"
