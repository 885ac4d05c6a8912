// The register file: record layout, open-or-create, count, read, rewrite, append, failures.
#include "core/storage/registerfile.h"
#include "support/filefault.h"
#include "support/coresupport.h"
#include "support/records.h"

#include <QTest>

#include <csignal>
#include <cstddef>
#include "support/unixcalls.h"

namespace {

// A record with a distinct text in every field, as the register screen would build it.
TSchedaMateriale FullRecord(const QString &tag)
{
    // Texts are numbered in the order they are stored: Scheda gets 1, the ten card texts 2 to 11,
    // Desc03 gets 33. That is why the tests find "a2" in Codice and "r2-33" in Desc03 for the tags
    // "a" and "r2-".
    TSchedaMateriale r = EmptyScheda();
    int n = 0;
    // Takes any field type, whatever its capacity. Longer texts are cut to fit: with tag "p",
    // GiornoRit is number 12 and its two bytes keep "p1" of "p12".
    auto put = [&](auto &field) { StoreFieldText(field, tag + QString::number(++n)); };
    put(r.Scheda);
    ForEachCardText(r, put);
    // Set apart from the numbering, with a real value that fills both of its bytes.
    StoreFieldText(r.Smarrita, QStringLiteral("Sì"));
    put(r.GiornoRit);
    put(r.MeseRit);
    put(r.AnnoRit);
    put(r.DataRit);
    put(r.OreRit);
    put(r.MinutiRit);
    put(r.OraRit);
    put(r.GiornoRic);
    put(r.MeseRic);
    put(r.AnnoRic);
    put(r.DataRic);
    put(r.OreRic);
    put(r.MinutiRic);
    put(r.OraRic);
    put(r.PersonaRit);
    put(r.PersonaRic);
    put(r.File01);
    put(r.File02);
    put(r.File03);
    put(r.Desc01);
    put(r.Desc02);
    put(r.Desc03);
    return r;
}

} // namespace

// The sizes in these tests come from one record layout: 34 fields, each a length byte followed by
// its capacity in bytes, 3581 bytes in all. Two records take 7162 bytes and three take 10743.
// Tests that need a file write raw bytes or append records in a temporary folder, then compare the
// bytes on disk.
class TestRegisterFile : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void makeSchedaNumber_data();
    void makeSchedaNumber();
    void withdrawnStatus();
    void freshFolderCreatesEmptyFile();
    void threeAppends();
    void tornTail();
    void existingFileNeverEmptied_data();
    void existingFileNeverEmptied();
    void rewriteKeepsOtherFields();
    void readOutsideTheFile_data();
    void readOutsideTheFile();
    void readPositionAdvances();
    void readOnlyFolder();
    void pathIsAFolder();
    void shortWriteIsAnError();
};

// Each field starts where the one before it ends, length byte included: Scheda at 0 with capacity
// 5 puts Codice at 0 + 1 + 5 = 6. The last one, Desc03, ends at 3330 + 251 = 3581. Moving a field
// would make existing register files unreadable.
void TestRegisterFile::layout_data()
{
    LayoutColumns();
#define FIELD(name, off, cap) LAYOUT_ROW(TSchedaMateriale, name, off, cap)
    FIELD(Scheda, 0, 5);
    FIELD(Codice, 6, 20);
    FIELD(Tipo, 27, 50);
    FIELD(Utilizzo, 78, 50);
    FIELD(Stato, 129, 250);
    FIELD(Duplicati, 380, 250);
    FIELD(Luogo, 631, 250);
    FIELD(Responsabile, 882, 250);
    FIELD(Recapiti, 1133, 250);
    FIELD(Persone, 1384, 250);
    FIELD(Note, 1635, 250);
    FIELD(Smarrita, 1886, 2);
    FIELD(GiornoRit, 1889, 2);
    FIELD(MeseRit, 1892, 10);
    FIELD(AnnoRit, 1903, 4);
    FIELD(DataRit, 1908, 10);
    FIELD(OreRit, 1919, 2);
    FIELD(MinutiRit, 1922, 2);
    FIELD(OraRit, 1925, 5);
    FIELD(GiornoRic, 1931, 2);
    FIELD(MeseRic, 1934, 10);
    FIELD(AnnoRic, 1945, 4);
    FIELD(DataRic, 1950, 10);
    FIELD(OreRic, 1961, 2);
    FIELD(MinutiRic, 1964, 2);
    FIELD(OraRic, 1967, 5);
    FIELD(PersonaRit, 1973, 50);
    FIELD(PersonaRic, 2024, 50);
    FIELD(File01, 2075, 250);
    FIELD(File02, 2326, 250);
    FIELD(File03, 2577, 250);
    FIELD(Desc01, 2828, 250);
    FIELD(Desc02, 3079, 250);
    FIELD(Desc03, 3330, 250);
#undef FIELD
}

