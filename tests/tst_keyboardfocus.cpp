// The keyboard focus on the working screens: a click on a picture or a background leaves the
// focus where it was, and Tab visits only the visible controls a clerk can work with.
#include "gui/kit/screenkit.h"
#include "gui/history/frmmenuriepilogo.h"
#include "gui/operations/frmriconsegne.h"
#include "gui/operations/frmritiri.h"
#include "gui/register/frmschedariochiavi.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <functional>
#include <memory>

namespace {

enum Screen { Register, Withdrawal, Return, HistoryQuery };

std::unique_ptr<QWidget> MakeScreen(int screen)
{
    switch (screen) {
    case Register: return std::make_unique<TfrmSchedario_Chiavi>();
    case Withdrawal: return std::make_unique<TfrmRitiri>();
    case Return: return std::make_unique<TfrmRiconsegne>();
    default: return std::make_unique<TfrmMenuRiepilogo>();
    }
}

const char *ScreenName(int screen)
{
    static const char *const names[] = {"register", "withdrawal", "return", "history query"};
    return names[screen];
}

} // namespace

class TestKeyboardFocus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void containersNeverTakeTheFocus();
    void clickOnPictureKeepsTheFocus_data();
    void clickOnPictureKeepsTheFocus();
    void tabVisitsOnlyVisibleControls_data();
    void tabVisitsOnlyVisibleControls();

private:
    // Shows the screen active; on the operation screens with or without the selection panel.
    QWidget *show(int screen, bool panel);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QWidget> m_screen;
};

void TestKeyboardFocus::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
}

void TestKeyboardFocus::cleanup()
{
    m_screen.reset();
    m_messages.reset();
    m_folder.reset();
}

QWidget *TestKeyboardFocus::show(int screen, bool panel)
{
    m_screen = MakeScreen(screen);
    QWidget *w = m_screen.get();
    // The test display is smaller than a workstation's: the window gets its design size.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1016, 713);
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    if (auto *operation = qobject_cast<TfrmOperazione *>(w))
        operation->panAvvio->setVisible(panel);
    return w;
}

void TestKeyboardFocus::containersNeverTakeTheFocus()
{
    for (int screen : {int(Register), int(Withdrawal), int(Return), int(HistoryQuery)}) {
        auto w = MakeScreen(screen);
        const auto areas = w->findChildren<QAbstractScrollArea *>(QStringLiteral("scrContainer"));
        QCOMPARE(areas.size(), 1);
        for (QWidget *container : {static_cast<QWidget *>(areas.first()), areas.first()->viewport(),
                                   w->findChild<QWidget *>(QStringLiteral("panHolder")),
                                   w->findChild<QWidget *>(QStringLiteral("panContainer"))}) {
            QVERIFY2(container, ScreenName(screen));
            QVERIFY2(container->focusPolicy() == Qt::NoFocus,
                     qPrintable(QStringLiteral("%1: %2").arg(ScreenName(screen), container->objectName())));
        }
    }
}

void TestKeyboardFocus::clickOnPictureKeepsTheFocus_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("field");   // has the focus before the click
    QTest::addColumn<QString>("clicked"); // a picture, a picture button or a background
    const struct
    {
        int screen;
        const char *field, *clicked;
    } rows[] = {
        {Register, "txtTipo", "icoChiave01"},       {Register, "txtTipo", "shpGruppo01"},
        {Register, "txtNote", "shpScheda"},         {Withdrawal, "txtPersonaRit", "impRitiro"},
        {Withdrawal, "txtPersonaRit", "icoTitolo"}, {Withdrawal, "txtGiornoRit", "shpScheda"},
        {Return, "txtPersonaRic", "impRiconsegna"}, {Return, "txtOreRic", "shpContainer"},
        {HistoryQuery, "txtAnno", "icoPolizia"},    {HistoryQuery, "txtMeseFine", "bkgIntervallo"},
    };
    for (const auto &row : rows)
        QTest::addRow("%s: %s, click on %s", ScreenName(row.screen), row.field, row.clicked)
            << row.screen << QString::fromLatin1(row.field) << QString::fromLatin1(row.clicked);
}

void TestKeyboardFocus::clickOnPictureKeepsTheFocus()
{
    QFETCH(int, screen);
    QFETCH(QString, field);
    QFETCH(QString, clicked);
    QWidget *w = show(screen, false);
    QVERIFY(w);
    auto *focused = w->findChild<QWidget *>(field);
    auto *target = w->findChild<QWidget *>(clicked);
    QVERIFY(focused && target);
    focused->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);
    // The click goes to whatever takes the mouse at that spot, as a real click would.
    const QPoint spot(5, 5);
    QWidget *under = w->childAt(target->mapTo(w, spot));
    QVERIFY(under);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(w, target->mapTo(w, spot)));
    QCOMPARE(QApplication::focusWidget(), focused);
}

void TestKeyboardFocus::tabVisitsOnlyVisibleControls_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("panel");        // the operation screens' selection panel is shown
    QTest::addColumn<bool>("back");         // Shift+Tab
    QTest::addColumn<QStringList>("chain"); // the start, then each control reached
    QTest::newRow("register, the 11th Tab is back at the code")
        << int(Register) << false << false
        << QStringList{"txtCodice",       "txtTipo",     "txtUtilizzo", "txtStato", "txtDuplicati", "txtLuogo",
                       "txtResponsabile", "txtRecapiti", "txtPersone",  "txtNote",  "chkSmarrita",  "txtCodice"};
    for (int screen : {int(Withdrawal), int(Return)}) {
        const QString s = screen == Withdrawal ? QStringLiteral("Rit") : QStringLiteral("Ric");
        QTest::addRow("%s, under the selection panel", ScreenName(screen))
            << screen << true << false << QStringList{"txtPersona" + s, "txtPersona" + s, "txtPersona" + s};
        QTest::addRow("%s, under the selection panel, backwards", ScreenName(screen))
            << screen << true << true << QStringList{"txtPersona" + s, "txtPersona" + s};
        QTest::addRow("%s, article selected", ScreenName(screen))
            << screen << false << false << QStringList{"txtPersona" + s, "txtGiorno" + s, "txtMese" + s,
                                                       "txtOre" + s,     "txtMinuti" + s, "txtPersona" + s};
        QTest::addRow("%s, article selected, backwards", ScreenName(screen))
            << screen << false << true << QStringList{"txtPersona" + s, "txtMinuti" + s, "txtOre" + s};
    }
    QTest::newRow("history query") << int(HistoryQuery) << false << false
                                   << QStringList{"txtAnno",       "txtGiornoInizio", "txtMeseInizio",
                                                  "txtGiornoFine", "txtMeseFine",     "txtAnno"};
}

void TestKeyboardFocus::tabVisitsOnlyVisibleControls()
{
    QFETCH(int, screen);
    QFETCH(bool, panel);
    QFETCH(bool, back);
    QFETCH(QStringList, chain);
    QWidget *w = show(screen, panel);
    QVERIFY(w);
    auto *start = w->findChild<QWidget *>(chain.first());
    QVERIFY(start);
    start->setFocus(Qt::OtherFocusReason);
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now, qPrintable(QStringLiteral("Tab %1 left no focus").arg(i)));
        QVERIFY2(now->isVisible() && !qobject_cast<QAbstractScrollArea *>(now),
                 qPrintable(QStringLiteral("Tab %1 reached %2").arg(i).arg(now->objectName())));
        QCOMPARE(now->objectName(), chain.at(i));
    }
}

QTEST_MAIN(TestKeyboardFocus)
#include "tst_keyboardfocus.moc"
