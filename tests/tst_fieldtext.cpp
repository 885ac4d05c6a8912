// Short text fields: Windows-1252 by table, trimming, cut to capacity, tolerant loading.
#include "core/text/fieldtext.h"
#include "support/coresupport.h"

#include <QTest>

// Checks the text-field functions against byte patterns written out by hand, where the first byte
// is the length and the characters follow. Each data-driven test pairs with a _data method that Qt
// Test calls first, and whose rows reach the test through QFETCH by column name. Storing, loading
// and the block decoder are tested apart, then storing and loading are joined, so that text
// accepted as storable must come back unchanged. The tests share no state, so they may run in any
// order.
class TestFieldText : public QObject
{
    Q_OBJECT

private slots:
    void store_data();
    void store();
    void codePageBothWays();
    void undefinedBytesSurviveRoundTrip();
    void decodeInBlocks_data();
    void decodeInBlocks();
    void load_data();
    void load();
    void storableText_data();
    void storableText();
};

// Takes ints so that values above 0x7F can be listed without a narrowing error. Appending one char
// at a time keeps zeros: Bytes({0x00}) is one byte long, not empty.
static QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

void TestFieldText::store_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("significant"); // length byte and characters

    QTest::newRow("Sì") << QStringLiteral("Sì") << Bytes({0x02, 0x53, 0xEC});
    QTest::newRow("No") << QStringLiteral("No") << Bytes({0x02, 0x4E, 0x6F});
    QTest::newRow("empty") << QString() << Bytes({0x00});
    // The expected literal is split after \x04 because a hex escape runs on through every
    // following hex digit, and the "a" of "ab c" is one.
    QTest::newRow("blanks and controls trimmed") << QStringLiteral(" \t\r\n ab c\x01 \x1f")
                                                 << QByteArray("\x04"
                                                               "ab c");
    QTest::newRow("only blanks") << QStringLiteral("  \t ") << Bytes({0x00});
    QTest::newRow("30 chars cut to 20") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123")
                                        << QByteArray("\x14"
                                                      "ABCDEFGHIJKLMNOPQRST");
    // Fixes the order of the two steps: cutting to 20 first would spend five places on blanks and
    // leave only A to O.
    QTest::newRow("trim before cut") << QStringLiteral("     ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                     << QByteArray("\x14"
                                                   "ABCDEFGHIJKLMNOPQRST");
    QTest::newRow("greek letter") << QStringLiteral("αb")
                                  << QByteArray("\x02"
                                                "?b");
    // The emoji takes two UTF-16 units but must give one question mark, so the length byte is 3
    // and not 4.
    QTest::newRow("outside BMP one ? per character")
        << (QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b"))
        << QByteArray("\x03"
                      "a?b");
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800))
                                    << QByteArray("\x02"
                                                  "a?");
    QTest::newRow("euro and quotes") << QStringLiteral("€‘’“”…") << Bytes({6, 0x80, 0x91, 0x92, 0x93, 0x94, 0x85});
    QTest::newRow("accented") << QStringLiteral("èàòùé") << Bytes({5, 0xE8, 0xE0, 0xF2, 0xF9, 0xE9});
    // Byte 0x80 stands for the euro sign, so U+0080 has no byte of its own and becomes a question
    // mark, unlike U+0081.
    QTest::newRow("C1 control U+0080 not in code page") << QStringLiteral("a\u0080")
                                                        << QByteArray("\x02"
                                                                      "a?");
    QTest::newRow("nbsp kept inside, not trimmed") << QStringLiteral("\u00A0x\u00A0") << Bytes({3, 0xA0, 'x', 0xA0});
}

