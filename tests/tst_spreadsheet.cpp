// The spreadsheet file: exact bytes of the one-line HTML workbook.
#include "core/register/spreadsheet.h"
#include "support/coresupport.h"

#include <QTest>

using Columns = std::vector<TSpreadsheetColumn>;
using Rows = std::vector<QStringList>;
Q_DECLARE_METATYPE(Columns)
Q_DECLARE_METATYPE(Rows)

class TestSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    void bytes_data();
    void bytes();
};

static const QByteArray Head =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\"><head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet><x:Name>";
static const QByteArray Options =
    "</x:Name><x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes><x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects><x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]--></head>"
    "<body><table x:str><tr>";

void TestSpreadsheet::bytes_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("expected");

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
              "<tr><td style=\"text-align: left;\">1</td><td style=\"text-align: left;\">A&amp;B &lt;x&gt;</td>"
              "<td style=\"text-align: left;\">Forl\xEC ?</td></tr>"
              "<tr><td style=\"text-align: left;\">2</td><td style=\"text-align: left;\"></td>"
              "<td style=\"text-align: left;\">tra  spazi\xA0</td></tr>"
              "</table></body></html>");

    QTest::newRow("a short and a long row")
        << QStringLiteral("Storico") << Columns{{QStringLiteral("A"), 5}}
        << Rows{{}, {QStringLiteral("x"), QStringLiteral("dropped")}}
        << (Head + "Storico" + Options
            + "<td style=\"text-align: left; font-weight: bold;\" width=5>A</td></tr>"
              "<tr><td style=\"text-align: left;\"></td></tr>"
              "<tr><td style=\"text-align: left;\">x</td></tr>"
              "</table></body></html>");
}

void TestSpreadsheet::bytes()
{
    QFETCH(QString, sheet);
    QFETCH(Columns, columns);
    QFETCH(Rows, rows);
    QFETCH(QByteArray, expected);
    const QByteArray actual = BuildSpreadsheet(sheet, columns, rows);
    QCOMPARE(actual, expected);
    QVERIFY(!actual.contains('\n') && !actual.contains('\r'));
}

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
