// The history results: the interval filter, the order of the type sort, the export bytes,
// the failures, the damaged-record notice, and LibreOffice and openpyxl reading the export
// and its workbook.
#include "gui/kit/screenkit.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/history/frmriepilogo.h"
#include "core/history/historyresults.h"
#include "core/history/historysort.h"
#include "exportfixtures.h"
#include "historyfixtures.h"
#include "support/testsupport.h"
#include "officecheck.h"

#include <QAccessible>
#include "core/history/resultsorder.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <memory>

using Order = std::vector<int>;
// QFETCH and addColumn store their values in a QVariant, so the vector type has to be declared to
// Qt's meta-type system. The alias Ranks further down names the same std::vector<int>, so this one
// declaration covers both, and a second one for Ranks would not compile.
Q_DECLARE_METATYPE(Order)

namespace {

// The query as the results screen sees it: the window they open over and the interval's dates.
struct FakeQuery
{
    // The screen gets the address of the window member, so a query has to outlive the screen
    // opened over it. In the tests the query is declared first and the screen's unique_ptr after
    // it, so the screen is destroyed first.
    FakeQuery(const QString &from, const QString &to) : start(from), end(to) {}
    QWidget window;
    QString start, end;
};

// Reads the grid model itself, in the model's own row order. Sorting by caption or filtering in
// the view does not show here; Shown() reads that side.
QStringList Column(const TGridModel *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->cell(r, column);
    return texts;
}

// Operations of March 2024 and around it, in the order of their returns.
QList<TOperazioneStorico> MarchHistory()
{
    // With the interval 01/03 to 31/03 four records stay: T-01, C-02, T-03 and A-04, numbered 1 to
    // 4 in this order. F-00 is withdrawn the day before and returned inside March, G-99 is
    // withdrawn the day after, so both ends of the interval and the choice of date are tested. The
    // ampersand, the angle brackets and the blanks around the cupboard are there for the export's
    // escaping and trimming.
    return {
        Operation(QStringLiteral("T-01"), QStringLiteral("Trapano"), QStringLiteral("01/03/2024"),
                  QStringLiteral("Officina & cantiere"), QStringLiteral("  Armadio <B>  ")),
        Operation(QStringLiteral("C-02"), QStringLiteral("Cavo"), QStringLiteral("31/03/2024")),
        Operation(QStringLiteral("F-00"), QStringLiteral("Fresa"), QStringLiteral("29/02/2024"),
                  QStringLiteral("Ufficio"), QStringLiteral("Armadio A"), QStringLiteral("05/03/2024")),
        Operation(QStringLiteral("T-03"), QStringLiteral("trapano"), QStringLiteral("15/03/2024")),
        Operation(QStringLiteral("G-99"), QStringLiteral("Gru"), QStringLiteral("01/04/2024")),
        Operation(QStringLiteral("A-04"), QStringLiteral("Avvitatore"), QStringLiteral("20/03/2024"),
                  QStringLiteral("pressione > 3 bar")),
    };
}

// Ten operations of 2024 whose numbers, dates, times and persons sort differently as texts.
QList<TOperazioneStorico> YearHistory()
{
    // Plain char pointers keep the table a static constant; they are turned into QStrings in the
    // loop below.
    struct Row
    {
        const char *code, *tipo, *dataRit, *oraRit, *personaRit, *personaRic, *oraRic;
    };
    static const Row rows[] = {
        {"C-01", "Trapano", "05/03/2024", "09:05", "Franco Rossi", "Anna Verdi", "17:30"},
        {"C-02", "Cavo", "20/02/2024", "14:30", "bruno Bianchi", "Mario Rossi", "10:00"},
        {"C-03", "trapano", "01/12/2024", "08:15", "\u00C9lodie Neri", "Anna Verdi", "12:00"},
        {"C-04", "Scala", "11/01/2024", "10:00", "Dario Neri", "Luca Bianchi", "09:00"},
        {"C-05", "Avvitatore", "30/06/2024", "07:00", "anna Verdi", "Paolo Neri", "18:45"},
        {"C-06", "Chiave", "15/03/2024", "16:20", "Zeno Blu", "Giulia N\u00D2", "08:30"},
        {"C-07", "Livella", "02/05/2024", "11:11", "giulia N\u00F2", "Sara Blu", "11:30"},
        {"C-08", "Pinza", "09/09/2024", "12:00", "Carlo Pini", "Anna Verdi", "13:00"},
        {"C-09", "Metro", "25/10/2024", "13:45", "Ivo Sala", "Mario Rossi", "14:00"},
        {"C-10", "Cavo", "03/04/2024", "06:30", "Hugo Re", "Luca Bianchi", "15:15"},
    };
    QList<TOperazioneStorico> history;
    for (const Row &r : rows) {
        // Every record gets the use "Ufficio", which lets the filter test show that this column is
        // not searched: the word would otherwise match all ten rows.
        TOperazioneStorico op = Operation(QString::fromUtf8(r.code), QString::fromUtf8(r.tipo),
                                          QString::fromUtf8(r.dataRit), QStringLiteral("Ufficio"));
        StoreFieldText(op.OraRit, QString::fromUtf8(r.oraRit));
        StoreFieldText(op.PersonaRit, QString::fromUtf8(r.personaRit));
        StoreFieldText(op.PersonaRic, QString::fromUtf8(r.personaRic));
        StoreFieldText(op.OraRic, QString::fromUtf8(r.oraRic));
        // The persons allowed to withdraw are not among the filtered columns.
        StoreFieldText(op.Persone, QStringLiteral("Squadra Omega, Rossi"));
        // The list is in code order and all dates lie in 2024, so over the whole year the number
        // of an operation equals the digits of its code: C-07 is number 7.
        history << op;
    }
    return history;
}

// A column of the rows as the view shows them, top to bottom.
QStringList Shown(const TfrmRiepilogo *s, int column)
{
    // Goes through the view's own model and its display text, so the rows come sorted and filtered
    // as on screen. Comparing this with Column() tells whether the view or the grid has changed.
    const QAbstractItemModel *m = s->grdRecords()->model();
    QStringList texts;
    for (int r = 0; r < m->rowCount(); ++r)
        texts << m->index(r, column).data().toString();
    return texts;
}

QStringList Codes(int from, int to)
{
    // Both ends are included and the direction follows the arguments: Codes(1, 10) gives C-01 to
    // C-10, Codes(3, 1) would give C-03, C-02, C-01. The number is padded to two digits, so the
    // codes sort the same as texts and as numbers.
    QStringList codes;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        codes << QStringLiteral("C-%1").arg(i, 2, 10, QLatin1Char('0'));
    return codes;
}

// Takes the list by value, so the caller's expected order is still unchanged for later
// comparisons.
QStringList Reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// A click on a column's caption, as the clerk makes it (the grid scrolled to show it).
void ClickCaption(TfrmRiepilogo *s, int column)
{
    // Starting from scroll position 0 makes the result independent of what an earlier click left
    // behind.
    TGridView *view = s->grdRecords();
    QHeaderView *header = view->horizontalHeader();
    view->horizontalScrollBar()->setValue(0);
    // Section positions are relative to the viewport and shrink as the view scrolls, so the
    // condition is computed anew at each step. It ends when the right edge of the caption is in
    // sight, or at the scroll bar's maximum, without which a caption that cannot fit would loop
    // forever.
    while (header->sectionViewportPosition(column) + header->sectionSize(column) > header->viewport()->width()
           && view->horizontalScrollBar()->value() < view->horizontalScrollBar()->maximum())
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + 20);
    // The header is a scroll area, so the click has to go to its viewport, the widget whose
    // coordinates the section positions use. Ten pixels in from the left edge keeps clear of the
    // border between two captions, where a press would start a column resize instead of a sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot ending in _data supplies
// the rows for the slot of the same name. init() and cleanup() run around each test function and
// around each of its data rows. Most tests write a history into the rig's folder, open the screen,
// act on it, then compare the grid, the view, the files and the recorded messages.
class TestHistoryResults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sortOrder_data();
    void sortOrder();
    void layoutAndTitle();
    void enlargedByDraggingNeverSmaller();
    void emptyResultSaysSo_data();
    void emptyResultSaysSo();
    void intervalFilter_data();
    void intervalFilter();
    void sortExamplesOnScreen();
    void fillSortsByTypeAndRefillsAlike();
    void gridKeepsEveryCellThroughEditsAndOrders();
    void missingHistoryGivesEmptyGridAndBareExport();
    void damagedRecordsAreLeftOutAndTold();
    void exportBytesWithEditedCell();
    void exportAnswers_data();
    void exportAnswers();
    void exportFailureLeavesScreen();
    void closingHidesWaitingLabel();
    void officeReadsTheExport();
    void officeReadsTheWorkbook();
    void refusedWorkbookKeepsTheFile();
    void sortRanks_data();
    void sortRanks();
    void firstViewKeepsTheGivenOrder();
    void captionClicksSort_data();
    void captionClicksSort();
    void keyboardMenuSorts_data();
    void keyboardMenuSorts();
    void filterLineInTheTopBand();
    void filterNarrows_data();
    void filterNarrows();
    void editsSurviveAndExportFollowsTheView();
    void officeKeepsTextsAsTexts();

private:
    // Declared outside the slots section, so Qt Test does not take it for a test.
    std::unique_ptr<TfrmRiepilogo> open(FakeQuery &query);
    // Shared by all tests: its folder holds the history and the exports, messages records the
    // message boxes and gives their answers, and shell records the files asked to be opened.
    ScreenRig m_rig;
};

