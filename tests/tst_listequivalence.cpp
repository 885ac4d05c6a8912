// The fast forms of the list logic against their plain definitions, on tricky inputs:
// the sort on packed keys against a stable sort of folded copies, the line built from
// record bytes against the line of the decoded fields, the filters and the search
// decided on bytes against the decoded texts.
#include "core/register/materiallist.h"
#include "materialfixtures.h"
#include "support/listreference.h"

#include <QTest>
#include <algorithm>
#include <cstring>
#include <random>

namespace {

// Bytes that trimming, folding and decoding treat specially.
const QByteArray TrickyBytes = QByteArray("  \t\x01\x1f"
                                          "aAbBzZ[\\]^_`{}~@-0 ",
                                          24)
                               + QByteArray("\x80\x81\x8a\x8d\x9c\x9f\xa0\xc8\xe8\xff\xc9\xe9", 12);

// Bytes are drawn one by one with repeats, so runs of blanks or controls can stand at either end
// or in the middle of a field. A length of 0 gives an empty array.
QByteArray RandomBytes(std::mt19937 &random, int length)
{
    QByteArray out;
    for (int i = 0; i < length; ++i)
        out.append(TrickyBytes.at(int(random() % unsigned(TrickyBytes.size()))));
    return out;
}

// The length is drawn from 0 to C + 4 but held to 255, the most a length byte can say. With a C of
// 20 it runs from 0 to 24: for 23, 20 bytes are stored and the length byte still says 23.
template <int C>
void SetRandom(std::mt19937 &random, ShortText<C> &field)
{
    // Length bytes above the capacity too, as another program might leave them.
    const int length = int(random() % unsigned(std::min(C + 4, 255) + 1));
    SetRaw(field, RandomBytes(random, std::min(length, C)), length);
}

// The fields draw from one generator in turn, so a field added, dropped or moved here changes the
// records that follow for the same seed, and with them the count checked in searchOnRandomRecords.
TSchedaMateriale RandomRecord(std::mt19937 &random)
{
    TSchedaMateriale r = EmptyScheda();
    SetRandom(random, r.Codice);
    SetRandom(random, r.Tipo);
    SetRandom(random, r.Utilizzo);
    SetRandom(random, r.Stato);
    SetRandom(random, r.Duplicati);
    SetRandom(random, r.Luogo);
    SetRandom(random, r.Responsabile);
    SetRandom(random, r.Recapiti);
    SetRandom(random, r.Persone);
    SetRandom(random, r.Note);
    SetRandom(random, r.Smarrita);
    return r;
}

// Decodes the four fields first and hands the texts to the other overload of MakeListLine. That
// overload is the yardstick for the one that works on the record's bytes.
QString ReferenceLine(const TSchedaMateriale &r)
{
    return MakeListLine(LoadFieldText(r.Codice), LoadFieldText(r.Tipo), LoadFieldText(r.Utilizzo),
                        LoadFieldText(r.Note));
}

} // namespace

// Qt Test runs the private slots as tests. A slot with a _data partner runs once for each row made
// there, the others once with inputs of their own. The expected values come from the plain forms,
// so a new row needs only its input.
class TestListEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void sortMatchesDefinition_data();
    void sortMatchesDefinition();
    void sortMatchesDefinitionOnRandomLines();
    void lessMatchesDefinition();
    void lineFromBytesMatchesDecodedLine_data();
    void lineFromBytesMatchesDecodedLine();
    void lineFromBytesOnRandomRecords();
    void listFiltersOnBytes_data();
    void listFiltersOnBytes();
    void searchOnBytes_data();
    void searchOnBytes();
    void searchOnRandomRecords();
};

