// The program's look and keys: Fusion with a focus ring, Enter and Space on focused buttons,
// Escape like a dialog's close button, the screens' fonts mapped to installed faces.
#include "gui/kit/programlook.h"
#include "materialfixtures.h"
#include "support/testsupport.h"
#include "gui/register/frmriep.h"
#include "gui/register/materiallistview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>

// The look is applied once to the application object and stays on for every test, so each of them
// sees the style, key handling and font mapping together. The key and focus tests first wait until
// their window is active, since a widget holds the keyboard focus only in an active window.
class TestProgramLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fusionStyle();
    void keysPressFocusedButton_data();
    void keysPressFocusedButton();
    void focusedButtonShowsRing_data();
    void focusedButtonShowsRing();
    void findFieldEnterThenEnterFinds();
    void escapeDoesWhatCloseDoes();
    void fontNamesMapToInstalledFaces_data();
    void fontNamesMapToInstalledFaces();
};

void TestProgramLook::initTestCase()
{
    ApplyProgramLook(*qApp);
}

void TestProgramLook::fusionStyle()
{
    // The cast gives null when the application style is not a proxy, which is why it is verified
    // before baseStyle() is used.
    auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(proxy);
    QCOMPARE(proxy->baseStyle()->name(), QStringLiteral("fusion"));
}

// Return and keypad Enter are different key codes in Qt, so each has a row. QDialog handles Enter
// on its own as well; the dialog rows expect exactly 1, so a key acted on twice would show as 2.
void TestProgramLook::keysPressFocusedButton_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");

    QTest::newRow("screen, Enter") << false << int(Qt::Key_Return) << true << 1;
    QTest::newRow("screen, keypad Enter") << false << int(Qt::Key_Enter) << true << 1;
    QTest::newRow("screen, Space") << false << int(Qt::Key_Space) << true << 1;
    QTest::newRow("dialog, Enter") << true << int(Qt::Key_Return) << true << 1;
    QTest::newRow("dialog, Space") << true << int(Qt::Key_Space) << true << 1;
    QTest::newRow("screen, other key") << false << int(Qt::Key_A) << true << 0;
    QTest::newRow("disabled, Enter") << false << int(Qt::Key_Return) << false << 0;
}

void TestProgramLook::keysPressFocusedButton()
{
    QFETCH(bool, inDialog);
    QFETCH(int, key);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);

    // Owns the field and the button as child widgets, which are deleted with it.
    std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
    auto *field = new QLineEdit(window.get());
    field->setGeometry(10, 10, 100, 22);
    auto *button = new QPushButton(QStringLiteral("Trova"), window.get());
    button->setGeometry(10, 40, 100, 30);
    int count = 0;
    connect(button, &QPushButton::clicked, [&count] { ++count; });
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    button->setFocus();
    // Disabled only after setFocus(), since a disabled widget does not accept the focus. The key
    // is then sent straight to the button, so the last row tests that it ignores Enter.
    button->setEnabled(enabled);
    // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it too.
    QTest::keyClick(button, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(count, clicks);
}

void TestProgramLook::focusedButtonShowsRing_data()
{
    QTest::addColumn<bool>("checkBox");
    QTest::newRow("push button") << false;
    QTest::newRow("check box") << true;
}

