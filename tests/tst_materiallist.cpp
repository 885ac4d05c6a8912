// The logic of the material lists and the search: list line, order, filters,
// find in list, search matching, and the passes over the register file.
#include "core/register/materiallist.h"
#include "materialfixtures.h"

#include <QFileInfo>
#include <QDir>
#include <QTest>

// Checks the list logic without any screen: the early tests pass texts, lists and records straight
// to the functions, and the last ones read a register file written into a temporary program
// folder. The list line ties them together, since it is what gets sorted and what is later used to
// find its record again.
class TestMaterialList : public QObject
{
    Q_OBJECT

private slots:
    void listLine_data();
    void listLine();
    void exampleLineColumns();
    void orderIgnoresCaseOfAToZOnly();
    void filters_data();
    void filters();
    void filterReadsUntrimmedBytesTrimmed();
    void find_data();
    void find();
    void filledFilters_data();
    void filledFilters();
    void search_data();
    void search();
    void missingRegisterGivesEmptyListAndCreatesFile();
    void incompleteTailIsNotListed();
    void unreachableRegisterStopsSilently();
    void sameLineLastKeptRecordWins();
};

// The expected lines have fixed columns: Cod. and its blank 5, code 20, Tipo label 8, type 30, Uso
// label 7, use 35, Note label 8. That makes 113 characters before the note, which is added at its
// full length.
void TestMaterialList::listLine_data()
{
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("utilizzo");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("line");

    QTest::newRow("122-character example") << "K-12"
                                           << "Chiave"
                                           << "Ufficio"
                                           << "Armadio B"
                                           << "Cod. K-12                  Tipo: Chiave                          Uso: "
                                              "Ufficio                              Note: Armadio B";
    // The type is cut just after a blank, which stays as its 30th character. With the two blanks
    // that open the next label, three come before Uso. The empty note leaves the line ending in a
    // blank, so a trimmed result would not match.
    QTest::newRow("type cut at 30, use cut at 35") << "A"
                                                   << "Tipo lungo quaranta caratteri 0123456789"
                                                   << "Utilizzo molto lungo di cinquanta caratteri 0123456"
                                                   << ""
                                                   << "Cod. A                     Tipo: Tipo lungo quaranta caratteri  "
                                                      " Uso: Utilizzo molto lungo di cinquanta c  Note: ";
    // With no padding left after the code, the two blanks of the next label are all that separates
    // it. The empty type and use are filled up with 30 and 35 blanks.
    QTest::newRow("code of 20 fills its column") << "ABCDEFGHIJKLMNOPQRST"
                                                 << ""
                                                 << ""
                                                 << "x"
                                                 << "Cod. ABCDEFGHIJKLMNOPQRST  Tipo:                                 "
                                                    "Uso:                                      Note: x";
    // Two different halves make it visible if either end of the note is lost. The whole line is
    // 363 characters long.
    const QString note250 = QString(125, QLatin1Char('a')) + QString(125, QLatin1Char('z'));
    QTest::newRow("note of 250 whole") << "N"
                                       << "T"
                                       << "U" << note250
                                       << "Cod. N                     Tipo: T                               Uso: U     "
                                          "                               Note: "
                                              + note250;
}

void TestMaterialList::listLine()
{
    QFETCH(QString, codice);
    QFETCH(QString, tipo);
    QFETCH(QString, utilizzo);
    QFETCH(QString, note);
    QFETCH(QString, line);
    QCOMPARE(MakeListLine(codice, tipo, utilizzo, note), line);
    // Checks the expected text of the row, not the function: a blank miscounted in the data above
    // shows up here.
    QCOMPARE(line.size(), 113 + note.size());
    // The record form gives the same line from the stored (trimmed) fields.
    QCOMPARE(MakeListLine(Material(codice, tipo, utilizzo, note)), line);
}

