// Login and change-password screens driven as the user drives them.
#include "shellfixture.h"

#include "gui/access/frmcambiapassword.h"
#include "gui/access/frmpassword.h"
#include "gui/kit/screenkit.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Expected texts are compared word for word with what the message recorder caught, so a change of
// wording in the screens has to be repeated here. This one is also what the login screen shows
// when the store file is missing.
const QString Wrong = QStringLiteral("Attenzione: password errata.");
// Shown at login when the store exists but cannot be opened or does not hold hex digits. The typed
// text then stays in the field, unlike after a wrong password.
const QString ReadError = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di lettura della password. "
    "Si consiglia di reinstallare il software.");
// Also the answer when the store file is missing: with nothing stored, no old password can match.
const QString WrongOld = QStringLiteral("Attenzione: vecchia password errata.");
// The new password and its confirmation are compared with letter case, although login ignores the
// case of a-z.
const QString NotConfirmed = QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                            "E' necessario reinserire entrambi i valori.");
// Shown when a character of the new password has a code above 255.
const QString Unstorable = QStringLiteral(
    "Attenzione: la nuova password contiene caratteri che non possono essere memorizzati "
    "(ad esempio il simbolo dell'euro o lettere di alfabeti non latini). "
    "E' necessario reinserire entrambi i valori.");
const QString Success = QStringLiteral("Modifica della password completata con successo.");
// Covers both halves of a change: the stored password cannot be read (bad hex, not a file) or the
// new one cannot be written (read-only folder, full disk).
const QString ChangeError = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.");
} // namespace

// Drives the two real password screens with key presses and mouse clicks, then checks what is
// visible, what has the focus, which messages were recorded and what the store file holds. The
// screens are created once and shared by the tests, while the program folder and the recorder
// counts are renewed by init(). A test therefore starts on the login screen with an empty field
// and a known stored password.
class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function, and again before each data row, so rows do not
    // see each other's store or messages.
    void init();

    void loginCases_data();
    void loginCases();
    void blanksOnlyLeaveOKDisabledAndEnterDoesNothing();
    void okFollowsTheTypedText();
    void missingStoreRefusesEveryAttempt();
    void nonHexStoreReportsReadError();
    void storeIsReadAtEveryAttempt();
    void esciEndsWithoutQuestion();

    void changeOkRule_data();
    void changeOkRule();
    void enterChainIsARing_data();
    void enterChainIsARing();
    void changeSucceedsAndStoresUpperCase();
    void wrongOldPassword();
    void caseDifferingConfirmationRefused();
    void characterAbove255Refused();
    void passwordLengthLimit_data();
    void passwordLengthLimit();
    void readOnlyStoreKeepsOldPassword();
    void nonHexStoreReportsChangeError();
    void missingStoreRefusesChange();
    void unreadableStoreReportsErrors();
    void changeOnFullDiskKeepsOldPassword();
    void chiudiReturnsToEmptyLoginField_data();
    void chiudiReturnsToEmptyLoginField();
    void everyShowingStartsEmpty();

private:
    // The cast is not checked at run time: it relies on CreatePersistentScreens() having put a
    // TfrmPassword in that slot.
    TfrmPassword *loginScreen() { return static_cast<TfrmPassword *>(Screens().frmPassword); }
    TfrmCambiaPassword *change() { return static_cast<TfrmCambiaPassword *>(Screens().frmCambiaPassword); }
    // Must be called while the login screen is showing, since it gets to the change screen by
    // clicking that screen's button.
    void openChange();
    void fillChange(const QString &oldText, const QString &newText, const QString &confirm);
    // Owned here and replaced before each test. Tests that damage or remove the store can leave it
    // that way.
    TempProgramFolder *m_folder = nullptr;
    // Owned here and shared by the whole run; init() empties it, so a count in a test covers that
    // test alone.
    MessageRecorder *m_messages = nullptr;
    TerminateRecorder *m_terminate = nullptr;
};

// Runs once, before the first test. The screens made here live until cleanupTestCase(), so text
// left in a field reaches the next test unless it is cleared.
void TestLogin::initTestCase()
{
    m_messages = new MessageRecorder;
    m_terminate = new TerminateRecorder;
    CreatePersistentScreens();
}

// The screens go first, while the folder and both recorders still exist; the recorders are deleted
// last.
void TestLogin::cleanupTestCase()
{
    DestroyPersistentScreens();
    delete m_folder;
    m_folder = nullptr;
    delete m_terminate;
    delete m_messages;
}

