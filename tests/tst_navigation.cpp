// The screen map: from each persistent screen, each event leads to the right screens,
// always showing the target before hiding the source.
#include "shellfixture.h"

#include "gui/access/frmpassword.h"
#include "gui/launcher/frmavvio.h"
#include "gui/operations/frmmenuoperazioni.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Records the order in which screens appear and disappear.
class ShowHideLog : public QObject
{
public:
    // Entries read like "show:frmAvvio", in the order Qt delivers the events. The table test
    // compares the whole list, so an extra, missing or swapped entry fails it.
    QStringList events;
    // As an event filter it sees a screen's events before the screen does. It is installed on the
    // screens themselves and not on their child controls, so the controls' own show and hide
    // events stay out of the log.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            events.append(QStringLiteral("show:") + o->objectName());
        else if (e->type() == QEvent::Hide)
            events.append(QStringLiteral("hide:") + o->objectName());
        // Returning true would swallow the event and change the very behaviour being recorded.
        return false;
    }
};

// Searches by objectName, so the names in the test tables must match the object names set on the
// screens. An unknown name gives nullptr, which the callers turn into a test failure.
QWidget *ScreenNamed(const QString &name)
{
    for (QWidget *w : AllScreens())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// findChild searches the whole child tree and also filters by type T. A missing screen, a missing
// control and a control of another type therefore look the same to the caller: nullptr.
template <class T>
T *Control(const QString &screen, const QString &name)
{
    QWidget *w = ScreenNamed(screen);
    return w ? w->findChild<T *>(name) : nullptr;
}
} // namespace

// The screens are built once and shared by the whole run, so state can leak from one test into the
// next. QtTest calls init() before each test function and before each data row, and that is where
// visibility and the recorders are reset.
class TestNavigation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void navigation_data();
    void navigation();
    void launcherRoutesTheRegisterTile();
    void menuChoiceDoesNotSurviveIntoNextShowing();
    void startShowsOnlyTheLoginScreen();
    void sitoOpensTheWebAddress();
    void screensAnswerToTheirHandlers_data();
    void screensAnswerToTheirHandlers();

private:
    void perform(const QString &event);
    // The class owns these three raw pointers: they are created in initTestCase() and deleted in
    // cleanupTestCase(), so they outlive the screens on both sides.
    TempProgramFolder *m_folder = nullptr;
    MessageRecorder *m_messages = nullptr;
    TerminateRecorder *m_terminate = nullptr;
};

void TestNavigation::initTestCase()
{
    m_folder = new TempProgramFolder;
    m_messages = new MessageRecorder;
    m_terminate = new TerminateRecorder;
    // This has to be the same text that perform() types for "correct password"; change both
    // together or the "login OK" row no longer gets past the login.
    StorePassword(QStringLiteral("girasolemarino"));
    CreatePersistentScreens();
}

void TestNavigation::cleanupTestCase()
{
    // The screens go first, while the folder and the recorders still exist; the rest follows in
    // reverse order of creation.
    DestroyPersistentScreens();
    delete m_terminate;
    delete m_messages;
    delete m_folder;
}

void TestNavigation::init()
{
    // Hiding comes before the two resets, so a message or a termination request set off by hiding
    // is not charged to the test about to start.
    HideAllScreens();
    m_messages->clear();
    m_terminate->count = 0;
}

// Turns the event text of a table row into real input on the screens. A failed QVERIFY or QFAIL
// marks the test as failed but returns from the lambda or from perform() itself, not from the
// calling test.
void TestNavigation::perform(const QString &event)
{
    // The click is sent straight to the widget at its centre, so it does not depend on where the
    // real mouse pointer is.
    auto click = [](QWidget *w) {
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    };
    if (event == "correct password") {
        auto *field = Control<QLineEdit>("frmPassword", "txtPassword");
        // The login screen is reused between rows, so text left in the field would otherwise be
        // joined to the typed password.
        field->clear();
        TypeText(field, "girasolemarino");
        click(Control<QPushButton>("frmPassword", "cmdOK"));
    } else if (event == "Cambia password") {
        click(Control<QPushButton>("frmPassword", "btnCambiaPassword"));
    } else if (event == "Esci") {
        click(Control<QPushButton>("frmPassword", "cmdEsci"));
    } else if (event == "Chiudi") {
        // Both this screen and the login screen have a control called cmdEsci; the screen name
        // passed to Control() tells them apart.
        click(Control<QPushButton>("frmCambiaPassword", "cmdEsci"));
    } else if (event.startsWith("click ")) {
        // "click <screen>.<control>"
        const QStringList parts = event.mid(6).split('.');
        // For "click frmAvvio.imgApp02", mid(6) drops "click " and the split leaves "frmAvvio" and
        // "imgApp02". The control is looked up as a plain QWidget because the rows name pictures
        // as well as buttons.
        click(Control<QWidget>(parts[0], parts[1]));
    } else if (event.startsWith("close ")) {
        // "close " is also six characters long, hence the same mid(6). Calling close() sends the
        // screen a close event, as the window's own close button does.
        QWidget *w = ScreenNamed(event.mid(6));
        QVERIFY(w);
        w->close();
    } else {
        // A misspelt event in a row must fail here; otherwise it would count as an action that
        // does nothing.
        QFAIL(qPrintable("unknown event " + event));
    }
}

