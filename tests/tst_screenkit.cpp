// Shared screen behaviour: status line, focus highlights, Enter chains, links, waiting notices.
#include "gui/kit/screenkit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TstScreenKit : public QObject
{
    Q_OBJECT

private slots:
    void statusLineFollowsHoverAndBackgroundClears();
    void paintedFocusTurnsYellowAndBack();
    void highlightFrameIsFourPixelsLargerAndFollowsFocus();
    void dialogClosesWithFocusInFramedField();
    void enterChainMovesOnEnterOnly_data();
    void enterChainMovesOnEnterOnly();
    void textLinkIsOrangeWhilePressed();
    void waitingNoticeShowsBeforeClick();
    void workingScreenCentresPanel();
    void workingScreenScrollsOnSmallDisplay();
};

void TstScreenKit::statusLineFollowsHoverAndBackgroundClears()
{
    QWidget window;
    QWidget *panel = SetupWorkingScreen(&window, QStringLiteral(" Prova"), QSize(400, 300));
    auto *panInfo = MakeLabel(panel, QStringLiteral("panInfo"), QStringLiteral("Pronto"), QRect(10, 270, 0, 0));
    auto *button = new QPushButton(QStringLiteral("Salva"), panel);
    button->setGeometry(10, 10, 80, 30);
    auto *shape = new TRectangle(panel, QStringLiteral("shpSfondo"), QRect(100, 10, 80, 30), Qt::white);
    auto *edit = new QLineEdit(panel);
    edit->setGeometry(200, 10, 80, 30);
    SetHoverText(button, panInfo, QStringLiteral("Salva la scheda corrente in archivio."));
    SetClearsStatus(panel, panInfo);
    SetClearsStatus(shape, panInfo);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseMove(button, QPoint(5, 5));
    QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
    // A field without a hover text leaves the line as it is.
    QTest::mouseMove(edit, QPoint(5, 5));
    QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
    QTest::mouseMove(panel, QPoint(300, 200));
    QCOMPARE(panInfo->text(), QString());
    QTest::mouseMove(button, QPoint(6, 6));
    QTest::mouseMove(shape, QPoint(5, 5));
    QCOMPARE(panInfo->text(), QString());
}

void TstScreenKit::paintedFocusTurnsYellowAndBack()
{
    QWidget window;
    auto *a = new QLineEdit(&window);
    a->setObjectName(QStringLiteral("txtCodice"));
    auto *b = new QPlainTextEdit(&window);
    b->setObjectName(QStringLiteral("txtNote"));
    b->move(0, 40);
    auto *ro = new QLineEdit(&window);
    ro->setObjectName(QStringLiteral("txtStato"));
    ro->setReadOnly(true);
    ro->move(0, 200);
    ApplyPaintedFocus(a);
    ApplyPaintedFocus(b);
    ApplyReadOnlyFill(ro, Argb(Colors::Beige));
    QCOMPARE(PaintedFill(a), Argb(Colors::White));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    b->setFocus();
    QCOMPARE(PaintedFill(a), Argb(Colors::White));
    a->setFocus();
    QCOMPARE(PaintedFill(a), Argb(Colors::Yellow));
    QCOMPARE(PaintedFill(b), Argb(Colors::White));
    b->setFocus();
    QCOMPARE(PaintedFill(a), Argb(Colors::White));
    QCOMPARE(PaintedFill(b), Argb(Colors::Yellow));
    ro->setFocus();
    QCOMPARE(PaintedFill(ro), Argb(Colors::Beige));
    QCOMPARE(PaintedFill(b), Argb(Colors::White));
    // The painted colour is what the user sees.
    QCOMPARE(ro->grab().toImage().pixelColor(ro->width() / 2, ro->height() / 2), Argb(Colors::Beige));
}

void TstScreenKit::highlightFrameIsFourPixelsLargerAndFollowsFocus()
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    first->setGeometry(50, 60, 200, 22);
    auto *other = new QLineEdit(&window);
    other->setGeometry(50, 120, 200, 22);
    TRectangle *eff = ApplyHighlightFrame(first, QStringLiteral("effPassword"));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(eff->objectName(), QStringLiteral("effPassword"));
    QCOMPARE(eff->geometry(), QRect(46, 56, 208, 30));
    other->setFocus();
    QVERIFY(!eff->isVisible());
    first->setFocus();
    QVERIFY(eff->isVisible());
    other->setFocus();
    QVERIFY(!eff->isVisible());
}

