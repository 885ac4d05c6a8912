// The withdrawal and return screens under the keyboard: the key rule, the drop-down fields,
// focus and exit rules, and the selection panel.
#include "operationfixtures.h"

// Sends keys, inserted text and focus changes to the withdrawal and return screens and checks what
// the fields then hold and where the focus goes. Most tests run once per kind and build field
// names from a prefix plus Suffix(kind), so one table serves both screens. Tests of the date and
// time fields first hide panAvvio, the panel that covers them at the start; the selection tests
// leave it up and go through the list dialog instead. The screens are shown active, since
// QApplication::focusWidget() reports nothing while no window of the program has the focus.
class TestOperationKeys : public OperationTest
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void keyRule_data();
    void keyRule();
    void noTextByAnyOtherRoad_data();
    void noTextByAnyOtherRoad();
    void listOpensAtTheShownValue_data();
    void listOpensAtTheShownValue();
    void valueChosenByKeyboard_data();
    void valueChosenByKeyboard();
    void focusAndExitRules();
    void enterRing();
    void selectionLeavesTypingToThePerson_data();
    void selectionLeavesTypingToThePerson();
    void selectionPanelHoldsFocusAndReader_data();
    void selectionPanelHoldsFocusAndReader();
};

// ---- Key, focus and exit rules ------------------------------------------------------------------

void TestOperationKeys::keyRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text"); // the character the key carries
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("focus"); // the focused field's prefix after the key
    const struct
    {
        const char *name;
        int key;
        QString text, after, focus;
    } rows[] = {
        {"digit", Qt::Key_7, "7", "05", "txtGiorno"},          {"letter", Qt::Key_A, "a", "05", "txtGiorno"},
        {"space", Qt::Key_Space, " ", "05", "txtGiorno"},      {"up arrow", Qt::Key_Up, "", "05", "txtGiorno"},
        {"backspace", Qt::Key_Backspace, "", "", "txtGiorno"}, {"delete", Qt::Key_Delete, "", "", "txtGiorno"},
        {"enter", Qt::Key_Return, "\r", "05", "txtMese"},      {"keypad enter", Qt::Key_Enter, "\r", "05", "txtMese"},
        {"left arrow", Qt::Key_Left, "", "05", "txtGiorno"},   {"right arrow", Qt::Key_Right, "", "05", "txtGiorno"},
    };
    for (int kind : {int(Ritiro), int(Riconsegna)})
        for (const auto &row : rows)
            QTest::addRow("%s %s", kind == Ritiro ? "withdrawal" : "return", row.name)
                << kind << row.key << row.text << row.after << row.focus;
}

// Sends one key to the day field and checks both its text and the focus, since a key may be
// refused and still move the focus by mistake.
void TestOperationKeys::keyRule()
{
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(QString, focus);
    auto screen = MakeScreen(kind);
    const QString s = Suffix(kind);
    showActive(screen.get());
    screen->panAvvio()->hide();
    QComboBox *day = Combo(screen.get(), "txtGiorno" + s);
    day->setFocus();
    // Sets the text from code, which is not a key press and so does not meet the key rule.
    day->setEditText(QStringLiteral("05"));
    // The text is passed along with the key because the event must look like a real one: a digit
    // that carried no character would prove nothing about refusing characters.
    QTest::sendKeyEvent(QTest::Click, day, Qt::Key(key), text, Qt::NoModifier);
    QCOMPARE(day->currentText(), after);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus + s);
}

// Covers the ways text can enter an editable combo box without a key press. A result is kept only
// if the whole field then equals a list item: "05" with "7" pasted behind it would be "057" and is
// refused, while "12" pasted over everything is accepted.
void TestOperationKeys::noTextByAnyOtherRoad_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // an item, as the list or the now picture puts it
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("text"); // what comes by that road
    QTest::addColumn<QString>("after");
    const struct
    {
        const char *field, *value, *road, *text, *after;
    } rows[] = {
        // The X11 selection's middle click inserts at the cursor, as insert() does.
        {"txtGiorno", "05", "middle click", "ab", "05"},
        {"txtGiorno", "05", "paste", "7", "05"},
        {"txtGiorno", "05", "drop", "ab", "05"},
        {"txtMese", "Marzo", "middle click", "lino", "Marzo"},
        {"txtMese", "Marzo", "paste", "Marzolino", "Marzo"},
        {"txtOre", "09", "middle click", "9", "09"},
        {"txtMinuti", "30", "drop", " ", "30"},
        // Over the whole text, a value of the list is one the list itself could give.
        {"txtGiorno", "05", "paste over all", "12", "12"},
        {"txtMese", "Marzo", "paste over all", "marzo", "Marzo"},
        {"txtMinuti", "30", "paste over all", "60", "30"},
    };
    for (int kind : {int(Ritiro), int(Riconsegna)})
        for (const auto &row : rows)
            QTest::addRow("%s %s %s \"%s\"", kind == Ritiro ? "withdrawal" : "return", row.field, row.road, row.text)
                << kind << QString::fromLatin1(row.field) << QString::fromLatin1(row.value)
                << QString::fromLatin1(row.road) << QString::fromLatin1(row.text) << QString::fromLatin1(row.after);
}

