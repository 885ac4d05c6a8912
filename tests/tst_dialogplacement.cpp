// Where a fixed-size screen appears: centred by its client area, and in the same place at every
// showing. The offscreen platform runs here with window frames, as under a window manager, so a
// placement that goes by the frame shows.
#include "gui/access/frmcambiapassword.h"
#include "gui/access/frmpassword.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTest>

class TestDialogPlacement : public QObject
{
    Q_OBJECT

private slots:
    void framesAreOn();
    void loginComesBackWhereItWas();
};

namespace {

QPoint ScreenCentre()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

bool ShowAndWait(QWidget *w)
{
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

} // namespace

void TestDialogPlacement::framesAreOn()
{
    QWidget w;
    QVERIFY(ShowAndWait(&w));
    QVERIFY(w.frameGeometry() != w.geometry());
}

void TestDialogPlacement::loginComesBackWhereItWas()
{
    TempProgramFolder folder;
    MessageRecorder messages;
    TfrmPassword login;
    TfrmCambiaPassword change;
    QVERIFY(ShowAndWait(&login));
    const QRect first = login.geometry();
    // The client area is centred on the screen.
    QVERIFY2((first.center() - ScreenCentre()).manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(first.center().x()).arg(first.center().y())));
    for (int round = 0; round < 3; ++round) {
        QVERIFY(ShowAndWait(&change));
        login.hide();
        QVERIFY((change.geometry().center() - ScreenCentre()).manhattanLength() <= 1);
        QVERIFY(ShowAndWait(&login));
        change.hide();
        QCOMPARE(login.geometry(), first);
    }
}

int main(int argc, char *argv[])
{
    // Window frames of a few pixels, as a window manager draws them.
    QTemporaryFile config;
    if (!config.open())
        return 2;
    config.write(R"({"windowFrameMargins": true, "screens": [{"name": "offscreen", "x": 0, "y": 0,
                     "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
#ifdef Q_OS_WIN
    // A drive letter's colon would end the platform's option: the file is named from its folder.
    QDir::setCurrent(QFileInfo(config.fileName()).absolutePath());
    const QByteArray configName = QFileInfo(config.fileName()).fileName().toLocal8Bit();
#else
    const QByteArray configName = config.fileName().toLocal8Bit();
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configName);
    QApplication app(argc, argv);
    TestDialogPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogplacement.moc"