void TestListEquivalence::sortMatchesDefinition_data()
{
    QTest::addColumn<QStringList>("lines");
    const QString c = QStringLiteral("Cod. ");
    // Five of the six lines fold to the same text, so only the shorter one moves: a, ab, AB, Ab,
    // aB, ab.
    QTest::newRow("ties keep their order") << QStringList({c + "ab", c + "AB", c + "Ab", c + "aB", c + "a", c + "ab"});
    QTest::newRow("case of A-Z only") << QStringList(
        {c + "b7", c + "C0", c + "B1", c + "a9", c + "z", c + "Z", c + "é", c + "É"});
    // Only A-Z fold, so è (U+00E8) and È (U+00C8) are different characters here. The order is e,
    // E, z, À, È, è, ÿ, with e before E only because it came first.
    QTest::newRow("accents after z, capitals first")
        << QStringList({c + "è", c + "È", c + "e", c + "E", c + "ÿ", c + "À", c + "z"});
    // These six characters have the codes 0x5B to 0x60, after Z and before a. Which side of the
    // letters they land on depends on the direction of the fold, so a sort folding the other way
    // than FoldAZ fails here.
    QTest::newRow("[ \\ ] ^ _ and backquote between the capitals and the small letters") << QStringList(
        {c + "[", c + "\\", c + "]", c + "^", c + "_", c + "`", c + "a", c + "A", c + "Z", c + "z", c + "{", c + "@"});
    QTest::newRow("trailing blanks and a shorter text first")
        << QStringList({c + "a  ", c + "a", c + "a ", c + "a\t", c + "a\x01", c + "A "});
    // Order goes by character code and not by stored byte: the euro sign is byte 0x80 but U+20AC,
    // so it comes last, while U+0081 and U+009D come first, before ÿ (U+00FF).
    QTest::newRow("characters of bytes 0x80-0x9F")
        << QStringList({c + QChar(0x20AC), c + QChar(0x0081), c + QChar(0x201A), c + QChar(0x0178), c + "ÿ",
                        c + QChar(0x0153), c + QChar(0x0152), c + QChar(0x009D)});
    // The lines agree in the first eight characters after the prefix, so the later ones must
    // decide: abcdefgh, then the two of ten characters in their given order, then the two ending
    // in a, then the one ending in b.
    QTest::newRow("differences beyond the packed keys") << QStringList(
        {c + "ABCDEFGHIJb", c + "abcdefghija", c + "ABCDEFGHIJ", c + "abcdefghijA", c + "abcdefgh", c + "abcdefghij"});
    // A key filled up with zeros would look the same for "a" and for "a" with a zero character
    // after it. The length has to settle it, the shorter text first.
    QTest::newRow("a zero character against the end")
        << QStringList({c + "a" + QChar(0), c + "a", c + "a" + QChar(0) + "b", c + "a" + QChar(0) + QChar(0)});
    QTest::newRow("no shared prefix, empty lines") << QStringList({"b", "", "B", "a", "", "Cod. x", "cod. X"});
    // The first four lines share "Cod. K" but for case, then "Cod" cuts the shared start to three
    // characters and the empty line to none. A prefix judged from the early lines alone would be
    // too long.
    QTest::newRow("late lines sharing less of the prefix") << QStringList(
        {c + "Kb", c + "ka", c + "KA", c + "kc", "Cod", c + "K", "COD. K", "cOd", "", c + "k" + QChar(0)});
    QTest::newRow("every line equal") << QStringList({c + "X", c + "x", c + "X"});
    QTest::newRow("one line") << QStringList({c + "x"});
    // U+1F600 is stored as the pair D83D DE00, so by code unit it comes before U+E000. A
    // comparison by code point would put it last.
    QTest::newRow("surrogates order by code unit")
        << QStringList({c + QString::fromUtf16(u"\U0001F600"), c + QChar(0xE000), c + QChar(0xFFFD), c + "z"});
    QStringList real;
    for (const char *code : {"K-12", "k-12", "K-1", "k-100", "A", "a", "B-7", "b-7"})
        real << MakeListLine(QString::fromLatin1(code), QStringLiteral("Chiave"), QStringLiteral("Ufficio"),
                             QStringLiteral("nota"));
    // With these two, four lines fold to the same text over their whole length, the K-12 and k-12
    // of the loop included, and must keep the order they were added in.
    real << MakeListLine("K-12", "Chiave", "Ufficio", "Nota") << MakeListLine("K-12", "chiave", "Ufficio", "nota");
    QTest::newRow("list lines with equal codes") << real;
}