void TestRegisterFile::layout()
{
    CheckLayoutRow();
}

// Numbers are padded with zeros to five digits, and only the last five are kept, so they repeat
// after 99999: 100000 gives "00000" and 123456 gives "23456".
void TestRegisterFile::makeSchedaNumber_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << "00001";
    QTest::newRow("42") << 42 << "00042";
    QTest::newRow("12345") << 12345 << "12345";
    QTest::newRow("99999") << 99999 << "99999";
    QTest::newRow("100000") << 100000 << "00000";
    QTest::newRow("123456") << 123456 << "23456";
}

void TestRegisterFile::makeSchedaNumber()
{
    QFETCH(int, position);
    QFETCH(QString, expected);
    QCOMPARE(MakeSchedaNumber(position), expected);
}

void TestRegisterFile::withdrawnStatus()
{
    // Blanks and the tab around each part are trimmed before the sentence is put together.
    QCOMPARE(MakeWithdrawnStatus(QStringLiteral("  operatore 12 "), QStringLiteral("28/02/2025\t"),
                                 QStringLiteral(" 17:05")),
             QStringLiteral("Ritirato da operatore 12 in data 28/02/2025 alle ore 17:05"));
}

void TestRegisterFile::freshFolderCreatesEmptyFile()
{
    TempProgramFolder folder;
    TRegisterFile file = OpenRegisterFile();
    QCOMPARE(CountRegisterRecords(file), 0);
    TSchedaMateriale r;
    // Reading on at the end is a normal result, reported as false, whereas asking for a record by
    // an index that is not there is a fault.
    QVERIFY(!ReadNextRegisterRecord(file, r));
    VERIFY_FILE_FAULT(ReadRegisterRecord(file, 0), TFileFault::Read);
    CloseRegisterFile(file);
    QVERIFY(QFile::exists(folder.file(RegisterFileName)));
    QCOMPARE(QFileInfo(folder.file(RegisterFileName)).size(), 0);
}