void TestMaterialList::exampleLineColumns()
{
    const QString line = MakeListLine(QStringLiteral("K-12"), QStringLiteral("Chiave"), QStringLiteral("Ufficio"),
                                      QStringLiteral("Armadio B"));
    // 113 characters of fixed columns plus the 9 of the note.
    QCOMPARE(line.size(), 122);
    // Columns are counted from 1 and point at the first blank of each label: 5 + 20 = 25
    // characters come before this one, so it starts at 26. The next follow at 26 + 8 + 30 = 64 and
    // 64 + 7 + 35 = 106.
    QCOMPARE(line.indexOf(QStringLiteral("  Tipo: ")) + 1, 26);
    QCOMPARE(line.indexOf(QStringLiteral("  Uso: ")) + 1, 64);
    QCOMPARE(line.indexOf(QStringLiteral("  Note: ")) + 1, 106);
}

void TestMaterialList::orderIgnoresCaseOfAToZOnly()
{
    QStringList lines;
    // Mixed on purpose: plain code order would put B1 and C0 before a9. The text goes through
    // fromUtf8() because two of the codes have accented letters.
    for (const char *code : {"b7", "C0", "B1", "a9", "èa", "Èb", "z"})
        lines << MakeListLine(QString::fromUtf8(code), QStringLiteral("T"), QStringLiteral("U"), QString());
    // Sorts whole lines in place. The codes differ, so they decide the order before the type is
    // reached.
    SortListLines(lines);
    QStringList codes;
    // Takes the code back out of each line: 20 characters after the 5 of the label, without the
    // padding.
    for (const QString &line : lines)
        codes << line.mid(5, 20).trimmed();
    // A-Z fold; accented letters keep their code points (È 0xC8 before è 0xE8), after z.
    QCOMPARE(codes, QStringList({"a9", "B1", "b7", "C0", "z", "Èb", "èa"}));
}

// The rows pin exact, case-sensitive words: the mark No and the status Disponibile. Near misses
// such as no, x or an empty text show on which side a record falls.
void TestMaterialList::filters_data()
{
    // The filter is passed as a number and turned back into TListFilter in filters().
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("smarrita");
    QTest::addColumn<QString>("stato");
    QTest::addColumn<bool>("kept");

    const QString out = QStringLiteral("Ritirato da operatore 7 in data 05/03/2025 alle ore 09:30");
    const int av = int(TListFilter::Available), wd = int(TListFilter::Withdrawn),
              nw = int(TListFilter::NotWithdrawable);
    QTest::newRow("available: No, Disponibile") << av << "No"
                                                << "Disponibile" << true;
    QTest::newRow("available: Sì") << av << "Sì"
                                   << "Disponibile" << false;
    // A mark other than No, even an empty one, takes the record out of the available list; the
    // later rows show it among the not withdrawable ones.
    QTest::newRow("available: empty mark") << av << ""
                                           << "Disponibile" << false;
    QTest::newRow("available: mark x") << av << "x"
                                       << "Disponibile" << false;
    QTest::newRow("available: withdrawn") << av << "No" << out << false;
    QTest::newRow("available: lower-case status") << av << "No"
                                                  << "disponibile" << false;
    QTest::newRow("withdrawn: No, withdrawn") << wd << "No" << out << true;
    QTest::newRow("withdrawn: No, Disponibile") << wd << "No"
                                                << "Disponibile" << false;
    QTest::newRow("withdrawn: Sì, withdrawn") << wd << "Sì" << out << false;
    // Withdrawn means that the status is not Disponibile, so an empty status counts as withdrawn
    // although it names no operator.
    QTest::newRow("withdrawn: empty status") << wd << "No"
                                             << "" << true;
    QTest::newRow("not withdrawable: Sì") << nw << "Sì"
                                          << "Disponibile" << true;
    QTest::newRow("not withdrawable: empty") << nw << ""
                                             << "Disponibile" << true;
    // The status plays no part in this list: a withdrawn record with mark x is listed all the
    // same.
    QTest::newRow("not withdrawable: x") << nw << "x" << out << true;
    QTest::newRow("not withdrawable: No") << nw << "No"
                                          << "Disponibile" << false;
    QTest::newRow("not withdrawable: lower-case no") << nw << "no"
                                                     << "Disponibile" << true;
}