// The tests count messages and opened files from zero and expect a folder without earlier files,
// so the rig has to start anew for each data row as well as for each test.
void TestHistoryResults::init()
{
    m_rig.start();
}

// Runs after a failed test too, since a failing check just returns from the test function. The
// screens are local to the tests and are already destroyed by then.
void TestHistoryResults::cleanup()
{
    m_rig.stop();
}

std::unique_ptr<TfrmRiepilogo> TestHistoryResults::open(FakeQuery &query)
{
    // The tests read the grid as soon as this returns, so the history has to be in the folder
    // before the call. A history written later needs an explicit FormShow(), as in
    // layoutAndTitle().
    auto screen = std::make_unique<TfrmRiepilogo>(&query.window, query.start, query.end);
    screen->show();
    return screen;
}

void TestHistoryResults::sortOrder_data()
{
    // Each expected order lists the source rows from top to bottom: the value at place k is the
    // index of the key shown there.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<Order>("order");
    // Order 3, 1, 0, 2 reads Avvitatore, Cavo, Trapano, trapano. Case is ignored, so the last two
    // are equal keys.
    QTest::newRow("Trapano Cavo trapano Avvitatore")
        << QStringList{"Trapano", "Cavo", "trapano", "Avvitatore"} << Order{3, 1, 0, 2};
    // The equal keys swap here: the second Scala, row 2, comes before the first, row 0.
    // sortExamplesOnScreen() looks for the same exchange in the grid.
    QTest::newRow("Scala Chiave Scala") << QStringList{"Scala", "Chiave", "Scala"} << Order{1, 2, 0};
    QTest::newRow("one row") << QStringList{"Solo"} << Order{0};
    // Equal keys do not keep their source order. A stable sort would give 0, 1 here and 0, 1, 2
    // for the three equal keys below, so replacing the algorithm by one changes what users see and
    // fails these rows.
    QTest::newRow("two equal keys") << QStringList{"Scala", "SCALA"} << Order{1, 0};
    QTest::newRow("three equal keys") << QStringList{"b", "B", "b"} << Order{2, 1, 0};
    QTest::newRow("no rows") << QStringList{} << Order{};
    // By code point the accented E would come after Z. The locale treats it as an E, so it is
    // compared with Elmo by the third letter, i before m, and Zappa comes last.
    QTest::newRow("accents by the locale") << QStringList{"Zappa", "\u00C9lica", "Elmo"} << Order{1, 2, 0};
}

void TestHistoryResults::sortOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(Order, order);
    // The function is pinned here on short lists because fillSortsByTypeAndRefillsAlike() then
    // uses it to compute what the grid should show.
    QCOMPARE(SortOrderByKeys(keys), order);
}

void TestHistoryResults::layoutAndTitle()
{
    // The end date has blanks around it; the title checked below shows it without them.
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral(" 31/03/2024 "));
    auto s = open(query);
    QCOMPARE(s->windowTitle(), QStringLiteral(" Velmora - Storico Operazioni"));
    QCOMPARE(s->size(), QSize(953, 620));
    QCOMPARE(s->panContainer()->size(), QSize(924, 588));
    QCOMPARE(s->lblIntervallo()->text(), QStringLiteral("Storico operazioni dal 01/03/2024 al 31/03/2024"));
    QCOMPARE(s->grdRecords()->geometry(), QRect(8, 80, 908, 457));
    QCOMPARE(s->cmdEsporta()->geometry(), QRect(670, 15, 49, 50));
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
    QCOMPARE(s->guideTopic(), GuideTopic::Storico);
    QCOMPARE(s->grdRecords()->verticalHeader()->defaultSectionSize(), 21);
    QVERIFY(s->grdRecords()->alternatingRowColors());
    const QStringList headers{"N.",
                              "Codice identificativo",
                              "Tipo articolo",
                              "Utilizzo",
                              "Luogo conservazione",
                              "Persone autorizzate al ritiro",
                              "Ritirato da",
                              "Data ritiro",
                              "Ora ritiro",
                              "Riconsegnato da",
                              "Data riconsegna",
                              "Ora riconsegna"};
    // The widths add up to 2330 pixels while the grid is 908 wide, so the later columns are
    // reached by scrolling. ClickCaption() has to deal with that.
    const QList<int> widths{60, 200, 200, 200, 250, 300, 250, 160, 150, 250, 160, 150};
    // The use, the return date and the return time, columns 3, 10 and 11, are the ones a user may
    // type into.
    const QList<bool> editable{false, false, false, true, false, false, false, false, false, false, true, true};
    // The screen was opened without any history. The flags below are asked of row 0, so records
    // are written now and FormShow() fills the grid again.
    WriteHistory(*m_rig.folder, MarchHistory());
    s->FormShow();
    for (int c = 0; c < 12; ++c) {
        QCOMPARE(s->grid()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        QCOMPARE(s->grdRecords()->columnWidth(c), widths[c]);
        // The cast turns the masked flags into a bool, because QCOMPARE needs both sides to be of
        // one type.
        QCOMPARE(bool(s->grid()->flags(s->grid()->index(0, c)) & Qt::ItemIsEditable), editable[c]);
    }
}

void TestHistoryResults::intervalFilter_data()
{
    // The numbers column is checked beside the codes because it is given before the sort: it
    // counts the records kept, in file order.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("codes"); // after the sort
    QTest::addColumn<QStringList>("numbers");
    // The records kept are T-01, C-02, T-03 and A-04 with numbers 1 to 4. Sorted by type they read
    // Avvitatore 4, Cavo 2, Trapano 1, trapano 3. F-00 stands between C-02 and T-03 in the file
    // but takes no number.
    QTest::newRow("March: both end days in, the days around out")
        << "01/03/2024"
        << "31/03/2024" << QStringList{"A-04", "C-02", "T-01", "T-03"} << QStringList{"4", "2", "1", "3"};
    QTest::newRow("the start day alone") << "01/03/2024"
                                         << "01/03/2024" << QStringList{"T-01"} << QStringList{"1"};
    // F-00 is the third record of the file and still gets number 1, since the two before it are
    // outside the interval.
    QTest::newRow("the day before the start") << "29/02/2024"
                                              << "29/02/2024" << QStringList{"F-00"} << QStringList{"1"};
    QTest::newRow("the day after the end") << "01/04/2024"
                                           << "30/04/2024" << QStringList{"G-99"} << QStringList{"1"};
    // F-00 was returned on this very day but withdrawn on 29/02/2024. The withdrawal date alone
    // decides, so nothing is listed.
    QTest::newRow("return dates play no part") << "05/03/2024"
                                               << "05/03/2024" << QStringList{} << QStringList{};
    QTest::newRow("no operations in the interval") << "01/05/2024"
                                                   << "31/12/2024" << QStringList{} << QStringList{};
}

void TestHistoryResults::intervalFilter()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, numbers);
    WriteHistory(*m_rig.folder, MarchHistory());
    FakeQuery query(from, to);
    auto s = open(query);
    // Column 1 is the code and column 0 the number.
    QCOMPARE(Column(s->grid(), 1), codes);
    QCOMPARE(Column(s->grid(), 0), numbers);
    // An interval without operations brings up no message box either, and the info line keeps its
    // usual text, because no record of this history is unreadable.
    QCOMPARE(m_rig.messages->count(), 0);
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
}