void TestFieldText::store()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, significant);

    ShortText<20> field;
    // The 0xAA filler makes an unwritten byte visible; a field that began as zeros would pass the
    // last check even if the tail were never cleared.
    std::memset(field.bytes, 0xAA, sizeof field.bytes);
    StoreFieldText(field, text);
    const QByteArray raw(reinterpret_cast<const char *>(field.bytes), sizeof field.bytes);
    QCOMPARE(Hex(raw.left(significant.size())), Hex(significant));
    // Bytes after the text are written as zeros, never left as they were.
    QCOMPARE(raw.mid(significant.size()), QByteArray(raw.size() - significant.size(), '\0'));
}

void TestFieldText::codePageBothWays()
{
    // Every byte but the five undefined ones maps to a code point that maps back to it.
    const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = FromWindows1252(all);
    // Must hold before the loop below, which indexes text by byte value up to 255.
    QCOMPARE(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // Only 0x80 to 0x9F go through the table: 0x80 gives high[0], 0x20AC, and 0x9F gives
        // high[31], 0x0178. From 0xA0 on, as below 0x80, the code point equals the byte.
        const char16_t expected = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : char16_t(b);
        QVERIFY2(text.at(b).unicode() == expected, qPrintable(QString::number(b, 16)));
    }
    // The way back covers all 256 bytes, including the five whose table entry is their own value,
    // such as 0x81.
    QCOMPARE(ToWindows1252(text), all);
}

void TestFieldText::decodeInBlocks_data()
{
    // The decoder takes sixteen and eight bytes at a time while none is in 0x80-0x9F: every
    // length around those blocks, with such a byte (or one just outside the range) at each place.
    QTest::addColumn<int>("special");
    QTest::newRow("plain ASCII") << int('a');
    QTest::newRow("euro 0x80") << 0x80;
    QTest::newRow("0x9F") << 0x9F;
    QTest::newRow("nbsp 0xA0") << 0xA0;
    QTest::newRow("0x7F") << 0x7F;
    QTest::newRow("e grave 0xE8") << 0xE8;
    QTest::newRow("0xFF") << 0xFF;
    QTest::newRow("undefined 0x81") << 0x81;
}

void TestFieldText::decodeInBlocks()
{
    QFETCH(int, special);
    // Length 40 is two blocks of sixteen plus one of eight, so the lengths up to it end before, on
    // and after each block edge.
    for (int length = 0; length <= 40; ++length) {
        // With at = -1 no position matches, which gives one run of plain letters for each length,
        // and the only run for length 0.
        for (int at = -1; at < length; ++at) {
            QByteArray bytes;
            for (int i = 0; i < length; ++i)
                bytes.append(i == at ? char(special) : char('A' + i % 26));
            QString expected;
            for (char c : bytes) {
                // Plain char may be signed, and 0x80 would then be negative; the cast brings it
                // back to 128 before the lookup.
                const auto b = static_cast<unsigned char>(c);
                expected.append(QChar(Windows1252Char(b)));
            }
            // Written at an odd place of a larger buffer, whose other characters stay as they were.
            QString out(length + 4, QLatin1Char('#'));
            QChar *end = DecodeWindows1252(out.data() + 1, bytes);
            // The decoder returns the place just past its last character. Writing began at offset
            // 1, so the distance from the start is length + 1, also for an empty input.
            QCOMPARE(end - out.data(), qsizetype(length + 1));
            QCOMPARE(out.mid(1, length), expected);
            // One filler character before the text and three after it must survive, which catches
            // a block write that runs past the end.
            QCOMPARE(out.left(1) + out.mid(length + 1), QStringLiteral("####"));
            QString appended = QStringLiteral("x");
            AppendFromWindows1252(appended, bytes);
            QCOMPARE(appended, QStringLiteral("x") + expected);
        }
    }
}

void TestFieldText::undefinedBytesSurviveRoundTrip()
{
    // 0x81 inside a text read from a file is written back as 0x81, not "?".
    ShortText<10> field{};
    const QByteArray stored = Bytes({3, 'a', 0x81, 'b'});
    std::memcpy(field.bytes, stored.constData(), std::size_t(stored.size()));
    const QString loaded = LoadFieldText(field);
    QCOMPARE(loaded, QStringLiteral("a\u0081b"));
    // A second, zeroed field, so the bytes compared below can only come from StoreFieldText and
    // not from the copy made above.
    ShortText<10> again{};
    StoreFieldText(again, loaded);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(again.bytes), 4), stored);
}