void TestMaterialList::filters()
{
    QFETCH(int, filter);
    QFETCH(QString, smarrita);
    QFETCH(QString, stato);
    QFETCH(bool, kept);
    // The same case goes through both forms, first with plain texts and then with a record, so the
    // two cannot drift apart.
    QCOMPARE(ListKeeps(TListFilter(filter), smarrita, stato), kept);
    QCOMPARE(ListKeeps(TListFilter(filter), Material("C", "T", "U", "", smarrita, stato)), kept);
}

void TestMaterialList::filterReadsUntrimmedBytesTrimmed()
{
    // Another program may have stored blanks around the status: it still counts as available.
    TSchedaMateriale r = Material("C");
    // Written straight into the record's bytes because storing through Material() would trim the
    // blanks that this test is about.
    const QByteArray padded("  Disponibile \t");
    // The first byte of the field holds the length and the text follows it: here 2 blanks, 11
    // letters, a blank and a tab, so 15.
    r.Stato.bytes[0] = std::uint8_t(padded.size());
    std::memcpy(r.Stato.bytes + 1, padded.constData(), padded.size());
    QVERIFY(ListKeeps(TListFilter::Available, r));
    QVERIFY(!ListKeeps(TListFilter::Withdrawn, r));
}

// Each row gives the selected item, the text to find, the text of the previous search and the item
// expected to be selected afterwards. Whether the text equals the previous one decides where the
// search starts.
void TestMaterialList::find_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("result");

    // The word chiave is in items 0, 2 and 5, so the result tells where the search started and
    // whether it wrapped.
    const QStringList lines = {"alfa chiave", "beta", "gamma CHIAVE", "delta", "È maiuscola", "Chiave ultima"};
    // Item 3 is selected, and going on from there would give 5. The text is new, so the search
    // starts from the top and gives 0.
    QTest::newRow("new text starts from the top") << lines << 3 << "chiave"
                                                  << "" << 0;
    QTest::newRow("new text tests item 0 first") << lines << 2 << "ALFA"
                                                 << "delta" << 0;
    QTest::newRow("new text below the selection") << lines << 0 << "delta"
                                                  << "" << 3;
    QTest::newRow("same text goes on") << lines << 0 << "chiave"
                                       << "chiave" << 2;
    // Repetition is judged after folding: CHIAVE counts as the same text as chiave, so the search
    // goes on from item 2 to 5.
    QTest::newRow("same text in capitals goes on") << lines << 2 << "CHIAVE"
                                                   << "chiave" << 5;
    QTest::newRow("same text wraps to the top") << lines << 5 << "chiave"
                                                << "chiave" << 0;
    // The search goes past the end and round to the selected item itself, which is tested last and
    // found.
    QTest::newRow("single match stays") << lines << 1 << "beta"
                                        << "beta" << 1;
    QTest::newRow("empty text keeps the selection") << lines << 3 << ""
                                                    << "" << 3;
    QTest::newRow("absent text keeps the selection") << lines << 2 << "zzz"
                                                     << "" << 2;
    // With nothing selected, a search that finds nothing still selects the first item instead of
    // leaving -1.
    QTest::newRow("no selection selects item 0") << lines << -1 << "zzz"
                                                 << "" << 0;
    QTest::newRow("no selection, a match") << lines << -1 << "delta"
                                           << "" << 3;
    // The list has È but no è, and the two are not folded together, so the selection stays where
    // it was.
    QTest::newRow("è does not match È") << lines << 1 << "è"
                                        << "" << 1;
    QTest::newRow("È matches È") << lines << 1 << "È"
                                 << "" << 4;
    // There is no item to select, so -1 is the one valid answer.
    QTest::newRow("empty list") << QStringList() << -1 << "a"
                                << "" << -1;
}

void TestMaterialList::find()
{
    QFETCH(QStringList, lines);
    QFETCH(int, selected);
    QFETCH(QString, text);
    QFETCH(QString, last);
    QFETCH(int, result);
    // The previous text is passed as a variable that FindInList() updates, as the check below
    // shows.
    QCOMPARE(FindInList(lines, selected, text, last), result);
    // The text is remembered even when it is empty or not found. For an empty list this test makes
    // no claim about it.
    if (!lines.isEmpty())
        QCOMPARE(last, FoldAZ(text)); // stored folded for the next find
}

