// A display of 1024 x 600 (the test platform is configured so, with window frames): the control
// that takes the focus is scrolled into view with its caption, by Tab, by an Enter ring and by a
// message that names a field; a dialog larger than the display fits it and scrolls; the launcher
// is seen whole.
#include "everyscreen.h"
#include "gui/kit/screenkit.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

QString Describe(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

QScrollArea *Area(QWidget *window)
{
    return window->findChild<QScrollArea *>(QStringLiteral("scrContainer"));
}

// Whether `w` lies whole inside the visible part of its window's scroll area.
bool InView(QWidget *w)
{
    QScrollArea *area = Area(w->window());
    if (!area)
        return false;
    QWidget *viewport = area->viewport();
    return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
}

QLabel *CaptionOf(const QWidget *control)
{
    for (QLabel *label : control->window()->findChildren<QLabel *>())
        if (label->buddy() == control)
            return label;
    return nullptr;
}

// The control as a user sees it focused: an editable drop-down field for its edit part.
QWidget *Control(QWidget *focused)
{
    if (auto *combo = qobject_cast<QComboBox *>(focused->parentWidget()); combo && combo->lineEdit() == focused)
        return combo;
    return focused;
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabBringsEachControlIntoView_data();
    void tabBringsEachControlIntoView();
    void enterRingBringsFieldIntoView();
    void messageNamingFieldBringsItIntoView();
    void dialogsFitTheScreen_data();
    void dialogsFitTheScreen();
    void historyResultsScroll();
    void launcherSeenWhole();

private:
    QWidget *show(const QString &name);

    ScreenRig m_rig;
    TBuiltScreen m_built;
};

void TestSmallScreen::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1024, 600));
}

void TestSmallScreen::init()
{
    m_rig.start();
}

void TestSmallScreen::cleanup()
{
    m_built = TBuiltScreen();
    m_rig.stop();
}

QWidget *TestSmallScreen::show(const QString &name)
{
    // Working screens open maximised, dialogs at their size: as on the user's display.
    return ShowScreenCase(name, m_built, false);
}

void TestSmallScreen::tabBringsEachControlIntoView_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *name : {"register", "withdrawal, article selected", "return, selection panel", "history query",
                             "operations menu", "history results", "register export"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestSmallScreen::tabBringsEachControlIntoView()
{
    QFETCH(QString, screen);
    QWidget *w = show(screen);
    QVERIFY(w);
    QScrollArea *area = Area(w);
    QVERIFY(area);
    QWidget *start = QApplication::focusWidget();
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *control = Control(QApplication::focusWidget());
        QVERIFY2(InView(control), qPrintable(Describe(control) + QStringLiteral(" out of view")));
        if (QLabel *caption = CaptionOf(control))
            QVERIFY2(InView(caption), qPrintable(QStringLiteral("the caption of ") + Describe(control)));
        if (QApplication::focusWidget() == start)
            break;
    }
}

void TestSmallScreen::enterRingBringsFieldIntoView()
{
    // On the register the notes field lies below the fold; Enter from the persons field reaches it,
    // and Enter there goes back to the code, at the top.
    QWidget *w = show(QStringLiteral("register"));
    QVERIFY(w);
    auto *register_ = static_cast<TfrmSchedario_Chiavi *>(w);
    QVERIFY(!InView(register_->txtNote()));
    register_->txtPersone()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(register_->txtPersone(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), register_->txtNote());
    QVERIFY(InView(register_->txtNote()));
    QVERIFY(InView(CaptionOf(register_->txtNote())));
    QTest::keyClick(register_->txtNote(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), register_->txtCodice());
    QVERIFY(InView(register_->txtCodice()));
    QVERIFY(InView(CaptionOf(register_->txtCodice())));
}

void TestSmallScreen::messageNamingFieldBringsItIntoView()
{
    // Saving a card without its code says so and puts the focus in the code field: from the notes,
    // at the bottom, the screen scrolls back up to it. A window lower than the screen hides more.
    QWidget *w = show(QStringLiteral("register"));
    QVERIFY(w);
    w->setWindowState(Qt::WindowNoState);
    w->resize(1000, 400);
    auto *register_ = static_cast<TfrmSchedario_Chiavi *>(w);
    register_->txtNote()->setFocus(Qt::OtherFocusReason);
    QVERIFY(InView(register_->txtNote()));
    QVERIFY(!InView(register_->txtCodice()));
    register_->cmdSalva()->click();
    QCOMPARE(m_rig.messages->count(), 1);
    QCOMPARE(QApplication::focusWidget(), register_->txtCodice());
    QVERIFY(InView(register_->txtCodice()));
    QVERIFY(InView(CaptionOf(register_->txtCodice())));
}

void TestSmallScreen::dialogsFitTheScreen_data()
{
    QTest::addColumn<QString>("screen");
    for (const TScreenCase &c : EveryScreen())
        if (!c.workingScreen)
            QTest::newRow(c.name) << QString::fromLatin1(c.name);
}

void TestSmallScreen::dialogsFitTheScreen()
{
    QFETCH(QString, screen);
    QWidget *w = show(screen);
    QVERIFY(w);
    const QRect free = w->screen()->availableGeometry();
    QVERIFY2(free.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                                                               .arg(w->frameGeometry().width())
                                                               .arg(w->frameGeometry().height())
                                                               .arg(w->frameGeometry().x())
                                                               .arg(w->frameGeometry().y())));
    // Whatever it holds can be scrolled into view.
    QScrollArea *area = Area(w);
    QVERIFY(area);
    QCOMPARE(area->geometry(), w->rect());
    for (QWidget *c : area->widget()->findChildren<QWidget *>()) {
        if (!c->isVisible() || c->focusPolicy() == Qt::NoFocus)
            continue;
        area->ensureWidgetVisible(c, 0, 0);
        QVERIFY2(InView(c), qPrintable(Describe(c)));
    }
}

void TestSmallScreen::historyResultsScroll()
{
    // 953 x 620 does not fit under a title bar on 600 lines: the dialog is as high as the screen
    // allows, no wider than it needs with its scroll bar, and its bottom is reached by scrolling.
    QWidget *w = show(QStringLiteral("history results"));
    QVERIFY(w);
    auto *results = static_cast<TfrmRiepilogo *>(w);
    QCOMPARE(results->frameGeometry().height(), 600);
    QVERIFY(results->height() < 620);
    QCOMPARE(results->width(), 953 + results->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QScrollArea *area = Area(w);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    // The status line at the bottom and the pictures at the top come into view in turn.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QVERIFY(InView(results->shpInfo()));
    results->cmdEsci()->setFocus(Qt::TabFocusReason);
    QVERIFY(InView(results->cmdEsci()));
}

void TestSmallScreen::launcherSeenWhole()
{
    QWidget *w = show(QStringLiteral("launcher"));
    QVERIFY(w);
    QScrollArea *area = Area(w);
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    auto *launcher = static_cast<TfrmAvvio *>(w);
    for (QWidget *c : launcher->panContainer()->findChildren<QWidget *>())
        QVERIFY2(InView(c), qPrintable(Describe(c)));
    // Smaller, in proportion: the tiles keep their shape.
    const QSize tile = launcher->imgApp01()->size();
    QVERIFY(tile.height() < 388);
    QVERIFY(qAbs(tile.width() * 388 - tile.height() * 298) <= 388 * 2);
    // A larger window gives it back its design size.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1016, 713);
    QCOMPARE(launcher->imgApp01()->geometry(), QRect(19, 150, 298, 388));
    QCOMPARE(launcher->panContainer()->size(), QSize(995, 692));
}

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
