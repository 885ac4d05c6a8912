// The lists' one-buffer form against the string lists it replaces: the same lines, the same
// order (each byte ranked as its character, so bytes 0x80-0xFF sort as their Unicode codes), the
// same find; and the scan that fills it, mapped or read in blocks, gives the same lines.
#include "core/base/filemap.h"
#include "core/register/materiallist.h"
#include "core/storage/registerfile.h"
#include "materialfixtures.h"
#include "support/listreference.h"

#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <random>

namespace {

// Bytes that trimming, folding and decoding treat specially, the upper half included.
QByteArray TrickyBytes()
{
    QByteArray bytes("  \t\x01\x1f"
                     "aAbBzZ[\\]^_`{}~@-0 ",
                     24);
    for (int b = 0x80; b <= 0xFF; b += 3)
        bytes.append(char(b));
    return bytes + QByteArray("\xe9\xc9\xe8\xc8\x80\x9f\xff", 7);
}

template <int C>
void SetRandom(std::mt19937 &random, ShortText<C> &field, int maxLength)
{
    static const QByteArray tricky = TrickyBytes();
    const int length = int(random() % unsigned(std::min(maxLength, C) + 4));
    QByteArray bytes;
    for (int i = 0; i < std::min(length, C); ++i)
        bytes.append(tricky.at(int(random() % unsigned(tricky.size()))));
    SetRaw(field, bytes, length);
}

TSchedaMateriale RandomRecord(std::mt19937 &random)
{
    TSchedaMateriale r = EmptyScheda();
    // Short codes from a small alphabet: many ties, long shared prefixes.
    SetRandom(random, r.Codice, 6);
    SetRandom(random, r.Tipo, 4);
    SetRandom(random, r.Utilizzo, 3);
    SetRandom(random, r.Note, 30);
    return r;
}

TSchedaMateriale WithCode(const QByteArray &code)
{
    TSchedaMateriale r = Material(QString());
    SetRaw(r.Codice, code);
    return r;
}

} // namespace

class TestListBuffer : public QObject
{
    Q_OBJECT

private slots:
    void linesAndOrderMatchStringLists();
    void sortMatchesTheDefinition_data();
    void sortMatchesTheDefinition();
    void upperHalfSortsAsUnicode_data();
    void upperHalfSortsAsUnicode();
    void everyByteInUnicodeOrder();
    void findMatchesFindInList();
    void scanMappedOrInBlocksGivesTheSameLines();
    void largeScanGoesOnEitherWay_data();
    void largeScanGoesOnEitherWay();
    void keptMappingIsTheFilesOwn();
    void preparedScansMapAheadOnly();
    void networkFileSystemsAreShares_data();
    void networkFileSystemsAreShares();
};

void TestListBuffer::linesAndOrderMatchStringLists()
{
    // From 13 on, codes of any bytes: too many distinct ones for the sort's compact keys.
    for (unsigned start = 1; start <= 16; ++start) {
        std::mt19937 random(start);
        TListLines buffer;
        QStringList lines;
        const int count = int(random() % 500) + (start > 12 ? 2000 : 0);
        for (int i = 0; i < count; ++i) {
            TSchedaMateriale r = RandomRecord(random);
            if (start > 12) {
                QByteArray code;
                for (int k = 0; k < 20; ++k)
                    code.append(char(random() % 256));
                SetRaw(r.Codice, code);
            } else if (start % 4 == 0) {
                // Every code beginning alike (in either case): the keys start after that.
                SetRaw(r.Codice, (i % 2 ? "Kk-" : "kK-") + QByteArray::number(int(random() % 1000)));
            }
            buffer.append(r);
            lines << MakeListLine(r);
        }
        QCOMPARE(buffer.toStringList(), lines);
        qsizetype longest = 0;
        for (const QString &line : lines)
            longest = std::max(longest, line.size());
        QCOMPARE(buffer.longestLine(), longest);
        buffer.sort();
        QStringList sorted = lines;
        SortListLines(sorted);
        QCOMPARE(buffer.toStringList(), sorted);
        QCOMPARE(sorted, ReferenceSort(lines));
        for (int i = 0; i < buffer.count(); ++i)
            QCOMPARE(buffer.line(i), sorted.at(i));
    }
}

// Records made to stress one part of the sort: ties the keys cannot settle, columns whose spaces
// decide against control bytes, texts equal once folded (which keep their order), keys of too many
// distinct bytes, buffers large enough to leave the heap.
enum class TSortCase { OneCode, CaseOnly, PastTheKey, ControlBytes, NotePrefixes, CutColumns, AnyBytes, Large };
Q_DECLARE_METATYPE(TSortCase)

