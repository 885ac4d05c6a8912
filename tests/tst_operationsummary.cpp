// The summary a return shows before it is stored: its dialog, its keys, and what it writes.
#include "operationfixtures.h"

// Runs the return of a withdrawn material through the real screen, then the summary dialog on its
// own, and checks the widgets as well as the files left on disk. A return updates the item's
// record in the register and appends the eleven summary fields to the history when OK is pressed.
// The tests share the folder, clock and message log of the base class, prepared before each test
// slot and torn down after it. Several checks rely on no history file existing when a test starts.
class TestOperationSummary : public OperationTest
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void returnNetEffectAndSummary();
    void summaryDialog();
    void summaryRoundTrip();
    void summaryEnterKeys();
};

void TestOperationSummary::returnNetEffectAndSummary()
{
    const TSchedaMateriale out = FullRecord(QStringLiteral("K2"), WithdrawnStatus);
    WriteRegister(*m_folder, {Material("K1"), out});
    // The clock is set before the screen is built, because the day and year boxes are expected to
    // be filled in as soon as the item is selected.
    m_clock->set(ReturnTime);
    TfrmRiconsegne screen;
    screen.show();
    select(&screen, QStringLiteral("K2"));
    QCOMPARE(screen.lblAnnoRic()->text(), QStringLiteral("2025"));
    QCOMPARE(screen.txtGiornoRic()->currentText(), QStringLiteral("06"));
    QCOMPARE(LoadFieldText(screen.record().PersonaRit), QStringLiteral("operatore 7"));
    // A return person already in the record stands in the field.
    QCOMPARE(screen.txtPersonaRic()->text(), QStringLiteral("personaric \u00E8"));
    screen.txtPersonaRic()->setText(QStringLiteral("operatore 9"));

    QStringList shown;
    bool focusOnOk = false;
    // The callback only collects values. A failing QCOMPARE returns from the function it stands
    // in, so inside the lambda it would not end the test.
    apply(&screen, [&](TfrmRiepilogo_Operazione *d) {
        for (QLineEdit *e : d->fields())
            shown << e->text();
        focusOnOk = d->focusWidget() == d->btnOK();
    });
    // The order matters: the same list is matched against the dialog's fields and, further down,
    // against the fields of the stored history record.
    const QStringList expectedSummary = {
        "K2",         "tipo \u00E8", "utilizzo \u00E8", "luogo \u00E8", "persone \u00E8", "operatore 7",
        "05/03/2025", "09:30",       "operatore 9",     "06/03/2025",   "17:04"};
    QCOMPARE(shown, expectedSummary);
    QVERIFY(focusOnOk);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, Success[Riconsegna]);
    QCOMPARE(m_messages->last().type, TMsgType::Information);

    // Starting from the withdrawn record means the withdrawal details must come through the return
    // unchanged; only the fields listed below may differ.
    TSchedaMateriale expected = out;
    const QStringList changes = {"Stato=Disponibile", "PersonaRic=operatore 9", "GiornoRic=06",
                                 "MeseRic=Marzo",     "AnnoRic=2025",           "DataRic=06/03/2025",
                                 "OreRic=17",         "MinutiRic=04",           "OraRic=17:04"};
    // Each entry splits at its first equals sign, so "OraRic=17:04" sets OraRic to 17:04.
    for (const QString &c : changes)
        SetRecordFieldText(expected, c.section('=', 0, 0), c.section('=', 1));
    QCOMPARE(Fields(RegisterRecord(*m_folder, 1)), Fields(expected));
    QCOMPARE(Hex(RecordBytes(RegisterRecord(*m_folder, 1))), Hex(RecordBytes(expected)));

    const QByteArray history = m_folder->read(QString::fromLatin1(HistoryFileName));
    // The size of exactly one record shows that one return writes one history entry.
    QCOMPARE(history.size(), HistoryRecordSize);
    QCOMPARE(HistoryFields(history, 0), expectedSummary);
}

