// Every screen by keyboard and by screen reader: Tab visits each visible, enabled control once and
// nothing hidden, no control that takes the focus is nameless, Escape closes a dialog that has a
// close or cancel button and never a working screen.
#include "everyscreen.h"
#include "gui/kit/screenkit.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QTest>

namespace {

QString Describe(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

// Whether a visible widget stacked above `w` (or above one of its ancestors) hides it whole, as the
// operation screens' selection panel hides the article.
bool IsCovered(const QWidget *w)
{
    for (const QWidget *a = w; a && !a->isWindow(); a = a->parentWidget()) {
        const QWidget *parent = a->parentWidget();
        const QRect area = QRect(w->mapTo(parent, QPoint(0, 0)), w->size());
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(a) + 1; i < siblings.size(); ++i) {
            auto *above = qobject_cast<const QWidget *>(siblings.at(i));
            if (above && !above->isWindow() && above->isVisible() && above->geometry().contains(area))
                return true;
        }
    }
    return false;
}

// The controls a user can reach by Tab: visible and not hidden under another, enabled, taking the
// focus by Tab, in this window.
QList<QWidget *> TabStops(QWidget *window)
{
    QList<QWidget *> stops;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->focusProxy() || IsCovered(w))
            continue; // the proxy is the stop
        stops.append(w);
    }
    return stops;
}

} // namespace

class TestEveryScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabVisitsEveryControlOnce_data();
    void tabVisitsEveryControlOnce();
    void noFocusableControlIsNameless_data();
    void noFocusableControlIsNameless();
    void picturesDescribedByTheirHoverText();
    void escapeClosesOnlyDialogsWithCloseButton_data();
    void escapeClosesOnlyDialogsWithCloseButton();

private:
    void screenRows();
    // Builds, shows and activates the screen of the row's name; null when it could not be shown.
    QWidget *show(const QString &name);

    ScreenRig m_rig;
    TBuiltScreen m_built;
};

void TestEveryScreen::init()
{
    m_rig.start();
}

void TestEveryScreen::cleanup()
{
    m_built = TBuiltScreen();
    m_rig.stop();
}

void TestEveryScreen::screenRows()
{
    QTest::addColumn<QString>("screen");
    for (const TScreenCase &c : EveryScreen())
        QTest::newRow(c.name) << QString::fromLatin1(c.name);
}

QWidget *TestEveryScreen::show(const QString &name)
{
    return ShowScreenCase(name, m_built, true);
}

void TestEveryScreen::tabVisitsEveryControlOnce_data()
{
    screenRows();
}

void TestEveryScreen::tabVisitsEveryControlOnce()
{
    QFETCH(QString, screen);
    QWidget *w = show(screen);
    QVERIFY(w);
    const QList<QWidget *> stops = TabStops(w);
    QVERIFY(!stops.isEmpty());
    // Where the screen puts the focus when shown; under the operation screens' selection panel the
    // code field, where a scanner types.
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != w) {
        start = stops.first();
        start->setFocus(Qt::TabFocusReason);
    }
    QList<QWidget *> visited{start};
    for (qsizetype i = 0; i <= stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now, qPrintable(QStringLiteral("Tab %1 left no focus").arg(i + 1)));
        if (now == start)
            break;
        QVERIFY2(!visited.contains(now), qPrintable(QStringLiteral("%1 reached twice").arg(Describe(now))));
        QVERIFY2(stops.contains(now) && now->isVisible(),
                 qPrintable(QStringLiteral("Tab reached %1").arg(Describe(now))));
        visited.append(now);
    }
    QCOMPARE(QApplication::focusWidget(), start);
    for (QWidget *stop : stops)
        QVERIFY2(visited.contains(stop) || stop == start,
                 qPrintable(QStringLiteral("%1 not reached by Tab").arg(Describe(stop))));
}

void TestEveryScreen::noFocusableControlIsNameless_data()
{
    screenRows();
}

void TestEveryScreen::noFocusableControlIsNameless()
{
    QFETCH(QString, screen);
    QWidget *w = show(screen);
    QVERIFY(w);
    QStringList nameless;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (c->window() != w || !c->isVisible() || c->focusPolicy() == Qt::NoFocus || c->focusProxy())
            continue;
        // The inner parts of a list or grid are named by the list itself.
        if (qobject_cast<QAbstractItemView *>(c->parentWidget()))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(c);
        QVERIFY(face);
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            nameless.append(Describe(c));
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
}

void TestEveryScreen::picturesDescribedByTheirHoverText()
{
    // The register's toolbar: named by the words of the hover text (or the caption on the picture),
    // described by the hover text, the keys added where a shortcut presses it.
    QWidget *w = show(QStringLiteral("register"));
    QVERIFY(w);
    const struct
    {
        const char *picture, *name, *description;
    } rows[] = {
        {"cmdNuovo", "Prepara la schermata per la registrazione di una nuova scheda",
         "Prepara la schermata per la registrazione di una nuova scheda. (Ctrl+N)"},
        {"cmdSalva", "Salva la scheda corrente in archivio", "Salva la scheda corrente in archivio. (Ctrl+S)"},
        {"cmdFile", "Allega file", "Allega file alla scheda corrente."},
        {"cmdEsporta", "Esporta le schede in archivio in un file di Microsoft Excel",
         "Esporta le schede in archivio in un file di Microsoft Excel."},
        {"cmdAvanti", "Visualizza la scheda successiva in archivio",
         "Visualizza la scheda successiva in archivio. (Alt+Right)"},
    };
    for (const auto &row : rows) {
        auto *picture = w->findChild<TPicture *>(QLatin1String(row.picture));
        QVERIFY2(picture, row.picture);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(picture);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), QString::fromUtf8(row.name));
        QCOMPARE(face->text(QAccessible::Description), QString::fromUtf8(row.description));
        QCOMPARE(face->role(), QAccessible::Button);
    }
    // A check box keeps its own words as its name; its hover text describes it.
    QAccessibleInterface *check = QAccessible::queryAccessibleInterface(
        w->findChild<QWidget *>(QStringLiteral("chkSmarrita")));
    QVERIFY(check);
    QCOMPARE(check->text(QAccessible::Name), QStringLiteral("Non prelevabile"));
    QCOMPARE(check->text(QAccessible::Description),
             QStringLiteral("Spunta questa casella per indicare che l'articolo non \u00E8 prelevabile."));
}

void TestEveryScreen::escapeClosesOnlyDialogsWithCloseButton_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("closes");
    for (const TScreenCase &c : EveryScreen()) {
        // The password change closes back to the login (tst_login), which it needs.
        const QString name = QString::fromLatin1(c.name);
        if (name == QLatin1String("password change"))
            continue;
        // The summary's OK is its only way out: Escape would lose the history record. The login has
        // no close button: it stays until the password or "Esci".
        const bool closes = !c.workingScreen && name != QLatin1String("operation summary")
                            && name != QLatin1String("login");
        QTest::newRow(c.name) << name << closes;
    }
}

void TestEveryScreen::escapeClosesOnlyDialogsWithCloseButton()
{
    QFETCH(QString, screen);
    QFETCH(bool, closes);
    QWidget *w = show(screen);
    QVERIFY(w);
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == w ? focused : w, Qt::Key_Escape);
    QCOMPARE(w->isVisible(), !closes);
}

QTEST_MAIN(TestEveryScreen)
#include "tst_everyscreen.moc"