void TestListEquivalence::sortMatchesDefinition()
{
    QFETCH(QStringList, lines);
    // Taken before the next call, which sorts the list in place and loses the order that ties are
    // judged by.
    const QStringList expected = ReferenceSort(lines);
    SortListLines(lines);
    QCOMPARE(lines, expected);
}

void TestListEquivalence::sortMatchesDefinitionOnRandomLines()
{
    // Many lines from a small alphabet: long shared prefixes, ties and case-only differences.
    const QString alphabet = QString::fromUtf8("aAbB[_`zZè È\t") + QChar(0x20AC) + QChar(0x0081);
    for (unsigned start = 1; start <= 20; ++start) {
        // Each round has a generator seeded with its own number, so a failing round can be
        // repeated alone. All lines of a round share the first 0 to 5 characters of the prefix,
        // and a line may be nothing more than that.
        std::mt19937 random(start);
        QStringList lines;
        const int count = int(random() % 400);
        const QString prefix = QStringLiteral("Cod. ").left(int(random() % 6));
        for (int i = 0; i < count; ++i) {
            QString line = prefix;
            const int length = int(random() % 14);
            for (int k = 0; k < length; ++k)
                line += alphabet.at(int(random() % unsigned(alphabet.size())));
            lines << line;
        }
        const QStringList expected = ReferenceSort(lines);
        SortListLines(lines);
        QCOMPARE(lines, expected);
    }
}

void TestListEquivalence::lessMatchesDefinition()
{
    const QStringList texts({"", "a", "A", "a ", "ab", "aB", "[", "_", "`", "z", "Z", "è", "È", QString(QChar(0x20AC)),
                             QString::fromUtf16(u"\U0001F600"), QString(QChar(0xE000))});
    // Pairs are tried both ways round and each text against itself. For "ab" and "aB" the answer
    // must be false in both directions, as a sort needs of equal elements.
    for (const QString &a : texts)
        for (const QString &b : texts)
            QCOMPARE(ListLineLess(a, b), FoldAZ(a) < FoldAZ(b));
}

void TestListEquivalence::lineFromBytesMatchesDecodedLine_data()
{
    QTest::addColumn<QByteArray>("codice");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<int>("noteLength"); // the note's length byte, -1 for its size

    QTest::newRow("plain") << QByteArray("K-12") << QByteArray("Chiave") << QByteArray("Armadio B") << -1;
    // The type is written as two literals because C is a hex digit: in one piece the escape would
    // run on into the word. The 9 counts the control, six letters and two blanks.
    QTest::newRow("blanks and controls around") << QByteArray(" \t K-12 \x01", 9)
                                                << QByteArray("\x1f"
                                                              "Chiave  ",
                                                              9)
                                                << QByteArray("  nota \r\n") << -1;
    QTest::newRow("bytes 0x80-0x9F and Latin-1")
        << QByteArray("\x80\x81\x8a\x9f", 4) << QByteArray("\xc8\xe8\xa0\xff", 4) << QByteArray("\x85\x8d\x9d") << -1;
    // The sizes are given because a QByteArray made from a plain C string ends at the first zero
    // byte.
    QTest::newRow("a zero byte inside") << QByteArray("a\0b", 3) << QByteArray("x") << QByteArray("n\0m", 3) << -1;
    // The test stores these whole, as 20, 45 and 250 bytes are within its cuts at 20, 50 and 250.
    // Any shortening therefore happens while the line is built.
    QTest::newRow("code longer than its column")
        << QByteArray("ABCDEFGHIJKLMNOPQRST") << QByteArray(45, 'T') << QByteArray(250, 'n') << -1;
    QTest::newRow("only blanks") << QByteArray("   ") << QByteArray("\t") << QByteArray(" ") << -1;
    // The note has 250 bytes while its length byte says 255, so a reader that trusts the length
    // byte runs past the text.
    QTest::newRow("length byte above the capacity")
        << QByteArray("C") << QByteArray("T") << QByteArray(250, 'q') << 255;
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray() << -1;
}

