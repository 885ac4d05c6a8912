// The workbook beside the spreadsheet file, read by two real programs: LibreOffice shows every
// cell of a table of fragile and hostile texts with the text and type it must have, and
// openpyxl finds the package well formed, with its frozen bold header, filter and formats.
#include "core/register/workbook.h"
#include "officecheck.h"
#include "support/coresupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one static table of cases, writes it as a single workbook with one row per case, and
// compares what each reader returns with what the case expects. The position in the table ties
// everything together: case i sits in row i + 1 counted from zero, below the titles, in the one
// column that suits its kind. initTestCase runs first and fills the shared reader results once;
// the data-driven tests then only look up their own row. A reader that is not installed leaves its
// result empty, and the tests that need it skip.
struct TCase
{
    // A borrowed pointer: it must outlive the table, so it is either a literal or points into the
    // static list in HostileTextCases.
    const char *name;
    QString input;
    TCellKind kind;
    QString text;  // what the office program shows
    QString type;  // its type there: string, date, time, or empty
    // In the form LibreOffice gives it, such as 2024-03-01 or PT08H15M00S; empty for cells that
    // stay text.
    QString value; // the date or time it stores
};

// When nothing is shown the type is empty too, because blank input must leave no cell at all
// rather than an empty string cell.
TCase Text(const char *name, const QString &input, const QString &shown)
{
    return {name, input, TCellKind::Text, shown, shown.isEmpty() ? QString() : QStringLiteral("string"), {}};
}
TCase Text(const char *name, const QString &same)
{
    return Text(name, same, same);
}
// Input in the date column that must stay text, either because it is no valid full date or because
// the offices disagree on its day number. The kind remains Date, so the cell is still looked for
// in column B, but with type string.
TCase DateText(const char *name, const QString &input, const QString &shown)
{
    return {name, input, TCellKind::Date, shown, QStringLiteral("string"), {}};
}
TCase TimeText(const char *name, const QString &input)
{
    return {name, input, TCellKind::Time, input, QStringLiteral("string"), {}};
}

std::vector<TCase> HostileTextCases();

const std::vector<TCase> &Cases()
{
    // Built on first use and never changed afterwards, so an index, a reference or a view into a
    // case's input stays valid for the whole run.
    static const std::vector<TCase> cases = [] {
        std::vector<TCase> all = HostileTextCases();
        const std::vector<TCase> own = {
            Text("code with leading zeros", QStringLiteral("0001234")),
            Text("formula", QStringLiteral("=1+1")),
            Text("link formula", QStringLiteral("=HYPERLINK(\"http://example.com\";\"clic\")")),
            Text("plus", QStringLiteral("+39 02 1234")),
            Text("minus", QStringLiteral("-5")),
            Text("at", QStringLiteral("@SUM(A1:A2)")),
            Text("exponent", QStringLiteral("1e5")),
            Text("decimal comma", QStringLiteral("12,50")),
            Text("thousands", QStringLiteral("1.234")),
            Text("percent", QStringLiteral("50%")),
            Text("fraction", QStringLiteral("1/2")),
            Text("boolean word", QStringLiteral("TRUE")),
            Text("apostrophe first", QStringLiteral("'0001")),
            Text("date in a text column", QStringLiteral("01/03/2024")),
            Text("time in a text column", QStringLiteral("08:15")),
            Text("escape-like run", QStringLiteral("_x0041_")),
            Text("escape-like run inside", QStringLiteral("a_x000D_b_x005F_c")),
            Text("markup", QStringLiteral("<b>&amp;</b> \"q\"")),
            Text("ampersand", QStringLiteral("Viti & bulloni")),
            Text("blanks around", QStringLiteral("  Armadio B  "), QStringLiteral("Armadio B")),
            Text("control characters around", QStringLiteral("\tcodice\r\n"), QStringLiteral("codice")),
            Text("inner spaces", QStringLiteral("a   b")),
            Text("line feed inside", QStringLiteral("riga\nseconda")),
            Text("accents", QStringLiteral("Carla N\u00F2, citt\u00E0")),
            Text("outside windows-1252", QStringLiteral("\u20AC \u03B1 \U0001F600")),
            Text("empty", QString()),
            Text("blanks only", QStringLiteral("   "), QString()),
            Text("long", QString(255, QLatin1Char('x'))),
            {"date", QStringLiteral("01/03/2024"), TCellKind::Date, QStringLiteral("01/03/2024"),
             QStringLiteral("date"), QStringLiteral("2024-03-01")},
            {"leap day", QStringLiteral("29/02/2024"), TCellKind::Date, QStringLiteral("29/02/2024"),
             QStringLiteral("date"), QStringLiteral("2024-02-29")},
            {"date with blanks", QStringLiteral(" 31/12/2025 "), TCellKind::Date, QStringLiteral("31/12/2025"),
             QStringLiteral("date"), QStringLiteral("2025-12-31")},
            {"short date", QStringLiteral("1/3/2024"), TCellKind::Date, QStringLiteral("01/03/2024"),
             QStringLiteral("date"), QStringLiteral("2024-03-01")},
            {"first shared date", QStringLiteral("01/03/1900"), TCellKind::Date, QStringLiteral("01/03/1900"),
             QStringLiteral("date"), QStringLiteral("1900-03-01")},
            {"last date", QStringLiteral("31/12/9999"), TCellKind::Date, QStringLiteral("31/12/9999"),
             QStringLiteral("date"), QStringLiteral("9999-12-31")},
            DateText("date the offices count apart", QStringLiteral("28/02/1900"), QStringLiteral("28/02/1900")),
            DateText("two-digit year", QStringLiteral("01/03/24"), QStringLiteral("01/03/24")),
            DateText("no such day", QStringLiteral("30/02/2024"), QStringLiteral("30/02/2024")),
            DateText("typed text", QStringLiteral("06/04/2024 \u20AC"), QStringLiteral("06/04/2024 \u20AC")),
            DateText("formula in a date column", QStringLiteral("=1+1"), QStringLiteral("=1+1")),
            {"empty date", QString(), TCellKind::Date, QString(), QString(), QString()},
            {"time", QStringLiteral("08:15"), TCellKind::Time, QStringLiteral("08:15"), QStringLiteral("time"),
             QStringLiteral("PT08H15M00S")},
            {"midnight", QStringLiteral("00:00"), TCellKind::Time, QStringLiteral("00:00"), QStringLiteral("time"),
             QStringLiteral("PT00H00M00S")},
            {"last minute", QStringLiteral("23:59"), TCellKind::Time, QStringLiteral("23:59"), QStringLiteral("time"),
             QStringLiteral("PT23H59M00S")},
            TimeText("hour 24", QStringLiteral("24:00")),
            TimeText("one-digit hour", QStringLiteral("8:15")),
            TimeText("minute 60", QStringLiteral("08:60")),
            TimeText("seconds", QStringLiteral("08:15:30")),
        };
        // The shared texts come first, so adding one there moves every case below it to a later
        // row. Nothing breaks, since the tests derive rows from the index and not from fixed
        // numbers.
        all.insert(all.end(), own.begin(), own.end());
        return all;
    }();
    return cases;
}

