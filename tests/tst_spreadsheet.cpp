// The spreadsheet file: exact bytes of the one-line HTML workbook.
#include "core/register/spreadsheet.h"
#include "support/coresupport.h"

#include <QTest>

using Columns = std::vector<TSpreadsheetColumn>;
using Rows = std::vector<QStringList>;
// QTest::addColumn and QFETCH carry their values through QMetaType, so both vector types are
// declared to it. The aliases also give the macros and the column declarations one exact name for
// each type.
Q_DECLARE_METATYPE(Columns)
Q_DECLARE_METATYPE(Rows)

class TestSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: the _data slot fills a table,
    // then the test runs once for each of its rows.
    void bytes_data();
    void bytes();
    void cellAtRisk_data();
    void cellAtRisk();
};

// Stops just after the opening x:Name tag, so each expected value appends the sheet name directly.
// The charset it declares is why the expected accented letters are single windows-1252 bytes and
// not UTF-8 pairs.
static const QByteArray Head =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\"><head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet><x:Name>";
// Begins by closing the x:Name tag left open by Head and ends inside an open table row. The
// heading cells therefore follow at once, and each expected value has to supply the first closing
// tr itself.
static const QByteArray Options =
    "</x:Name><x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes><x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects><x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]--></head>"
    "<body><table x:str><tr>";
// A cell that an office program must keep as a text.
static const QByteArray TextCell = "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">";

// Every row streams its values in the order of the columns declared here: sheet, columns, rows,
// expected. Qt Test checks the type of each value against its column, so a new column needs a
// value at the same place in every row.
void TestSpreadsheet::bytes_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("expected");

    // Covers trimming, escaping and encoding together. The blanks and the tab around A&B go and
    // its markup characters are escaped; ì becomes the byte EC, while α, which windows-1252 lacks,
    // becomes a question mark. In the second row the leading blank, CR, LF and control character
    // go, but the double space inside stays, and so does the no-break space at the end, as A0.
    // QString::trimmed would not give this: it stops at the control character and strips the
    // no-break space. A null string gives an empty plain cell.
    QTest::newRow("two rows")
        << QStringLiteral("Schedario")
        << Columns{{QStringLiteral("N."), 60},
                   {QStringLiteral("Codice identificativo"), 200},
                   {QStringLiteral("Città"), 250}}
        << Rows{{QStringLiteral("1"), QStringLiteral("  A&B <x>\t"), QStringLiteral("Forlì α")},
                {QStringLiteral("2"), QString(), QStringLiteral(" \r\n\x01tra  spazi\u00A0 ")}}
        << (Head + "Schedario" + Options
            + "<td style=\"text-align: left; font-weight: bold;\" width=60>N.</td>"
              "<td style=\"text-align: left; font-weight: bold;\" width=200>Codice identificativo</td>"
              "<td style=\"text-align: left; font-weight: bold;\" width=250>Citt\xE0</td>"
              "</tr>"
              "<tr>"
            + TextCell
            + "1</td><td style=\"text-align: left;\">A&amp;B &lt;x&gt;</td>"
              "<td style=\"text-align: left;\">Forl\xEC ?</td></tr>"
              "<tr>"
            + TextCell
            + "2</td><td style=\"text-align: left;\"></td>"
              "<td style=\"text-align: left;\">tra  spazi\xA0</td></tr>"
              "</table></body></html>");

    // The columns decide how many cells a row has: with one column, the empty row is filled up
    // with an empty cell and the second value of the long row is left out.
    QTest::newRow("a short and a long row")
        << QStringLiteral("Storico") << Columns{{QStringLiteral("A"), 5}}
        << Rows{{}, {QStringLiteral("x"), QStringLiteral("dropped")}}
        << (Head + "Storico" + Options
            + "<td style=\"text-align: left; font-weight: bold;\" width=5>A</td></tr>"
              "<tr><td style=\"text-align: left;\"></td></tr>"
              "<tr><td style=\"text-align: left;\">x</td></tr>"
              "</table></body></html>");

    // Texts that no office program takes for anything else keep the plain cell, byte for byte.
    QTest::newRow("ordinary texts") << QStringLiteral("Schedario") << Columns{{QStringLiteral("A"), 5}}
                                    << Rows{{QStringLiteral("Via Roma 1")}, {QStringLiteral("A = B")},
                                            {QStringLiteral("e-mail")},     {QStringLiteral("12 chiavi")},
                                            {QStringLiteral("Nota +1")},    {QStringLiteral(" \t ")}}
                                    << (Head + "Schedario" + Options
                                        + "<td style=\"text-align: left; font-weight: bold;\" width=5>A</td></tr>"
                                          "<tr><td style=\"text-align: left;\">Via Roma 1</td></tr>"
                                          "<tr><td style=\"text-align: left;\">A = B</td></tr>"
                                          "<tr><td style=\"text-align: left;\">e-mail</td></tr>"
                                          "<tr><td style=\"text-align: left;\">12 chiavi</td></tr>"
                                          "<tr><td style=\"text-align: left;\">Nota +1</td></tr>"
                                          "<tr><td style=\"text-align: left;\"></td></tr>"
                                          "</table></body></html>");

    // A cell at risk differs only by its opening markup; its text is trimmed and escaped as ever.
    QTest::newRow("cells at risk") << QStringLiteral("Storico")
                                   << Columns{{QStringLiteral("A"), 5}, {QStringLiteral("B"), 6}}
                                   << Rows{{QStringLiteral(" =A1&\"<b>\" "), QStringLiteral("0001234")},
                                           {QStringLiteral("\t-5"), QStringLiteral("01/03/2024")},
                                           {QStringLiteral("@x"), QStringLiteral("09:30")}}
                                   << (Head + "Storico" + Options
                                       + "<td style=\"text-align: left; font-weight: bold;\" width=5>A</td>"
                                         "<td style=\"text-align: left; font-weight: bold;\" width=6>B</td></tr>"
                                         "<tr>"
                                       + TextCell + "=A1&amp;\"&lt;b&gt;\"</td>" + TextCell
                                       + "0001234</td></tr>"
                                         "<tr>"
                                       + TextCell + "-5</td>" + TextCell
                                       + "01/03/2024</td></tr>"
                                         "<tr>"
                                       + TextCell + "@x</td>" + TextCell
                                       + "09:30</td></tr>"
                                         "</table></body></html>");
}