void TestListEquivalence::lineFromBytesMatchesDecodedLine()
{
    QFETCH(QByteArray, codice);
    QFETCH(QByteArray, tipo);
    QFETCH(QByteArray, note);
    QFETCH(int, noteLength);
    TSchedaMateriale r = EmptyScheda();
    SetRaw(r.Codice, codice.left(20), codice.size() > 20 ? 20 : -1);
    SetRaw(r.Tipo, tipo.left(50));
    // The use column gets the same bytes as the type, so a row tries both columns with one value.
    SetRaw(r.Utilizzo, tipo.left(50));
    SetRaw(r.Note, note.left(250), noteLength);
    QCOMPARE(MakeListLine(r), ReferenceLine(r));
}

void TestListEquivalence::lineFromBytesOnRandomRecords()
{
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        const TSchedaMateriale r = RandomRecord(random);
        QCOMPARE(MakeListLine(r), ReferenceLine(r));
    }
}

void TestListEquivalence::listFiltersOnBytes_data()
{
    QTest::addColumn<QByteArray>("smarrita");
    QTest::addColumn<QByteArray>("stato");
    // Every mark is paired with every state, 63 rows in all. The row names are decoded as Latin-1
    // only to be readable; the test gets the raw bytes.
    for (const char *mark : {"No", " No", "No\t", "no", "NO", "N", "Nop", "S\xec", ""})
        for (const QByteArray &stato :
             {QByteArray("Disponibile"), QByteArray("  Disponibile \x01"), QByteArray("disponibile"),
              QByteArray("Disponibile\x85"), QByteArray("Disponibil"), QByteArray("Ritirato da X"), QByteArray()})
            QTest::newRow(qPrintable(QString::fromLatin1(mark) + " / " + QString::fromLatin1(stato)))
                << QByteArray(mark) << stato;
}

void TestListEquivalence::listFiltersOnBytes()
{
    QFETCH(QByteArray, smarrita);
    QFETCH(QByteArray, stato);
    TSchedaMateriale r = EmptyScheda();
    // Marks of three bytes lose their last one here: "Nop" and "No" with a tab both become "No",
    // and " No" becomes " N".
    SetRaw(r.Smarrita, smarrita.left(2), smarrita.size() > 2 ? 2 : -1);
    SetRaw(r.Stato, stato);
    for (TListFilter filter : {TListFilter::Available, TListFilter::Withdrawn, TListFilter::NotWithdrawable})
        QCOMPARE(ListKeeps(filter, r), ListKeeps(filter, LoadFieldText(r.Smarrita), LoadFieldText(r.Stato)));
}