// The texts that the spreadsheet file's tests hold hostile, each a text cell, trimmed.
std::vector<TCase> HostileTextCases()
{
    // Owns the bytes the case names point to. It is static because the cases keep bare pointers;
    // when the list grows, the byte arrays move but their character buffers stay where they are.
    static QList<QByteArray> names;
    std::vector<TCase> cases;
    for (const QString &text : HostileCellTexts()) {
        names << ("shared hostile text " + text.toUtf8());
        cases.push_back(Text(names.last().constData(), text, text.trimmed()));
    }
    return cases;
}

// Must follow the order of Columns below: the workbook callback and both readers' expectations
// rely on it.
int ColumnOf(TCellKind kind)
{
    return kind == TCellKind::Text ? 0 : kind == TCellKind::Date ? 1 : 2;
}

// The title lengths, 21, 11 and 10 characters, are repeated as numbers in the width checks, so
// changing a title means changing those too.
const std::vector<TWorkbookColumn> Columns = {
    {QStringLiteral("Codice identificativo"), TCellKind::Text},
    {QStringLiteral("Data ritiro"), TCellKind::Date},
    {QStringLiteral("Ora ritiro"), TCellKind::Time},
};

QByteArray CasesWorkbook()
{
    const std::vector<TCase> &cases = Cases();
    return BuildWorkbook(QStringLiteral("Storico Operazioni"), Columns, int(cases.size()),
                         [&cases](int row, int column) {
                             const TCase &c = cases[std::size_t(row)];
                             // Only the column of the case's kind gets the input; the other two
                             // get a null view. A time case, for example, fills column C and
                             // leaves A and B empty.
                             return ColumnOf(c.kind) == column ? QStringView(c.input) : QStringView();
                         });
}