void TestHistoryResults::sortExamplesOnScreen()
{
    // The same keys as a row of sortOrder_data(): order 1, 2, 0 puts the numbers in the sequence
    // 2, 3, 1.
    WriteHistory(*m_rig.folder, {Operation("S1", "Scala", "02/03/2024"), Operation("C2", "Chiave", "03/03/2024"),
                             Operation("S3", "Scala", "04/03/2024")});
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QCOMPARE(Column(s->grid(), 2), QStringList({"Chiave", "Scala", "Scala"}));
    QCOMPARE(Column(s->grid(), 0), QStringList({"2", "3", "1"}));
    // The dates show that whole rows move with their type: the two Scala rows could not be told
    // apart by the type column.
    QCOMPARE(Column(s->grid(), 7), QStringList({"03/03/2024", "04/03/2024", "02/03/2024"}));
}

// Many types (more than a short list holds), types equal but for case or accents, blocks of
// records: the grid's order is the order of the types' texts, and a grid filled again (rows
// written over) shows what a new grid shows.
void TestHistoryResults::fillSortsByTypeAndRefillsAlike()
{
    // The 40 generated names are distinct: t / 26 is 0 up to Tipo Z, which adds nothing, and 1
    // afterwards, which adds an x, as in "Tipo Ax". With the eight below there are 48 types, the
    // empty one among them.
    QStringList types;
    for (int t = 0; t < 40; ++t)
        types << QStringLiteral("Tipo %1").arg(char('A' + t % 26)) + QString(t / 26, QLatin1Char('x'));
    types << "chiave"
          << "Chiave"
          << "CHIAVE"
          << "\u00C9lica"
          << "Elica"
          << "elica"
          << "Zappa"
          << "";
    // The expected lists are built beside the records, so they do not depend on reading the file
    // back.
    QList<TOperazioneStorico> records;
    QStringList keptTypes, keptCodes, marchCodes;
    for (int i = 0; i < 700; ++i) {
        const QString code = QStringLiteral("C%1").arg(i);
        // 7 and 48 have no common factor, so the index passes through all 48 types before one
        // repeats. Over 700 records each type occurs 14 or 15 times, with its equals far apart in
        // the file.
        const QString type = types.at((i * 7) % types.size());
        // Days run from 1 to 28 and so exist in both months. The month is March for even i and
        // April for odd i, which leaves 350 of the 700 records in March.
        const QString date = QStringLiteral("%1/%2/2024")
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                 .arg(3 + i % 2, 2, 10, QLatin1Char('0'));
        records << Operation(code, type, date);
        keptTypes << type;
        keptCodes << code;
        if (i % 2 == 0)
            marchCodes << code;
    }
    WriteHistory(*m_rig.folder, records);
    // The expected codes follow SortOrderByKeys() exactly, so the grid has to agree on the order
    // of equal types too, not just on the types being sorted.
    QStringList expected;
    for (int row : SortOrderByKeys(keptTypes))
        expected << keptCodes.at(row);

    // Works on the model without a screen. The fill returns 0 for this history, in which every
    // withdrawal date can be read.
    TGridModel grid(HistoryGridColumns());
    QCOMPARE(FillHistoryGrid(grid, QDate(2024, 1, 1), QDate(2024, 12, 31)), 0);
    QCOMPARE(Column(&grid, 1), expected);
    // A snapshot of the numbers, types and dates, joined into one list, to compare with the third
    // fill.
    const QStringList firstCells = Column(&grid, 0) + Column(&grid, 2) + Column(&grid, 7);
    // The same grid goes from 700 rows to 350. Rows left over from the first fill, or old text in
    // a reused row, would show up against the newly made March grid.
    QCOMPARE(FillHistoryGrid(grid, QDate(2024, 3, 1), QDate(2024, 3, 31)), 0);
    TGridModel march(HistoryGridColumns());
    FillHistoryGrid(march, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(grid.rowCount(), marchCodes.size());
    for (int c = 0; c < grid.columnCount(); ++c)
        QCOMPARE(Column(&grid, c), Column(&march, c));
    // Growing back to 700 rows has to give the first result again, so the smaller fill may leave
    // no trace.
    QCOMPARE(FillHistoryGrid(grid, QDate(2024, 1, 1), QDate(2024, 12, 31)), 0);
    QCOMPARE(Column(&grid, 1), expected);
    QCOMPARE(Column(&grid, 0) + Column(&grid, 2) + Column(&grid, 7), firstCells);
}

// The grid keeps all its rows' text in one buffer: a cell written again, a row rewritten,
// a new order and a refill each leave every cell as a plain table of strings would hold it.
void TestHistoryResults::gridKeepsEveryCellThroughEditsAndOrders()
{
    // The list of string lists named expected is the plain table. Each change is made to both it
    // and the grid, and check() compares them cell by cell.
    TGridModel grid(HistoryGridColumns());
    const int columns = grid.columnCount();
    std::vector<QStringList> expected;
    // A fixed seed and a small generator give the same sequence on each run, so a failure can be
    // repeated. The unsigned arithmetic wraps at 32 bits by definition.
    quint32 state = 12345;
    // Returns a number from 0 to bound - 1, so the bound must not be 0, and a bound of 1 gives 0.
    // The low bits of such a generator repeat in short cycles, so the lowest eight are dropped
    // before the remainder is taken.
    auto next = [&state](quint32 bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    // Places 3, 10, 17 and so on hold a character outside Latin-1, so any text of four or more
    // characters would be damaged by storage in single bytes. Length 0 gives an empty text.
    auto text = [&next](int length) {
        QString t;
        for (int i = 0; i < length; ++i)
            t.append(i % 7 == 3 ? QChar(0x20AC) : QChar(char16_t('a' + next(26))));
        return t;
    };
    // A failing QCOMPARE returns from this lambda and not from the test, so the failure is
    // recorded and the steps after the call still run.
    auto check = [&] {
        QCOMPARE(grid.rowCount(), int(expected.size()));
        for (int r = 0; r < grid.rowCount(); ++r)
            for (int c = 0; c < columns; ++c)
                QCOMPARE(grid.cellView(r, c), QStringView(expected[std::size_t(r)].at(c)));
    };
    // The second round fills over the rows and the text buffer that the first round's edits and
    // reorders left behind.
    for (int round = 0; round < 2; ++round) {
        // The filling calls keep this order: beginFill(), recycleRows(), the rows, then endFill().
        // The content is compared only after endFill().
        grid.beginFill();
        grid.recycleRows();
        expected.clear();
        // Rows written straight into the text, and rows put whole.
        for (int r = 0; r < 300; ++r) {
            QStringList cells;
            // Every fifth row gets a bound of 1, hence length 0 in all its cells. The other rows
            // have lengths from 0 to 59. Rows 0 and 5 show that both ways of writing a row meet
            // the all-empty case.
            for (int c = 0; c < columns; ++c)
                cells << text(int(next(r % 5 == 0 ? 1 : 60)));
            if (r % 2 == 0) {
                // openRow() hands out the shared text to append to. It may already hold other
                // rows, so the start of this row is remembered first.
                QString &buffer = grid.openRow();
                const qsizetype from = buffer.size();
                // Holds one entry for each of the twelve columns. A thirteenth column would write
                // past its end, so it has to grow with the grid.
                quint32 ends[12];
                for (int c = 0; c < columns; ++c) {
                    buffer += cells.at(c);
                    // Each end is counted from the start of the row and not of the cell: cells of
                    // 3, 0 and 5 characters give the ends 3, 3 and 8. Two equal neighbours mean an
                    // empty cell.
                    ends[c] = quint32(buffer.size() - from);
                }
                grid.closeRow(ends);
            } else {
                // Writing at the index rowCount() adds a new row at the end.
                grid.setRow(grid.rowCount(), cells.constData());
            }
            expected.push_back(cells);
        }
        grid.endFill();
        check();
        // Enough rewrites that the text is compacted again and again, a new order now and then.
        for (int edit = 0; edit < 2000; ++edit) {
            // The two values come from separate calls in a fixed order, the row first, which keeps
            // the sequence repeatable.
            const int r = int(next(300)), c = int(next(quint32(columns)));
            // Every third edit empties its cell; the others write 0 to 119 characters. Cells
            // therefore shrink and grow, and a new text often does not fit in the place of the old
            // one.
            const QString value = text(int(next(edit % 3 == 0 ? 1 : 120)));
            // Columns a user may edit are written through setData(), the path an editor takes, and
            // the others through setCell(). Both have to leave the same kind of cell.
            if (grid.flags(grid.index(r, c)) & Qt::ItemIsEditable)
                QVERIFY(grid.setData(grid.index(r, c), value));
            else
                grid.setCell(r, c, value);
            expected[std::size_t(r)][c] = value;
            if (edit % 250 == 0) {
                // 7 and 300 have no common factor, so the formula names each row exactly once. At
                // edit 250 the order begins 250, 257, 264, and place 8 gets (56 + 250) % 300 = 6.
                std::vector<int> order(300);
                for (int k = 0; k < 300; ++k)
                    order[std::size_t(k)] = (k * 7 + edit) % 300;
                grid.reorderRows(order);
                // The plain table is rearranged by the same reading: the value at place k is the
                // old row that moves there.
                std::vector<QStringList> moved;
                for (int k : order)
                    moved.push_back(expected[std::size_t(k)]);
                expected = moved;
            }
            // A full comparison covers 3600 cells, so it is made at every hundredth edit and once
            // more after the last.
            if (edit % 100 == 0)
                check();
        }
        check();
        // Counts the text that the cells hold now, two bytes for each QChar. After thousands of
        // rewrites the grid must report this amount and leave out text that has been replaced.
        qint64 textBytes = 0;
        for (const QStringList &row : expected)
            for (const QString &cell : row)
                textBytes += cell.size() * qint64(sizeof(QChar));
        QCOMPARE(grid.textBytes(), textBytes);
    }
    // Clearing has to bring both the rows and the reported text down to zero.
    grid.clearRows();
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(grid.textBytes(), 0);
}

void TestHistoryResults::enlargedByDraggingNeverSmaller()
{
    WriteHistory(*m_rig.folder, MarchHistory());
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QCOMPARE(s->size(), QSize(953, 620));
    QCOMPARE(s->minimumSize(), QSize(953, 620));
    // The maximum is larger than a common full screen, so the size is not fixed from above as it
    // is from below.
    QVERIFY(s->maximumWidth() > 1920 && s->maximumHeight() > 1080);
    // None of the three title bar buttons is offered.
    const Qt::WindowFlags flags = s->windowFlags();
    QVERIFY(!(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)));
    // The widths are taken before the resize, because the comparison below is with them and not
    // with fixed numbers.
    QList<int> widths;
    for (int c = 0; c < s->grid()->columnCount(); ++c)
        widths << s->grdRecords()->columnWidth(c);

    // Dragging the corner: the grid takes the new room, the bar below follows it, the columns stay.
    s->resize(1500, 900);
    // The window grows by 1500 - 953 = 547 in width and 900 - 620 = 280 in height. The same two
    // amounts appear in the geometries below: the grid takes both, the info bar takes the width
    // and moves down by the height.
    QCOMPARE(s->size(), QSize(1500, 900));
    QCOMPARE(s->grdRecords()->geometry(), QRect(8, 80, 908 + 547, 457 + 280));
    QCOMPARE(s->shpInfo()->geometry(), QRect(8, 546 + 280, 908 + 547, 32));
    QCOMPARE(s->cmdEsci()->geometry().right(), s->grdRecords()->geometry().right() - 14);
    // The edges of the grid are mapped to window coordinates, which shows that the enlarged grid
    // still lies inside the 1500 pixels.
    QVERIFY(s->grdRecords()->mapTo(s.get(), QPoint(0, 0)).x() >= 0);
    QVERIFY(s->grdRecords()->mapTo(s.get(), QPoint(s->grdRecords()->width(), 0)).x() <= 1500);
    // With the widths kept, x = 900 falls in column 4, which spans 660 to 910, and x = 1400 in
    // column 6, which spans 1210 to 1460.
    for (int c = 0; c < s->grid()->columnCount(); ++c)
        QCOMPARE(s->grdRecords()->columnWidth(c), widths.at(c));
    // More columns are in sight than before.
    QVERIFY(s->grdRecords()->columnAt(1400) > s->grdRecords()->columnAt(900));

    // Never smaller than its given size.
    s->resize(700, 400);
    // QWidget::resize() holds the request of 700 by 400 to the minimum size. The grid returns to
    // its first geometry, so enlarging and shrinking leave no remainder.
    QCOMPARE(s->size(), QSize(953, 620));
    QCOMPARE(s->grdRecords()->geometry(), QRect(8, 80, 908, 457));
}

void TestHistoryResults::emptyResultSaysSo_data()
{
    // The first two rows reach an empty grid in different ways, without a file and with a file
    // whose operations all lie outside the interval. Both must look the same to the user.
    QTest::addColumn<bool>("withHistory");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("empty");
    QTest::newRow("no history file") << false << "01/03/2024"
                                     << "31/03/2024" << true;
    QTest::newRow("nothing in the interval") << true << "01/01/2024"
                                             << "31/01/2024" << true;
    QTest::newRow("operations found") << true << "01/03/2024"
                                      << "31/03/2024" << false;
}

void TestHistoryResults::emptyResultSaysSo()
{
    QFETCH(bool, withHistory);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, empty);
    if (withHistory)
        WriteHistory(*m_rig.folder, MarchHistory());
    FakeQuery query(from, to);
    auto s = open(query);
    QLabel *notice = s->lblNessunaOperazione();
    // The text is the same in all rows of the test; what changes is whether the label is visible.
    QCOMPARE(notice->text(), QStringLiteral("Nessuna operazione registrata nel periodo indicato."));
    QCOMPARE(notice->isVisible(), empty);
    QCOMPARE(s->grid()->rowCount() == 0, empty);
    // Centred over the grid's visible area, also once the dialog is enlarged.
    QCOMPARE(notice->geometry(), s->grdRecords()->viewport()->rect());
    QVERIFY(notice->alignment() & Qt::AlignCenter);
    s->resize(1200, 800);
    QCOMPARE(notice->geometry(), s->grdRecords()->viewport()->rect());
    // The notice is a separate label lying over the grid, so the grid's accessible description
    // repeats it for screen readers. With operations listed the description is empty.
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(s->grdRecords());
    QCOMPARE(grid->text(QAccessible::Description), empty ? notice->text() : QString());
}