void TestListEquivalence::searchOnBytes_data()
{
    // The number is an index into TSearchFilters, whose other entries stay empty.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("filledCount"); // -1: the count of the filled filters

    QTest::newRow("case of A-Z") << 1 << "chiave" << QByteArray("CHIAVETTA") << -1;
    QTest::newRow("capital filter") << 1 << "CHIAVE" << QByteArray("una chiave") << -1;
    QTest::newRow("È does not find è") << 1 << "È" << QByteArray("\xe8lica") << -1;
    QTest::newRow("è finds è") << 1 << "è" << QByteArray("\xe8lica") << -1;
    QTest::newRow("euro sign") << 9 << "€ 5" << QByteArray("costo \x80 5") << -1;
    // Byte 0x81 has no character in Windows-1252 and stands for U+0081 here. The literal is split
    // since b would be read as part of the escape.
    QTest::newRow("undefined byte 0x81") << 9 << QString(QChar(0x81))
                                         << QByteArray("a\x81"
                                                       "b")
                                         << -1;
    // A filter converted to bytes with ? in place of what has no byte would wrongly find the
    // stored question mark. The next row has two of them because its character is two UTF-16
    // units.
    QTest::newRow("character outside the code page against ?") << 9 << "Ā" << QByteArray("?") << -1;
    QTest::newRow("character outside the BMP against ?")
        << 9 << QString::fromUtf16(u"\U0001F600") << QByteArray("??") << -1;
    // The two codes differ by 0x20, just as a capital and its small letter do, so a fold that
    // flips that bit without checking for a letter would take them for the same.
    QTest::newRow("[ is not {") << 0 << "[" << QByteArray("{") << -1;
    QTest::newRow("_ is not ^") << 0 << "_" << QByteArray("^_") << -1;
    QTest::newRow("leading space at the start of the field") << 9 << " rosso" << QByteArray("rosso") << -1;
    QTest::newRow("leading space inside") << 9 << " rosso" << QByteArray("scuro rosso") << -1;
    QTest::newRow("trailing space not in the trimmed field") << 0 << "abc " << QByteArray("abc  ") << -1;
    QTest::newRow("filter of spaces only") << 0 << "   " << QByteArray("x") << -1;
    QTest::newRow("filter of a control only") << 0 << "\t" << QByteArray("x\ty") << -1;
    QTest::newRow("filter longer than the field") << 0 << "abcdef" << QByteArray("abc") << -1;
    QTest::newRow("blanks stored around the field") << 4 << "disp" << QByteArray("  Disponibile \t") << -1;
    QTest::newRow("count above the filled filters") << 1 << "a" << QByteArray("a") << 2;
    QTest::newRow("count of zero lists everything") << 1 << "zzz" << QByteArray("a") << 0;
    QTest::newRow("no filter") << 1 << "" << QByteArray("a") << -1;
}

void TestListEquivalence::searchOnBytes()
{
    QFETCH(int, field);
    QFETCH(QString, filter);
    QFETCH(QByteArray, bytes);
    QFETCH(int, filledCount);
    TSearchFilters filters;
    filters[std::size_t(field)] = filter;
    // A row may force a count that disagrees with its filters, such as 2 with one filled. Both
    // forms get the same number and must agree on what it means.
    const int filled = filledCount < 0 ? CountFilledFilters(filters) : filledCount;
    TSchedaMateriale r = EmptyScheda();
    SetRaw(r.Codice, bytes.left(20));
    // The same bytes go into four fields, so a row can aim its filter at different ones without
    // naming the field to fill. Only the code is cut, and the rows' bytes are at most 15 long.
    SetRaw(r.Tipo, bytes);
    SetRaw(r.Stato, bytes);
    SetRaw(r.Note, bytes);
    QCOMPARE(TSearchMatcher(filters, filled).keeps(r), SearchKeeps(filters, filled, SearchFields(r)));
}

void TestListEquivalence::searchOnRandomRecords()
{
    // The fixed seed makes the number of kept records the same on every run, so the bounds at the
    // end cannot fail by chance. Changing the draws or the alphabet moves that number.
    std::mt19937 random(11);
    // U+0100 has no byte in Windows-1252, so a filter containing it can match no decoded field and
    // adds to the refusals.
    const QString alphabet = QString::fromUtf8("aAbBzZ[_` èÈ\t") + QChar(0x20AC) + QChar(0x0100);
    int kept = 0;
    for (int i = 0; i < 3000; ++i) {
        const TSchedaMateriale r = RandomRecord(random);
        TSearchFilters filters;
        const int used = int(random() % 3);
        for (int k = 0; k < used; ++k) {
            QString text;
            const int length = 1 + int(random() % 2);
            for (int j = 0; j < length; ++j)
                text += alphabet.at(int(random() % unsigned(alphabet.size())));
            // Two draws may hit the same entry, the later text replacing the earlier. That is why
            // the filled filters are counted afterwards and not taken from the number drawn.
            filters[random() % 10] = text;
        }
        const int filled = CountFilledFilters(filters);
        const bool expected = SearchKeeps(filters, filled, SearchFields(r));
        kept += expected;
        QCOMPARE(TSearchMatcher(filters, filled).keeps(r), expected);
    }
    // The table is worth something only if both answers occur often.
    QVERIFY(kept > 300 && kept < 2700);
}

// Builds a main without a GUI application. The moc output is included below it because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestListEquivalence)
#include "tst_listequivalence.moc"