// Turns zero-based positions into a cell reference: Ref(1, 0) is B1 and Ref(0, 5) is A6. A single
// letter is made, so the column must be between 0 and 25.
QString Ref(int column, int row0)
{
    return QString(QChar(u'A' + column)) + QString::number(row0 + 1);
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void officeReadsEveryCell_data();
    void officeReadsEveryCell();
    void secondReaderReadsEveryCell_data();
    void secondReaderReadsEveryCell();
    void secondReaderFindsHeaderFilterAndWidths();
    void emptyWorkbookHoldsTheTitleRow();
    void widthsFitTheContent_data();
    void widthsFitTheContent();

private:
    void addCases();
    // Removes the folder and the workbooks in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_file;
    // Rows as LibreOffice returned them, the title row at 0.
    QList<QList<TOfficeCell>> m_office;
    QString m_officeError;
    // One fact per line: sheet, freeze and filter first, in that order, with cell and width lines
    // found by their prefix.
    QStringList m_openpyxl;
    QString m_openpyxlError;
};

void TestWorkbook::initTestCase()
{
    m_file = m_dir.filePath(QStringLiteral("Storico_Operazioni.xlsx"));
    QFile out(m_file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    const QByteArray bytes = CasesWorkbook();
    // An xlsx file is a ZIP archive, which begins with these two letters.
    QVERIFY(bytes.startsWith("PK"));
    QCOMPARE(out.write(bytes), bytes.size());
    // The readers are separate programs that open the file by its path, so the buffered bytes must
    // reach the disk before they start.
    out.close();
    // Each reader once for the whole table.
    if (!OfficeProgram().isEmpty())
        m_office = ReadTypedWithOffice(m_file, &m_officeError);
    if (!PythonWithOpenpyxl().isEmpty())
        m_openpyxl = ReadWithOpenpyxl(m_file, &m_openpyxlError);
}

void TestWorkbook::addCases()
{
    // Only the index travels through the test data, so TCase needs no registration with Qt's type
    // system.
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < Cases().size(); ++i)
        QTest::newRow(Cases()[i].name) << int(i);
}

void TestWorkbook::officeReadsEveryCell_data()
{
    addCases();
}

void TestWorkbook::officeReadsEveryCell()
{
    if (OfficeProgram().isEmpty())
        QSKIP(OfficeMissingReason());
    QVERIFY2(!m_office.isEmpty() && m_officeError.isEmpty(), qPrintable(m_officeError));
    QFETCH(int, index);
    const TCase &c = Cases()[std::size_t(index)];
    // The title row, then one row per case with the case in its kind's column alone.
    QCOMPARE(m_office.at(0), (QList<TOfficeCell>{{Columns[0].title, "string", {}},
                                                 {Columns[1].title, "string", {}},
                                                 {Columns[2].title, "string", {}}}));
    // Default cells stand for the empty columns to the left. A date case starts as two cells, an
    // empty one and the date.
    QList<TOfficeCell> expected(ColumnOf(c.kind) + 1);
    expected.last() = {c.text, c.type, c.value};
    // An empty case has nothing in its own column either, so the whole list is stripped away and
    // an empty row is expected.
    while (!expected.isEmpty() && expected.last() == TOfficeCell())
        expected.removeLast();
    // The reader may leave out empty rows at the end of the sheet, so a missing row passes only
    // when nothing was expected in it.
    QVERIFY(index + 1 < m_office.size() || expected.isEmpty());
    QCOMPARE(index + 1 < m_office.size() ? m_office.at(index + 1) : QList<TOfficeCell>(), expected);
}

void TestWorkbook::secondReaderReadsEveryCell_data()
{
    addCases();
}