void TestOperationSummary::summaryDialog()
{
    TfrmRiepilogo_Operazione d;
    QCOMPARE(d.windowTitle(), QStringLiteral(" Riepilogo ritiro e riconsegna materiali"));
    QCOMPARE(d.size(), QSize(647, 514));
    QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(d.windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(d.fields().size(), 11);
    for (QLineEdit *e : d.fields()) {
        // The return date is the one field the clerk may edit; the other ten are read-only.
        QCOMPARE(e->isReadOnly(), e != d.txtDataRic());
        QCOMPARE(PaintedFill(e), Argb(Colors::AliceBlue));
    }
    QCOMPARE(d.btnOK()->text(), QStringLiteral("OK"));
    d.show();
    QCOMPARE(d.focusWidget(), d.btnOK());
    // Escape does not leave without the history record.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isVisible());
    // Nor does the desktop's close (Alt+F4, the window manager's close message).
    QVERIFY(!d.close());
    QVERIFY(d.isVisible());
    QVERIFY(!QFile::exists(m_folder->file(QString::fromLatin1(HistoryFileName))));
    d.txtDataRic()->setFocus();
    QCOMPARE(PaintedFill(d.txtDataRic()), Argb(Colors::AliceBlue));
}

void TestOperationSummary::summaryRoundTrip()
{
    // Every one of the 11 fields, each to its full width: shown, then stored by OK as given.
    TOperazioneStorico given = EmptyOperazione();
    // The text is 5 characters plus 15 of padding, 20 in all; Luogo below is 8 plus 242, which
    // makes 250.
    StoreFieldText(given.Codice, QStringLiteral("C-77 ") + QString(15, QLatin1Char('c')));
    StoreFieldText(given.Tipo, QStringLiteral("Tipo \u00E8 ") + QString(43, QLatin1Char('t')));
    StoreFieldText(given.Utilizzo, QString(50, QLatin1Char('u')));
    StoreFieldText(given.Luogo, QStringLiteral("Armadio ") + QString(242, QLatin1Char('l')));
    StoreFieldText(given.Persone, QString(250, QLatin1Char('p')));
    StoreFieldText(given.PersonaRit, QStringLiteral("operatore 7"));
    StoreFieldText(given.DataRit, QStringLiteral("05/03/2025"));
    StoreFieldText(given.OraRit, QStringLiteral("09:30"));
    StoreFieldText(given.PersonaRic, QString(50, QLatin1Char('r')));
    StoreFieldText(given.DataRic, QStringLiteral("06/03/2025"));
    StoreFieldText(given.OraRic, QStringLiteral("17:04"));
    TfrmRiepilogo_Operazione d(nullptr, given);
    QCOMPARE(d.txtLuogo()->text(), LoadFieldText(given.Luogo));
    // With the cursor at 0, a text longer than the box shows its beginning, not its end.
    QCOMPARE(d.txtLuogo()->cursorPosition(), 0);
    d.show();
    QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    // The file must match the record's memory byte for byte, including whatever follows the text
    // in each field.
    QCOMPARE(Hex(m_folder->read(QString::fromLatin1(HistoryFileName))),
             Hex(QByteArray(reinterpret_cast<const char *>(&given), HistoryRecordSize)));
}

void TestOperationSummary::summaryEnterKeys()
{
    // Enter presses a focused button on every screen of the program.
    InstallButtonKeys(*qApp);
    TfrmRiepilogo_Operazione d;
    d.txtDataRic()->setText(QStringLiteral("06/03/202"));
    // In a QDialog, Enter in a line edit presses a default or auto-default button, so one such
    // button would store the record in the middle of an edit.
    for (QPushButton *b : d.findChildren<QPushButton *>()) {
        QVERIFY(!b->autoDefault());
        QVERIFY(!b->isDefault());
    }
    d.show();
    QApplication::setActiveWindow(&d);
    // QApplication::focusWidget reports a widget only while a window of the program is active, so
    // the focus check below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Enter while the date is being corrected writes nothing and leaves the clerk in the field.
    d.txtDataRic()->setFocus();
    // setText left the cursor at the end, so the 7 completes 06/03/202 to 06/03/2027.
    QTest::keyClicks(d.txtDataRic(), QStringLiteral("7"));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(d.txtDataRic(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(d.isVisible());
    QCOMPARE(QApplication::focusWidget(), d.txtDataRic());
    QVERIFY(!QFile::exists(m_folder->file(QString::fromLatin1(HistoryFileName))));
    // Enter on the focused OK presses it.
    d.btnOK()->setFocus();
    QTest::keyClick(d.btnOK(), Qt::Key_Return);
    QVERIFY(!d.isVisible());
    const QByteArray history = m_folder->read(QString::fromLatin1(HistoryFileName));
    QCOMPARE(history.size(), HistoryRecordSize);
    // Index 9 is the return date in the summary order, and it must hold the corrected text.
    QCOMPARE(HistoryFields(history, 0).at(9), QStringLiteral("06/03/2027"));
}

// The moc include is needed because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_MAIN(TestOperationSummary)
#include "tst_operationsummary.moc"