namespace {

TSchedaMateriale SortCaseRecord(TSortCase kind, std::mt19937 &random, int i)
{
    auto pick = [&](const std::vector<QByteArray> &from) { return from[random() % from.size()]; };
    TSchedaMateriale r = EmptyScheda();
    switch (kind) {
    case TSortCase::OneCode:
        SetRaw(r.Codice, "K");
        SetRaw(r.Tipo, pick({"b", "a", "B", "A", "", "ab"}));
        SetRaw(r.Utilizzo, pick({"x", "X", "y"}));
        SetRaw(r.Note, QByteArray::number(int(random() % 7)));
        break;
    case TSortCase::CaseOnly:
        SetRaw(r.Codice, pick({"ab", "AB", "aB", "Ab", "ab-1", "AB-1"}));
        SetRaw(r.Tipo, pick({"t", "T"}));
        SetRaw(r.Note, QByteArray::number(i));
        break;
    case TSortCase::PastTheKey:
        SetRaw(r.Codice, "ABCDEFGH" + pick({"", "a", "A", "b", "\x01", "~", "\xe9"}));
        SetRaw(r.Tipo, pick({"a", "b"}));
        break;
    case TSortCase::ControlBytes:
        SetRaw(r.Codice, pick({"a", "a\x01" "b", "a b", "a!", "a\x1f" "c", "A"}));
        SetRaw(r.Tipo, pick({"x", "x\x1f" "y", "x y", "x!"}));
        SetRaw(r.Utilizzo, pick({"u", "u\x02" "v", "u v"}));
        break;
    case TSortCase::NotePrefixes:
        SetRaw(r.Codice, "C");
        SetRaw(r.Note, pick({"x", "xy", "x\x01" "y", "X", "xY", "x y", "xyz", "\xe9", "\x80"}));
        break;
    case TSortCase::CutColumns:
        // Past the column's width a field is cut off: lines alike in what they show keep their order.
        SetRaw(r.Codice, "Cut");
        SetRaw(r.Tipo, QByteArray(30, 't') + pick({"a", "b", "c"}));
        SetRaw(r.Utilizzo, QByteArray(35, 'u') + pick({"a", "b"}));
        SetRaw(r.Note, QByteArray::number(i % 3));
        break;
    case TSortCase::AnyBytes: {
        QByteArray code;
        for (int k = 0; k < 12; ++k)
            code.append(char(random() % 256));
        SetRaw(r.Codice, code);
        SetRaw(r.Note, QByteArray::number(i % 5));
        break;
    }
    case TSortCase::Large:
        SetRaw(r.Codice, pick({"A", "b", "C"}) + QByteArray::number(int(random() % 5000)));
        SetRaw(r.Tipo, pick({"Chiave", "Badge"}));
        SetRaw(r.Note, QByteArray(150 + int(random() % 100), char('a' + random() % 26)));
        break;
    }
    return r;
}

} // namespace

void TestListBuffer::sortMatchesTheDefinition_data()
{
    QTest::addColumn<TSortCase>("kind");
    QTest::addColumn<int>("count");
    QTest::newRow("one code, the other columns decide") << TSortCase::OneCode << 600;
    QTest::newRow("codes alike but for case keep their order") << TSortCase::CaseOnly << 600;
    QTest::newRow("codes alike in the key's eight bytes") << TSortCase::PastTheKey << 600;
    QTest::newRow("control bytes against a column's spaces") << TSortCase::ControlBytes << 600;
    QTest::newRow("notes that begin one another") << TSortCase::NotePrefixes << 600;
    QTest::newRow("fields cut at their columns") << TSortCase::CutColumns << 300;
    QTest::newRow("keys of any bytes") << TSortCase::AnyBytes << 3000;
    QTest::newRow("a buffer past the heap") << TSortCase::Large << 40000;
}

void TestListBuffer::sortMatchesTheDefinition()
{
    QFETCH(TSortCase, kind);
    QFETCH(int, count);
    std::mt19937 random(unsigned(count) + unsigned(kind));
    TListLines buffer, half;
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const TSchedaMateriale r = SortCaseRecord(kind, random, i);
        buffer.append(r);
        half.append(r);
        lines << MakeListLine(r);
        // One buffer sorted halfway and filled on: its lines' keys are made again.
        if (i == count / 2)
            half.sort();
    }
    QCOMPARE(buffer.toStringList(), lines);
    const TListLines unsorted = buffer;
    buffer.sort();
    const QStringList expected = ReferenceSort(lines);
    QCOMPARE(buffer.toStringList(), expected);
    buffer.sort();
    QCOMPARE(buffer.toStringList(), expected);
    half.sort();
    QCOMPARE(half.toStringList(), expected);
    // A copy keeps its own lines, and moving hands them over whole.
    QCOMPARE(unsorted.toStringList(), lines);
    TListLines copy = unsorted;
    copy.sort();
    QCOMPARE(copy.toStringList(), expected);
    TListLines moved = std::move(copy);
    QCOMPARE(moved.count(), count);
    QCOMPARE(moved.line(count - 1), expected.last());
    QCOMPARE(moved.textBytes(), qint64(expected.join(QString()).size()) * 2);
}

