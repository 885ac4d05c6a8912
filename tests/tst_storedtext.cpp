// Texts that a clerk types into the record files: characters the files cannot store are refused
// as they are typed or pasted, and the screen says why; every other text goes in unchanged.
#include "gui/kit/screenkit.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmriepilogooperazione.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmallegacartella.h"
#include "gui/register/frmschedariochiavi.h"
#include "core/storage/registerfile.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <memory>

namespace {

// Puts storable and unstorable text into the line edits of five screens by key, paste and direct
// insertion, then checks the field, the notice and the saved bytes. refusedAndTold_data() lays out
// four rows per field plus one for a full field, and refusedAndTold() builds each row's screen
// through MakeScreen(). The notice is read from the screen's panInfo label or, where it has none,
// from the tooltip. The last test saves a card and compares slices of the register file. QTest
// runs init() before every row, so the temporary folder and the message recorder exist before a
// screen is built.
enum Screen { Register, Withdrawal, Return, Summary, Attachments };

const char *ScreenName(int screen)
{
    // Indexed by the Screen value without a range check, so the order must follow the enum and a
    // new screen needs its name here too.
    static const char *const names[] = {"register", "withdrawal", "return", "summary", "attachments"};
    return names[screen];
}

std::unique_ptr<QWidget> MakeScreen(int screen)
{
    switch (screen) {
    case Register: return std::make_unique<TfrmSchedario_Chiavi>();
    case Withdrawal: return std::make_unique<TfrmRitiri>();
    case Return: return std::make_unique<TfrmRiconsegne>();
    case Summary: return std::make_unique<TfrmRiepilogo_Operazione>();
    // Attachments lands here, and so would a new Screen value that has no case of its own.
    default: return std::make_unique<TfrmAllegaCartella>();
    }
}

// Types each character as its own key, as a keyboard with that character would.
void TypeText(QWidget *w, const QString &text)
{
    // Goes by UTF-16 unit: a character beyond U+FFFF would arrive as two half keys, which is why
    // the smiley is pasted instead.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestStoredText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refusedAndTold_data();
    void refusedAndTold();
    void validTextReachesTheFileUnchanged();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestStoredText::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
}

void TestStoredText::cleanup()
{
    // The tooltip belongs to the application, not to a screen, so it is dismissed here rather than
    // left to the screen's destruction.
    QToolTip::hideText();
    m_messages.reset();
    m_folder.reset();
}

void TestStoredText::refusedAndTold_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before"); // the field's text; the cursor stands at its end
    QTest::addColumn<QString>("road");   // "type", "paste", "middle click"
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("told");

    const QString greek = QStringLiteral("\u03B1\u03B2");
    const QString smiley = QString::fromUcs4(U"\U0001F600");
    // The euro sign and the curly apostrophe are in Windows-1252 but not in Latin-1, so a check
    // against Latin-1 would wrongly refuse this text.
    const QString valid = QStringLiteral(" Niccol\u00F2 \u20AC\u2019");
    const struct
    {
        int screen;
        const char *field;
    } fields[] = {
        {Register, "txtCodice"},       {Register, "txtTipo"},      {Register, "txtUtilizzo"},
        {Register, "txtDuplicati"},    {Register, "txtLuogo"},     {Register, "txtResponsabile"},
        {Register, "txtRecapiti"},     {Register, "txtPersone"},   {Register, "txtNote"},
        {Withdrawal, "txtPersonaRit"}, {Return, "txtPersonaRic"},  {Summary, "txtDataRic"},
        {Attachments, "txtDesc01"},    {Attachments, "txtDesc02"}, {Attachments, "txtDesc03"},
    };
    for (const auto &f : fields) {
        const QString field = QString::fromLatin1(f.field);
        QTest::addRow("%s %s: typed", ScreenName(f.screen), f.field) << f.screen << field << "ab"
                                                                     << "type" << greek << "ab" << true;
        // One bad character refuses the whole insertion: "c" alone could be stored, yet the field
        // stays "ab" and not "abc".
        QTest::addRow("%s %s: pasted", ScreenName(f.screen), f.field)
            << f.screen << field << "ab"
            << "paste" << QStringLiteral("c") + smiley << "ab" << true;
        QTest::addRow("%s %s: middle click", ScreenName(f.screen), f.field)
            << f.screen << field << "ab"
            << "middle click" << QStringLiteral("\u0141\u00F3d\u017A") << "ab" << true;
        // The control row: the same field takes the text after "ab" and no notice appears.
        QTest::addRow("%s %s: Windows-1252 text", ScreenName(f.screen), f.field)
            << f.screen << field << "ab"
            << "paste" << valid << QStringLiteral("ab") + valid << false;
    }
    // A full field refuses more by its length, which says nothing about the characters.
    QTest::newRow("register txtCodice: full") << int(Register) << "txtCodice" << QString(20, QLatin1Char('x')) << "type"
                                              << "y" << QString(20, QLatin1Char('x')) << false;
}