void TestMaterialList::filledFilters_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("filled");
    QTest::newRow("none") << QStringList() << 0;
    // Texts made up of nothing but spaces, tabs or line ends do not count as filters.
    QTest::newRow("spaces and tabs are not filled") << QStringList({"   ", "\t", " \r\n"}) << 0;
    // Two of the three count: blanks beside a letter do not make a filter empty.
    QTest::newRow("leading space counts") << QStringList({" a", "", "b "}) << 2;
    QTest::newRow("all ten") << QStringList(10, QStringLiteral("x")) << 10;
}

void TestMaterialList::filledFilters()
{
    QFETCH(QStringList, texts);
    QFETCH(int, filled);
    // Slots that the row does not set stay empty and are not counted. A row may give at most ten
    // texts, as many as there are filters.
    TSearchFilters f;
    for (int i = 0; i < texts.size(); ++i)
        f[i] = texts.at(i);
    QCOMPARE(CountFilledFilters(f), filled);
}

// The codes, notes and mixed letter case are chosen for the rows of search_data(), which expect
// the matches in this order. Changing a record here can change several rows.
static QList<TSchedaMateriale> SearchRecords()
{
    return {
        Material("K-100", "Chiave", "Ufficio tecnico", "rosso scuro"),
        Material("k-1b", "CHIAVE", "UFFICIO", "armadio rosso"),
        Material("ABC-7", "Chiavetta USB", "magazzino", ""),
        Material("XY", "Trapano", "Officina", "rosso"),
        Material("abc", "èlica", "Laboratorio", "nota"),
    };
}

void TestMaterialList::search_data()
{
    // Fields and texts go in pairs by position: the first text is put in the filter named by the
    // first number.
    QTest::addColumn<QList<int>>("fields"); // filter index
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("codes");

    const int codice = 0, tipo = 1, utilizzo = 2, note = 9;
    QTest::newRow("no filter lists all") << QList<int>() << QStringList()
                                         << QStringList({"K-100", "k-1b", "ABC-7", "XY", "abc"});
    // A filter matches anywhere in the field and ignores the case of a-z, so chiave is also found
    // at the start of Chiavetta USB.
    QTest::newRow("chiave finds CHIAVE and Chiavetta USB")
        << QList<int>({tipo}) << QStringList({"chiave"}) << QStringList({"K-100", "k-1b", "ABC-7"});
    QTest::newRow("È does not find è") << QList<int>({tipo}) << QStringList({"È"}) << QStringList();
    QTest::newRow("è finds è") << QList<int>({tipo}) << QStringList({"è"}) << QStringList({"abc"});
    // K-1 is contained in K-100 and in k-1b, and both have Ufficio in their use. The records must
    // satisfy both filters.
    QTest::newRow("AND of two fields") << QList<int>({codice, utilizzo}) << QStringList({"K-1", "ufficio"})
                                       << QStringList({"K-100", "k-1b"});
    // If the single blank were applied, both records would drop out, since neither the empty note
    // nor nota contains one.
    QTest::newRow("a filter of spaces is not counted")
        << QList<int>({codice, note}) << QStringList({"abc", " "}) << QStringList({"ABC-7", "abc"});
    // A filter that counts is used untrimmed: armadio rosso contains the blank before the word,
    // while rosso scuro and rosso begin with the word.
    QTest::newRow("a leading space matters") << QList<int>({note}) << QStringList({" rosso"}) << QStringList({"k-1b"});
    QTest::newRow("a trailing space matters") << QList<int>({codice}) << QStringList({"abc "}) << QStringList();
    // XY is found by its code, but its type is Trapano, so the second filter removes it.
    QTest::newRow("one filter failing excludes")
        << QList<int>({codice, tipo}) << QStringList({"XY", "chiave"}) << QStringList();
}

