// The withdrawal and return screens as they open and as they check what the clerk entered:
// their look at creation and showing, the entry check, and the date and time group.
#include "operationfixtures.h"

// Both operations run through the same tests: kind picks the screen, and Suffix(kind) completes
// the names of its controls and record fields. The register folder, the clock and the message
// recorder come from the base class.
class TestOperationEntry : public OperationTest
{
    Q_OBJECT
private slots:
    // QtTest finds init() and cleanup() by name and runs them around each data row, so one row's
    // register and messages do not reach the next.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void screensAtCreation_data();
    void screensAtCreation();
    void entryCheck_data();
    void entryCheck();
    void nowPictureAcrossNewYear_data();
    void nowPictureAcrossNewYear();
};

// ---- Look at creation and showing -----------------------------------------------------------

void TestOperationEntry::screensAtCreation_data()
{
    // QFETCH needs the exact type of the column, so the enum values are stored as int and fetched
    // as int.
    QTest::addColumn<int>("kind");
    QTest::newRow("withdrawal") << int(Ritiro);
    QTest::newRow("return") << int(Riconsegna);
}

// Checks the screen in three states, in this order: built but not shown, shown with the opening
// panel, and with the panel hidden. The expectations differ between them, so the order of the
// steps matters.
void TestOperationEntry::screensAtCreation()
{
    QFETCH(int, kind);
    auto screen = MakeScreen(kind);
    // s completes the names of this operation's controls, while o belongs to the other operation
    // and serves to prove that its controls are absent.
    const QString s = Suffix(kind), o = kind == Ritiro ? QStringLiteral("Ric") : QStringLiteral("Rit");
    QCOMPARE(screen->windowTitle(), QStringLiteral(" Velmora - Registrazione Operazioni"));
    // The day list has 31 entries before any month is chosen. A date such as 31 Aprile can thus be
    // picked and has to be caught by the entry check.
    QCOMPARE(Combo(screen.get(), "txtGiorno" + s)->count(), 31);
    QCOMPARE(Combo(screen.get(), "txtGiorno" + s)->itemText(0), QStringLiteral("01"));
    QCOMPARE(Combo(screen.get(), "txtMese" + s)->itemText(11), QStringLiteral("Dicembre"));
    QCOMPARE(Combo(screen.get(), "txtOre" + s)->count(), 24);
    QCOMPARE(Combo(screen.get(), "txtMinuti" + s)->count(), 60);
    // Each pair is control=expected text. section('=', 0, 0) gives the name and section('=', 1)
    // the rest, so "txtGiorno=" expects an empty field and "txtOre=00" expects 00.
    const QStringList initial = {"txtGiorno=", "txtMese=", "txtOre=00", "txtMinuti=00", "lblAnno=ANNO"};
    for (const QString &pair : initial)
        QCOMPARE(ControlText(screen.get(), pair.section('=', 0, 0) + s), pair.section('=', 1));
    // Before an article is chosen the record is empty and there is no position in the register.
    QCOMPARE(LoadFieldText(screen->record().Scheda), QString());
    QVERIFY(!screen->position());
    QCOMPARE(screen->ownPerson()->maxLength(), 50);
    QVERIFY(screen->findChild<QLabel *>("lblAnno" + s)->font().bold());
    QVERIFY(screen->findChild<QLabel *>("lblAnno" + s)->font().pixelSize()
            > Combo(screen.get(), "txtGiorno" + s)->font().pixelSize());
    for (const char *ro :
         {"txtCodice", "txtTipo", "txtUtilizzo", "txtLuogo", "txtResponsabile", "txtRecapiti", "txtPersone"})
        QVERIFY(screen->findChild<QLineEdit *>(ro)->isReadOnly());
    QCOMPARE(screen->panInfo()->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
    QCOMPARE(screen->shpInfo()->geometry(), QRect(16, 642, 962, 32)); // as on the register screen

    screen->show();
    QVERIFY(screen->panAvvio()->isVisible());
    QVERIFY(screen->btnSeleziona()->isVisible());
    // A scanner's code goes to the panel's code field.
    QCOMPARE(screen->focusWidget(), screen->txtScansione());
    // Only this operation's group and person are shown once the panel is gone.
    QVERIFY(!Combo(screen.get(), "txtGiorno" + s)->isVisibleTo(screen.get()));
    // isVisibleTo() takes no account of overlapping widgets: a field merely covered by the panel
    // would still count as visible. The date fields therefore have to be hidden and shown by code
    // together with the panel.
    screen->panAvvio()->hide();
    QVERIFY(Combo(screen.get(), "txtGiorno" + s)->isVisibleTo(screen.get()));
    screen->panAvvio()->show();
    // The other operation's controls must not exist at all; hidden ones would still be found by
    // name and fail these checks.
    QVERIFY(!Combo(screen.get(), "txtGiorno" + o));
    QVERIFY(!screen->findChild<QLineEdit *>("txtPersona" + o));
    QVERIFY(!screen->findChild<QLabel *>("lblData" + s));
    // The date fields write in the same bold type as the other fields, with or without the focus colour.
    for (const char *f : {"txtGiorno", "txtMese", "txtOre", "txtMinuti"}) {
        QComboBox *c = Combo(screen.get(), f + s);
        // QEvent::None stands for the state before any focus event. The two real events then
        // follow in turn, since a focus colour that is set or removed could also reset the font.
        for (QEvent::Type t : {QEvent::None, QEvent::FocusIn, QEvent::FocusOut}) {
            if (t != QEvent::None) {
                QFocusEvent focus(t, Qt::OtherFocusReason);
                // sendEvent() delivers at once, so the font can be checked on the next lines, and
                // it needs no active window.
                QApplication::sendEvent(c, &focus);
            }
            QVERIFY2(c->lineEdit()->font().bold(), f);
            QCOMPARE(c->lineEdit()->font().pixelSize(), screen->ownPerson()->font().pixelSize());
        }
    }
    // The two picture buttons end where the article fields end.
    QCOMPARE(screen->btnApplica()->geometry().right(), screen->txtLuogo()->geometry().right());

    // Hover texts.
    const QString now = kind == Ritiro ? QStringLiteral("impRitiro") : QStringLiteral("impRiconsegna");
    // These are control=hover text pairs. shpContainer has nothing after the sign, so moving over
    // the background must clear the status text.
    const QStringList hovers = {
        QStringLiteral("cmdSeleziona=Seleziona l'articolo da ") + (kind == Ritiro ? "ritirare." : "riconsegnare."),
        QStringLiteral("btnSeleziona=Seleziona l'articolo da ") + (kind == Ritiro ? "ritirare." : "riconsegnare."),
        now + QStringLiteral("=Inserisci la data e l'ora corrente."),
        QStringLiteral("btnStampa=Stampa il modulo da firmare per ")
            + (kind == Ritiro ? "il ritiro dell'articolo." : "la riconsegna dell'articolo."),
        QStringLiteral("btnApplica=Salva la scheda e chiudi questa finestra di lavoro."),
        QStringLiteral("shpContainer="),
    };
    // The panel is shown just for pairs containing "Seleziona=". The sign is part of the match, so
    // it finds the two control names and not the word inside a text.
    for (const QString &pair : hovers) {
        QWidget *w = screen->findChild<QWidget *>(pair.section('=', 0, 0));
        QVERIFY2(w, qPrintable(pair));
        // The selection buttons lie on the panel; the others are seen once it is gone.
        screen->panAvvio()->setVisible(pair.contains(QLatin1String("Seleziona=")));
        // A marker text is set first. Both selection buttons expect the same sentence, so without
        // it the second would pass on the text left by the first.
        SetStatusText(screen->panInfo(), QStringLiteral("x"));
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QCOMPARE(screen->panInfo()->text(), pair.section('=', 1));
    }
}

// ---- The entry check -------------------------------------------------------------------------

void TestOperationEntry::entryCheck_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("fields"); // day, month, hour, minute, year
    // The table holds the withdrawal wording alone; the return wording is made from it further
    // down.
    QTest::addColumn<QString>("message");    // withdrawal wording; empty: the date passes
    // True for a date that does not exist: a plain message with an OK button. False stands for a
    // warning with OK and Cancel, which includes the message about the missing person.
    QTest::addColumn<bool>("plain");
    // The field that must receive the focus. With day and month both empty it is the day, the
    // first one missing.
    QTest::addColumn<QString>("focus"); // field prefix
    // A missing or one-digit part leaves both date and time empty in the record. A complete date
    // that does not exist is still taken over, as "29/02/2025" for example, although the check
    // then refuses it.
    QTest::addColumn<QString>("date");  // what the record takes after the check
    // The unknown month is the mixed case: the date stays empty while the time is already taken as
    // "10:15".
    QTest::addColumn<QString>("time");

    const QString lead = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare ");
    // Rows are filled by position, so the order of the members must match the order of the values
    // in the table.
    struct Row
    {
        const char *name;
        QStringList fields;
        QString message;
        bool plain;
        QString focus, date, time;
    };
    // 2024 is a leap year, so 29 Febbraio passes and the check moves on to the person; in 2025 the
    // same day is refused. MARZO gives month 03, so case does not matter, and a single blank
    // counts as an empty month. With hour "1" and an empty minute the message is about the minute,
    // so empty fields are looked for before one-digit ones.
    const Row rows[] = {
        {"29 Febbraio 2024", {"29", "Febbraio", "10", "15", "2024"}, {}, false, "txtPersona", "29/02/2024", "10:15"},
        {"29 Febbraio 2025",
         {"29", "Febbraio", "10", "15", "2025"},
         QStringLiteral("Attenzione: la data 29/02/2025 non esiste.") + ValidDate,
         true,
         "txtGiorno",
         "29/02/2025",
         "10:15"},
        {"31 Aprile",
         {"31", "Aprile", "10", "15", "2025"},
         QStringLiteral("Attenzione: la data 31/04/2025 non esiste.") + ValidDate,
         true,
         "txtGiorno",
         "31/04/2025",
         "10:15"},
        {"single-digit day",
         {"7", "Marzo", "10", "15", "2025"},
         lead + "il giorno del ritiro dell'articolo usando due cifre.",
         false,
         "txtGiorno",
         "",
         ""},
        {"MARZO set without leaving",
         {"05", "MARZO", "10", "15", "2025"},
         {},
         false,
         "txtPersona",
         "05/03/2025",
         "10:15"},
        {"00:00", {"05", "Marzo", "00", "00", "2025"}, {}, false, "txtPersona", "05/03/2025", "00:00"},
        {"empty day and month",
         {"", "", "10", "15", "2025"},
         lead + "il giorno del ritiro dell'articolo.",
         false,
         "txtGiorno",
         "",
         ""},
        {"empty month",
         {"05", " ", "10", "15", "2025"},
         lead + "il mese del ritiro dell'articolo.",
         false,
         "txtMese",
         "",
         ""},
        {"empty hour",
         {"05", "Marzo", "", "", "2025"},
         lead + "l'ora del ritiro dell'articolo.",
         false,
         "txtOre",
         "",
         ""},
        {"empty minute",
         {"05", "Marzo", "1", "", "2025"},
         lead + "i minuti dell'ora del ritiro dell'articolo.",
         false,
         "txtMinuti",
         "",
         ""},
        {"single-digit hour",
         {"05", "Marzo", "1", "5", "2025"},
         lead + "l'ora del ritiro dell'articolo usando due cifre.",
         false,
         "txtOre",
         "",
         ""},
        {"single-digit minute",
         {"05", "Marzo", "10", "5", "2025"},
         lead + "i minuti dell'ora del ritiro dell'articolo usando due cifre.",
         false,
         "txtMinuti",
         "",
         ""},
        {"unknown month",
         {"05", "Marzolino", "10", "15", "2025"},
         QStringLiteral("Attenzione: selezionare il mese dal menu a cascata.") + ValidDate,
         false,
         "txtMese",
         "",
         "10:15"},
    };
    for (int kind : {int(Ritiro), int(Riconsegna)}) {
        for (const Row &row : rows) {
            QString message = row.message;
            // "il giorno del ritiro dell'articolo" becomes "il giorno della riconsegna
            // dell'articolo". Messages without "del ritiro", such as the one for a date that does
            // not exist, stay the same for both operations.
            if (kind == Riconsegna)
                message.replace(QStringLiteral("del ritiro"), QStringLiteral("della riconsegna"));
            // The operation goes into the row name so that the same case has a different name for
            // each kind.
            QTest::addRow("%s %s", kind == Ritiro ? "withdrawal" : "return", row.name)
                << kind << row.fields << message << row.plain << row.focus << row.date << row.time;
        }
    }
}