void TestLogin::init()
{
    // A fresh folder per test, holding the first-access password.
    delete m_folder;
    // The old folder is deleted before the new one is built, so its destructor cannot run after
    // the new folder's set-up.
    m_folder = new TempProgramFolder;
    // Given in lower case but stored in upper case: reading it back yields GIRASOLEMARINO, as
    // chiudiReturnsToEmptyLoginField() checks.
    StorePassword(QStringLiteral("girasolemarino"));
    m_messages->clear();
    m_terminate->count = 0;
    // Needed because an accepted login leaves its text in the hidden field, and the same screen
    // object is used by the next test.
    loginScreen()->txtPassword()->clear();
    ShowOnly(loginScreen());
}

// Each row gives the stored password, the typed text, the way of confirming and the expected
// outcome. Both Enter and the OK button appear with accepted and with refused rows, so neither
// path is tested in one direction only.
void TestLogin::loginCases_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("lower case, OK") << "girasolemarino"
                                    << "girasolemarino" << false << true;
    QTest::newRow("lower case, Enter") << "girasolemarino"
                                       << "girasolemarino" << true << true;
    QTest::newRow("upper case") << "girasolemarino"
                                << "GIRASOLEMARINO" << true << true;
    QTest::newRow("mixed case") << "girasolemarino"
                                << "GiraSoleMarino" << false << true;
    // Outer blanks are trimmed before comparing; the next row shows that a blank inside the text
    // counts as a character and spoils the match.
    QTest::newRow("blanks around") << "girasolemarino"
                                   << "   girasolemarino  " << true << true;
    QTest::newRow("blank inside") << "girasolemarino"
                                  << "girasole marino" << true << false;
    // The first 8 of the 14 stored characters. With the next row, which adds a 15th, it proves
    // that the whole text is compared and not a common beginning.
    QTest::newRow("shorter") << "girasolemarino"
                             << "girasole" << false << false;
    QTest::newRow("longer") << "girasolemarino"
                            << "girasolemarino1" << true << false;
    // Both texts fold to AB-12.X: letters change case, while digits and signs stay as they are.
    QTest::newRow("digits and signs kept") << "Ab-12.x"
                                           << "aB-12.X" << true << true;
    // Only a-z are folded: accented letters must be typed as stored.
    QTest::newRow("accent folded wrongly") << "caffè"
                                           << "CAFFè" << true << true;
    // The stored text folds to CAFFè and the typed one to CAFFÈ. È (U+00C8) and è (U+00E8) remain
    // different characters, so the login is refused.
    QTest::newRow("accent in upper case") << "caffè"
                                          << "caffÈ" << true << false;
}

void TestLogin::loginCases()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(bool, accepted);

    // Replaces the password set by init() while the login screen is already showing. This works
    // because the store is read at the attempt and not when the screen opens.
    StorePassword(stored);
    TypeText(loginScreen()->txtPassword(), typed);
    // Checked first because a click on a disabled button does nothing, which would make the later
    // checks fail for a misleading reason.
    QVERIFY(loginScreen()->cmdOK()->isEnabled());
    if (byEnter)
        QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    else
        QTest::mouseClick(loginScreen()->cmdOK(), Qt::LeftButton);

    if (accepted) {
        // Success shows just the start screen and gives no message.
        QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
        QCOMPARE(m_messages->count(), 0);
        // The typed text stays in the hidden field.
        QCOMPARE(loginScreen()->txtPassword()->text(), typed);
    } else {
        QCOMPARE(VisibleScreens(), QStringList{"frmPassword"});
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text, Wrong);
        QCOMPARE(m_messages->last().type, TMsgType::Plain);
        QCOMPARE(m_messages->last().buttons, TMsgButtons::Ok);
        // A refusal empties the field, gives it the focus and so disables OK again: the user can
        // type the next attempt at once.
        QCOMPARE(loginScreen()->txtPassword()->text(), QString());
        QCOMPARE(QApplication::focusWidget(), loginScreen()->txtPassword());
        QVERIFY(!loginScreen()->cmdOK()->isEnabled());
    }
}