void TestHistoryResults::missingHistoryGivesEmptyGridAndBareExport()
{
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    // No history is written beforehand. Opening the screen leaves an empty history file of 0 bytes
    // in the folder, and the checks below pin that.
    QCOMPARE(s->grid()->rowCount(), 0);
    QVERIFY(QFile::exists(m_rig.folder->file(QStringLiteral("Storico_Operazioni.pro"))));
    QCOMPARE(m_rig.folder->read(QStringLiteral("Storico_Operazioni.pro")).size(), 0);
    s->cmdEsportaClick();
    // An empty grid is still exported, and the bytes are compared with the stored
    // storico_vuoto.xls.
    const QByteArray bytes = m_rig.folder->read(QStringLiteral("Storico_Operazioni.xls"));
    QCOMPARE(bytes, ExpectedFile(QStringLiteral("storico_vuoto.xls"), bytes));
}

void TestHistoryResults::damagedRecordsAreLeftOutAndTold()
{
    // Two records whose withdrawal date cannot be read, the first at the third place: every other
    // operation of the interval is listed, sorted as usual.
    WriteHistory(*m_rig.folder, {Operation("Z1", "Zeta", "10/03/2024"), Operation("A2", "Alfa", "05/03/2024"),
                             Operation("X3", "Alfa", "3x/03/2024"), Operation("B4", "Beta", "06/03/2024"),
                             Operation("Y5", "Alfa", ""), Operation("C6", "Alfa", "07/04/2024")});
    // The bytes are kept to show at the end that neither filling the grid nor the warning has
    // changed the file.
    const QByteArray history = m_rig.folder->read(QStringLiteral("Storico_Operazioni.pro"));
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    // The numbers count the listed records: Z1 is 1, A2 is 2, X3 is passed over, B4 is 3. The
    // place given in the warning counts all records of the file, so there 3 means X3. C6 has a
    // readable date outside the interval and is not counted as damaged.
    QCOMPARE(Column(s->grid(), 1), QStringList({"A2", "B4", "Z1"}));
    QCOMPARE(Column(s->grid(), 0), QStringList({"2", "3", "1"}));
    const QString warning = QStringLiteral(
        "Attenzione: voci dello storico non leggibili: 2 (la prima \u00E8 la voce 3). "
        "L'elenco mostra tutte le altre.");
    QCOMPARE(s->panInfo()->text(), warning);
    QCOMPARE(m_rig.messages->count(), 0);
    // Hover texts come and go; over the background the warning comes back.
    QVERIFY(QTest::qWaitForWindowExposed(s.get()));
    // Each hover text replaces the warning in the info line. Leaving for the grid, and later for
    // the background, has to bring back the warning and not the usual export hint.
    QTest::mouseMove(s->cmdEsci(), QPoint(5, 5));
    QCOMPARE(s->panInfo()->text(), QStringLiteral("Esci da questo ambiente di lavoro."));
    QTest::mouseMove(s->grdRecords()->viewport(), QPoint(5, 300));
    QCOMPARE(s->panInfo()->text(), warning);
    // The pointer goes over a second button first, so that the line shows another text before the
    // move to the background.
    QTest::mouseMove(s->cmdGuida(), QPoint(5, 5));
    QTest::mouseMove(s->shpSfondo(), QPoint(5, 5));
    QCOMPARE(s->panInfo()->text(), warning);
    // The damaged file is only read.
    QCOMPARE(m_rig.folder->read(QStringLiteral("Storico_Operazioni.pro")), history);
}