void TestRegisterFile::threeAppends()
{
    TempProgramFolder folder;
    for (int i = 1; i <= 3; ++i) {
        // Opened anew on each pass, so each append has to find the end of what is already on disk.
        TRegisterFile file = OpenRegisterFile();
        TSchedaMateriale r = FullRecord(QStringLiteral("r%1-").arg(i));
        // The number is taken from the count before the append, so the first record becomes
        // "00001".
        StoreFieldText(r.Scheda, MakeSchedaNumber(CountRegisterRecords(file) + 1));
        // Thirty characters between blanks: the blanks are trimmed and the first 20 characters, A
        // to T, fit the field.
        StoreFieldText(r.Codice, QStringLiteral("  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123  "));
        // The append returns the new number of records, not the index of the added one.
        QCOMPARE(AppendRegisterRecord(file, r), i);
        CloseRegisterFile(file);
    }
    const QByteArray bytes = folder.read(RegisterFileName);
    QCOMPARE(bytes.size(), 10743);
    for (int i = 0; i < 3; ++i) {
        const QByteArray rec = bytes.mid(i * 3581, 3581);
        // The literal is split because a hex escape takes in every hex digit after it: unsplit,
        // the zeros would become part of \x05. The last digit comes from '1' + i.
        QCOMPARE(rec.mid(0, 6), QByteArray("\x05"
                                           "0000")
                                    + char('1' + i));
        // 0x14 is 20, the stored length. The A that follows is a hex digit too, so this literal
        // must be split as well.
        QCOMPARE(rec.mid(6, 21), QByteArray("\x14"
                                            "ABCDEFGHIJKLMNOPQRST"));
        // The accented letter is stored as the single byte EC, so "Sì" has length 2 and fits its
        // field.
        QCOMPARE(rec.mid(1886, 3), QByteArray("\x02"
                                              "S\xEC"));
    }

    TRegisterFile file = OpenRegisterFile();
    QCOMPARE(CountRegisterRecords(file), 3);
    // Indexes start at 0 while card numbers start at 1, so index 1 holds "00002".
    const TSchedaMateriale second = ReadRegisterRecord(file, 1);
    QCOMPARE(LoadFieldText(second.Scheda), QStringLiteral("00002"));
    QCOMPARE(LoadFieldText(second.Desc03), QStringLiteral("r2-33"));
    QCOMPARE(LoadFieldText(second.Smarrita), QStringLiteral("Sì"));
    CloseRegisterFile(file);
}

void TestRegisterFile::tornTail()
{
    TempProgramFolder folder;
    QByteArray original = RecordBytes(FullRecord(QStringLiteral("a"))) + RecordBytes(FullRecord(QStringLiteral("b")));
    original += QByteArray(100, '\x7F'); // left by an interrupted write
    folder.write(RegisterFileName, original);

    TRegisterFile file = OpenRegisterFile();
    // 7162 + 100 bytes hold two whole records; the incomplete rest is not counted.
    QCOMPARE(CountRegisterRecords(file), 2);
    QStringList seen;
    TSchedaMateriale r;
    while (ReadNextRegisterRecord(file, r))
        seen << LoadFieldText(r.Codice);
    QCOMPARE(seen, QStringList({"a2", "b2"}));
    // Index 2 starts inside the file, at byte 7162, but only 100 bytes follow, so it is refused
    // like an index past the end.
    VERIFY_FILE_FAULT(ReadRegisterRecord(file, 2), TFileFault::Read);

    const TSchedaMateriale added = FullRecord(QStringLiteral("c"));
    QCOMPARE(AppendRegisterRecord(file, added), 3);
    CloseRegisterFile(file);

    const QByteArray bytes = folder.read(RegisterFileName);
    // The new record goes over the torn bytes, not after them: 3 * 3581 = 10743, with no trace of
    // the 100. Otherwise it would start off the record grid and could not be found by index.
    QCOMPARE(bytes.size(), 10743);
    QCOMPARE(bytes.left(7162), original.left(7162));
    QCOMPARE(bytes.mid(7162), RecordBytes(added));
}

// The fragment is one byte short of a record, so it counts as 0 records and is the case most
// easily mistaken for an empty file.
void TestRegisterFile::existingFileNeverEmptied_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("one record and a tail") << RecordBytes(FullRecord("x")) + QByteArray("tail");
    QTest::newRow("a fragment only") << QByteArray(3580, 'q');
    QTest::newRow("zero length") << QByteArray();
}

void TestRegisterFile::existingFileNeverEmptied()
{
    QFETCH(QByteArray, content);
    TempProgramFolder folder;
    folder.write(RegisterFileName, content);
    TRegisterFile file = OpenRegisterFile();
    QCOMPARE(CountRegisterRecords(file), int(content.size() / 3581));
    CloseRegisterFile(file);
    // Opening and closing must not cut the tail either; only an append replaces it.
    QCOMPARE(folder.read(RegisterFileName), content);
}

