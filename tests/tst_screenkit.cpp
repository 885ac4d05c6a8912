// Shared screen behaviour: status line, focus highlights, Enter chains, links, waiting notices.
#include "gui/kit/controltable.h"
#include "gui/kit/screenkit.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QDialog>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

// Drives the shared screen helpers with synthetic mouse, key and focus events and compares what
// the widgets then show. Each test builds its own windows and keeps no state in the class, so the
// tests can run in any order or alone. The usual path is to create the controls, wire them with a
// helper, show the window, wait until it is exposed or active, then send events and read the
// result. That wait matters, since hover needs an exposed window and focus events need an active
// one. The last two tests cover BuildControls, which makes whole screens from rows, and expect
// from it the same frame, hover and status behaviour that the earlier tests set up by hand.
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
    void controlTableBuildsEveryKind();
    void controlTableWiresStatusLineOnlyWhenGiven();
};

void TstScreenKit::statusLineFollowsHoverAndBackgroundClears()
{
    // The window lives on the stack and owns everything created with it or its panel as parent, so
    // the bare new calls below need no delete.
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

    // The point is relative to the button. Entering it must write the hover text that SetHoverText
    // attached.
    QTest::mouseMove(button, QPoint(5, 5));
    QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
    // A field without a hover text leaves the line as it is.
    QTest::mouseMove(edit, QPoint(5, 5));
    QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
    // (300, 200) is bare panel: the three controls lie between y 10 and 40 and the label starts at
    // y 270. The move therefore reaches the panel itself and tests its own clearing.
    QTest::mouseMove(panel, QPoint(300, 200));
    QCOMPARE(panInfo->text(), QString());
    // Going back over the button fills the line again. Without this step the line would still be
    // empty from the panel and the check on the shape would prove nothing.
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
    // The read-only field gets a fixed fill in place of the focus colouring, so it must stay beige
    // below even while it has the focus.
    ApplyReadOnlyFill(ro, Argb(Colors::Beige));
    QCOMPARE(PaintedFill(a), Argb(Colors::White));
    window.show();
    // Focus events are delivered only inside the active window, so the window is activated and
    // waited for before any setFocus whose colour is checked.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Activation may already have put the focus on some field. Starting from b makes sure that a
    // is unfocused, so its turn to yellow below is a real change.
    b->setFocus();
    QCOMPARE(PaintedFill(a), Argb(Colors::White));
    a->setFocus();
    QCOMPARE(PaintedFill(a), Argb(Colors::Yellow));
    QCOMPARE(PaintedFill(b), Argb(Colors::White));
    b->setFocus();
    QCOMPARE(PaintedFill(a), Argb(Colors::White));
    QCOMPARE(PaintedFill(b), Argb(Colors::Yellow));
    // One move checks two rules: the field that gains the focus keeps its beige, and b, which
    // loses it, goes back to white.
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
    // The frame adds four pixels on each side of the field: 50 - 4 = 46 and 60 - 4 = 56 for the
    // corner, 200 + 8 = 208 and 22 + 8 = 30 for the size.
    QCOMPARE(eff->geometry(), QRect(46, 56, 208, 30));
    // The first field may have received the focus when the window was activated, so the focus is
    // moved away before the hidden state is checked.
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
    // QPointer turns null by itself when the frame is destroyed, so the test can delete the frame
    // early and still ask about it at the end.
    QPointer<TRectangle> eff = ApplyHighlightFrame(field, QStringLiteral("effCampo"));
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    field->setFocus();
    QVERIFY(eff->isVisible());
    // The frame gone first, the field keeps working.
    delete eff.data();
    // Losing and regaining the focus runs the field's focus handling twice with no frame left. The
    // field ends up focused, so the dialog is then destroyed in that state.
    other->setFocus();
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);
    dialog->close();
    delete dialog;
    QVERIFY(!eff);
}