void TestOperationKeys::noTextByAnyOtherRoad()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, road);
    QFETCH(QString, text);
    QFETCH(QString, after);
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    screen->panAvvio()->hide();
    QComboBox *combo = Combo(screen.get(), field + Suffix(kind));
    combo->setFocus();
    combo->setEditText(value);
    QLineEdit *edit = combo->lineEdit();
    // With the cursor at the end, inserted text would extend the value, so "Marzo" and "lino"
    // would make "Marzolino".
    edit->setCursorPosition(int(value.size()));
    InsertByRoad(edit, road, text);
    QCOMPARE(combo->currentText(), after);
}

// Days start at 1, so "28" is in row 27, and "Novembre" is the eleventh month in row 10. Hours and
// minutes start at 0, so there the row equals the value.
void TestOperationKeys::listOpensAtTheShownValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("row"); // highlighted in the open list; the first item when the field is empty
    const struct
    {
        const char *field, *value;
        int row;
    } rows[] = {
        {"txtGiorno", "28", 27}, {"txtMese", "Novembre", 10}, {"txtOre", "22", 22},
        {"txtMinuti", "45", 45}, {"txtMinuti", "", 0},
    };
    for (int kind : {int(Ritiro), int(Riconsegna)})
        for (const auto &row : rows)
            QTest::addRow("%s %s \"%s\"", kind == Ritiro ? "withdrawal" : "return", row.field, row.value)
                << kind << QString::fromLatin1(row.field) << QString::fromLatin1(row.value) << row.row;
}

// The highlight in the open list must follow the field's text, although the combo box itself has
// no current item to take it from.
void TestOperationKeys::listOpensAtTheShownValue()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, row);
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    screen->panAvvio()->hide();
    QComboBox *combo = Combo(screen.get(), field + Suffix(kind));
    combo->setFocus();
    combo->setEditText(value);
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QVERIFY(list->isVisible());
    if (row >= 0) {
        QCOMPARE(list->currentIndex().row(), row);
        QVERIFY(list->selectionModel()->isSelected(list->currentIndex()));
        // The row must also be scrolled into view; being current and selected would not help the
        // user if row 45 lay below the visible part.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    }
    // The field itself keeps its text and still has no current item.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), value);
    combo->hidePopup();
    // Checked again after closing, because hiding the list without a choice must not turn the
    // highlighted row into the field's current item.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), value);
}

void TestOperationKeys::valueChosenByKeyboard_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    // The rows carry only an index into listkeys::Cases(), so the table's own type need not be a
    // QVariant type, and a case added there is run on both screens.
    for (int kind : {int(Ritiro), int(Riconsegna)})
        for (int i = 0; i < listkeys::Cases().size(); ++i)
            QTest::addRow("%s %s %s", kind == Ritiro ? "withdrawal" : "return", listkeys::Cases()[i].field,
                          listkeys::Cases()[i].name)
                << kind << i;
}

void TestOperationKeys::valueChosenByKeyboard()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    const listkeys::Case &c = listkeys::Cases()[index];
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    screen->panAvvio()->hide();
    // The cases name fields without their "txt" prefix, so the object name is put together from
    // prefix, field and suffix. The check below stops the test if no such combo box exists.
    QComboBox *field = Combo(screen.get(), QStringLiteral("txt") + QString::fromLatin1(c.field) + Suffix(kind));
    QVERIFY(field);
    listkeys::Run(field, c);
    // The screen reader tells how the list opens.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(field);
    QVERIFY(a->text(QAccessible::Description).contains(QStringLiteral("Alt+Freccia gi\u00F9 o F4")));
}