void TestHistoryResults::exportBytesWithEditedCell()
{
    WriteHistory(*m_rig.folder, MarchHistory());
    const QByteArray history = m_rig.folder->read(QStringLiteral("Storico_Operazioni.pro"));
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    // QApplication::focusWidget() below finds the cell editor only while this window is the active
    // one.
    QApplication::setActiveWindow(s.get());
    QVERIFY(QTest::qWaitForWindowActive(s.get()));
    // Type into the "Data riconsegna" cell of the first row, as a user would; the export commits it.
    // The view shows the grid through its order: the first row there is the grid's first row.
    const QModelIndex cell = s->grdRecords()->model()->index(0, 10);
    s->grdRecords()->setCurrentIndex(cell);
    s->grdRecords()->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "06/04/2024 ");
    // The euro sign and the alpha are chosen for the file's encoding: the first has a byte there,
    // \x80, and the second has none and is written as a question mark. The grid itself keeps both.
    editor->insert(QStringLiteral("\u20AC \u03B1")); // characters without a key of their own
    // The editor is still open with the text not committed. The export has to take it over first,
    // or the old return date would be written.
    s->cmdEsportaClick();

    QCOMPARE(s->grid()->cell(0, 10), QStringLiteral("06/04/2024 \u20AC \u03B1"));
    const QByteArray bytes = m_rig.folder->read(QStringLiteral("Storico_Operazioni.xls"));
    QVERIFY(bytes.contains("<td style=\"text-align: left;\">06/04/2024 \x80 ?</td>"));
    // The stored cupboard name had blanks around it. The export writes it trimmed, with the markup
    // characters escaped.
    QVERIFY(bytes.contains("Officina &amp; cantiere</td><td style=\"text-align: left;\">Armadio &lt;B&gt;</td>"));
    QCOMPARE(bytes, ExpectedFile(QStringLiteral("storico_marzo.xls"), bytes));
    // Typed cells reach the grid and the export, not the history file.
    QCOMPARE(m_rig.folder->read(QStringLiteral("Storico_Operazioni.pro")), history);
    // The two messages are the question before the export and the one after it. The rig answers
    // yes when no answer has been queued.
    QCOMPARE(m_rig.messages->count(), 2);
    QCOMPARE(m_rig.messages->messages().at(0).text,
             QStringLiteral("L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del numero "
                            "di schede presenti "
                            "in archivio.\r\n\r\nSi vuole esportare i dati adesso?"));
    QCOMPARE(m_rig.messages->messages().at(0).buttons, TMsgButtons::YesNo);
    QCOMPARE(m_rig.messages->messages().at(1).text,
             QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file "
                            "di Excel?"));
    // The recorder sees the path that the quoted text names: the workbook, written beside the file.
    QVERIFY(m_rig.folder->read(QStringLiteral("Storico_Operazioni.xlsx")).startsWith("PK\x03\x04"));
    QCOMPARE(m_rig.shell->opened, QStringList{m_rig.folder->file(QStringLiteral("Storico_Operazioni.xlsx"))});

    // Now the shell refuses to open the file. The second export adds three messages to the two
    // before: both questions again and the warning, which makes five.
    m_rig.shell->answer = false;
    s->cmdEsportaClick();
    QCOMPARE(m_rig.messages->count(), 5);
    QCOMPARE(m_rig.messages->last().text, OpenFailedMessage(QStringLiteral("Storico_Operazioni.xlsx")));
    QCOMPARE(m_rig.messages->last().type, TMsgType::Warning);
}

void TestHistoryResults::exportAnswers_data()
{
    // With No to the first question the second answer is not used. Neither row says yes to
    // opening, so the shell must stay untouched in both.
    QTest::addColumn<bool>("firstYes");
    QTest::addColumn<bool>("secondYes");
    QTest::newRow("No to the first: the earlier file stays") << false << false;
    QTest::newRow("No to the second: written, not opened") << true << false;
}

void TestHistoryResults::exportAnswers()
{
    QFETCH(bool, firstYes);
    QFETCH(bool, secondYes);
    WriteHistory(*m_rig.folder, MarchHistory());
    // Known content in the target file makes it visible whether the export has overwritten it.
    m_rig.folder->write(QStringLiteral("Storico_Operazioni.xls"), "earlier export");
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    // The answers are queued in the order of the questions and have to be in place before the
    // click, which runs through both message boxes.
    m_rig.messages->answerNext(firstYes ? TMsgResult::Yes : TMsgResult::No);
    m_rig.messages->answerNext(secondYes ? TMsgResult::Yes : TMsgResult::No);
    s->cmdEsportaClick();
    const QByteArray bytes = m_rig.folder->read(QStringLiteral("Storico_Operazioni.xls"));
    // The code A-04 shows that the new file holds the operations and not merely the opening of a
    // page.
    if (firstYes)
        QVERIFY(bytes.startsWith("<html") && bytes.contains("A-04"));
    else
        QCOMPARE(bytes, QByteArray("earlier export"));
    // After a No the export stops, so the second question is not asked.
    QCOMPARE(m_rig.messages->count(), firstYes ? 2 : 1);
    QVERIFY(m_rig.shell->opened.isEmpty());
}

void TestHistoryResults::exportFailureLeavesScreen()
{
    WriteHistory(*m_rig.folder, MarchHistory());
    // A folder where the file should go: the file cannot be created.
    QVERIFY(QDir(m_rig.folder->path()).mkdir(QStringLiteral("Storico_Operazioni.xls")));
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    s->cmdEsportaClick();
    // The question comes first, then the failure message in place of the success question, so
    // nothing is offered for opening.
    QCOMPARE(m_rig.messages->count(), 2);
    // The unusual sequence of line ends is part of the expected text and is compared character by
    // character.
    QCOMPARE(m_rig.messages->last().text, QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                                                     "Accertarsi che il file di Excel non sia gi\u00E0 aperto."));
    QCOMPARE(m_rig.messages->last().type, TMsgType::Plain);
    QVERIFY(s->isVisible());
    QCOMPARE(Column(s->grid(), 1), QStringList({"A-04", "C-02", "T-01", "T-03"}));
    QVERIFY(m_rig.shell->opened.isEmpty());
    // The folder in the way is still there: the failed export has not removed it to make room.
    QVERIFY(QFileInfo(m_rig.folder->file(QStringLiteral("Storico_Operazioni.xls"))).isDir());
}

// The query's waiting line stays while the results are open and goes when they close.
void TestHistoryResults::closingHidesWaitingLabel()
{
    // The real query screen is used here in place of FakeQuery, because the label and its hiding
    // belong to it.
    TfrmMenuRiepilogo query;
    query.show();
    // setText() sends no key event, so the handler that follows typing is called by hand.
    query.txtAnno()->setText(QStringLiteral("2024"));
    query.txtAnnoKeyUp();
    query.txtGiornoInizio()->setEditText(QStringLiteral("01"));
    query.txtMeseInizio()->setEditText(QStringLiteral("Marzo"));
    query.txtGiornoFine()->setEditText(QStringLiteral("31"));
    query.txtMeseFine()->setEditText(QStringLiteral("Marzo"));
    query.lblAttendere()->show(); // as the button's press shows it
    // Stays false if the hook never runs, so the check after the call also shows that the results
    // were really opened.
    bool waitingWhileOpen = false;
    // The hook has to be in place before the button's handler is called: that call returns only
    // when the results are closed, and closing them is the hook's task.
    DialogHook hook([&](QDialog *d) {
        auto *results = qobject_cast<TfrmRiepilogo *>(d);
        QVERIFY(results);
        waitingWhileOpen = query.lblAttendere()->isVisible();
        QTest::mouseClick(results->cmdEsci(), Qt::LeftButton);
        QVERIFY(!results->isVisible());
    });
    // The handler is called directly, without the press that shows the label, which is why the
    // label was shown by hand above.
    query.btnRiepilogoClick();
    QVERIFY(waitingWhileOpen);
    QVERIFY(!query.lblAttendere()->isVisible());
}