// Blanks count as no password, and Enter must obey the same rule as the disabled button instead of
// starting an attempt that ends in a message.
void TestLogin::blanksOnlyLeaveOKDisabledAndEnterDoesNothing()
{
    TypeText(loginScreen()->txtPassword(), "   ");
    QVERIFY(!loginScreen()->cmdOK()->isEnabled());
    // Key_Return is the main key and Key_Enter the one on the keypad. Qt reports them as different
    // keys, so both are tried.
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Enter);
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(VisibleScreens(), QStringList{"frmPassword"});
    // The blanks are still there: Enter was ignored, not treated as a refused attempt, which would
    // have emptied the field.
    QCOMPARE(loginScreen()->txtPassword()->text(), QStringLiteral("   "));
}

void TestLogin::okFollowsTheTypedText()
{
    QVERIFY(!loginScreen()->cmdOK()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), loginScreen()->txtPassword());
    QVERIFY(loginScreen()->effPassword()->isVisible());
    // Pins the place of the frame inside its parent: x 32, y 218, width 238, height 30. Moving it
    // in the layout means changing this line too.
    QCOMPARE(loginScreen()->effPassword()->geometry(), QRect(32, 218, 238, 30));
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_A);
    QVERIFY(loginScreen()->cmdOK()->isEnabled());
    // Deleting the only character must disable OK again, so the button has to follow each edit and
    // not just the first one.
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Backspace);
    QVERIFY(!loginScreen()->cmdOK()->isEnabled());
    QCOMPARE(loginScreen()->txtPassword()->echoMode(), QLineEdit::Password);
}

// A missing store is treated as a password that matches nothing, not as a read error and not as
// free access.
void TestLogin::missingStoreRefusesEveryAttempt()
{
    QFile::remove(m_folder->file(PasswordStoreFileName));
    // Tries the password that was valid until the file was removed and then an arbitrary one: both
    // get the same answer.
    for (const char *typed : {"girasolemarino", "x"}) {
        TypeText(loginScreen()->txtPassword(), typed);
        QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
        QCOMPARE(m_messages->lastText(), Wrong);
        QCOMPARE(VisibleScreens(), QStringList{"frmPassword"});
    }
    QCOMPARE(m_messages->count(), 2);
}

void TestLogin::nonHexStoreReportsReadError()
{
    // The G is the one character of the value that is not a hex digit, and it is enough to make
    // the whole store unreadable.
    m_folder->write(PasswordStoreFileName, "[Accesso]\r\nValore=G1A2B3\r\n");
    TypeText(loginScreen()->txtPassword(), "girasolemarino");
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, ReadError);
    QCOMPARE(m_messages->last().type, TMsgType::Plain);
    // The text is kept because the failure says nothing about whether it was right.
    QCOMPARE(loginScreen()->txtPassword()->text(), QStringLiteral("girasolemarino"));
    QCOMPARE(VisibleScreens(), QStringList{"frmPassword"});
    // The typed text is selected in the focused field: typing it again replaces it.
    QCOMPARE(QApplication::focusWidget(), loginScreen()->txtPassword());
    QCOMPARE(loginScreen()->txtPassword()->selectedText(), QStringLiteral("girasolemarino"));
    // Repairs the store so that the second attempt can succeed without leaving the screen.
    StorePassword(QStringLiteral("girasolemarino"));
    // Keys go to whichever widget has the focus, as a user's would. Were the old text not
    // selected, the field would now hold it twice, 28 characters, and the login would fail.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("girasolemarino"));
    QCOMPARE(loginScreen()->txtPassword()->text(), QStringLiteral("girasolemarino"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
}

void TestLogin::storeIsReadAtEveryAttempt()
{
    // First proves that this password is refused under the old store, so the later success can
    // only come from the changed file.
    TypeText(loginScreen()->txtPassword(), "altra");
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QCOMPARE(m_messages->lastText(), Wrong);
    // Another workstation changes the password meanwhile.
    StorePassword(QStringLiteral("altra"));
    // Typed again because the refusal emptied the field.
    TypeText(loginScreen()->txtPassword(), "altra");
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
}

// Leaving asks for no confirmation. The request to end is counted by the recorder, so the test
// process carries on and can check it.
void TestLogin::esciEndsWithoutQuestion()
{
    QTest::mouseClick(loginScreen()->cmdEsci(), Qt::LeftButton);
    QCOMPARE(m_terminate->count, 1);
    QCOMPARE(m_messages->count(), 0);
}

// Goes to the change screen as the user does. A failed check in here returns from this helper
// alone: the test is marked as failed, but its caller goes on with the next line.
void TestLogin::openChange()
{
    QTest::mouseClick(loginScreen()->btnCambiaPassword(), Qt::LeftButton);
    QCOMPARE(VisibleScreens(), QStringList{"frmCambiaPassword"});
    // QApplication::focusWidget() reports a widget of the active window, so the focus checks that
    // follow need this screen to be active first.
    QApplication::setActiveWindow(change());
    QVERIFY(QTest::qWaitForWindowActive(change()));
}

// Types into the three fields in screen order. An empty argument types nothing and leaves what the
// field already holds, which characterAbove255Refused() uses to keep the old password.
void TestLogin::fillChange(const QString &oldText, const QString &newText, const QString &confirm)
{
    TypeText(change()->txtPasswordOld(), oldText);
    TypeText(change()->txtPasswordNew(), newText);
    TypeText(change()->txtConferma(), confirm);
}

// One-letter values are enough, because OK depends on each field having something other than
// blanks and not on whether the passwords are right.
void TestLogin::changeOkRule_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("enabled");
    // The confirmation c differs from the new password b and OK is still enabled: a mismatch is
    // judged when OK is pressed.
    QTest::newRow("all three") << "a"
                               << "b"
                               << "c" << true;
    QTest::newRow("old empty") << ""
                               << "b"
                               << "c" << false;
    QTest::newRow("new empty") << "a"
                               << ""
                               << "c" << false;
    QTest::newRow("confirmation empty") << "a"
                                        << "b"
                                        << "" << false;
    // From here on blanks replace the empty text, one field at a time, and must give the same
    // result.
    QTest::newRow("old blanks") << "  "
                                << "b"
                                << "c" << false;
    QTest::newRow("new blanks") << "a"
                                << " "
                                << "c" << false;
    QTest::newRow("confirmation blanks") << "a"
                                         << "b"
                                         << "   " << false;
}