// Follows the return screen's drop-down fields through entering and leaving. Focus is moved to
// another field and back each time, because the rules run on the focus change and not on setting
// the text.
void TestOperationKeys::focusAndExitRules()
{
    TfrmRiconsegne screen;
    showActive(&screen);
    screen.panAvvio()->hide();
    // Focus: no current item, text untouched.
    screen.txtMeseRic()->setCurrentIndex(2);
    // The person field takes the focus first, so that the next line is a real entry into the month
    // field. Entering drops the current item but keeps its text, "Marzo".
    screen.txtPersonaRic()->setFocus();
    screen.txtMeseRic()->setFocus();
    QCOMPARE(screen.txtMeseRic()->currentIndex(), -1);
    QCOMPARE(screen.txtMeseRic()->currentText(), QStringLiteral("Marzo"));
    // Exit: an item (trimmed, exact case) stays; anything else is emptied, without a message.
    const QStringList cases = {"Marzo=Marzo", "MARZO=", "marzo=", "Marz=",
                               " Aprile ="
                               " Aprile "};
    for (const QString &c : cases) {
        screen.txtMeseRic()->setFocus();
        screen.txtMeseRic()->setEditText(c.section('=', 0, 0));
        screen.txtOreRic()->setFocus();
        QCOMPARE(screen.txtMeseRic()->currentText(), c.section('=', 1));
    }
    // Opening the drop-down list is not leaving the field: no exit rule, still yellow.
    screen.txtMeseRic()->setFocus();
    screen.txtMeseRic()->setEditText(QStringLiteral("MARZO"));
    // The event is sent by hand with the popup reason, and the real focus stays where it is. The
    // later move to the minutes is therefore a true exit, and only then is "MARZO" emptied and the
    // fill turned white.
    QFocusEvent toPopup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(screen.txtMeseRic(), &toPopup);
    QCOMPARE(screen.txtMeseRic()->currentText(), QStringLiteral("MARZO"));
    QCOMPARE(PaintedFill(screen.txtMeseRic()), Argb(Colors::Yellow));
    screen.txtMinutiRic()->setFocus();
    QCOMPARE(PaintedFill(screen.txtMeseRic()), Argb(Colors::White));
    QCOMPARE(screen.txtMeseRic()->currentText(), QString());
    screen.txtMinutiRic()->setEditText(QStringLiteral("60"));
    screen.txtPersonaRic()->setFocus();
    QCOMPARE(screen.txtMinutiRic()->currentText(), QString());
    QCOMPARE(m_messages->count(), 0);
}

// Enter must lead through the withdrawal fields in order and from the person back to the day.
void TestOperationKeys::enterRing()
{
    TfrmRitiri screen;
    showActive(&screen);
    screen.panAvvio()->hide();
    // The day field stands at both ends of the list, so the five key presses also check the step
    // that closes the ring.
    const QList<QWidget *> ring = {screen.txtGiornoRit(), screen.txtMeseRit(),    screen.txtOreRit(),
                                   screen.txtMinutiRit(), screen.txtPersonaRit(), screen.txtGiornoRit()};
    ring.first()->setFocus();
    screen.txtPersonaRit()->setText(QStringLiteral("ab"));
    for (int i = 1; i < ring.size(); ++i) {
        // The key goes to whichever widget has the focus, so each step starts from where the
        // previous one really ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ring[i]);
    }
    // The person field takes ordinary typing.
    screen.txtPersonaRit()->setFocus();
    // "c7" must be added to the "ab" set earlier, giving "abc7": Enter has not altered the text,
    // and letters and digits are both accepted here, unlike in the date fields.
    QTest::keyClicks(screen.txtPersonaRit(), QStringLiteral("c7"));
    QCOMPARE(screen.txtPersonaRit()->text(), QStringLiteral("abc7"));
}

namespace {
// The named controls the screen reader is told are showing, walking the accessible tree.
QStringList ShownToReader(QWidget *screen)
{
    QStringList out;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *a) {
        // Stopping here leaves out the children as well, so controls below an invisible parent are
        // not reported even if their own state says nothing.
        if (!a || a->state().invisible)
            return;
        // An interface may have no QObject, or one without a name. It is then left out of the
        // result, but its children are still visited.
        if (a->object() && !a->object()->objectName().isEmpty())
            out << a->object()->objectName();
        for (int i = 0; i < a->childCount(); ++i)
            walk(a->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(screen));
    return out;
}
} // namespace

void TestOperationKeys::selectionPanelHoldsFocusAndReader_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("withdrawal") << int(Ritiro);
    QTest::newRow("return") << int(Riconsegna);
}

