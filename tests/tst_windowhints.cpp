// What a real X window manager is told about every dialog: the Motif hints that Qt's xcb platform
// writes from the window flags. Dialogs offer no minimise, maximise or close function; the history
// results may be resized, never below their given size. Runs on a real X display (run_x.sh starts
// Xvfb and openbox); elsewhere it skips.
#include "everyscreen.h"
#include "support/testsupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTest>

namespace {

// _MOTIF_WM_HINTS fields and bits (the Motif window manager's convention).
constexpr quint32 HintsFunctions = 0x1;
constexpr quint32 FuncAll = 0x1, FuncMinimize = 0x8, FuncMaximize = 0x10, FuncClose = 0x20;
constexpr quint32 HintsDecorations = 0x2;
constexpr quint32 DecorAll = 0x1, DecorMinimize = 0x20, DecorMaximize = 0x40;

// A window property as xprop prints it (empty when xprop fails).
QString Property(WId window, const QString &name)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), name});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QList<quint32> Numbers(const QString &text)
{
    QList<quint32> out;
    const QString values = text.section(QLatin1Char('='), 1);
    for (const QString &v : values.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << v.trimmed().toUInt(nullptr, 0);
    return out;
}

} // namespace

class TestWindowHints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogsOfferNoMinimiseMaximiseOrClose_data();
    void dialogsOfferNoMinimiseMaximiseOrClose();
    void historyResultsGrowNeverBelowTheirSize();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ShellRecorder> m_shell;
};

void TestWindowHints::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X display (tests/smoke/run_x.sh runs this under Xvfb with openbox)");
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        QSKIP("xprop (x11-utils) is not installed");
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
    m_shell = std::make_unique<ShellRecorder>();
}

void TestWindowHints::dialogsOfferNoMinimiseMaximiseOrClose_data()
{
    QTest::addColumn<QString>("screen");
    for (const TScreenCase &c : EveryScreen())
        if (!c.workingScreen)
            QTest::newRow(c.name) << QString::fromLatin1(c.name);
}

void TestWindowHints::dialogsOfferNoMinimiseMaximiseOrClose()
{
    QFETCH(QString, screen);
    TBuiltScreen built = ScreenCase(screen).build();
    QWidget *w = built.window;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QString text = Property(w->winId(), QStringLiteral("_MOTIF_WM_HINTS"));
    const QList<quint32> hints = Numbers(text);
    QVERIFY2(hints.size() >= 3, qPrintable(text));
    const quint32 flags = hints[0], functions = hints[1], decorations = hints[2];
    // The functions are stated, not left to the window manager's defaults.
    QVERIFY2(flags & HintsFunctions, qPrintable(text));
    QVERIFY2(!(functions & (FuncAll | FuncMinimize | FuncMaximize | FuncClose)), qPrintable(text));
    if (flags & HintsDecorations)
        QVERIFY2(!(decorations & (DecorAll | DecorMinimize | DecorMaximize)), qPrintable(text));
    QVERIFY2(Property(w->winId(), QStringLiteral("_NET_WM_WINDOW_TYPE")).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")),
             qPrintable(screen));
    // Fixed size (the window manager reads it from the size hints), but for the history results.
    const QString normal = Property(w->winId(), QStringLiteral("WM_NORMAL_HINTS"));
    const QString fixed = QStringLiteral("program specified minimum size: %1 by %2").arg(w->width()).arg(w->height());
    const QString maximum = QStringLiteral("program specified maximum size: %1 by %2").arg(w->width()).arg(w->height());
    if (screen == QLatin1String("history results"))
        QVERIFY2(!normal.contains(QStringLiteral("maximum size")), qPrintable(normal));
    else
        QVERIFY2(normal.contains(fixed) && normal.contains(maximum), qPrintable(screen + QLatin1Char(' ') + normal));
    w->hide();
}

void TestWindowHints::historyResultsGrowNeverBelowTheirSize()
{
    TBuiltScreen built = ScreenCase(QStringLiteral("history results")).build();
    QWidget *w = built.window;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QString normal = Property(w->winId(), QStringLiteral("WM_NORMAL_HINTS"));
    QVERIFY2(normal.contains(QStringLiteral("program specified minimum size: 953 by 620")), qPrintable(normal));
    QVERIFY2(!normal.contains(QStringLiteral("maximum size")), qPrintable(normal));
    w->hide();
}

QTEST_MAIN(TestWindowHints)
#include "tst_windowhints.moc"
