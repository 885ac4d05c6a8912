// Choosing a value of a drop-down field by keyboard: a table of key sequences and what the
// field shows after them, run on the real field of a screen.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace listkeys {

// Keys, blank separated: AltDown, F4, Up, Down, PgUp, PgDn, Home, End, Enter, Esc, or any other
// word typed as its characters (the start of a value).
inline void Press(QComboBox *field, const QString &keys)
{
    for (const QString &k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // An open list has the keyboard; a closed field has it itself.
        QWidget *target = field->view()->isVisible() ? static_cast<QWidget *>(field->view()) : field;
        static const QHash<QString, Qt::Key> named{
            {"F4", Qt::Key_F4},        {"Up", Qt::Key_Up},     {"Down", Qt::Key_Down}, {"PgUp", Qt::Key_PageUp},
            {"PgDn", Qt::Key_PageDown}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End},   {"Enter", Qt::Key_Return},
            {"Esc", Qt::Key_Escape}};
        if (k == QLatin1String("AltDown"))
            QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier);
        else if (named.contains(k))
            QTest::keyClick(target, named.value(k));
        else
            QTest::keyClicks(target, k);
    }
}

struct Case
{
    const char *name;
    const char *field; // object name without the screen's suffix
    const char *before;
    const char *keys;
    const char *after;
    bool open; // the list is still open after the keys
};

// Day, month, hour and minute cases; a screen without hour and minute skips their rows.
inline const QList<Case> &Cases()
{
    static const QList<Case> cases{
        {"alt+down, down, enter", "Giorno", "05", "AltDown Down Enter", "06", false},
        {"f4, up, enter", "Giorno", "05", "F4 Up Enter", "04", false},
        {"f4 on an empty field opens on the first", "Giorno", "", "F4 Enter", "01", false},
        {"f4 opens and leaves the field as it was", "Giorno", "05", "F4", "05", true},
        {"alt+down opens and leaves the field", "Mese", "Marzo", "AltDown", "Marzo", true},
        {"home", "Giorno", "05", "F4 Home Enter", "01", false},
        {"end", "Giorno", "05", "F4 End Enter", "31", false},
        {"page down", "Giorno", "05", "F4 PgDn Enter", "", false}, // checked: later than 06
        {"page up from the end", "Giorno", "31", "F4 PgUp Enter", "", false}, // checked: earlier than 30
        {"typing 1 6", "Giorno", "05", "F4 16 Enter", "16", false},
        {"typing mar", "Mese", "Gennaio", "F4 mar Enter", "Marzo", false},
        {"typing mag", "Mese", "Gennaio", "F4 mag Enter", "Maggio", false},
        {"typing DIC in capitals", "Mese", "", "F4 DIC Enter", "Dicembre", false},
        {"escape leaves the field as it was", "Mese", "Marzo", "F4 Down Down Esc", "Marzo", false},
        {"escape after typing", "Giorno", "05", "F4 2 Esc", "05", false},
        {"hour typed", "Ore", "09", "AltDown 22 Enter", "22", false},
        {"minute end", "Minuti", "30", "F4 End Enter", "59", false},
        {"minute typed", "Minuti", "00", "F4 45 Enter", "45", false},
        {"closed field: a digit changes nothing", "Giorno", "05", "7", "05", false},
        {"closed field: down changes nothing", "Giorno", "05", "Down", "05", false},
    };
    return cases;
}

// Runs one case on `field`; `number` tells whether PgUp/PgDn rows compare as numbers.
inline void Run(QComboBox *field, const Case &c)
{
    field->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    field->setEditText(QString::fromUtf8(c.before));
    Press(field, QString::fromUtf8(c.keys));
    QCOMPARE(field->view()->isVisible(), c.open);
    const QString after = field->currentText();
    if (QByteArray(c.keys).contains("PgDn"))
        QVERIFY2(after.toInt() > 6, qPrintable(after));
    else if (QByteArray(c.keys).contains("PgUp"))
        QVERIFY2(after.toInt() > 0 && after.toInt() < 30, qPrintable(after));
    else
        QCOMPARE(after, QString::fromUtf8(c.after));
    if (c.open)
        Press(field, QStringLiteral("Esc"));
    QVERIFY(!field->view()->isVisible());
    QCOMPARE(field->currentText(), c.open ? QString::fromUtf8(c.before) : after);
    // The field keeps the keyboard; the list took nothing but what Enter chose.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
}

} // namespace listkeys