void TestLogin::changeOkRule()
{
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, confirm);
    QFETCH(bool, enabled);
    openChange();
    // A freshly opened screen starts with OK disabled, so the enabled row proves that typing
    // switched it on.
    QVERIFY(!change()->cmdOK()->isEnabled());
    fillChange(oldText, newText, confirm);
    QCOMPARE(change()->cmdOK()->isEnabled(), enabled);
}

// The rows hold object names, which the test looks up with findChild(); renaming a field in the
// screen means renaming it here.
void TestLogin::enterChainIsARing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("old to new") << "txtPasswordOld"
                                << "txtPasswordNew";
    QTest::newRow("new to confirmation") << "txtPasswordNew"
                                         << "txtConferma";
    QTest::newRow("confirmation back to old") << "txtConferma"
                                              << "txtPasswordOld";
}

void TestLogin::enterChainIsARing()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    openChange();
    // Filled with values that would make a valid change, so OK is enabled. If Enter reached the
    // button, a message would be recorded and the screen would change.
    fillChange("girasolemarino", "nuova", "nuova");
    auto *field = change()->findChild<QLineEdit *>(from);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    // Enter never presses OK by itself.
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(VisibleScreens(), QStringList{"frmCambiaPassword"});
}

// Follows one change through to its effects: message, stored value, raw file, return to the login
// screen, and then logins with the old and new passwords.
void TestLogin::changeSucceedsAndStoresUpperCase()
{
    openChange();
    // The old password is accepted in mixed case. The blanks around the new one are trimmed before
    // the comparison and before storing, so it equals the confirmation and is stored as NUOVA123.
    fillChange("GiraSoleMarino", "  nuova123 ", "nuova123");
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, Success);
    QCOMPARE(m_messages->last().type, TMsgType::Plain);
    QCOMPARE(ReadStoredPassword(), QStringLiteral("NUOVA123"));
    // Looks at the raw bytes as well, so the file must hold the EncryptText() result for the
    // upper-case text. This needs EncryptText() to give the same output each time for the same
    // input.
    QVERIFY(m_folder->read(PasswordStoreFileName).contains(EncryptText("NUOVA123").toLatin1()));
    QCOMPARE(VisibleScreens(), QStringList{"frmPassword"});
    QCOMPARE(loginScreen()->txtPassword()->text(), QString());

    // Any mix of letter case now logs in; the old password no longer does.
    TypeText(loginScreen()->txtPassword(), "girasolemarino");
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QCOMPARE(m_messages->lastText(), Wrong);
    TypeText(loginScreen()->txtPassword(), "NuOvA123");
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
}

