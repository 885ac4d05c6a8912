// The printed forms of the withdrawal and return screens.
#include "operationfixtures.h"

// Checks that printing from the withdrawal and return screens puts on paper what the screen shows
// at that moment, and that a failing print run leaves the screen standing. One test, run for both
// kinds, chooses an article, overtypes some fields, lets the print dialog send the report to a PDF
// and searches the text of its page. The other swaps the print handler for one that throws. Both
// use the folder and message recorder inherited from OperationTest. A dialog is answered by a
// hook, which has to be in place before the click that opens it.
class TestOperationPrint : public OperationTest
{
    Q_OBJECT
private slots:
    // Qt Test calls the slots named init and cleanup around each data row, so setUp and tearDown
    // run once per row, not once per class.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void printsTheFormAsShown_data();
    void printsTheFormAsShown();
    void printFailureKeepsTheScreen();
};

// ---- Printed forms ----------------------------------------------------------------------------------

void TestOperationPrint::printsTheFormAsShown_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("withdrawal") << int(Ritiro)
                                << QStringList{"MODULO RITIRO MATERIALI",
                                               "RICHIEDENTE:",
                                               "operatore 7",
                                               "DATA RITIRO:",
                                               "05 Marzo 2025",
                                               "ORA RITIRO:",
                                               "11:45",
                                               "CODICE ID:",
                                               "K2",
                                               "FIRMA DEL RICHIEDENTE"};
    // Both rows expect 05 Marzo 2025 because the test does not move the fixture's clock before it
    // selects the article.
    QTest::newRow("return") << int(Riconsegna)
                            << QStringList{"MODULO RICONSEGNA MATERIALI",
                                           "RESTITUTORE:",
                                           "operatore 7",
                                           "DATA RICONSEGNA:",
                                           "05 Marzo 2025",
                                           "ORA RICONSEGNA:",
                                           "11:45",
                                           "CODICE ID:",
                                           "K2",
                                           "FIRMA DEL RESTITUTORE"};
}

void TestOperationPrint::printsTheFormAsShown()
{
    QFETCH(int, kind);
    QFETCH(QStringList, lines);
    WriteRegister(*m_folder,
                  {FullRecord(QStringLiteral("K2"), kind == Ritiro ? QStringLiteral("Disponibile") : WithdrawnStatus)});
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    auto screen = MakeScreen(kind);
    screen->show();
    select(screen.get(), QStringLiteral("K2"));
    // Printed as shown, not as stored.
    screen->ownPerson()->setText(QStringLiteral(" operatore 7 "));
    // The hour and minute are overtyped without applying, so 11:45 on the page has to come from
    // the controls and not from a stored record.
    Combo(screen.get(), "txtOre" + Suffix(kind))->setEditText(QStringLiteral("11"));
    Combo(screen.get(), "txtMinuti" + Suffix(kind))->setEditText(QStringLiteral("45"));
    PrintToPdf pdf;
    DialogHook hook([](QDialog *dialog) {
        auto *print = qobject_cast<TfrmStampaScheda *>(dialog);
        QVERIFY(print);
        QTest::mouseClick(print->btnStampa(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->btnStampa(), Qt::LeftButton);
    QCOMPARE(pdf.prints, 1);
    const QList<QStringList> pages = PdfPages(pdf.path());
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first().join(QLatin1Char('\n'));
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line + " not in:\n" + text));
    QVERIFY(screen->isVisible());
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
}

void TestOperationPrint::printFailureKeepsTheScreen()
{
    // The lambda names its return type because its body has no return statement to deduce
    // TPrintOutcome from.
    SetReportPrintHandler(
        [](const TPreparedReport &, QWidget *) -> TPrintOutcome { throw ReportError(QStringLiteral("paper jam")); });
    TfrmRitiri screen;
    screen.show();
    screen.panAvvio()->hide(); // as after a choice: no form is printed under the panel
    DialogHook hook([](QDialog *dialog) {
        QTest::mouseClick(static_cast<TfrmStampaScheda *>(dialog)->btnStampa(), Qt::LeftButton);
    });
    QTest::mouseClick(screen.btnStampa(), Qt::LeftButton);
    // The handler is removed before the checks: a failing QCOMPARE returns at once and would leave
    // the throwing handler to the next test.
    SetReportPrintHandler({});
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, PrintFailureMessage());
    QCOMPARE(m_messages->last().type, TMsgType::Warning);
    QVERIFY(screen.isVisible());
}

QTEST_MAIN(TestOperationPrint)
#include "tst_operationprint.moc"