void TestListBuffer::upperHalfSortsAsUnicode_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("e acute before the euro sign") << QByteArray("\xe9") << QByteArray("\x80");
    QTest::newRow("y diaeresis before the euro sign") << QByteArray("\xff") << QByteArray("\x80");
    QTest::newRow("y diaeresis before capital Y diaeresis (0x9F)") << QByteArray("\xff") << QByteArray("\x9f");
    QTest::newRow("e acute before S caron (0x8A)") << QByteArray("\xe9") << QByteArray("\x8a");
    QTest::newRow("undefined 0x81 before no-break space") << QByteArray("\x81") << QByteArray("\xa0");
    QTest::newRow("z before E acute") << QByteArray("z") << QByteArray("\xc9");
    QTest::newRow("capital E acute before e acute") << QByteArray("\xc9") << QByteArray("\xe9");
    QTest::newRow("oe (0x9C) before the euro sign") << QByteArray("\x9c") << QByteArray("\x80");
    QTest::newRow("single low quote (0x82) after the oe") << QByteArray("\x9c") << QByteArray("\x82");
}

void TestListBuffer::upperHalfSortsAsUnicode()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TListLines buffer;
    buffer.append(WithCode("x" + after));
    buffer.append(WithCode("x" + before));
    buffer.sort();
    QCOMPARE(buffer.lineBytes(0).toByteArray().mid(5, 2), "x" + before);
    QCOMPARE(buffer.lineBytes(1).toByteArray().mid(5, 2), "x" + after);
}

void TestListBuffer::everyByteInUnicodeOrder()
{
    const std::array<std::uint8_t, 256> &rank = ListByteRanks();
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const QString x = FoldAZ(QString(QChar(Windows1252Char(std::uint8_t(a)))));
            const QString y = FoldAZ(QString(QChar(Windows1252Char(std::uint8_t(b)))));
            QCOMPARE(rank[std::size_t(a)] < rank[std::size_t(b)], x < y);
        }
    // Every byte once, in a shuffled order, as the second character of a code.
    std::vector<int> bytes(256);
    for (int b = 0; b < 256; ++b)
        bytes[std::size_t(b)] = b;
    std::shuffle(bytes.begin(), bytes.end(), std::mt19937(3));
    TListLines buffer;
    QStringList lines;
    for (int b : bytes) {
        const TSchedaMateriale r = WithCode(QByteArray("x") + char(b) + "y");
        buffer.append(r);
        lines << MakeListLine(r);
    }
    buffer.sort();
    QCOMPARE(buffer.toStringList(), ReferenceSort(lines));
}

void TestListBuffer::findMatchesFindInList()
{
    std::mt19937 random(5);
    const QString alphabet = QString::fromUtf8("aAbBzZ[_` èÈé\t:") + QChar(0x20AC) + QChar(0x0100) + QChar(0x0081);
    for (int round = 0; round < 40; ++round) {
        TListLines buffer;
        const int count = int(random() % 30);
        for (int i = 0; i < count; ++i)
            buffer.append(RandomRecord(random));
        buffer.sort();
        const QStringList lines = buffer.toStringList();
        QString lastBuffer, lastList;
        int selected = count > 0 ? int(random() % unsigned(count + 1)) - 1 : -1;
        for (int step = 0; step < 25; ++step) {
            QString text;
            const int length = int(random() % 3);
            for (int j = 0; j < length; ++j)
                text += alphabet.at(int(random() % unsigned(alphabet.size())));
            if (random() % 4 == 0)
                text = lastList; // the same text again goes on after the selected line
            const int expected = FindInList(lines, selected, text, lastList);
            QCOMPARE(buffer.find(selected, text, lastBuffer), expected);
            QCOMPARE(lastBuffer, lastList);
            selected = expected;
        }
    }
}