void TestFieldText::load_data()
{
    QTest::addColumn<QByteArray>("raw"); // 21 bytes: a field of capacity 20
    QTest::addColumn<QString>("expected");

    // Length byte and characters are set independently, so a row can claim more or fewer
    // characters than it supplies. The replacement puts in as many bytes as it takes out, which
    // keeps raw at 21 as long as chars has at most 20.
    auto field = [](int length, const QByteArray &chars) {
        QByteArray raw(21, 'Z'); // non-zero filler beyond the text is never read
        raw[0] = char(length);
        raw.replace(1, chars.size(), chars);
        return raw;
    };
    QTest::newRow("zero length") << field(0, "abc") << QString();
    QTest::newRow("length honoured") << field(3, "abcdef") << QStringLiteral("abc");
    QTest::newRow("trimmed on load") << field(6, " \tab\r\n") << QStringLiteral("ab");
    QTest::newRow("Windows-1252") << field(3, Bytes({0x53, 0xEC, 0x80})) << QStringLiteral("Sì€");
    // A length byte beyond the capacity is cut to 20 instead of being followed past the field's
    // end; the next row tries 21, the first value too large.
    QTest::newRow("length 255 reads 20") << field(255, "ABCDEFGHIJKLMNOPQRST")
                                         << QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    QTest::newRow("length 21 reads 20") << field(21, "ABCDEFGHIJKLMNOPQRST") << QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    // The explicit size 3 is needed because the constructor would otherwise stop at the zero byte
    // and pass on only "a".
    QTest::newRow("zero bytes inside kept")
        << field(3, QByteArray("a\0b", 3)) << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void TestFieldText::load()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    ShortText<20> field;
    // Guards the copy below, which reads sizeof field.bytes bytes from raw whatever its real size.
    QCOMPARE(raw.size(), int(sizeof field.bytes));
    std::memcpy(field.bytes, raw.constData(), sizeof field.bytes);
    QCOMPARE(LoadFieldText(field), expected);
}

void TestFieldText::storableText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("storable");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("plain") << QStringLiteral("Mario Rossi 7") << true;
    QTest::newRow("accented") << QStringLiteral("Niccol\u00F2 Cant\u00F9") << true;
    QTest::newRow("euro and quotes") << QStringLiteral("\u20AC\u2018\u2019\u201C\u201D\u2026") << true;
    QTest::newRow("Latin-1 top") << QStringLiteral("\u00FF\u00A0") << true;
    QTest::newRow("undefined byte's control") << QStringLiteral("a\u0081") << true;
    QTest::newRow("greek letter") << QStringLiteral("a\u03B1") << false;
    QTest::newRow("C1 control not in code page") << QStringLiteral("a\u0080") << false;
    QTest::newRow("outside BMP") << (QStringLiteral("a") + QString::fromUcs4(U"\U0001F600")) << false;
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800)) << false;
    // The second letter, U+00F3, does have a byte; a single character without one is enough to
    // make the whole text unstorable.
    QTest::newRow("Polish letter") << QStringLiteral("\u0141\u00F3d\u017A") << false;
}

void TestFieldText::storableText()
{
    QFETCH(QString, text);
    QFETCH(bool, storable);
    QCOMPARE(IsWindows1252Text(text), storable);
    // What the check lets through comes back from the field exactly as it went in.
    ShortText<250> field;
    StoreFieldText(field, text);
    // Unstorable rows differ here because a question mark replaces the character. A new storable
    // row must have no outer blanks and at most 250 characters, or trimming and cutting would
    // break the equality.
    QCOMPARE(LoadFieldText(field) == text, storable);
}

QTEST_GUILESS_MAIN(TestFieldText)
#include "tst_fieldtext.moc"