// While the selection panel is up, the fields beneath it must be out of reach for typing, for Tab
// and for the screen reader. Once an article is chosen, the same list of names must be shown to
// the reader instead.
void TestOperationKeys::selectionPanelHoldsFocusAndReader()
{
    QFETCH(int, kind);
    const QString s = Suffix(kind);
    TSchedaMateriale record = kind == Ritiro ? Material("K1") : FullRecord(QStringLiteral("K1"), WithdrawnStatus);
    WriteRegister(*m_folder, {record});
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    // The panel's code field, where a scanner types.
    QCOMPARE(QApplication::focusWidget(), screen->txtScansione());
    // Typing reaches no covered field; Tab stays on the panel.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QCOMPARE(screen->ownPerson()->text(), QString());
    QCOMPARE(screen->txtScansione()->text(), QStringLiteral("abc"));
    // Starting from the code field, three presses of Tab go round the panel's three controls and
    // the fourth begins a second round, which shows that the focus does not escape.
    for (const char *expected : {"btnSeleziona", "cmdSeleziona", "txtScansione", "btnSeleziona"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(expected));
    }
    // Names with the suffix differ between the two screens, the others are shared. The list is
    // used twice: none may be shown before the choice, all must be shown after it.
    const QStringList covered{"txtPersona" + s, "txtCodice",   "txtTipo",    "txtPersone",
                              "txtGiorno" + s,  "txtMese" + s, "txtOre" + s, "txtMinuti" + s,
                              "btnStampa",      "btnApplica",  "shpScheda",  "grpData" + s};
    QStringList shown = ShownToReader(screen.get());
    for (const QString &name : covered)
        QVERIFY2(!shown.contains(name), qPrintable(name));
    QVERIFY(shown.contains(QStringLiteral("cmdSeleziona")));
    QVERIFY(shown.contains(QStringLiteral("btnSeleziona")));
    QVERIFY(shown.contains(QStringLiteral("txtScansione")));
    QVERIFY(shown.contains(QStringLiteral("panInfo")));

    // Enter on the panel's button opens the list; the choice hands the focus to the person.
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        list->lstRecords()->selectRow(0);
        list->lstRecordsDblClick();
    });
    screen->cmdSeleziona()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->cmdSeleziona(), Qt::Key_Return);
    QVERIFY(screen->panAvvio()->isHidden());
    // Retried for a while instead of compared once, because the focus may settle only after
    // further events have been handled.
    QTRY_COMPARE(QApplication::focusWidget(), screen->ownPerson());
    // The tree is walked again, since the first result describes the screen with the panel still
    // up.
    shown = ShownToReader(screen.get());
    for (const QString &name : covered)
        QVERIFY2(shown.contains(name), qPrintable(name));
    QVERIFY(!shown.contains(QStringLiteral("cmdSeleziona")));
}

void TestOperationKeys::selectionLeavesTypingToThePerson_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("withdrawal") << int(Ritiro);
    QTest::newRow("return") << int(Riconsegna);
}

// After the list closes, typing must reach the person field even if another window was activated
// in the meantime; the screen has to take the activation back itself.
void TestOperationKeys::selectionLeavesTypingToThePerson()
{
    QFETCH(int, kind);
    TSchedaMateriale record = Material("K1");
    // A return can only choose an article that is out, so the available record is replaced by a
    // withdrawn one.
    if (kind == Riconsegna)
        record = FullRecord(QStringLiteral("K1"), WithdrawnStatus);
    WriteRegister(*m_folder, {record});
    auto screen = MakeScreen(kind);
    showActive(screen.get());
    // While the list is open the window manager may hand the activation to another window,
    // which it keeps when the list closes.
    QWidget elsewhere;
    // Declared after the other window, which it captures by reference, so that it is destroyed
    // first.
    DialogHook hook([&](QDialog *dialog) {
        auto *list = qobject_cast<TfrmRiepBase *>(dialog);
        QVERIFY(list);
        list->lstRecords()->selectRow(0);
        elsewhere.show();
        // The activation moves before the choice is confirmed, so the list closes while the other
        // window is the active one.
        QApplication::setActiveWindow(&elsewhere);
        list->lstRecordsDblClick();
    });
    QTest::mouseClick(screen->cmdSeleziona(), Qt::LeftButton);
    QVERIFY(screen->panAvvio()->isHidden());
    // Activation comes through the window system and can lag behind the call, hence the wait
    // before focus and active window are compared.
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    QCOMPARE(QApplication::activeWindow(), screen.get());
    QCOMPARE(QApplication::focusWidget(), screen->ownPerson());
    screen->ownPerson()->clear();
    // The keys go to the application's focus widget and not straight to the person field;
    // otherwise the text would arrive there even with the focus elsewhere.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("operatore 9"));
    QCOMPARE(screen->ownPerson()->text(), QStringLiteral("operatore 9"));
}

QTEST_MAIN(TestOperationKeys)
#include "tst_operationkeys.moc"