void TestLogin::wrongOldPassword()
{
    // Kept to prove, byte for byte, that a refused change does not touch the file.
    const QByteArray before = m_folder->read(PasswordStoreFileName);
    openChange();
    fillChange("girasole", "nuova", "nuova");
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    QCOMPARE(m_messages->lastText(), WrongOld);
    // The wrong field alone is emptied and focused; the other two keep their text, so the user
    // retypes one value.
    QCOMPARE(change()->txtPasswordOld()->text(), QString());
    QCOMPARE(change()->txtPasswordNew()->text(), QStringLiteral("nuova"));
    QCOMPARE(change()->txtConferma()->text(), QStringLiteral("nuova"));
    QCOMPARE(QApplication::focusWidget(), change()->txtPasswordOld());
    QCOMPARE(m_folder->read(PasswordStoreFileName), before);
    QCOMPARE(VisibleScreens(), QStringList{"frmCambiaPassword"});
}

void TestLogin::caseDifferingConfirmationRefused()
{
    const QByteArray before = m_folder->read(PasswordStoreFileName);
    openChange();
    // Both texts would be stored as NUOVA, yet they are refused: the comparison comes before
    // folding, to catch slips in what was typed.
    fillChange("girasolemarino", "nuova", "Nuova");
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, NotConfirmed);
    // The old password was right and stays. Both new fields are emptied, because there is no
    // telling which one has the slip.
    QCOMPARE(change()->txtPasswordOld()->text(), QStringLiteral("girasolemarino"));
    QCOMPARE(change()->txtPasswordNew()->text(), QString());
    QCOMPARE(change()->txtConferma()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), change()->txtPasswordNew());
    QCOMPARE(m_folder->read(PasswordStoreFileName), before);
}

void TestLogin::characterAbove255Refused()
{
    const QByteArray before = m_folder->read(PasswordStoreFileName);
    openChange();
    // The euro sign is U+20AC: its low byte would be stored and never match again.
    fillChange("girasolemarino", QStringLiteral("prezzo€"), QStringLiteral("prezzo€"));
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, Unstorable);
    QCOMPARE(m_messages->last().type, TMsgType::Plain);
    QCOMPARE(change()->txtPasswordNew()->text(), QString());
    QCOMPARE(change()->txtConferma()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), change()->txtPasswordNew());
    QCOMPARE(m_folder->read(PasswordStoreFileName), before);

    // Latin-1 letters up to code 255 are fine.
    fillChange("", QStringLiteral("perché"), QStringLiteral("perché"));
    // Succeeds with the old password still in its field from the first attempt, so the refusal
    // above must have left it there.
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    QCOMPARE(m_messages->lastText(), Success);
    // The last letter, é, has code 233: it fits in one byte and is stored unfolded after the
    // capitals.
    QCOMPARE(ReadStoredPassword(), QStringLiteral("PERCHé"));
}

void TestLogin::passwordLengthLimit_data()
{
    // 255 is the last length accepted and 256 the first refused; 500 is well past the limit.
    QTest::addColumn<int>("length"); // characters pasted into both new-password fields
    QTest::newRow("255") << 255;
    QTest::newRow("256") << 256;
    QTest::newRow("500") << 500;
}

// The change fields take a long paste whole and refuse it at OK, instead of cutting it to a
// password the clerk never typed; the login field takes at most what a store can hold.
void TestLogin::passwordLengthLimit()
{
    QFETCH(int, length);
    // Lower-case letters, so the stored value can be told from the typed one by its case.
    const QString typed = QString(length, QLatin1Char('x'));
    const QByteArray before = m_folder->read(PasswordStoreFileName);
    openChange();
    // insert() puts the whole text in at once, like a paste, and still obeys a field's maximum
    // length, which typing key by key would test more slowly.
    change()->txtPasswordOld()->insert(QStringLiteral("girasolemarino"));
    change()->txtPasswordNew()->insert(typed);
    change()->txtConferma()->insert(typed);
    // Proves that the field itself cut nothing, so the refusal below is decided when OK is
    // pressed.
    QCOMPARE(change()->txtPasswordNew()->text().size(), length);
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    if (length > 255) {
        QCOMPARE(m_messages->last().text, QStringLiteral("Attenzione: la password pu\u00F2 contenere al massimo 255 "
                                                         "caratteri."));
        QCOMPARE(m_messages->last().type, TMsgType::Warning);
        QCOMPARE(m_messages->last().buttons, TMsgButtons::Ok);
        // Nothing was stored, not even the first 255 characters.
        QCOMPARE(m_folder->read(PasswordStoreFileName), before);
        QCOMPARE(change()->txtPasswordNew()->text(), QString());
        QCOMPARE(change()->txtConferma()->text(), QString());
        QCOMPARE(QApplication::focusWidget(), change()->txtPasswordNew());
        QCOMPARE(VisibleScreens(), QStringList{"frmCambiaPassword"});
        return;
    }
    QCOMPARE(m_messages->last().text, Success);
    QCOMPARE(ReadStoredPassword(), typed.toUpper());
    // The same paste logs in; a longer one is cut at the login field's 255.
    loginScreen()->txtPassword()->insert(typed + QStringLiteral("yyy"));
    // 258 characters were inserted and the field kept 255, so exactly the three y's were dropped
    // and the rest equals the password.
    QCOMPARE(loginScreen()->txtPassword()->text(), typed);
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
}