// Supplies the rows for the test of the same name, which runs once per row. The column names and
// types must match the QFETCH lines there, which is why the keys are stored as int.
void TstScreenKit::enterChainMovesOnEnterOnly_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("moves");
    // Qt reports the main Return key and the keypad Enter as different key codes, so a chain that
    // tested only one of them would fail one of these two rows.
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
    // Comparing the condition with the flag covers both outcomes: Enter must bring the focus to b,
    // and any other listed key must not.
    QCOMPARE(QApplication::focusWidget() == b, moves);
    // The later steps assume that b has the focus, so rows whose key does not move it end here.
    if (!moves)
        return;
    QTest::keyClick(b, Qt::Key(key));
    QVERIFY(c->hasFocus());
    QVERIFY(b->toPlainText().isEmpty()); // Enter gave no new line
    // The key goes to whichever widget holds the focus, so the step does not depend on whether an
    // editable combo box or its inner line edit receives the keys.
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
    // Press and release are sent separately so that the held state can be observed. The colour
    // changes on the press, while clicked is counted only after the release.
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
    // The handler records whether the notice is visible at the moment clicked runs. It is
    // connected before ShowOnMouseDown, so a notice shown by a later connection to the same signal
    // would come too late and leave the flag false.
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
    // Clears any maximized or full-screen state, so that the resize below decides the size.
    window.setWindowState(Qt::WindowNoState);
    window.resize(1195, 892);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The spare room is split evenly: 1195 - 995 = 200 and 892 - 692 = 200, which leaves 100 on
    // the left and 100 above.
    QCOMPARE(panel->pos(), QPoint(100, 100));
    QCOMPARE(panel->size(), QSize(995, 692));
}