void TestRegisterFile::rewriteKeepsOtherFields()
{
    TempProgramFolder folder;
    // Written by another program: bytes after each text are not zero.
    TSchedaMateriale first = FullRecord(QStringLiteral("p"));
    QByteArray firstBytes = RecordBytes(first);
    for (int i = 0; i < firstBytes.size(); ++i) {
        // FullRecord() leaves no field empty, so no length byte is zero and only the unused bytes
        // after the texts are changed.
        if (firstBytes[i] == '\0')
            firstBytes[i] = '\x55';
    }
    const QByteArray secondBytes = RecordBytes(FullRecord(QStringLiteral("q")));
    folder.write(RegisterFileName, firstBytes + secondBytes);

    // A withdrawal: every field from its loaded text, a few of them changed.
    TRegisterFile file = OpenRegisterFile();
    const TSchedaMateriale loaded = ReadRegisterRecord(file, 0);
    // Starts from an empty record, not from a copy of the loaded one, so each text has to arrive
    // through load and store.
    TSchedaMateriale rewritten = EmptyScheda();
    const auto *src = reinterpret_cast<const std::uint8_t *>(&loaded);
    auto *dst = reinterpret_cast<std::uint8_t *>(&rewritten);
    // Fields in order with their capacities: load each and store it again.
    const int caps[34] = {5, 20, 50, 50, 250, 250, 250, 250, 250, 250, 250, 2,   2,   10,  4,   10,  2,
                          2, 5,  2,  10, 4,   10,  2,   2,   5,   50,  50,  250, 250, 250, 250, 250, 250};
    int offset = 0;
    for (int cap : caps) {
        // Works on raw bytes, so a text passes through without any change of encoding. Loading
        // goes by the length byte and so leaves out the 0x55 filler.
        StoreFieldBytes(dst + offset, cap, LoadFieldBytes(src + offset, cap));
        offset += cap + 1;
    }
    // Confirms that the capacities plus one length byte for each of the 34 fields cover the whole
    // record; a missing entry would shift every later field.
    QCOMPARE(offset, 3581);
    StoreFieldText(rewritten.Stato, MakeWithdrawnStatus("operatore 12", "28/02/2025", "17:05"));
    StoreFieldText(rewritten.PersonaRit, QStringLiteral("operatore 12"));
    WriteRegisterRecord(file, 0, rewritten);
    CloseRegisterFile(file);

    const QByteArray bytes = folder.read(RegisterFileName);
    QCOMPARE(bytes.size(), 2 * 3581);
    // Writing index 0 must not touch the record behind it.
    QCOMPARE(bytes.mid(3581), secondBytes);
    offset = 0;
    for (int i = 0; i < 34; ++i) {
        const int cap = caps[i];
        // A plain char may be signed, and a length such as 250 would then turn negative.
        const int length = quint8(bytes[offset]);
        // Only the length byte and the text are compared, since the bytes after the text may
        // differ after a rewrite.
        const QByteArray significant = bytes.mid(offset, 1 + length);
        // Offset 129 is Stato. The new text has 58 characters, hence the length byte 0x3A.
        if (offset == 129) {
            QCOMPARE(significant, QByteArray("\x3A"
                                             "Ritirato da operatore 12 in data 28/02/2025 alle ore 17:05"));
        } else if (offset == 1973) {
            QCOMPARE(significant, QByteArray("\x0C"
                                             "operatore 12"));
        } else {
            // The slice includes the length byte, so a text that became shorter or longer fails
            // too. The offset in the message tells which field it was.
            QVERIFY2(significant == firstBytes.mid(offset, 1 + length), qPrintable(QString::number(offset)));
        }
        offset += cap + 1;
    }
}

// The file holds two whole records and a torn one, so 2 is the first index without a complete
// record.
void TestRegisterFile::readOutsideTheFile_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    QTest::newRow("count") << 2;
    QTest::newRow("beyond") << 1000;
}

void TestRegisterFile::readOutsideTheFile()
{
    QFETCH(int, index);
    TempProgramFolder folder;
    folder.write(RegisterFileName, RecordBytes(FullRecord("a")) + RecordBytes(FullRecord("b")) + "torn");
    TRegisterFile file = OpenRegisterFile();
    VERIFY_FILE_FAULT(ReadRegisterRecord(file, index), TFileFault::Read);
}