void TestLogin::readOnlyStoreKeepsOldPassword()
{
    const QByteArray before = m_folder->read(PasswordStoreFileName);
    openChange();
    fillChange("girasolemarino", "nuova", "nuova");
    // Set after the typing and lifted right after the click, so just the attempt to store runs
    // against a read-only folder. Lifting it before the checks matters, because a failed QCOMPARE
    // leaves the function at once.
    m_folder->setReadOnly(true);
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    m_folder->setReadOnly(false);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, ChangeError);
    // All three texts stay, as none of them was the cause, and the user can press OK again without
    // retyping.
    QCOMPARE(change()->txtPasswordOld()->text(), QStringLiteral("girasolemarino"));
    QCOMPARE(change()->txtPasswordNew()->text(), QStringLiteral("nuova"));
    QCOMPARE(change()->txtConferma()->text(), QStringLiteral("nuova"));
    QCOMPARE(VisibleScreens(), QStringList{"frmCambiaPassword"});
    QCOMPARE(m_folder->read(PasswordStoreFileName), before);

    // The old password still logs in.
    QTest::mouseClick(change()->cmdEsci(), Qt::LeftButton);
    // Closing the change screen brought back the login screen with an empty field, so the text
    // typed here stands alone.
    TypeText(loginScreen()->txtPassword(), "girasolemarino");
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
}

void TestLogin::nonHexStoreReportsChangeError()
{
    // Z is not a hex digit, so the old password cannot be checked at all. That is reported as an
    // error of the change and not as a wrong old password.
    m_folder->write(PasswordStoreFileName, "[Accesso]\r\nValore=ZZ\r\n");
    openChange();
    fillChange("girasolemarino", "nuova", "nuova");
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, ChangeError);
    QCOMPARE(change()->txtPasswordOld()->text(), QStringLiteral("girasolemarino"));
    // The damaged file is left exactly as it was; a failed change does not replace it with the new
    // password.
    QCOMPARE(m_folder->read(PasswordStoreFileName), QByteArray("[Accesso]\r\nValore=ZZ\r\n"));
}

void TestLogin::missingStoreRefusesChange()
{
    QFile::remove(m_folder->file(PasswordStoreFileName));
    openChange();
    fillChange("girasolemarino", "nuova", "nuova");
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    QCOMPARE(m_messages->lastText(), WrongOld);
    // A refused change must not create the store, or a missing file would let anyone set a new
    // password.
    QVERIFY(!QFile::exists(m_folder->file(PasswordStoreFileName)));
}

void TestLogin::unreadableStoreReportsErrors()
{
    // A store that exists but cannot be read is not "no password".
    QFile::remove(m_folder->file(PasswordStoreFileName));
    // A folder with the store's name exists but cannot be opened as a file. The file has to be
    // removed first, since the name can be used once.
    QVERIFY(QDir(m_folder->path()).mkdir(PasswordStoreFileName));
    TypeText(loginScreen()->txtPassword(), "girasolemarino");
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, ReadError);
    QCOMPARE(VisibleScreens(), QStringList{"frmPassword"});
    QCOMPARE(QApplication::focusWidget(), loginScreen()->txtPassword());
    // All of the typed text is selected, as after a non-hex store, so typing replaces it.
    QCOMPARE(loginScreen()->txtPassword()->selectedText(), loginScreen()->txtPassword()->text());

    openChange();
    fillChange("girasolemarino", "nuova", "nuova");
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    // The count goes on from the login attempt above: one message there and one here.
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(m_messages->last().text, ChangeError);
    QCOMPARE(change()->txtPasswordOld()->text(), QStringLiteral("girasolemarino"));
    // The folder is still in place, so the change neither removed it nor put a file there.
    QVERIFY(QFileInfo(m_folder->file(PasswordStoreFileName)).isDir());
}