void TestListBuffer::scanMappedOrInBlocksGivesTheSameLines()
{
    TempProgramFolder folder;
    std::mt19937 random(9);
    QList<TSchedaMateriale> records;
    // More records than one mapped window holds, so windows start inside a record's page.
    for (int i = 0; i < 2500; ++i)
        records << RandomRecord(random);
    // A torn last record is never read.
    WriteRegister(folder, records, QByteArray(1000, 'x'));
    QStringList expected;
    for (const TSchedaMateriale &r : records)
        expected << MakeListLine(r);

    auto scan = [](TScanMethod &method) {
        QStringList lines;
        TRegisterFile file = OpenRegisterFileForReading();
        method = ScanRegisterRecords(file, [&](const TSchedaMateriale &r, int at) {
            if (at != lines.size())
                return false;
            lines << MakeListLine(r);
            return lines.size() < 2300; // a visit that stops the scan
        });
        CloseRegisterFile(file);
        return lines;
    };
    TScanMethod local = TScanMethod::Blocks, shared = TScanMethod::Mapped;
    const QStringList mapped = scan(local);
    const TListLines buffer = ReadListLineBuffer([](const TSchedaMateriale &) { return true; });
    SetEveryFileOnShare(true);
    const QStringList blocks = scan(shared);
    const TListLines bufferFromBlocks = ReadListLineBuffer([](const TSchedaMateriale &) { return true; });
    SetEveryFileOnShare(false);

    QCOMPARE(local, TScanMethod::Mapped);
    QCOMPARE(shared, TScanMethod::Blocks);
    QCOMPARE(mapped, expected.mid(0, 2300));
    QCOMPARE(blocks, mapped);
    QCOMPARE(buffer.toStringList(), expected);
    QCOMPARE(bufferFromBlocks.toStringList(), expected);
}

void TestListBuffer::largeScanGoesOnEitherWay_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("stopAt");
    // Where no mapping is kept, a large file's first stretch is read both ways; the rest as
    // measured or as a test forces. A kept mapping is scanned whole.
    for (const auto &[name, choice, keep] : {std::tuple{"measured", TScanChoice::Measured, false},
                                             std::tuple{"mapping", TScanChoice::Mapping, false},
                                             std::tuple{"blocks", TScanChoice::Blocks, false},
                                             std::tuple{"kept", TScanChoice::Measured, true}}) {
        QTest::addRow("%s, whole file", name) << int(choice) << keep << -1;
        // Stopped inside the mapped stretch, inside the read one, and after both.
        QTest::addRow("%s, stopped at 700", name) << int(choice) << keep << 700;
        QTest::addRow("%s, stopped at 1800", name) << int(choice) << keep << 1800;
        QTest::addRow("%s, stopped at 9000", name) << int(choice) << keep << 9000;
    }
}

void TestListBuffer::largeScanGoesOnEitherWay()
{
    QFETCH(int, choice);
    QFETCH(bool, keep);
    QFETCH(int, stopAt);
    static QList<TSchedaMateriale> records;
    static QStringList expected;
    if (records.isEmpty()) {
        std::mt19937 random(17);
        // Over 32 MiB, where the scan reads a first stretch both ways.
        for (int i = 0; i < 9800; ++i)
            records << RandomRecord(random);
        for (const TSchedaMateriale &r : records)
            expected << MakeListLine(r);
    }
    TempProgramFolder folder;
    WriteRegister(folder, records, QByteArray(2000, 'x'));
    SetScanChoice(TScanChoice(choice));
    SetKeepFileMappings(keep);
    QStringList lines;
    TRegisterFile file = OpenRegisterFileForReading();
    const TScanMethod method = ScanRegisterRecords(
        file,
        [&](const TSchedaMateriale &r, int at) {
            if (at != lines.size())
                return false;
            lines << MakeListLine(r);
            return lines.size() != stopAt;
        },
        ListLineParts());
    CloseRegisterFile(file);
    const TListLines buffer = ReadListLineBuffer([](const TSchedaMateriale &) { return true; });
    SetScanChoice(TScanChoice::Measured);
    SetKeepFileMappings(true);

    QCOMPARE(method, TScanMethod::Mapped);
    QCOMPARE(lines, stopAt < 0 ? expected : expected.mid(0, stopAt));
    QCOMPARE(buffer.toStringList(), expected);
}

// The kept mapping is the open file's own: the same file gives the same mapping, a file replaced
// under the same name or grown past it a new one, and a mapping a scan still holds stays readable.
void TestListBuffer::keptMappingIsTheFilesOwn()
{
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("records"));
    auto write = [](const QString &to, char fill) {
        QFile out(to);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(QByteArray(3 * RegisterRecordSize, fill)), qint64(3 * RegisterRecordSize));
    };
    write(path, 'a');
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto first = KeptFileMapping(file, file.size());
#ifndef Q_OS_LINUX
    QVERIFY(!first);
    QSKIP("mappings are kept only on Linux");