void TestRegisterFile::readPositionAdvances()
{
    TempProgramFolder folder;
    folder.write(RegisterFileName,
                 RecordBytes(FullRecord("a")) + RecordBytes(FullRecord("b")) + RecordBytes(FullRecord("c")));
    TRegisterFile file = OpenRegisterFile();
    TSchedaMateriale r;
    QVERIFY(ReadNextRegisterRecord(file, r));
    QCOMPARE(LoadFieldText(r.Codice), QStringLiteral("a2"));
    // Leaves the reading position just behind record 0, so the next record read is b.
    ReadRegisterRecord(file, 0);
    QVERIFY(ReadNextRegisterRecord(file, r));
    QCOMPARE(LoadFieldText(r.Codice), QStringLiteral("b2"));
    // Writing by index moves the same position. After b the next would have been c, but writing
    // record 0 sets it back behind that record, so b is read a second time. A loop that reads on
    // and rewrites records in between has to allow for this.
    WriteRegisterRecord(file, 0, FullRecord("z"));
    QVERIFY(ReadNextRegisterRecord(file, r));
    QCOMPARE(LoadFieldText(r.Codice), QStringLiteral("b2"));
    QVERIFY(ReadNextRegisterRecord(file, r));
    QVERIFY(!ReadNextRegisterRecord(file, r));
    CloseRegisterFile(file);
}

void TestRegisterFile::readOnlyFolder()
{
    TempProgramFolder folder;
    const QByteArray content = RecordBytes(FullRecord("a")) + "tail";
    folder.write(RegisterFileName, content);
    folder.setReadOnly(true);
    // Opening fails even though the file exists and could be read: the register is opened for
    // writing too.
    VERIFY_FILE_FAULT(OpenRegisterFile(), TFileFault::Open);
    // Write access is given back before the file is examined and removed.
    folder.setReadOnly(false);
    QCOMPARE(folder.read(RegisterFileName), content);

    // Without a file, a read-only folder cannot receive one.
    QVERIFY(QFile::remove(folder.file(RegisterFileName)));
    folder.setReadOnly(true);
    VERIFY_FILE_FAULT(OpenRegisterFile(), TFileFault::Open);
    folder.setReadOnly(false);
    QVERIFY(!QFile::exists(folder.file(RegisterFileName)));
}

void TestRegisterFile::pathIsAFolder()
{
    TempProgramFolder folder;
    // A folder takes the register file's name, so the path exists but cannot be opened as a file.
    QVERIFY(QDir(folder.path()).mkdir(RegisterFileName));
    VERIFY_FILE_FAULT(OpenRegisterFile(), TFileFault::Open);
}

void TestRegisterFile::shortWriteIsAnError()
{
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    TempProgramFolder folder;
    const QByteArray content = RecordBytes(FullRecord("a"));
    folder.write(RegisterFileName, content);
    TRegisterFile file = OpenRegisterFile();
    {
        // The first record takes 3581 of the 5000 bytes, so only 1419 bytes of the second can be
        // written. The limit ends with this block, before the later append that needs 7162.
        FileSizeLimit limit(5000);
        VERIFY_FILE_FAULT(AppendRegisterRecord(file, FullRecord("b")), TFileFault::Write);
    }
    // The part that reached the disk is cut away: the file is as it was.
    QCOMPARE(folder.read(RegisterFileName), content);
    QCOMPARE(CountRegisterRecords(file), 1);
    // The same open file still works after the failed append, and the new record takes the place
    // the failed one would have had.
    QCOMPARE(AppendRegisterRecord(file, FullRecord("c")), 2);
    CloseRegisterFile(file);
    QCOMPARE(folder.read(RegisterFileName), content + RecordBytes(FullRecord("c")));
}

// The storage code needs no windows, so this test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRegisterFile)
#include "tst_registerfile.moc"