void TestLogin::changeOnFullDiskKeepsOldPassword()
{
    SmallDisk disk(64);
    // Without the small disk the test is skipped, with the reason. This comes before the program
    // folder is moved, so there is nothing to put back.
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("full-disk test skipped: ") + disk.why()));
    SetProgramFolder(disk.path());
    // Written while the disk still has room; filling it first would leave no old password to
    // protect.
    StorePassword(QStringLiteral("girasolemarino"));
    QFile store(disk.path() + PasswordStoreFileName);
    QVERIFY(store.open(QIODevice::ReadOnly));
    const QByteArray before = store.readAll();
    store.close();
    QVERIFY(!before.isEmpty());
    // From here on there is no room for the new password, so storing it must fail.
    disk.fill();

    openChange();
    fillChange("girasolemarino", "nuova", "nuova");
    QTest::mouseClick(change()->cmdOK(), Qt::LeftButton);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, ChangeError);
    QCOMPARE(VisibleScreens(), QStringList{"frmCambiaPassword"});
    // The file is opened again to see what is on the disk now. Storing by emptying the old file
    // first would have lost its contents here.
    QVERIFY(store.open(QIODevice::ReadOnly));
    QCOMPARE(store.readAll(), before);
    store.close();

    // The old password still logs in, the new one does not.
    QTest::mouseClick(change()->cmdEsci(), Qt::LeftButton);
    TypeText(loginScreen()->txtPassword(), "nuova");
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    QCOMPARE(m_messages->lastText(), Wrong);
    TypeText(loginScreen()->txtPassword(), "girasolemarino");
    QTest::keyClick(loginScreen()->txtPassword(), Qt::Key_Return);
    // Put back before the last check, because a failed QCOMPARE would return without reaching a
    // later line.
    SetProgramFolder(m_folder->path());
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
}

void TestLogin::chiudiReturnsToEmptyLoginField_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Chiudi") << false;
    // Escape does exactly what the screen's own close button does.
    QTest::newRow("Escape") << true;
}

void TestLogin::chiudiReturnsToEmptyLoginField()
{
    QFETCH(bool, byEscape);
    // Leaves text in the login field, so finding it empty afterwards proves it was cleared.
    TypeText(loginScreen()->txtPassword(), "qualcosa");
    openChange();
    // A complete, valid change is typed but not confirmed. If closing saved it, the stored
    // password checked at the end would be NUOVA.
    fillChange("girasolemarino", "nuova", "nuova");
    if (byEscape)
        QTest::keyClick(change()->txtConferma(), Qt::Key_Escape);
    else
        QTest::mouseClick(change()->cmdEsci(), Qt::LeftButton);
    QCOMPARE(VisibleScreens(), QStringList{"frmPassword"});
    QCOMPARE(loginScreen()->txtPassword()->text(), QString());
    QVERIFY(!loginScreen()->cmdOK()->isEnabled());
    // The login screen has to be active again before its focus can be read.
    QApplication::setActiveWindow(loginScreen());
    QVERIFY(QTest::qWaitForWindowActive(loginScreen()));
    QCOMPARE(QApplication::focusWidget(), loginScreen()->txtPassword());
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(ReadStoredPassword(), QStringLiteral("GIRASOLEMARINO"));
}

// The screen object is reused from one showing to the next, so old texts would still be there if
// nothing emptied them.
void TestLogin::everyShowingStartsEmpty()
{
    openChange();
    fillChange("a", "b", "c");
    QTest::mouseClick(change()->cmdEsci(), Qt::LeftButton);
    openChange();
    QCOMPARE(change()->txtPasswordOld()->text(), QString());
    QCOMPARE(change()->txtPasswordNew()->text(), QString());
    QCOMPARE(change()->txtConferma()->text(), QString());
    QVERIFY(!change()->cmdOK()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), change()->txtPasswordOld());
}

// Builds a QApplication, which the widgets need, and runs the test slots in the order they are
// declared. The moc file is included after it because the Q_OBJECT class is declared in this
// source file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