void TstScreenKit::workingScreenScrollsOnSmallDisplay()
{
    QWidget window;
    QWidget *panel = SetupWorkingScreen(&window, QStringLiteral(" Velmora"), QSize(995, 692));
    auto *corner = new QPushButton(QStringLiteral("Esci"), panel);
    // The button ends at (974, 680), inside the 995 by 692 panel but below the bottom edge of a
    // window 600 high, so it can be reached only by scrolling.
    corner->setGeometry(934, 640, 40, 40);
    window.setWindowState(Qt::WindowNoState);
    window.resize(1024, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *area = window.findChild<QScrollArea *>(QStringLiteral("scrContainer"));
    QVERIFY(area);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    // The panel must keep its full size in a window that is too small. Shrinking it would cut off
    // controls placed at fixed positions.
    QCOMPARE(panel->size(), QSize(995, 692));
    // The control in the panel's far corner can be scrolled into view.
    area->ensureWidgetVisible(corner);
    const QRect inWindow(corner->mapTo(&window, QPoint(0, 0)), corner->size());
    QVERIFY(window.rect().contains(inWindow));
    // The viewport is checked as well as the window, because a scroll bar lies inside the window
    // but outside the viewport and could cover the button.
    QVERIFY(area->viewport()->rect().contains(QRect(corner->mapTo(area->viewport(), QPoint(0, 0)), corner->size())));

    // A large window again: no scroll bars, the panel centred.
    window.resize(1195, 892);
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    // mapTo adds up the offsets of all the parents in between, so the result is in window
    // coordinates whatever the scroll area places around the panel.
    QCOMPARE(panel->mapTo(&window, QPoint(0, 0)), QPoint(100, 100));
}

void TstScreenKit::controlTableBuildsEveryKind()
{
    QWidget window;
    // Each pointer starts null and its address goes into a row's member, through which
    // BuildControls hands back the control it made.
    QLineEdit *field = nullptr;
    TRectangle *frame = nullptr;
    QComboBox *month = nullptr;
    QPushButton *button = nullptr;
    TTextLink *link = nullptr;
    QPlainTextEdit *text = nullptr;
    using K = TControlKind;
    // Rows refer to each other by name. A parent stands above its children in the table, while a
    // buddy may come later, as with titCampo and txtCampo. The null argument means that there is
    // no status line.
    BuildControls(
        &window,
        {
            {.kind = K::Panel, .name = "panFiltri", .geometry = QRect(10, 10, 300, 200)},
            // The caption comes before the field it names.
            {.kind = K::Label,
             .name = "titCampo",
             .geometry = QRect(8, 8, 0, 0),
             .parent = "panFiltri",
             .text = "Campo:",
             .buddy = "txtCampo"},
            {.kind = K::Edit,
             .name = "txtCampo",
             .geometry = QRect(8, 30, 120, 22),
             .member = &field,
             .parent = "panFiltri",
             .font = MakeFont(QStringLiteral("Verdana"), 12, true),
             .maxLength = 4},
            {.kind = K::HighlightFrame, .name = "effCampo", .member = &frame, .buddy = "txtCampo"},
            {.kind = K::Group, .name = "grpData", .geometry = QRect(10, 220, 300, 60), .text = " Data: "},
            {.kind = K::DropDown,
             .name = "txtMese",
             .geometry = QRect(8, 24, 120, 24),
             .member = &month,
             .parent = "grpData",
             .items = {"Gennaio", "Febbraio"}},
            {.kind = K::PushButton,
             .name = "btnCerca",
             .geometry = QRect(10, 290, 90, 30),
             .member = &button,
             .text = "Cerca",
             .caption = "Cerca le schede"},
            {.kind = K::Link, .name = "lnkWeb", .geometry = QRect(110, 295, 0, 0), .member = &link, .text = "Sito"},
            {.kind = K::TextBlock,
             .name = "txtGuida",
             .geometry = QRect(10, 330, 300, 60),
             .member = &text,
             .hidden = true},
        },
        nullptr, {});
    auto *panel = window.findChild<QWidget *>(QStringLiteral("panFiltri"));
    QVERIFY(panel);
    QCOMPARE(field->parentWidget(), panel);
    QCOMPARE(field->geometry(), QRect(8, 30, 120, 22));
    QCOMPARE(field->maxLength(), 4);
    QVERIFY(field->font().bold());
    auto *caption = panel->findChild<QLabel *>(QStringLiteral("titCampo"));
    QCOMPARE(caption->buddy(), field);
    // A geometry with zero width and height gives only the position, and the label takes the size
    // its text needs.
    QCOMPARE(caption->size(), caption->sizeHint());
    // The frame stands just under its field, hidden until the field has the focus.
    QCOMPARE(frame->objectName(), QStringLiteral("effCampo"));
    QCOMPARE(frame->parentWidget(), panel);
    // The row for the frame has neither geometry nor parent; both come from its buddy. The field
    // at (8, 30), 120 by 22, gives 8 - 4 = 4, 30 - 4 = 26, 120 + 8 = 128 and 22 + 8 = 30.
    QCOMPARE(frame->geometry(), QRect(4, 26, 128, 30));
    QVERIFY(frame->isHidden());
    // Sibling widgets are stacked in the order of the children list, so the index just before the
    // field's places the frame directly beneath it, with nothing in between.
    QCOMPARE(panel->children().indexOf(frame) + 1, panel->children().indexOf(field));
    QCOMPARE(month->parentWidget()->objectName(), QStringLiteral("grpData"));
    QCOMPARE(qobject_cast<QGroupBox *>(month->parentWidget())->title(), QStringLiteral(" Data: "));
    QVERIFY(month->isEditable());
    QCOMPARE(month->count(), 2);
    // QComboBox normally selects the first item added to an empty list. A drop-down from the table
    // must start with no choice made.
    QCOMPARE(month->currentIndex(), -1);
    // An editable QComboBox gets a completer by default, which would finish typed text by itself,
    // so its absence has to be checked.
    QVERIFY(!month->completer());
    // In a dialog, an auto-default button can be pressed by Enter from another field, which would
    // interfere with the Enter chains.
    QVERIFY(!button->autoDefault());
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(button->accessibleName(), QStringLiteral("Cerca le schede"));
    QCOMPARE(link->pos(), QPoint(110, 295));
    QCOMPARE(link->text(), QStringLiteral("Sito"));
    QVERIFY(text->isReadOnly());
    QVERIFY(text->isHidden());
    // Table order is focus order.
    QList<QWidget *> chain;
    // The focus chain is a ring through all the widgets of the window, including those that never
    // take the focus. The walk stops when it is back at the window and keeps just the four
    // controls of interest.
    for (QWidget *w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
        if (w == field || w == month || w == button || w == link)
            chain << w;
    QCOMPARE(chain, (QList<QWidget *>{field, month, button, link}));
}

void TstScreenKit::controlTableWiresStatusLineOnlyWhenGiven()
{
    QWidget window;
    window.resize(300, 200);
    QLabel *panInfo = nullptr;
    TPicture *withLine = nullptr;
    using K = TControlKind;
    // Gives both windows the same rows. The label row is added only when a place for its pointer
    // is passed, so a null info makes the table without a status line.
    const auto rows = [](TPicture **button, QLabel **info) {
        std::vector<TControlRow> table = {
            {.kind = K::Box, .name = "shpSfondo", .geometry = QRect(0, 0, 300, 150)},
            {.kind = K::Button,
             .name = "cmdSalva",
             .geometry = QRect(10, 10, 40, 40),
             .picture = "reg_salva.svg",
             .hover = "Salva la scheda.",
             .member = button},
        };
        if (info)
            table.push_back({.kind = K::Label, .name = "panInfo", .geometry = QRect(0, 160, 0, 0), .member = info});
        return table;
    };
    // panInfo is still null when the call starts, because its label is a row of this same table.
    // Its address is passed, so the status line can be found once the label exists. The last
    // argument supplies the text shown at rest.
    BuildControls(&window, rows(&withLine, &panInfo), &panInfo, {}, [] { return QStringLiteral("a riposo"); });
    window.show();
    QTest::mouseMove(withLine, QPoint(5, 5));
    QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda."));
    // (200, 100) is inside the box but away from the button, which ends at (50, 50). The line then
    // takes the rest text instead of going empty.
    QTest::mouseMove(window.findChild<QWidget *>(QStringLiteral("shpSfondo")), QPoint(200, 100));
    QCOMPARE(panInfo->text(), QStringLiteral("a riposo"));

    // Without a status line the same rows make the same controls and nothing follows the mouse.
    QWidget bare;
    TPicture *without = nullptr;
    BuildControls(&bare, rows(&without, nullptr), nullptr, {});
    // Without mouse tracking a widget gets move events only while a button is held, so this shows
    // that no hover handling was attached.
    QVERIFY(!without->hasMouseTracking());
    QCOMPARE(without->accessibleName(), QString());
    QCOMPARE(without->geometry(), withLine->geometry());
    // There the hover text is the description and is shown when the keyboard reaches the control.
    QCOMPARE(without->accessibleDescription(), QStringLiteral("Salva la scheda."));
    QCOMPARE(without->toolTip(), QStringLiteral("Salva la scheda."));
    bare.show();
    QApplication::setActiveWindow(&bare);
    QVERIFY(QTest::qWaitForWindowActive(&bare));
    without->clearFocus(); // the window's activation gave it the focus already
    // The reason tells the control that the keyboard brought the focus. Setting the focus on a
    // widget that already has it sends no event, hence the clearFocus before it.
    without->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Salva la scheda."));
    QToolTip::hideText();
    // With a status line, Tab writes it there.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    withLine->clearFocus();
    // The line still holds whatever came last. Setting it to the rest text first makes sure that
    // the hover text read below was written by the focus change.
    SetStatusText(panInfo, QStringLiteral("a riposo"));
    withLine->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda."));
}

// Makes a main with a QApplication that runs the private slots. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstScreenKit)
#include "tst_screenkit.moc"