// The frame stands under its field and is destroyed first; the field then loses the focus
// as the dialog goes. Under the sanitizer build a touched frame would be a use after free.
void TstScreenKit::dialogClosesWithFocusInFramedField()
{
    auto *dialog = new QDialog;
    auto *field = new QLineEdit(dialog);
    field->setGeometry(20, 20, 200, 22);
    auto *other = new QLineEdit(dialog);
    other->setGeometry(20, 60, 200, 22);
    QPointer<TRectangle> eff = ApplyHighlightFrame(field, QStringLiteral("effCampo"));
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    field->setFocus();
    QVERIFY(eff->isVisible());
    // The frame gone first, the field keeps working.
    delete eff.data();
    other->setFocus();
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);
    dialog->close();
    delete dialog;
    QVERIFY(!eff);
}

void TstScreenKit::enterChainMovesOnEnterOnly_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("moves");
    QTest::newRow("return") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("tab-free letter") << int(Qt::Key_A) << false;
    QTest::newRow("escape") << int(Qt::Key_Escape) << false;
}

void TstScreenKit::enterChainMovesOnEnterOnly()
{
    QFETCH(int, key);
    QFETCH(bool, moves);
    QWidget window;
    auto *a = new QLineEdit(&window);
    auto *b = new QPlainTextEdit(&window);
    b->move(0, 40);
    auto *c = new QComboBox(&window);
    c->setEditable(true);
    c->move(0, 200);
    SetEnterNext(a, b);
    SetEnterNext(b, c);
    SetEnterNext(c, a); // a ring
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    a->setFocus();
    QTest::keyClick(a, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget() == b, moves);
    if (!moves)
        return;
    QTest::keyClick(b, Qt::Key(key));
    QVERIFY(c->hasFocus());
    QVERIFY(b->toPlainText().isEmpty()); // Enter gave no new line
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), a);
}

void TstScreenKit::textLinkIsOrangeWhilePressed()
{
    QWidget window;
    auto *link = new TTextLink(&window, QStringLiteral("lnkWeb"), QStringLiteral("www.velmora.example"),
                               QPoint(10, 10));
    int clicks = 0;
    connect(link, &TTextLink::clicked, [&] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(link->currentColor(), Argb(Colors::DarkBlue));
    QVERIFY(link->font().underline());
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(link->currentColor(), Argb(Colors::Orange));
    QCOMPARE(clicks, 0);
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(link->currentColor(), Argb(Colors::DarkBlue));
    QCOMPARE(clicks, 1);
}

void TstScreenKit::waitingNoticeShowsBeforeClick()
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Cerca"), &window);
    auto *notice = MakeLabel(&window, QStringLiteral("lblAttendere"), QStringLiteral("Attendere..."),
                             QRect(0, 50, 0, 0));
    notice->hide();
    bool visibleDuringClick = false;
    connect(button, &QPushButton::clicked, [&] { visibleDuringClick = notice->isVisible(); });
    ShowOnMouseDown(button, notice);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(visibleDuringClick);
}

void TstScreenKit::workingScreenCentresPanel()
{
    QWidget window;
    QWidget *panel = SetupWorkingScreen(&window, QStringLiteral(" Velmora"), QSize(995, 692));
    QCOMPARE(panel->objectName(), QStringLiteral("panContainer"));
    QCOMPARE(window.windowTitle(), QStringLiteral(" Velmora"));
    window.setWindowState(Qt::WindowNoState);
    window.resize(1195, 892);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(panel->pos(), QPoint(100, 100));
    QCOMPARE(panel->size(), QSize(995, 692));
}

void TstScreenKit::workingScreenScrollsOnSmallDisplay()
{
    QWidget window;
    QWidget *panel = SetupWorkingScreen(&window, QStringLiteral(" Velmora"), QSize(995, 692));
    auto *corner = new QPushButton(QStringLiteral("Esci"), panel);
    corner->setGeometry(934, 640, 40, 40);
    window.setWindowState(Qt::WindowNoState);
    window.resize(1024, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *area = window.findChild<QScrollArea *>(QStringLiteral("scrContainer"));
    QVERIFY(area);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    QCOMPARE(panel->size(), QSize(995, 692));
    // The control in the panel's far corner can be scrolled into view.
    area->ensureWidgetVisible(corner);
    const QRect inWindow(corner->mapTo(&window, QPoint(0, 0)), corner->size());
    QVERIFY(window.rect().contains(inWindow));
    QVERIFY(area->viewport()->rect().contains(QRect(corner->mapTo(area->viewport(), QPoint(0, 0)), corner->size())));

    // A large window again: no scroll bars, the panel centred.
    window.resize(1195, 892);
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(panel->mapTo(&window, QPoint(0, 0)), QPoint(100, 100));
}

QTEST_MAIN(TstScreenKit)
#include "tst_screenkit.moc"