#endif
    QVERIFY(first && first->data());
    QCOMPARE(first->data()[0], uchar('a'));
    QCOMPARE(KeptFileMapping(file, file.size()), first);
    // Another open handle of the same file: the same mapping.
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(KeptFileMapping(again, again.size()), first);

    // Grown past what the mapping reaches: mapped anew; the old one stays while held.
    const auto grown = KeptFileMapping(file, qint64(1) << 30);
    QVERIFY(grown && grown != first);
    QCOMPARE(first->data()[3 * RegisterRecordSize - 1], uchar('a'));

    // Replaced under its name, as a restore or another program does: the new file's bytes.
    write(path + QStringLiteral(".new"), 'b');
    QVERIFY(std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData()) == 0);
    QFile replaced(path);
    QVERIFY(replaced.open(QIODevice::ReadOnly));
    const auto fresh = KeptFileMapping(replaced, replaced.size());
    QVERIFY(fresh && fresh != grown);
    QCOMPARE(fresh->data()[0], uchar('b'));
    // The handle opened before the replace still reaches the old file, under a mapping of its own.
    const auto old = KeptFileMapping(file, file.size());
    QVERIFY(old && old != fresh);
    QCOMPARE(old->data()[0], uchar('a'));

    SetKeepFileMappings(false);
    QVERIFY(!KeptFileMapping(replaced, replaced.size()));
    SetKeepFileMappings(true);
}

void TestListBuffer::networkFileSystemsAreShares_data()
{
    QTest::addColumn<qulonglong>("type");
    QTest::addColumn<bool>("local");
    QTest::newRow("ext4") << qulonglong(0xEF53) << true;
    QTest::newRow("tmpfs") << qulonglong(0x01021994) << true;
    QTest::newRow("btrfs") << qulonglong(0x9123683E) << true;
    QTest::newRow("xfs") << qulonglong(0x58465342) << true;
    QTest::newRow("overlay") << qulonglong(0x794C7630) << true;
    QTest::newRow("NFS") << qulonglong(0x6969) << false;
    QTest::newRow("SMB") << qulonglong(0x517B) << false;
    QTest::newRow("CIFS") << qulonglong(0xFF534D42) << false;
    QTest::newRow("SMB2") << qulonglong(0xFE534D42) << false;
    QTest::newRow("FUSE") << qulonglong(0x65735546) << false;
    QTest::newRow("9P") << qulonglong(0x01021997) << false;
    QTest::newRow("Ceph") << qulonglong(0x00C36400) << false;
    // A 64-bit f_type with the sign of a 32-bit magic spread into its high half.
    QTest::newRow("CIFS, sign-extended") << qulonglong(0xFFFFFFFFFF534D42ull) << false;
}

void TestListBuffer::networkFileSystemsAreShares()
{
    QFETCH(qulonglong, type);
    QFETCH(bool, local);
    QCOMPARE(IsLocalFileSystemType((unsigned long)type), local);
}

// Made ready ahead, the register is mapped for the scan to come: only a local file that exists,
// never created, and a scan then finds it mapped already.
void TestListBuffer::preparedScansMapAheadOnly()
{
    TempProgramFolder folder;
    const QString path = folder.file(QString::fromLatin1(RegisterFileName));
    QVERIFY(!MapFileAhead(path, RegisterRecordSize));
    QVERIFY(!QFile::exists(path));
    WriteRegister(folder, {WithCode("K1"), WithCode("K2")});
    SetEveryFileOnShare(true);
    QVERIFY(!MapFileAhead(path, RegisterRecordSize));
    SetEveryFileOnShare(false);
#ifndef Q_OS_LINUX
    QSKIP("mappings are kept only on Linux");
#endif
    QVERIFY(MapFileAhead(path, RegisterRecordSize));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto kept = KeptFileMapping(file, file.size());
    QVERIFY(MapFileAhead(path, RegisterRecordSize));
    QCOMPARE(KeptFileMapping(file, file.size()), kept);
    QStringList codes;
    TRegisterFile scanned = OpenRegisterFileForReading();
    QCOMPARE(ScanRegisterRecords(scanned, [&](const TSchedaMateriale &r, int) {
        codes << LoadFieldText(r.Codice);
        return true;
    }), TScanMethod::Mapped);
    QCOMPARE(codes, QStringList({"K1", "K2"}));
    QCOMPARE(KeptFileMapping(file, file.size()), kept);
}

QTEST_GUILESS_MAIN(TestListBuffer)
#include "tst_listbuffer.moc"