void TestHistoryResults::officeReadsTheExport()
{
    // Without an office program on the machine the test is reported as skipped, with the reason,
    // and not as passed.
    if (OfficeProgram().isEmpty())
        QSKIP(OfficeMissingReason());
    WriteHistory(*m_rig.folder, MarchHistory());
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    // Written through the model without an editor. The accent and the quotation marks have to come
    // back unchanged from the exported page.
    s->grid()->setData(s->grid()->index(1, 3), QStringLiteral("Cantiere \u00E8 \"Nord\""));
    s->cmdEsportaClick();
    QString error;
    const QList<QStringList> cells = ReadWithOffice(m_rig.folder->file(QStringLiteral("Storico_Operazioni.xls")), &error);
    QVERIFY2(!cells.isEmpty(), qPrintable(error));
    // Grid columns 1 to 11 are compared. The number in column 0 is not exported, so the first
    // exported column is the code.
    QCOMPARE(cells, ExpectedOfficeCells(*s->grid(), HistoryExportColumns(), 1, 11));
}

// Dates are dates and times are times where they exist; the rest, a typed date that is no date
// included, are texts as the grid holds them.
void TestHistoryResults::officeReadsTheWorkbook()
{
    if (OfficeProgram().isEmpty())
        QSKIP(OfficeMissingReason());
    QList<TOperazioneStorico> history = MarchHistory();
    // These values look like a number with leading zeros, a formula, a signed number and a
    // decimal. A spreadsheet that guesses types would alter them.
    history << Operation(QStringLiteral("0007"), QStringLiteral("=1+1"), QStringLiteral("10/03/2024"),
                         QStringLiteral("+39"), QStringLiteral("0,5"));
    WriteHistory(*m_rig.folder, history);
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QCOMPARE(s->grid()->cell(0, 1), QStringLiteral("0007")); // "=1+1" sorts first
    // April has 30 days, so this text has the form of a date without being one. The next edit does
    // the same for a time, with hour 25.
    s->grid()->setData(s->grid()->index(1, 10), QStringLiteral("31/04/2024"));
    s->grid()->setData(s->grid()->index(2, 11), QStringLiteral("25:00"));
    s->cmdEsportaClick();
    QString error;
    const QString file = m_rig.folder->file(QStringLiteral("Storico_Operazioni.xlsx"));
    const QList<QList<TOfficeCell>> cells = ReadTypedWithOffice(file, &error);
    QVERIFY2(error.isEmpty() && !cells.isEmpty(), qPrintable(error));
    const QList<QStringList> texts = ExpectedOfficeCells(*s->grid(), HistoryExportColumns(), 1, 11);
    QCOMPARE(cells.size(), texts.size());
    // Builds the expected typed cells from the grid's texts. Row 0 holds the headings and stays
    // text throughout.
    for (int r = 0; r < texts.size(); ++r) {
        QList<TOfficeCell> row;
        for (int c = 0; c < texts.at(r).size(); ++c) {
            const QString &text = texts.at(r).at(c);
            TOfficeCell cell{text, QStringLiteral("string"), {}};
            const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            const QTime time = QTime::fromString(text, QStringLiteral("hh:mm"));
            // Exported columns are one less than the grid's: 6 and 9 are the withdrawal and return
            // dates, grid columns 7 and 10, while 7 and 10 are the two times. The type is given by
            // the text itself, so 31/04/2024 stays a string.
            if (r > 0 && (c == 6 || c == 9) && date.isValid())
                cell = {text, QStringLiteral("date"), date.toString(Qt::ISODate)};
            else if (r > 0 && (c == 7 || c == 10) && time.isValid())
                cell = {text, QStringLiteral("time"), time.toString(QStringLiteral("'PT'hh'H'mm'M00S'"))};
            row << cell;
        }
        QCOMPARE(cells.at(r), row);
    }
    // Fixed values beside the computed ones, so that an error in the loop above cannot hide one in
    // the workbook. Row 1 is 0007, row 2 is A-04 with the impossible date, row 3 is C-02 with the
    // impossible time.
    QCOMPARE(cells.at(1).at(6), (TOfficeCell{"10/03/2024", "date", "2024-03-10"}));
    QCOMPARE(cells.at(1).at(7), (TOfficeCell{"08:15", "time", "PT08H15M00S"}));
    QCOMPARE(cells.at(2).at(9), (TOfficeCell{"31/04/2024", "string", {}}));
    QCOMPARE(cells.at(3).at(10), (TOfficeCell{"25:00", "string", {}}));
    // The second reader is optional: without it the checks by the office program still count.
    if (!PythonWithOpenpyxl().isEmpty()) {
        const QStringList facts = ReadWithOpenpyxl(file, &error);
        QVERIFY2(!facts.isEmpty(), qPrintable(error));
        // Five operations and the heading make six rows, and eleven columns reach K, hence the
        // filter range A1:K6. Freezing at A2 keeps the heading row in place.
        QCOMPARE(facts.mid(0, 3), QStringList({"sheet Storico Operazioni", "freeze A2", "filter A1:K6"}));
        QVERIFY(facts.contains(QStringLiteral("cell G2 d dd/mm/yyyy plain 2024-03-10T00:00:00")));
        QVERIFY(facts.contains(QStringLiteral("cell K2 d hh:mm plain 17:30:00")));
        // The code is stored as a string in the text format, so its leading zeros survive a later
        // edit in the spreadsheet as well.
        QVERIFY(facts.contains(QStringLiteral("cell A2 s @ plain 0007")));
    }
}

// The workbook cannot be put in place (a folder holds its name): the earlier file stays too.
void TestHistoryResults::refusedWorkbookKeepsTheFile()
{
    WriteHistory(*m_rig.folder, MarchHistory());
    m_rig.folder->write(QStringLiteral("Storico_Operazioni.xls"), "earlier export");
    // Only the workbook's name is blocked; the xls file could be written. Its old content must
    // stay all the same, so the two files are replaced together or not at all.
    QVERIFY(QDir(m_rig.folder->path()).mkdir(QStringLiteral("Storico_Operazioni.xlsx")));
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    s->cmdEsportaClick();
    QCOMPARE(m_rig.messages->count(), 2);
    QCOMPARE(m_rig.messages->last().text, ExportFailedMessage());
    QCOMPARE(m_rig.folder->read(QStringLiteral("Storico_Operazioni.xls")), QByteArray("earlier export"));
    // Hidden files are listed too, so a temporary file left behind by the refused export would
    // show. The blocking folder is not in the list because only files are asked for.
    QCOMPARE(QDir(m_rig.folder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"Storico_Operazioni.pro", "Storico_Operazioni.xls"}));
    QVERIFY(m_rig.shell->opened.isEmpty());
}

using Ranks = std::vector<int>;

void TestHistoryResults::sortRanks_data()
{
    // A rank belongs to the text at the same index and tells its place, the reverse reading of the
    // orders in sortOrder_data(). Equal texts share a rank, and the next rank follows without a
    // gap.
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<Ranks>("ranks");
    // As texts 10 would come before 2 and 9. As numbers 2 gets rank 0, 9 rank 1 and both tens rank
    // 2.
    QTest::newRow("numbers, not texts") << int(TSortKey::Number) << QStringList{"10", "9", "2", "10"}
                                        << Ranks{2, 1, 0, 2};
    // The three real dates come first by year, month and day: 2023, February 2024, December 2024.
    // The rest follow as texts: the empty one 3, 31/02/2024 4 since that day does not exist, and x
    // 5.
    QTest::newRow("dates, not texts, the rest after them")
        << int(TSortKey::Date) << QStringList{"01/12/2024", "20/02/2024", "", "x", "05/03/2023", "31/02/2024"}
        << Ranks{2, 1, 3, 5, 0, 4};
    // 7:45 is read as a time and comes before 08:30, though as a text it would come after 10:00.
    // The hour 25 is no time and goes to the end.
    QTest::newRow("times hh:mm, a one-digit hour too")
        << int(TSortKey::Time) << QStringList{"10:00", "7:45", "08:30", "25:00", "08:30"} << Ranks{2, 0, 1, 3, 1};
    // Both spellings of anna share rank 0. The accented E ranks between A and F, not after Z.
    QTest::newRow("texts by the locale, case ignored")
        << int(TSortKey::Text) << QStringList{"Zeno", "\u00C9lodie", "anna", "ANNA", "Franco"} << Ranks{3, 1, 0, 0, 2};
}