void TestSpreadsheet::cellAtRisk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("atRisk");
    const bool risk = true;
    const bool safe = false;
    // For this row and the four after it the first character decides, once leading blanks and tabs
    // are skipped: "- nota" is at risk although words follow the sign.
    QTest::newRow("formula") << "=1+1" << risk;
    QTest::newRow("plus") << "+39 051 123456" << risk;
    QTest::newRow("minus") << "- nota" << risk;
    QTest::newRow("at sign") << "@SUM(A1)" << risk;
    QTest::newRow("after blanks") << " \t=1" << risk;
    // No sign in front here: a text made up only of digits is enough. Read as a number it would
    // lose its zeros and become 1234.
    QTest::newRow("leading zeros") << "0001234" << risk;
    QTest::newRow("decimal comma") << "1,5" << risk;
    QTest::newRow("thousands") << "1.234,56" << risk;
    QTest::newRow("exponent") << "3,14E+2" << risk;
    // The letter e between digits does not make the text a word, unlike the letters of "12 chiavi"
    // below.
    QTest::newRow("small exponent") << "1e5" << risk;
    QTest::newRow("percent") << "50%" << risk;
    QTest::newRow("date") << "01/03/2024" << risk;
    QTest::newRow("time") << "09:30" << risk;
    QTest::newRow("inner blanks") << "12 34" << risk;
    QTest::newRow("no-break space") << "12\u00A0345" << risk;
    // Separators alone count, so the check may not insist on finding a digit.
    QTest::newRow("only separators") << "./:" << risk;
    QTest::newRow("empty") << "" << safe;
    QTest::newRow("only blanks") << " \t " << safe;
    QTest::newRow("word") << "Armadio" << safe;
    QTest::newRow("number and word") << "12 chiavi" << safe;
    QTest::newRow("sign inside") << "A=B" << safe;
    QTest::newRow("plus inside a word") << "Nota +1" << safe;
    QTest::newRow("hyphenated") << "e-mail" << safe;
    // Arabic-Indic digits do not count as digits here. A check built on QChar::isDigit would
    // accept them and fail this row.
    QTest::newRow("other digits") << "\u0661\u0662" << safe;
}

void TestSpreadsheet::cellAtRisk()
{
    QFETCH(QString, text);
    QFETCH(bool, atRisk);
    QCOMPARE(SpreadsheetCellAtRisk(text), atRisk);
}

void TestSpreadsheet::bytes()
{
    // QFETCH finds a column by the name of the variable, so these four names must match those
    // given in bytes_data.
    QFETCH(QString, sheet);
    QFETCH(Columns, columns);
    QFETCH(Rows, rows);
    QFETCH(QByteArray, expected);
    const QByteArray actual = BuildSpreadsheet(sheet, columns, rows);
    QCOMPARE(actual, expected);
    // Reached only when the bytes are equal, since QCOMPARE leaves the function on a mismatch. It
    // therefore also holds the expected values to a single line, should a later row bring in a
    // line break.
    QVERIFY(!actual.contains('\n') && !actual.contains('\r'));
}

// Runs on a QCoreApplication, so the test needs no display; a widget could not be created in it.
QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