void TestNavigation::navigation_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("event");
    // The expected lists are compared in order. An empty visibleAfter means that no screen is left
    // showing.
    QTest::addColumn<QStringList>("visibleAfter");
    QTest::addColumn<QStringList>("transitions");
    QTest::addColumn<bool>("terminated");

    using L = QStringList;
    // The show entry stands before the hide entry because the target must appear first. Hiding the
    // source first would log "hide:frmPassword", "show:frmAvvio" and fail the row.
    QTest::newRow("login OK") << "frmPassword"
                              << "correct password" << L{"frmAvvio"} << L{"show:frmAvvio", "hide:frmPassword"} << false;
    QTest::newRow("login Cambia password")
        << "frmPassword"
        << "Cambia password" << L{"frmCambiaPassword"} << L{"show:frmCambiaPassword", "hide:frmPassword"} << false;
    QTest::newRow("login Esci") << "frmPassword"
                                << "Esci" << L{} << L{"hide:frmPassword"} << true;
    QTest::newRow("change password Chiudi")
        << "frmCambiaPassword"
        << "Chiudi" << L{"frmPassword"} << L{"show:frmPassword", "hide:frmCambiaPassword"} << false;
    // Closing by the window has to give the same result as the Chiudi button in the row before, so
    // the return to the login cannot live in the button's handler alone.
    QTest::newRow("change password window closed")
        << "frmCambiaPassword"
        << "close frmCambiaPassword" << L{"frmPassword"} << L{"show:frmPassword", "hide:frmCambiaPassword"} << false;
    QTest::newRow("launcher tile 2 picture")
        << "frmAvvio"
        << "click frmAvvio.imgApp02" << L{"frmMenuOperazioni"} << L{"show:frmMenuOperazioni", "hide:frmAvvio"} << false;
    QTest::newRow("launcher tile 2 button")
        << "frmAvvio"
        << "click frmAvvio.btnApp02" << L{"frmMenuOperazioni"} << L{"show:frmMenuOperazioni", "hide:frmAvvio"} << false;
    QTest::newRow("launcher tile 3 picture")
        << "frmAvvio"
        << "click frmAvvio.imgApp03" << L{"frmMenuRiepilogo"} << L{"show:frmMenuRiepilogo", "hide:frmAvvio"} << false;
    QTest::newRow("launcher tile 3 button")
        << "frmAvvio"
        << "click frmAvvio.btnApp03" << L{"frmMenuRiepilogo"} << L{"show:frmMenuRiepilogo", "hide:frmAvvio"} << false;
    // Here termination is requested while the launcher stays visible and nothing is shown or
    // hidden. Closing the window, in the next row, requests it too but also hides the launcher.
    QTest::newRow("launcher imgEsci") << "frmAvvio"
                                      << "click frmAvvio.imgEsci" << L{"frmAvvio"} << L{} << true;
    QTest::newRow("launcher window closed") << "frmAvvio"
                                            << "close frmAvvio" << L{} << L{"hide:frmAvvio"} << true;
    QTest::newRow("menu Ritiro materiali") << "frmMenuOperazioni"
                                           << "click frmMenuOperazioni.btnOrizzontali" << L{"frmRitiri"}
                                           << L{"show:frmRitiri", "hide:frmMenuOperazioni"} << false;
    QTest::newRow("menu Riconsegna materiali") << "frmMenuOperazioni"
                                               << "click frmMenuOperazioni.btnVerticali" << L{"frmRiconsegne"}
                                               << L{"show:frmRiconsegne", "hide:frmMenuOperazioni"} << false;
    QTest::newRow("menu Esci") << "frmMenuOperazioni"
                               << "click frmMenuOperazioni.imgEsci" << L{"frmAvvio"}
                               << L{"show:frmAvvio", "hide:frmMenuOperazioni"} << false;
    QTest::newRow("menu window closed") << "frmMenuOperazioni"
                                        << "close frmMenuOperazioni" << L{"frmAvvio"}
                                        << L{"show:frmAvvio", "hide:frmMenuOperazioni"} << false;
    // Closing the withdrawal leads to the launcher and not back to the operations menu it was
    // opened from; the return screen does the same.
    QTest::newRow("withdrawal closed") << "frmRitiri"
                                       << "close frmRitiri" << L{"frmAvvio"} << L{"show:frmAvvio", "hide:frmRitiri"}
                                       << false;
    QTest::newRow("return closed") << "frmRiconsegne"
                                   << "close frmRiconsegne" << L{"frmAvvio"} << L{"show:frmAvvio", "hide:frmRiconsegne"}
                                   << false;
    QTest::newRow("history query closed")
        << "frmMenuRiepilogo"
        << "close frmMenuRiepilogo" << L{"frmAvvio"} << L{"show:frmAvvio", "hide:frmMenuRiepilogo"} << false;
}