void TestHistoryResults::sortRanks()
{
    QFETCH(int, key);
    QFETCH(QStringList, texts);
    QFETCH(Ranks, ranks);
    // The views point into the strings of texts without copying them, so that list has to live and
    // stay unchanged until the ranks are computed.
    std::vector<QStringView> views;
    for (const QString &t : texts)
        views.emplace_back(t);
    QCOMPARE(SortRanks(views, TSortKey(key)), ranks);
}

void TestHistoryResults::firstViewKeepsTheGivenOrder()
{
    WriteHistory(*m_rig.folder, YearHistory());
    FakeQuery query(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
    auto s = open(query);
    // On opening, the view adds no order of its own to the one the fill has given.
    QCOMPARE(Shown(s.get(), 1), Column(s->grid(), 1));
    // The lower-case trapano, C-03, comes before Trapano, C-01: equal types in the order that
    // SortOrderByKeys() leaves them.
    QCOMPARE(Shown(s.get(), 2), QStringList({"Avvitatore", "Cavo", "Cavo", "Chiave", "Livella", "Metro", "Pinza",
                                             "Scala", "trapano", "Trapano"}));
    QVERIFY(!s->grdRecords()->horizontalHeader()->isSortIndicatorShown());
    // A filter typed and emptied again brings every row back in that same order.
    QTest::keyClicks(s->txtFiltro(), QStringLiteral("verdi"));
    // Verdi occurs in C-05 as the person withdrawing and in C-01, C-03 and C-08 as the person
    // returning.
    QCOMPARE(Shown(s.get(), 1).size(), 4);
    s->txtFiltro()->clear();
    QCOMPARE(Shown(s.get(), 1), Column(s->grid(), 1));
}

void TestHistoryResults::captionClicksSort_data()
{
    // The columns used here hold ten different values each, so a descending sort is the exact
    // reverse. The type column has equal values and would not allow that check.
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending"); // codes after one click; two clicks reverse them
    // All ten operations lie in the interval, so number and code agree. Sorted as texts, 10 would
    // come right after 1.
    QTest::newRow("N. as a number") << 0 << Codes(1, 10);
    QTest::newRow("code") << 1 << Codes(1, 10);
    // From 11/01/2024 to 01/12/2024. As a text, 01/12/2024 would be first and not last.
    QTest::newRow("withdrawal date as a date")
        << 7 << QStringList{"C-04", "C-02", "C-01", "C-06", "C-10", "C-07", "C-05", "C-08", "C-09", "C-03"};
    QTest::newRow("withdrawal time") << 8 << QStringList{"C-10", "C-05", "C-03", "C-01", "C-04",
                                                         "C-07", "C-08", "C-09", "C-02", "C-06"};
    // By code point the capitals would come before anna, bruno and giulia, and the accented E
    // would come last. The locale puts it between Dario and Franco.
    QTest::newRow("person by the locale, case ignored")
        << 6 << QStringList{"C-05", "C-02", "C-08", "C-04", "C-03", "C-01", "C-07", "C-10", "C-09", "C-06"};
}

void TestHistoryResults::captionClicksSort()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    WriteHistory(*m_rig.folder, YearHistory());
    FakeQuery query(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
    auto s = open(query);
    QVERIFY(QTest::qWaitForWindowExposed(s.get()));
    // The first click on a caption sorts ascending and shows the indicator; the second click on
    // the same one turns the order round.
    ClickCaption(s.get(), column);
    QCOMPARE(Shown(s.get(), 1), ascending);
    QHeaderView *header = s->grdRecords()->horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickCaption(s.get(), column);
    QCOMPARE(Shown(s.get(), 1), Reversed(ascending));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The grid itself keeps its rows; the numbers still tell each operation's place in the file.
    QCOMPARE(Column(s->grid(), 2).first(), QStringLiteral("Avvitatore"));
    QCOMPARE(Shown(s.get(), 0).size(), 10);
    // Descending by number starts with 10. As a text sort it would start with 9.
    if (column == 0)
        QCOMPARE(Shown(s.get(), 0).first(), QStringLiteral("10"));
}

void TestHistoryResults::keyboardMenuSorts_data()
{
    // Both keys are the usual ways to call a context menu without a mouse and must lead to the
    // same menu.
    QTest::addColumn<bool>("shiftF10");
    QTest::newRow("menu key") << false;
    QTest::newRow("Shift+F10") << true;
}

void TestHistoryResults::keyboardMenuSorts()
{
    QFETCH(bool, shiftF10);
    WriteHistory(*m_rig.folder, YearHistory());
    FakeQuery query(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
    auto s = open(query);
    QApplication::setActiveWindow(s.get());
    QVERIFY(QTest::qWaitForWindowActive(s.get()));
    TGridView *grid = s->grdRecords();
    // Keys go to the focused widget, and the menu sorts by the column of the current cell, so
    // focus and current cell are set before any key is sent.
    grid->setFocus();
    // Arrow keys to the third row's "Data ritiro" cell.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().column(), 7);
    // Remembered before the sort, because afterwards the same operation stands in another row.
    const QString code = grid->currentIndex().siblingAtColumn(1).data().toString();
    // The key press returns while the menu is open, so the lambda can look at it and then answer
    // it. QTRY_VERIFY runs the event loop and waits for the menu to appear and to go.
    const auto openAndChoose = [&] {
        if (shiftF10)
            QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        else
            QTest::keyClick(grid, Qt::Key_Menu);
        QMenu *menu = s->sortMenu();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Ordina per questa colonna"));
        // The one choice is ready for Enter.
        QCOMPARE(menu->activeAction(), menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
    };
    openAndChoose();
    const QStringList byDate{"C-04", "C-02", "C-01", "C-06", "C-10", "C-07", "C-05", "C-08", "C-09", "C-03"};
    QCOMPARE(Shown(s.get(), 1), byDate);
    // The current cell follows its row.
    QCOMPARE(grid->currentIndex().siblingAtColumn(1).data().toString(), code);
    QCOMPARE(grid->currentIndex().column(), 7);
    // Choosing the same column again turns the order round, as a second click on its caption does.
    openAndChoose();
    QCOMPARE(Shown(s.get(), 1), Reversed(byDate));
}

void TestHistoryResults::filterLineInTheTopBand()
{
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QCOMPARE(s->lblFiltro()->text(), QStringLiteral("Filtra:"));
    QCOMPARE(s->txtFiltro()->objectName(), QStringLiteral("txtFiltro"));
    QCOMPARE(s->lblFiltro()->buddy(), s->txtFiltro());
    // The label, the line, the band and the grid are compared by geometry, which works because
    // these positions are given in the same parent.
    const QRect band = s->shpSfondo()->geometry();
    for (QWidget *w : std::initializer_list<QWidget *>{s->lblFiltro(), s->txtFiltro()}) {
        QVERIFY2(band.contains(w->geometry()), qPrintable(w->objectName()));
        QVERIFY(!w->geometry().intersects(s->grdRecords()->geometry()));
        QVERIFY(!w->geometry().intersects(s->icoHand()->geometry()));
        QVERIFY(!w->geometry().intersects(s->lblIntervallo()->geometry()));
    }
    // The title still fits its box.
    s->lblIntervallo()->setText(QStringLiteral("Storico operazioni dal 28/02/2024 al 30/08/2024"));
    QVERIFY(s->lblIntervallo()->fontMetrics().horizontalAdvance(s->lblIntervallo()->text())
            <= s->lblIntervallo()->width());
    // Tab goes from the filter line to the grid it narrows.
    QCOMPARE(s->txtFiltro()->nextInFocusChain(), static_cast<QWidget *>(s->grdRecords()));
}

void TestHistoryResults::filterNarrows_data()
{
    // Sorting by code first makes the expected lists independent of the order the fill gives.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes"); // sorted by code first
    // Every record has Rossi among the persons allowed to withdraw. Three matches and not ten show
    // that this field is left out: C-01 by withdrawal, C-02 and C-09 by return.
    QTest::newRow("persons, withdrawal and return") << "rossi" << QStringList{"C-01", "C-02", "C-09"};
    QTest::newRow("type, letters folded") << "TRAP" << QStringList{"C-01", "C-03"};
    // The match is made anywhere in the text, and C-10 is the one code containing c-1; C-01 has a
    // zero there.
    QTest::newRow("code") << "c-1" << QStringList{"C-10"};
    QTest::newRow("blanks around do not count") << "  verdi  " << QStringList{"C-01", "C-03", "C-05", "C-08"};
    // C-07 holds the small accented o and matches. C-06 holds the capital one, which is not
    // folded, so it stays out although its N is.
    QTest::newRow("only A to Z are folded") << "n\u00F2" << QStringList{"C-07"};
    QTest::newRow("persons allowed to withdraw are not filtered") << "omega" << QStringList{};
    QTest::newRow("use is not filtered") << "ufficio" << QStringList{};
    QTest::newRow("empty: every row") << "" << Codes(1, 10);
}

void TestHistoryResults::filterNarrows()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    WriteHistory(*m_rig.folder, YearHistory());
    FakeQuery query(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
    auto s = open(query);
    QVERIFY(QTest::qWaitForWindowExposed(s.get()));
    ClickCaption(s.get(), 1);
    // Letters without a key of their own are put in as an input method would.
    if (text.toLatin1() == text.toUtf8())
        QTest::keyClicks(s->txtFiltro(), text);
    else
        s->txtFiltro()->insert(text);
    QCOMPARE(Shown(s.get(), 1), codes);
    // Filtering hides rows in the view; the grid still holds all ten.
    QCOMPARE(s->grid()->rowCount(), 10);
    // Emptied, every row comes back in the chosen order.
    s->txtFiltro()->clear();
    QCOMPARE(Shown(s.get(), 1), Codes(1, 10));
}

// Typed cells keep their text through sorts and filters, sort by what they hold, and the export
// writes the rows shown, in their order, edits included.
void TestHistoryResults::editsSurviveAndExportFollowsTheView()
{
    WriteHistory(*m_rig.folder, YearHistory());
    FakeQuery query(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
    auto s = open(query);
    QApplication::setActiveWindow(s.get());
    QVERIFY(QTest::qWaitForWindowActive(s.get()));
    TGridView *grid = s->grdRecords();
    // Looks the row up in the view at each call, since sorts and filters move the operations
    // about.
    const auto rowOf = [&](const QString &code) { return Shown(s.get(), 1).indexOf(code); };
    // Types into a cell as a user does: opens the editor, replaces its text and commits with
    // Return. The editor is found through the focus, which is why the window was made active
    // first.
    const auto type = [&](const QString &code, int column, const QString &text) {
        const QModelIndex cell = grid->model()->index(rowOf(code), column);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    };
    type(QStringLiteral("C-05"), 3, QStringLiteral("Cantiere nord"));
    type(QStringLiteral("C-08"), 11, QStringLiteral("7:45"));
    // A time of one-digit hour sorts as a time: first, where as a text it would come last.
    ClickCaption(s.get(), 11);
    QCOMPARE(Shown(s.get(), 1).first(), QStringLiteral("C-08"));
    QCOMPARE(Shown(s.get(), 11).first(), QStringLiteral("7:45"));
    // Filtering and emptying the filter again makes the view drop and rebuild its rows. The typed
    // text has to be there in both states.
    QTest::keyClicks(s->txtFiltro(), QStringLiteral("verdi"));
    QCOMPARE(Shown(s.get(), 3).at(rowOf(QStringLiteral("C-05"))), QStringLiteral("Cantiere nord"));
    s->txtFiltro()->clear();
    QCOMPARE(Shown(s.get(), 1).size(), 10);
    QCOMPARE(Shown(s.get(), 3).at(rowOf(QStringLiteral("C-05"))), QStringLiteral("Cantiere nord"));

    // Sorted by withdrawal date and narrowed to Verdi: four rows in date order.
    ClickCaption(s.get(), 7);
    QTest::keyClicks(s->txtFiltro(), QStringLiteral("verdi"));
    // Their withdrawal dates are 05/03, 30/06, 09/09 and 01/12. C-05 and C-08 carry the typed
    // cells, so the edits lie among the rows exported.
    const QStringList shown{"C-01", "C-05", "C-08", "C-03"};
    QCOMPARE(Shown(s.get(), 1), shown);
    s->cmdEsportaClick();
    const QByteArray xls = m_rig.folder->read(QStringLiteral("Storico_Operazioni.xls"));
    // Each search starts where the last code was found, so the codes must occur in this order. A
    // missing code gives -1 and fails as well.
    qsizetype at = 0;
    for (const QString &code : shown) {
        const qsizetype next = xls.indexOf(">" + code.toLatin1() + "</td>", at);
        QVERIFY2(next > at, qPrintable(code));
        at = next;
    }
    // The heading and the four rows shown, not the ten the grid holds.
    QCOMPARE(xls.count("<tr>"), 5);
    QVERIFY(xls.contains(">Cantiere nord</td>"));
    QVERIFY(xls.contains(">7:45</td>"));
    if (!OfficeProgram().isEmpty()) {
        QString error;
        const QList<QList<TOfficeCell>> cells = ReadTypedWithOffice(
            m_rig.folder->file(QStringLiteral("Storico_Operazioni.xlsx")), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(cells.size(), 5);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(cells.at(r + 1).at(0).text, shown.at(r));
        // Row 2 is C-05, and exported column 2 is the use, grid column 3.
        QCOMPARE(cells.at(2).at(2).text, QStringLiteral("Cantiere nord"));
        // The sort reads 7:45 as a time, but the workbook keeps it as the text typed, since it is
        // not in the hh:mm form.
        QCOMPARE(cells.at(3).at(10), (TOfficeCell{"7:45", "string", {}}));
    }
}

// A formula, a code with leading zeros, a time: LibreOffice keeps each as the very text of the
// field, held as a text (never a number, a date or a formula's result), in every column.
void TestHistoryResults::officeKeepsTextsAsTexts()
{
    if (OfficeProgram().isEmpty())
        QSKIP(OfficeMissingReason());
    QList<TOperazioneStorico> records;
    QStringList codes;
    // One record for each text, with the text in every field but the withdrawal date, so each
    // column meets each text.
    for (const QString &text : HostileCellTexts()) {
        TOperazioneStorico r = EmptyOperazione();
        // The fields are of different types, so the helper takes any of them by reference and
        // writes into the record itself.
        auto put = [&text](auto &field) { StoreFieldText(field, text); };
        put(r.Codice);
        put(r.Tipo);
        put(r.Utilizzo);
        put(r.Luogo);
        put(r.Persone);
        put(r.PersonaRit);
        put(r.OraRit);
        put(r.PersonaRic);
        put(r.DataRic);
        put(r.OraRic);
        // The withdrawal date has to be a real one inside the interval, or the record would be
        // left out of the grid.
        StoreFieldText(r.DataRit, QStringLiteral("15/03/2024"));
        records << r;
        // The code is read back from the field and not taken from the text, so the comparison is
        // with what the field really holds.
        codes << LoadFieldText(r.Codice);
    }
    WriteHistory(*m_rig.folder, records);
    FakeQuery query(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"));
    auto s = open(query);
    QCOMPARE(s->grid()->rowCount(), int(records.size()));
    QStringList inGrid;
    for (int r = 0; r < s->grid()->rowCount(); ++r)
        inGrid << s->grid()->cell(r, 1);
    // The grid is ordered by type and the list by creation, so both are sorted before they are
    // compared. The check is that no text was lost or changed.
    inGrid.sort();
    codes.sort();
    QCOMPARE(inGrid, codes);
    s->cmdEsportaClick();
    QString error;
    // Filled beside the cells and in the same shape: one flag for each cell, telling whether it
    // was read as a text.
    QList<QList<bool>> isText;
    const QList<QStringList> cells = ReadWithOffice(m_rig.folder->file(QStringLiteral("Storico_Operazioni.xls")), &error,
                                                    &isText);
    QVERIFY2(!cells.isEmpty(), qPrintable(error));
    QCOMPARE(cells, ExpectedOfficeCells(*s->grid(), HistoryExportColumns(), 1, 11));
    // Comparing the texts alone would not be enough: a number can be displayed just like the text
    // it came from. The flags settle that for every cell, headings included.
    for (qsizetype r = 0; r < cells.size(); ++r)
        for (qsizetype c = 0; c < cells[r].size(); ++c)
            QVERIFY2(isText[r][c], qPrintable(QStringLiteral("not a text: ") + cells[r][c]));
}

// Creates the QApplication that the widgets need and runs the slots. The class has Q_OBJECT in a
// .cpp file, so the moc output has to be included after it, or the program would not link.
QTEST_MAIN(TestHistoryResults)
#include "tst_historyresults.moc"