// Grabs the same button without and with focus and compares how many pixels have the ring colour.
// Working with the difference keeps out blue pixels that are there in both states.
void TestProgramLook::focusedButtonShowsRing()
{
    QFETCH(bool, checkBox);
    QWidget window;
    // The cast gives both branches a common pointer type, which the conditional operator needs.
    QAbstractButton *button = checkBox ? static_cast<QAbstractButton *>(new QCheckBox(QStringLiteral("OK"), &window))
                                       : new QPushButton(QStringLiteral("OK"), &window);
    button->setGeometry(10, 10, 120, 32);
    // Takes the focus, so that the tested button can be drawn without it.
    auto *other = new QPushButton(QStringLiteral("Esci"), &window);
    other->setGeometry(10, 60, 120, 32);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto ringPixels = [](QAbstractButton *b) {
        const QImage image = b->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Accepts a clear blue only: (50, 120, 200) counts, a grey such as (200, 200, 200)
                // fails on red and green.
                if (c.blue() > 150 && c.red() < 90 && c.green() < 130)
                    ++n;
            }
        return n;
    };
    other->setFocus();
    const int unfocused = ringPixels(button);
    button->setFocus();
    const int focused = ringPixels(button);
    // A ring round the whole button: at least its perimeter in the ring colour.
    QVERIFY2(focused - unfocused > 2 * (120 + 32), qPrintable(QStringLiteral("%1 vs %2").arg(focused).arg(unfocused)));
}

// Enter in the search field only moves the focus to the find button; a second Enter, now on the
// button, starts the search.
void TestProgramLook::findFieldEnterThenEnterFinds()
{
    TempProgramFolder folder;
    WriteRegister(folder, {Material("K1", "Chiave", "Ufficio", "", "S\u00EC"),
                           Material("K2", "Trapano", "Ufficio", "", "S\u00EC")});
    MessageRecorder messages;
    QWidget opener;
    TfrmRiepSmarrite screen(&opener);
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.txtTrova()->setFocus();
    QTest::keyClicks(screen.txtTrova(), QStringLiteral("trapano"));
    QTest::keyClick(screen.txtTrova(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), screen.btnTrova());
    // Still empty, which proves that the first Enter did not search already.
    QVERIFY(screen.lastFindText().isEmpty());
    QTest::keyClick(screen.btnTrova(), Qt::Key_Return);
    QVERIFY(!screen.lastFindText().isEmpty());
    // Enter can accept and close a dialog, so the screen must still be open after both.
    QVERIFY(screen.isVisible());
}

// Closes one screen by its button and its twin by Escape, then compares the two with each other.
// The test therefore holds whatever closing does, as long as both ways do the same.
void TestProgramLook::escapeDoesWhatCloseDoes()
{
    TempProgramFolder folder;
    QWidget opener;
    TfrmRiepSmarrite byButton(&opener), byEscape(&opener);
    for (TfrmRiepSmarrite *s : {&byButton, &byEscape}) {
        s->show();
        QApplication::setActiveWindow(s);
        QVERIFY(QTest::qWaitForWindowActive(s));
        // -1 is neither Rejected (0) nor Accepted (1), so a screen that sets its result on closing
        // differs from one that leaves it alone.
        s->setResult(-1);
        if (s == &byButton)
            s->btnChiudi()->click();
        else
            QTest::keyClick(s->txtTrova(), Qt::Key_Escape);
    }
    QCOMPARE(byEscape.isVisible(), byButton.isVisible());
    QCOMPARE(byEscape.result(), byButton.result());
    QCOMPARE(byEscape.lstRecords()->count(), byButton.lstRecords()->count());
}

// The face expected for Tahoma depends on the machine: the real one if its font file is installed,
// otherwise DejaVu Sans.
void TestProgramLook::fontNamesMapToInstalledFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face");
    const bool wineTahoma = QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QTest::newRow("Tahoma") << "Tahoma" << (wineTahoma ? "Tahoma" : "DejaVu Sans");
    QTest::newRow("Verdana") << "Verdana"
                             << "DejaVu Sans";
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Courier New") << "Courier New"
                                 << "Liberation Mono";
}

void TestProgramLook::fontNamesMapToInstalledFaces()
{
    QFETCH(QString, name);
    QFETCH(QString, face);
    // QFontInfo reports the face that was actually matched; QFont::family() would just give back
    // the requested name.
    QCOMPARE(QFontInfo(QFont(name, 12)).family(), face);
}

QTEST_MAIN(TestProgramLook)
#include "tst_programlook.moc"