void TestNavigation::navigation()
{
    QFETCH(QString, from);
    QFETCH(QString, event);
    QFETCH(QStringList, visibleAfter);
    QFETCH(QStringList, transitions);
    QFETCH(bool, terminated);

    QWidget *source = ScreenNamed(from);
    QVERIFY(source);
    // The source is shown before the filters go on, so the log holds what the event caused and not
    // this preparation.
    ShowOnly(source);

    ShowHideLog log;
    for (QWidget *w : AllScreens())
        w->installEventFilter(&log);
    perform(event);
    // The filters come off before the checks, and before the local log goes out of scope.
    for (QWidget *w : AllScreens())
        w->removeEventFilter(&log);

    QCOMPARE(VisibleScreens(), visibleAfter);
    QCOMPARE(log.events, transitions);
    // The check asks whether termination was requested, not how often: two requests for one event
    // would pass as well.
    QCOMPARE(m_terminate->count > 0, terminated);
    // None of these moves may raise a message box, whatever screen it starts from.
    QCOMPARE(m_messages->count(), 0);
}

void TestNavigation::launcherRoutesTheRegisterTile()
{
    for (const char *control : {"imgApp01", "btnApp01"}) {
        ShowOnly(Screens().frmAvvio);
        perform(QStringLiteral("click frmAvvio.") + control);
        QCOMPARE(Screens().frmSchedario_Chiavi->isVisible(), true);
        // Together with the check before it, a count of one means that the launcher has been
        // hidden.
        QCOMPARE(VisibleScreens().size(), 1);
        Screens().frmSchedario_Chiavi->close();
        QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
    }
}

void TestNavigation::menuChoiceDoesNotSurviveIntoNextShowing()
{
    // Choose the withdrawal, come back through the launcher, reopen the menu, close it.
    ShowOnly(Screens().frmAvvio);
    perform("click frmAvvio.imgApp02");
    perform("click frmMenuOperazioni.btnOrizzontali");
    QCOMPARE(VisibleScreens(), QStringList{"frmRitiri"});
    perform("close frmRitiri");
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
    perform("click frmAvvio.imgApp02");
    // The menu has just been shown again after a withdrawal was chosen, so its destination must be
    // back at Launcher and not still point to frmRitiri.
    QCOMPARE(static_cast<TfrmMenuOperazioni *>(Screens().frmMenuOperazioni)->destination(),
             TfrmMenuOperazioni::TDestination::Launcher);
    // The menu opens on its first choice, whatever was chosen last.
    auto *menu = static_cast<TfrmMenuOperazioni *>(Screens().frmMenuOperazioni);
    // On a window, focusWidget() gives the child that holds or would get the focus, so the check
    // works even when the window is not active.
    QCOMPARE(menu->focusWidget(), menu->btnOrizzontali());
    // Focus is moved off the first button on purpose. Without this, the later check could pass
    // merely because focus had never left btnOrizzontali.
    menu->btnVerticali()->setFocus(Qt::TabFocusReason);
    perform("click frmMenuOperazioni.btnVerticali");
    QCOMPARE(VisibleScreens(), QStringList{"frmRiconsegne"});
    perform("close frmRiconsegne");
    perform("click frmAvvio.imgApp02");
    QCOMPARE(menu->focusWidget(), menu->btnOrizzontali());
    perform("close frmMenuOperazioni");
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
}