// The person is left blank in each row, so the save is bound to stop: at the date if that is
// wrong, otherwise at the person. That is why exactly one message is expected and the register
// must stay unchanged.
void TestOperationEntry::entryCheck()
{
    QFETCH(int, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QFETCH(bool, plain);
    QFETCH(QString, focus);
    QFETCH(QString, date);
    QFETCH(QString, time);

    WriteRegister(*m_folder, {Material("C1")});
    // Read after the register is written and before the screen is made, so any write by the screen
    // shows up as a difference.
    const QByteArray before = m_folder->read(QString::fromLatin1(RegisterFileName));
    auto screen = MakeScreen(kind);
    const QString s = Suffix(kind);
    screen->show();
    // The article is chosen before the fields are filled in. Choosing one can fill the date group
    // from the clock, as the new-year test shows, and would overwrite the row's values.
    screen->ApplyListChoice({false, TChosenRecord{Material("C1"), 1}});
    // setEditText() puts in text that need not be in the list, such as "7" or "Marzolino", without
    // the field being left.
    Combo(screen.get(), "txtGiorno" + s)->setEditText(fields[0]);
    Combo(screen.get(), "txtMese" + s)->setEditText(fields[1]);
    Combo(screen.get(), "txtOre" + s)->setEditText(fields[2]);
    Combo(screen.get(), "txtMinuti" + s)->setEditText(fields[3]);
    // The year is a label, not an entry field, so the test sets its text directly.
    screen->findChild<QLabel *>("lblAnno" + s)->setText(fields[4]);
    screen->ownPerson()->setText(QStringLiteral("  ")); // the person check comes after the date

    screen->btnApplicaClick();

    const QString personMessage = QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare la "
                                                 "persona che ")
                                  + (kind == Ritiro ? "ritira" : "riconsegna") + QStringLiteral(" l'articolo.");
    QCOMPARE(m_messages->count(), 1);
    // An empty message in the row means that the date passed, so the person message is the one to
    // expect.
    QCOMPARE(m_messages->last().text, message.isEmpty() ? personMessage : message);
    QCOMPARE(m_messages->last().type, plain ? TMsgType::Plain : TMsgType::Warning);
    QCOMPARE(m_messages->last().buttons, plain ? TMsgButtons::Ok : TMsgButtons::OkCancel);
    // The table gives the bare prefix; the suffix makes it the name of this screen's own field.
    QCOMPARE(screen->focusWidget()->objectName(), focus + s);
    QCOMPARE(RecordFieldText(screen->record(), "Data" + s), date);
    QCOMPARE(RecordFieldText(screen->record(), "Ora" + s), time);
    // The screen keeps its values and nothing is written.
    QCOMPARE(Combo(screen.get(), "txtGiorno" + s)->currentText(), fields[0]);
    QCOMPARE(Combo(screen.get(), "txtMese" + s)->currentText(), fields[1]);
    QCOMPARE(m_folder->read(QString::fromLatin1(RegisterFileName)), before);
    // A refused save must not close the screen, whereas a successful one does according to the
    // button's hover text.
    QVERIFY(screen->isVisible());
}

