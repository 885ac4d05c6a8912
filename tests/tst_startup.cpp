// The program's start-up: the login on screen before the other persistent screens are built, and
// a close of the login asked for in that time ending the program once they all exist.
#include "shellfixture.h"
#include "gui/program/screenset.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {

bool EveryScreenExists()
{
    const TScreens &s = Screens();
    for (QWidget *screen : {s.frmPassword, s.frmAvvio, s.frmCambiaPassword, s.frmMenuOperazioni, s.frmMenuRiepilogo,
                            s.frmRiconsegne, s.frmSchedario_Chiavi, s.frmRitiri})
        if (!screen)
            return false;
    return true;
}

// Notes the login's first paint (of the screen or a control on it) and whether the launcher
// existed at that moment.
class FirstPaint : public QObject
{
public:
    bool painted = false;
    bool launcherExisted = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && !painted && widget && widget->window() == Screens().frmPassword) {
            painted = true;
            launcherExisted = Screens().frmAvvio != nullptr;
        }
        return false;
    }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loginIsPaintedBeforeTheOtherScreensAreBuilt();
    void closeOfTheLoginMeanwhileEndsTheProgramOnceBuilt();

private:
    TempProgramFolder *m_folder = nullptr;
    MessageRecorder *m_messages = nullptr;
};

void TestStartup::init()
{
    m_folder = new TempProgramFolder;
    m_messages = new MessageRecorder;
}

void TestStartup::cleanup()
{
    DestroyPersistentScreens();
    delete m_messages;
    delete m_folder;
}

void TestStartup::loginIsPaintedBeforeTheOtherScreensAreBuilt()
{
    TerminateRecorder terminate;
    FirstPaint paint;
    qApp->installEventFilter(&paint);
    StartPersistentScreens();
    qApp->removeEventFilter(&paint);
    QVERIFY(paint.painted);
    QVERIFY(!paint.launcherExisted);
    QVERIFY(EveryScreenExists());
    QVERIFY(Screens().frmPassword->isVisible());
    // Nothing else is shown, and nothing ended the program.
    QVERIFY(!Screens().frmAvvio->isVisible());
    QCOMPARE(terminate.count, 0);
    QCoreApplication::processEvents();
    QCOMPARE(terminate.count, 0);
    QCOMPARE(m_messages->count(), 0);
}

void TestStartup::closeOfTheLoginMeanwhileEndsTheProgramOnceBuilt()
{
    QEventLoop loop;
    int terminated = 0;
    bool builtAtClose = false;
    SetTerminateHandler([&] {
        ++terminated;
        builtAtClose = EveryScreenExists();
        loop.quit();
    });
    // The close arrives while the login is being painted, before any other screen exists.
    StartPersistentScreens([] { QCoreApplication::postEvent(Screens().frmPassword, new QCloseEvent); });
    QCOMPARE(terminated, 0);
    QVERIFY(EveryScreenExists());
    QVERIFY(Screens().frmPassword->isVisible());
    // The event loop carries it out.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    SetTerminateHandler({});
    QCOMPARE(terminated, 1);
    QVERIFY(builtAtClose);
    QVERIFY(!Screens().frmPassword->isVisible());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