void TestWorkbook::secondReaderReadsEveryCell()
{
    if (PythonWithOpenpyxl().isEmpty())
        QSKIP(OpenpyxlMissingReason());
    QVERIFY2(!m_openpyxl.isEmpty(), qPrintable(m_openpyxlError));
    QFETCH(int, index);
    const TCase &c = Cases()[std::size_t(index)];
    const QString ref = Ref(ColumnOf(c.kind), index + 1);
    // The blank after the reference keeps A2 from also matching A20.
    const QStringList lines = m_openpyxl.filter(QRegularExpression(QStringLiteral("^cell ") + ref + QLatin1Char(' ')));
    QString expected;
    // openpyxl does not undo the "_x005F_" written before an escape-like run in a text: it
    // shows the stored run, which LibreOffice (above) and Excel read back as it was typed.
    QString escaped = c.text;
    // The lookahead does not consume the run, so its closing underscore can open the next one.
    // "_x0041_" becomes "_x005F_x0041_".
    escaped.replace(QRegularExpression(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)")), QStringLiteral("_x005F_"));
    // Backslashes are doubled first; in the other order, the backslash that stands for a line feed
    // would be doubled as well.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    // Text carries the format @ in whichever column it lies. Both values go into one arg call, so
    // a percent sign in a case's text is never taken for a placeholder.
    if (c.type == u"string")
        expected = QStringLiteral("cell %1 s @ plain %2").arg(ref, escaped);
    else if (c.type == u"date")
        expected = QStringLiteral("cell %1 d dd/mm/yyyy plain %2T00:00:00").arg(ref, c.value);
    else if (c.type == u"time")
        expected = QStringLiteral("cell %1 d hh:mm plain %2:00").arg(ref, c.text);
    // A case without a type must yield no line at all, not a line with an empty value.
    QCOMPARE(lines, expected.isEmpty() ? QStringList() : QStringList{expected});
}

void TestWorkbook::secondReaderFindsHeaderFilterAndWidths()
{
    if (PythonWithOpenpyxl().isEmpty())
        QSKIP(OpenpyxlMissingReason());
    QVERIFY2(!m_openpyxl.isEmpty(), qPrintable(m_openpyxlError));
    // The last row as the sheet numbers it: the title row plus one per case.
    const int last = int(Cases().size()) + 1;
    QCOMPARE(m_openpyxl.at(0), QStringLiteral("sheet Storico Operazioni"));
    QCOMPARE(m_openpyxl.at(1), QStringLiteral("freeze A2"));
    QCOMPARE(m_openpyxl.at(2), QStringLiteral("filter A1:C%1").arg(last));
    for (int c = 0; c < 3; ++c)
        QVERIFY(m_openpyxl.contains(
            QStringLiteral("cell %1 s General bold %2").arg(Ref(c, 0), Columns[std::size_t(c)].title)));
    // The code column holds a 255-character text: as wide as a column is let grow; the date
    // and time columns as wide as their titles need.
    const auto width = [this](const char *letter) {
        const QStringList w = m_openpyxl.filter(QRegularExpression(QStringLiteral("^width %1 ").arg(letter)));
        // Anything but exactly one line for the column gives -1, which matches no expected width
        // and so fails the comparison.
        return w.size() == 1 ? w.first().section(QLatin1Char(' '), 2).toDouble() : -1.0;
    };
    QCOMPARE(qRound(width("A")), qRound(WorkbookColumnWidth(21, 255) + 0.71));
    QCOMPARE(qRound(width("B")), qRound(WorkbookColumnWidth(11, 10) + 0.71));
    QCOMPARE(qRound(width("C")), qRound(WorkbookColumnWidth(10, 8) + 0.71));
}

void TestWorkbook::emptyWorkbookHoldsTheTitleRow()
{
    const QString file = m_dir.filePath(QStringLiteral("vuoto.xlsx"));
    {
        // The inner scope closes the file before a reader opens it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(
            BuildWorkbook(QStringLiteral("Schedario Materiali"), Columns, 0, [](int, int) { return QStringView(); }));
    }
    // Each reader is checked where it is installed, without a skip, so one missing program does
    // not hide the other's result.
    if (!OfficeProgram().isEmpty()) {
        QString error;
        const QList<QList<TOfficeCell>> cells = ReadTypedWithOffice(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells.at(0).size(), 3);
        QCOMPARE(cells.at(0).at(2), (TOfficeCell{QStringLiteral("Ora ritiro"), QStringLiteral("string"), {}}));
    }
    if (!PythonWithOpenpyxl().isEmpty()) {
        QString error;
        const QStringList facts = ReadWithOpenpyxl(file, &error);
        QVERIFY2(!facts.isEmpty(), qPrintable(error));
        // With no cases the filter still covers the title row, hence A1:C1.
        QCOMPARE(facts.mid(0, 3), QStringList({"sheet Schedario Materiali", "freeze A2", "filter A1:C1"}));
        QCOMPARE(facts.filter(QRegularExpression(QStringLiteral("^cell "))).size(), 3);
    }
}

void TestWorkbook::widthsFitTheContent_data()
{
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("longest");
    QTest::addColumn<double>("width");
    // The longer need wins: 30 characters of content ask for 32, against a title of only 4. In the
    // next row a title of 20 asks for 26 and outweighs content of 5.
    QTest::newRow("the cells are longer") << 4 << 30 << 32.0;
    QTest::newRow("the title is longer, bold, with its filter button") << 20 << 5 << 26.0;
    QTest::newRow("empty column") << 0 << 0 << 3.0;
    QTest::newRow("a long note stops at 80") << 13 << 250 << 80.0;
}

void TestWorkbook::widthsFitTheContent()
{
    QFETCH(int, title);
    QFETCH(int, longest);
    QFETCH(double, width);
    QCOMPARE(WorkbookColumnWidth(title, longest), width);
}

// The test class is declared in this source file, so moc's output has to be included below for its
// slots to be found.
QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