void TestOperationEntry::nowPictureAcrossNewYear_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("withdrawal") << int(Ritiro);
    QTest::newRow("return") << int(Riconsegna);
}

void TestOperationEntry::nowPictureAcrossNewYear()
{
    QFETCH(int, kind);
    TSchedaMateriale record = Material("K1");
    // A return needs an article that is already withdrawn, so its record starts with that status.
    if (kind == Riconsegna)
        record = FullRecord(QStringLiteral("K1"), WithdrawnStatus);
    WriteRegister(*m_folder, {record});
    // The clock is set before the screen is made and the article chosen, so the date group starts
    // on 31 December 2024.
    m_clock->set(QDateTime(QDate(2024, 12, 31), QTime(23, 58, 40)));
    auto screen = MakeScreen(kind);
    const QString s = Suffix(kind);
    screen->show();
    select(screen.get(), QStringLiteral("K1"));
    QCOMPARE(ControlText(screen.get(), "lblAnno" + s), QStringLiteral("2024"));
    QCOMPARE(ControlText(screen.get(), "txtGiorno" + s), QStringLiteral("31"));

    // The screen stays open past midnight; the now picture reads the clock once for the whole date.
    m_clock->set(QDateTime(QDate(2025, 1, 1), QTime(0, 1, 5)));
    QTest::mouseClick(screen->findChild<QWidget *>(kind == Ritiro ? "impRitiro" : "impRiconsegna"), Qt::LeftButton);
    // With the clock at 00:01:05 on 1 January 2025, the seconds are dropped. The year label has to
    // change along with day and month: left alone it would show 01 Gennaio 2024, a year too early.
    const QStringList shown = {"txtGiorno=01", "txtMese=Gennaio", "lblAnno=2025", "txtOre=00", "txtMinuti=01"};
    for (const QString &pair : shown)
        QCOMPARE(ControlText(screen.get(), pair.section('=', 0, 0) + s), pair.section('=', 1));
    // Without a person the save would stop at the check tested above.
    screen->ownPerson()->setText(QStringLiteral("operatore 9"));
    apply(screen.get());
    // Success is indexed by kind, so the order of its texts must follow the values of Ritiro and
    // Riconsegna.
    QCOMPARE(m_messages->last().text, Success[kind]);
    // Read back from the register file and not from the screen. Date and year are separate fields
    // there, so both are checked.
    const TSchedaMateriale stored = RegisterRecord(*m_folder, 0);
    QCOMPARE(RecordFieldText(stored, "Data" + s), QStringLiteral("01/01/2025"));
    QCOMPARE(RecordFieldText(stored, "Anno" + s), QStringLiteral("2025"));
}

QTEST_MAIN(TestOperationEntry)
#include "tst_operationentry.moc"