void TestStoredText::refusedAndTold()
{
    QFETCH(int, screen);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, road);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(bool, told);

    auto w = MakeScreen(screen);
    // Clears any maximised or full-screen state the screen set for itself, before it is shown.
    w->setWindowState(Qt::WindowNoState);
    w->show();
    QApplication::setActiveWindow(w.get());
    // Keyboard focus works only in an active window, so the row waits for activation before it
    // touches the field.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    if (auto *operation = qobject_cast<TfrmOperazione *>(w.get()))
        operation->panAvvio()->hide();
    auto *edit = w->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    auto *panInfo = w->findChild<QLabel *>(QStringLiteral("panInfo"));
    // A known text in the label lets a row that expects no notice prove that nothing overwrote it.
    if (panInfo)
        SetStatusText(panInfo, QStringLiteral("x"));
    QToolTip::hideText();
    edit->setFocus();
    // setText() leaves the cursor at the end, so accepted text follows "before": "ab" becomes "ab
    // Niccolò €’".
    edit->setText(before);

    if (road == QLatin1String("type"))
        TypeText(edit, text);
    else if (road == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(text);
        edit->paste();
    } else {
        edit->insert(text); // what the X11 selection's middle click does
    }

    QCOMPARE(edit->text(), after);
    const QString message = QStringLiteral("Attenzione: il testo inserito contiene caratteri che l'archivio non "
                                           "pu\u00F2 memorizzare e non \u00E8 stato accettato.");
    QCOMPARE(UnstorableTextMessage(), message);
    if (panInfo) {
        QCOMPARE(panInfo->text(), told ? message : QStringLiteral("x"));
        // A screen with the label uses it alone; the tooltip must stay away even when the text is
        // refused.
        QVERIFY(!QToolTip::isVisible());
    } else {
        QCOMPARE(QToolTip::isVisible(), told);
        if (told)
            QCOMPARE(QToolTip::text(), message);
    }
    // A refusal must not interrupt typing with a message, so the recorder stays empty in every
    // row.
    QCOMPARE(m_messages->count(), 0);
}

void TestStoredText::validTextReachesTheFileUnchanged()
{
    // Typed on the card and saved: the bytes of the code page, one per character.
    TfrmSchedario_Chiavi screen;
    screen.show();
    const QStringList texts = {"txtCodice=K\u00E8-1", "txtTipo=Chiave \u20AC", "txtUtilizzo=Porta \u2018B\u2019",
                               "txtLuogo=Armadio", "txtPersone=Niccol\u00F2"};
    for (const QString &pair : texts) {
        auto *edit = screen.findChild<QLineEdit *>(pair.section('=', 0, 0));
        QVERIFY(edit);
        edit->setFocus();
        // Takes everything after the first "=", so a value could itself hold that sign.
        TypeText(edit, pair.section('=', 1));
        QCOMPARE(edit->text(), pair.section('=', 1));
    }
    screen.cmdSalvaClick();
    const QByteArray file = m_folder->read(QString::fromLatin1(RegisterFileName));
    // Exactly one record: the save appended a single card to a register that started empty.
    QCOMPARE(file.size(), RegisterRecordSize);
    // Each text is stored as a length byte followed by its characters, so four characters take
    // five bytes from offset 6. The code has room for 20, which puts the next text at 6 + 1 + 20 =
    // 27.
    QCOMPARE(file.mid(6, 5), QByteArray("\x04K\xE8-1"));
    // The literal is split because a hex escape swallows every hex digit after it: "\x08C" would
    // be read as one number. The same holds for \x91 before the B below.
    QCOMPARE(file.mid(27, 9), QByteArray("\x08"
                                         "Chiave \x80"));
    QCOMPARE(file.mid(78, 10), QByteArray("\x09Porta \x91"
                                          "B\x92"));
    QCOMPARE(file.mid(1384, 8), QByteArray("\x07Niccol\xF2"));
}

QTEST_MAIN(TestStoredText)
#include "tst_storedtext.moc"
