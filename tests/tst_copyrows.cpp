// The server's binary COPY read into the rows of a scan, fed as bytes without a server: every
// well-formed stream gives the records a read of one record would, however it is split into
// pieces; every broken one is a FileError of the read, never a record.
#include "core/base/fileerror.h"
#include "core/text/fieldtext.h"
#include "server/copyrows.h"

#include <QTest>

#include <cstddef>

namespace {

// Checks a binary COPY reader by composing streams in memory, feeding them in pieces and comparing
// whole records as raw bytes. Header, Row and Trailer build a stream, Splits lists ways to cut it,
// and Read feeds the pieces, ends the reader and collects what the rows hand to a visitor. Loaded
// makes the expected records through TRecordLoader, so both paths must fill a record alike. Broken
// streams take the same path through Read and must throw. The last two tests drive the reader
// directly, with many more rows in the second.
struct TSmall
{
    ShortText<3> a;
    ShortText<1> b;
    ShortText<5> c;
};

// The order here is the order of values in a row, and each capacity must equal the size given to
// ShortText in TSmall. The list is static so that the returned reference stays valid.
const std::vector<TColumn> &SmallColumns()
{
    static const std::vector<TColumn> columns = {
        {"a", offsetof(TSmall, a), 3},
        {"b", offsetof(TSmall, b), 1},
        {"c", offsetof(TSmall, c), 5},
    };
    return columns;
}

// Writes the low `bytes` bytes, highest first: Be(3, 2) gives 00 03. `bytes` may be at most 4, as
// a larger shift would exceed the width of the value.
QByteArray Be(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// The explicit length keeps the final zero byte, at which a plain conversion from the literal
// would stop.
const QByteArray Signature("PGCOPY\n\377\r\n\0", 11);

// Without an extension the header takes 19 bytes: 11 of signature, 4 of flags and 4 of extension
// length.
QByteArray Header(quint32 flags = 0, const QByteArray &extension = {})
{
    return Signature + Be(flags, 4) + Be(quint32(extension.size()), 4) + extension;
}

// A row of values; a null QByteArray is SQL's NULL.
QByteArray Row(const QList<QByteArray> &values)
{
    // Two bytes of column count, then four bytes of length before each value. NULL is the length
    // -1 with no bytes after it, while an empty text has length 0. {"K1", "S", "abc"} takes 2 + 6
    // + 5 + 7 = 20 bytes.
    QByteArray out = Be(quint32(values.size()), 2);
    for (const QByteArray &v : values)
        out += v.isNull() ? Be(0xFFFFFFFFu, 4) : Be(quint32(v.size()), 4) + v;
    return out;
}

// A column count of -1 stands where the next row would begin.
const QByteArray Trailer("\xFF\xFF", 2);

// Copies the whole object, including the bytes a short text leaves unused, so leftovers from an
// earlier row show up as a difference.
QByteArray Bytes(const TSmall &r)
{
    return QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
}

// The record as a read of one record loads these values (a NULL as no bytes).
QByteArray Loaded(const QList<QByteArray> &values)
{
    TSmall r;
    TRecordLoader loader(SmallColumns(), &r, sizeof r);
    for (int i = 0; i < values.size(); ++i)
        loader.field(std::size_t(i), values[i].constData(), int(values[i].size()));
    return Bytes(r);
}

// The records of `stream` fed in pieces cut at `cuts` (offsets, ascending).
QList<QByteArray> Read(const QByteArray &stream, const QList<int> &cuts)
{
    TCompactRows rows(SmallColumns());
    TBinaryCopyReader reader(rows);
    int from = 0;
    // The stream's size is added as the last cut, so the final piece reaches the end. Cuts {4} on
    // 21 bytes feed 0-4 and 4-21; no cuts feed the stream in one piece.
    for (int cut : cuts + QList<int>{int(stream.size())}) {
        reader.feed(stream.constData() + from, std::size_t(cut - from));
        from = cut;
    }
    // Needed after the last piece: a stream that merely stops too early can't be told from one
    // still arriving until the end is declared.
    reader.end();
    QList<QByteArray> records;
    rows.visit<TSmall>([&](const TSmall &r, int index) {
        // An extra entry in the list makes the caller's comparison fail, since QCOMPARE can't be
        // used in a function that returns a value.
        if (index != records.size())
            records << QByteArray("wrong index");
        records << Bytes(r);
        return true;
    });
    if (rows.count() != records.size())
        records << QByteArray("wrong count");
    return records;
}

// Every way of feeding `stream` worth trying: whole, in two pieces at each place, a byte at a time.
QList<QList<int>> Splits(const QByteArray &stream)
{
    // The inner braces are one empty list of cuts, the stream fed whole. A stream of 21 bytes
    // gives 22 lists: one whole, 20 in two pieces, one byte by byte.
    QList<QList<int>> splits{{}};
    QList<int> everyByte;
    for (int i = 1; i < stream.size(); ++i) {
        splits << QList<int>{i};
        everyByte << i;
    }
    splits << everyByte;
    return splits;
}

} // namespace

class TestCopyRows : public QObject
{
    Q_OBJECT

private slots:
    void wellFormed_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QList<QByteArray>>>("records");
        using Values = QList<QList<QByteArray>>;
        // Default-constructed, so isNull() holds and Row writes length -1; "" isn't null and gets
        // length 0.
        const QByteArray null;
        QTest::newRow("no rows") << Header() + Trailer << Values{};
        QTest::newRow("rows") << Header() + Row({"K1", "S", "abc"}) + Row({"K22", "", "abcde"}) + Trailer
                              << Values{{"K1", "S", "abc"}, {"K22", "", "abcde"}};
        // A shorter text after a longer one leaves no byte of it behind.
        QTest::newRow("shorter after longer") << Header() + Row({"ABC", "x", "12345"}) + Row({"", "", "9"}) + Trailer
                                              << Values{{"ABC", "x", "12345"}, {"", "", "9"}};
        QTest::newRow("NULL as empty") << Header() + Row({null, "S", null}) + Trailer << Values{{"", "S", ""}};
        // Only the first bytes up to the capacity are kept, 5 of the 300 here. The second row
        // proves that the rest was skipped and reading resumed at the right place.
        QTest::newRow("longer than the field")
            << Header() + Row({"ABCDEFG", "xyz", QByteArray(300, 'z')}) + Row({"K", "y", "k"}) + Trailer
            << Values{{"ABC", "x", "zzzzz"}, {"K", "y", "k"}};
        // The lengths are given because of the zero bytes. The FF FF inside the last value must
        // not be taken for the trailer.
        QTest::newRow("every byte value")
            << Header() + Row({QByteArray("\0\n\xFF", 3), QByteArray("\x80"), QByteArray("\r\xFF\xFF\0\x01", 5)})
                   + Trailer
            << Values{{QByteArray("\0\n\xFF", 3), QByteArray("\x80"), QByteArray("\r\xFF\xFF\0\x01", 5)}};
        QTest::newRow("flags of bits 0-15, header extension")
            << Header(0x0000FFFFu, "extension") + Row({"K1", "S", "abc"}) + Trailer << Values{{"K1", "S", "abc"}};
    }
    void wellFormed()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QList<QByteArray>>, records);
        QList<QByteArray> expected;
        for (const QList<QByteArray> &values : records)
            expected << Loaded(values);
        for (const QList<int> &cuts : Splits(stream)) {
            try {
                QCOMPARE(Read(stream, cuts), expected);
            } catch (const FileError &e) {
                QFAIL(e.what());
            }
        }
    }

    void broken_data()
    {
        QTest::addColumn<QByteArray>("stream");
        const QByteArray row = Row({"K1", "S", "abc"});
        const QByteArray fine = Header() + row + Trailer;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another signature") << QByteArray(fine).replace(0, 1, "Q");
        // Removes the last of the 11 signature bytes, so all that follows moves up by one.
        QTest::newRow("signature without its zero") << QByteArray(fine).remove(10, 1);
        QTest::newRow("header cut short") << Header().left(17);
        QTest::newRow("rows of OIDs") << Header(0x00010000u) + row + Trailer;
        QTest::newRow("unknown critical flag") << Header(0x80000000u) + row + Trailer;
        // The length reads as -2 when taken as signed.
        QTest::newRow("negative header extension") << Signature + Be(0, 4) + Be(0xFFFFFFFEu, 4) + row + Trailer;
        QTest::newRow("header extension past the end") << Signature + Be(0, 4) + Be(1000, 4) + row + Trailer;
        QTest::newRow("no trailer") << Header() + row;
        QTest::newRow("only a header") << Header();
        QTest::newRow("cut in a column count") << Header() + row + row.left(1);
        QTest::newRow("cut in a length") << Header() + row.left(4);
        QTest::newRow("cut in a value") << Header() + row.left(8);
        // The cut leaves 54 of the 100 bytes, well past the 3 that the field keeps, so the end
        // comes while surplus bytes are being skipped.
        QTest::newRow("cut in a value longer than its field")
            << Header() + Row({QByteArray(100, 'x'), "S", "abc"}).left(60);
        // The last value lacks its "c" and takes the trailer's first FF as its third byte. One
        // byte is then left where a two-byte column count is due.
        QTest::newRow("length past the end") << Header() + Row({"K1", "S", "abc"}).chopped(1) + Trailer;
        QTest::newRow("fewer columns") << Header() + Row({"K1", "S"}) + Trailer;
        QTest::newRow("more columns") << Header() + Row({"K1", "S", "abc", "d"}) + Trailer;
        QTest::newRow("no columns") << Header() + Be(0, 2) + Trailer;
        // This is -2; -1 would be the trailer. The negative length below likewise avoids -1, which
        // means NULL.
        QTest::newRow("negative column count") << Header() + Be(0xFFFE, 2) + Trailer;
        QTest::newRow("negative length") << Header() + Be(3, 2) + Be(0xFFFFFFFEu, 4) + Trailer;
        QTest::newRow("largest length") << Header() + Be(3, 2) + Be(0x7FFFFFFFu, 4) + "abc" + Trailer;
        QTest::newRow("bytes after the trailer") << fine + "x";
        QTest::newRow("second trailer") << fine + Trailer;
        QTest::newRow("row after the trailer") << fine + row + Trailer;
    }
    void broken()
    {
        QFETCH(QByteArray, stream);
        for (const QList<int> &cuts : Splits(stream)) {
            bool failed = false;
            try {
                Read(stream, cuts);
            } catch (const FileError &e) {
                // Another kind of fault leaves `failed` false, just as a stream read without an
                // error does.
                failed = e.fault() == TFileFault::Read;
            }
            // value(0) gives 0 for the empty list, so "cut at 0" means the stream fed whole.
            // Feeding byte by byte reports "cut at 1", like the split after the first byte.
            QVERIFY2(failed, qPrintable(QStringLiteral("cut at %1").arg(cuts.value(0))));
        }
    }

    // The visitor stops the scan: no record after it.
    void visitStops()
    {
        TCompactRows rows(SmallColumns());
        TBinaryCopyReader reader(rows);
        const QByteArray stream = Header() + Row({"K1", "", ""}) + Row({"K2", "", ""}) + Row({"K3", "", ""}) + Trailer;
        reader.feed(stream.constData(), std::size_t(stream.size()));
        reader.end();
        QList<QByteArray> seen;
        rows.visit<TSmall>([&](const TSmall &r, int) {
            // Byte 0 of a ShortText holds the length and the text starts at byte 1.
            seen << QByteArray(reinterpret_cast<const char *>(r.a.bytes + 1), r.a.bytes[0]);
            return seen.size() < 2;
        });
        QCOMPARE(seen, QList<QByteArray>({"K1", "K2"}));
    }

    // Rows of many blocks: each record whole, in order, wherever a block ends.
    void manyBlocks()
    {
        TCompactRows rows(RegisterColumns());
        TBinaryCopyReader reader(rows);
        QByteArray stream = Header();
        reader.feed(stream.constData(), std::size_t(stream.size()));
        const int count = 5000; // about 1.3 MB of values
        for (int n = 0; n < count; ++n) {
            QList<QByteArray> values;
            // Each value fills its column, with a letter that depends on row and column:
            // values.size() is the index of the column being added. Row 0, column 33 gets 'a' + 33
            // % 26, which is 'h'.
            for (const TColumn &c : RegisterColumns())
                values << QByteArray(c.capacity, char('a' + (n + int(values.size())) % 26));
            // Column 1 carries the row number instead, read back below as Codice.
            values[1] = QByteArray::number(n);
            const QByteArray row = Row(values);
            reader.feed(row.constData(), std::size_t(row.size()));
        }
        reader.feed(Trailer.constData(), 2);
        reader.end();
        int seen = 0;
        bool whole = true;
        rows.visit<TSchedaMateriale>([&](const TSchedaMateriale &r, int index) {
            // Desc03 is checked as column 33: full length 250 in byte 0 and the expected letter in
            // its last byte.
            whole = whole && index == seen && LoadFieldText(r.Codice) == QString::number(index)
                    && r.Desc03.bytes[0] == 250 && r.Desc03.bytes[250] == std::uint8_t('a' + (index + 33) % 26);
            ++seen;
            return true;
        });
        // `whole` would stay true if no record were visited, so the count has to be checked too.
        QCOMPARE(seen, count);
        QVERIFY(whole);
    }
};

QTEST_GUILESS_MAIN(TestCopyRows)
#include "tst_copyrows.moc"