void TestNavigation::startShowsOnlyTheLoginScreen()
{
    // Every persistent screen exists from the start; only the main window is shown.
    QCOMPARE(AllScreens().size(), 8);
    // Titles are compared exactly, with their leading space. Three of the screens share one title,
    // which is why the lookups go by objectName.
    QCOMPARE(Screens().frmPassword->windowTitle(), QStringLiteral(" Velmora - Accesso"));
    QCOMPARE(Screens().frmAvvio->windowTitle(), QStringLiteral(" Velmora"));
    QCOMPARE(Screens().frmCambiaPassword->windowTitle(), QStringLiteral(" Cambia password"));
    QCOMPARE(Screens().frmMenuOperazioni->windowTitle(), QStringLiteral(" Velmora - Registrazione Operazioni"));
    QCOMPARE(Screens().frmRitiri->windowTitle(), QStringLiteral(" Velmora - Registrazione Operazioni"));
    QCOMPARE(Screens().frmRiconsegne->windowTitle(), QStringLiteral(" Velmora - Registrazione Operazioni"));
    QCOMPARE(Screens().frmMenuRiepilogo->windowTitle(), QStringLiteral(" Velmora - Storico Operazioni"));
    QCOMPARE(VisibleScreens(), QStringList{});
}

void TestNavigation::sitoOpensTheWebAddress()
{
    // The recorder must exist before the click, since it collects the address that the launcher
    // asks to open.
    ShellRecorder shell;
    ShowOnly(Screens().frmAvvio);
    perform("click frmAvvio.imgSito");
    QCOMPARE(shell.opened, QStringList{WebSiteAddress()});
    QCOMPARE(VisibleScreens(), QStringList{"frmAvvio"});
}

void TestNavigation::screensAnswerToTheirHandlers_data()
{
    // Handler names are written without parentheses; the test adds them.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("handlers");
    using L = QStringList;
    QTest::newRow("login") << "frmPassword"
                           << L{"FormShow",   "txtPasswordChange",      "txtPasswordKeyUp", "txtPasswordKeyDown",
                                "cmdOKClick", "btnCambiaPasswordClick", "cmdEsciClick"};
    QTest::newRow("change password")
        << "frmCambiaPassword" << L{"FormShow",          "FormClose",  "txtPasswordOldChange", "txtPasswordNewChange",
                                    "txtConfermaChange", "cmdOKClick", "cmdEsciClick"};
    QTest::newRow("launcher") << "frmAvvio" << L{"FormCreate",    "FormClose",     "imgApp01Click", "imgApp02Click",
                                                 "imgApp03Click", "imgGuidaClick", "imgInfoClick",  "imgCopyrightClick",
                                                 "imgSitoClick",  "imgEsciClick"};
    QTest::newRow("operations menu") << "frmMenuOperazioni"
                                     << L{"FormCreate",        "FormShow",     "FormClose",    "btnOrizzontaliClick",
                                          "btnVerticaliClick", "imgEsciClick", "imgGuidaClick"};
    QTest::newRow("register") << "frmSchedario_Chiavi"
                              << L{"FormCreate",      "FormShow",         "FormClose",      "cmdNuovoClick",
                                   "cmdDuplicaClick", "cmdSalvaClick",    "cmdTrovaClick",  "cmdStampaClick",
                                   "cmdEsportaClick", "cmdSmarriteClick", "cmdFileClick",   "cmdGuidaClick",
                                   "cmdPrimoClick",   "cmdIndietroClick", "cmdAvantiClick", "cmdUltimoClick",
                                   "cmdEsciClick"};
}

void TestNavigation::screensAnswerToTheirHandlers()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, handlers);
    QWidget *w = ScreenNamed(screen);
    QVERIFY(w);
    // indexOfSlot() looks up the full signature at run time, here "FormShow()" for "FormShow", and
    // gives -1 if there is none. Renaming a handler, or declaring it as an ordinary method instead
    // of a slot, still compiles but fails here with the screen and handler named.
    for (const QString &handler : handlers)
        QVERIFY2(w->metaObject()->indexOfSlot(QByteArray(handler.toLatin1() + "()").constData()) >= 0,
                 qPrintable(screen + "::" + handler));
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// at the end.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