void TestMaterialList::search()
{
    QFETCH(QList<int>, fields);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, codes);
    TSearchFilters filters;
    for (int i = 0; i < fields.size(); ++i)
        filters[fields.at(i)] = texts.at(i);
    // Counted once before the loop and handed to SearchKeeps() with the filters, so it has to be
    // worked out after the last filter is set.
    const int filled = CountFilledFilters(filters);
    QStringList found;
    for (const TSchedaMateriale &record : SearchRecords()) {
        if (SearchKeeps(filters, filled, SearchFields(record)))
            found << LoadFieldText(record.Codice);
    }
    QCOMPARE(found, codes);
}

void TestMaterialList::missingRegisterGivesEmptyListAndCreatesFile()
{
    TempProgramFolder folder;
    // Starts as true, so the check below proves that ReadListLines() sets it to false itself.
    bool failed = true;
    QVERIFY(ReadListLines([](const TSchedaMateriale &) { return true; }, &failed).isEmpty());
    QVERIFY(!failed);
    QVERIFY(QFileInfo::exists(folder.file(RegisterFileName)));
    // Reading creates the register as an empty file, so a first run finds no records and reports
    // no failure.
    QCOMPARE(QFileInfo(folder.file(RegisterFileName)).size(), 0);
}

void TestMaterialList::incompleteTailIsNotListed()
{
    TempProgramFolder folder;
    // Two whole records followed by 100 stray bytes, fewer than one record takes. They must be
    // neither listed nor turned into a third line.
    WriteRegister(folder, {Material("A1"), Material("A2")}, QByteArray(100, 'x'));
    const QStringList lines = ReadListLines([](const TSchedaMateriale &) { return true; });
    QCOMPARE(lines.size(), 2);
    // The blank after the code makes sure that it ends there, so a longer code beginning with A1
    // would not pass.
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Cod. A1 ")));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("Cod. A2 ")));
}

void TestMaterialList::unreachableRegisterStopsSilently()
{
    TempProgramFolder folder;
    // A register that exists but cannot be opened at all (a missing one is only empty).
    QVERIFY(QDir(folder.path()).mkdir(QString::fromLatin1(RegisterFileName)));
    // Starts as false, the opposite of the missing-file test, so true can only come from the call.
    // The list is empty in both cases, and this flag is what tells them apart.
    bool failed = false;
    QVERIFY(ReadListLines([](const TSchedaMateriale &) { return true; }, &failed).isEmpty());
    QVERIFY(failed);
}

void TestMaterialList::sameLineLastKeptRecordWins()
{
    TempProgramFolder folder;
    // The mark and the status are not part of the list line, so these four records look the same
    // in a list. Only the filter can separate them.
    WriteRegister(folder, {
                              Material("D1", "Chiave", "Ufficio", "n"),                        // kept
                              Material("D1", "Chiave", "Ufficio", "n", "No", "Ritirato da x"), // same line, not kept
                              Material("D1", "Chiave", "Ufficio", "n"),                        // kept, later
                              Material("D1", "Chiave", "Ufficio", "n", "Sì"),                  // same line, not kept
                          });
    const QString line = MakeListLine(QStringLiteral("D1"), QStringLiteral("Chiave"), QStringLiteral("Ufficio"),
                                      QStringLiteral("n"));
    // Collects each position passed to the action. An action that overwrites one variable instead
    // would be left with the last kept record.
    QList<int> positions;
    // The line is passed with blanks around it and still matches. A record must both give the same
    // line and pass the filter before the action is called.
    const int matches = FindRecordsByLine(
        QStringLiteral("  ") + line + QStringLiteral(" "),
        [](const TSchedaMateriale &r) { return ListKeeps(TListFilter::Available, r); },
        [&](const TSchedaMateriale &, int position) { positions << position; });
    QCOMPARE(matches, 2);
    // Positions start at 1 and count the records that are not kept too, so they are places in the
    // file: the first and the third record.
    QCOMPARE(positions, QList<int>({1, 3}));
}

// Runs with a QCoreApplication and no display, which is enough because nothing here creates a
// widget.
QTEST_GUILESS_MAIN(TestMaterialList)
#include "tst_materiallist.moc"
