/*
 * Builds the date and time controls of one operation and supplies the rules that hold their values
 * to the offered items. BuildDateTimeGroup creates the controls and returns pointers to them; it
 * binds no events. BindDateField connects a field's key and focus events to handlers chosen by the
 * caller, for which DateFieldKeyDown, DateFieldCanFocus and DateFieldExit provide the behaviour.
 * FillNow writes one clock reading into the whole group. The accessible names contain the year, so
 * NameDateGroup has to follow a change of the year label.
 */
#include "gui/operations/dategroup.h"

#include "gui/kit/screenkit.h"
#include "gui/kit/accessibleroles.h"
#include "core/text/fieldtext.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Turns the events of one field into calls of its three handlers, each of which may be empty. The
// filter is a child of the field, so it is destroyed with it and nobody has to keep a pointer to
// it.
class DateFieldFilter : public QObject
{
public:
    DateFieldFilter(QComboBox *field, TDateFieldHandlers handlers) : QObject(field), m_handlers(std::move(handlers)) {}

    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        // The handler's result becomes the filter's result: true stops the key before the field
        // sees it. Without a handler the key passes.
        case QEvent::KeyPress: return m_handlers.keyDown && m_handlers.keyDown(static_cast<QKeyEvent *>(e));
        case QEvent::InputMethod: return true; // composed characters are typing too
        case QEvent::FocusIn:
            // The drop-down list closing hands the focus back: not a new entry into the field.
            if (static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason && m_handlers.canFocus)
                m_handlers.canFocus();
            return false;
        // Opening the drop-down list also takes the focus away. Running the exit rule then could
        // empty the field before the user has picked anything.
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason && m_handlers.exit)
                m_handlers.exit();
            // Focus events are only observed; swallowing one would keep the field from updating
            // its own focus state.
            return false;
        default: return false;
        }
    }

private:
    TDateFieldHandlers m_handlers;
};

QComboBox *MakeDateCombo(QWidget *parent, const QString &name, const QStringList &items, const QString &initial)
{
    auto *combo = new TDropDownField(parent);
    combo->setObjectName(name);
    // An editable combo can show a text while no item is current, which is how these fields hold
    // their value.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setMaxVisibleItems(12);
    combo->addItems(items);
    // Adding items to an empty combo makes the first one current, so that is undone here. The
    // initial text must follow, because setting the index to -1 clears the edit text.
    combo->setCurrentIndex(-1);
    combo->setEditText(initial);
    // No typing by any road: no paste menu, no dropped text, and whatever still arrives
    // (the X11 selection's middle click) must be an item.
    combo->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    combo->lineEdit()->setAcceptDrops(false);
    combo->setAcceptDrops(false);
    RestrictToItems(combo);
    return combo;
}

QLabel *Caption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    return MakeLabel(parent, name, text, geometry, MakeFont(QStringLiteral("Verdana"), 12, true), Argb(0xFF2F4F4F));
}

QGroupBox *MakeGroupBox(QWidget *panel, const QString &name, const QString &title, const QRect &geometry)
{
    auto *box = new QGroupBox(title, panel);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setFont(MakeFont(QStringLiteral("Verdana"), 13, true));
    // The selector carries the box's own name, so the border and white background do not spread to
    // the controls inside. One arg() call fills both places marked %1.
    box->setStyleSheet(QStringLiteral("QGroupBox#%1 { background: white; border: 1px solid #87CEEB; border-radius: 6px;"
                                      " margin-top: 10px; color: #2F4F4F; }"
                                      "QGroupBox#%1::title { subcontrol-origin: margin; left: 12px; padding: 0 2px; }")
                           .arg(name));
    return box;
}

void StyleField(QComboBox *combo)
{
    const QFont font = MakeFont(QStringLiteral("Verdana"), 13, true);
    combo->setFont(font);
    ApplyPaintedFocus(combo);
    // The style sheet of the painted colours keeps the combo's font from reaching its edit part.
    combo->lineEdit()->setFont(font);
    SetHandCursor(combo);
}

} // namespace

// The suffix completes the object names: with "Rit" the day field is txtGiornoRit and its box
// grpDataRit. The name of the now picture is used exactly as given.
TDateTimeGroup BuildDateTimeGroup(QWidget *panel, const QString &suffix, const QString &nowName,
                                  const QString &dateCaption, const QString &timeCaption, QPoint datePos,
                                  QPoint timePos)
{
    TDateTimeGroup g;
    g.dateBox = MakeGroupBox(panel, QStringLiteral("grpData") + suffix, dateCaption, QRect(datePos, QSize(470, 100)));
    g.timeBox = MakeGroupBox(panel, QStringLiteral("grpOra") + suffix, timeCaption, QRect(timePos, QSize(210, 100)));

    QLabel *dayCaption = Caption(g.dateBox, QStringLiteral("titGiorno") + suffix, QStringLiteral("Giorno:"),
                                 QRect(16, 26, 80, 18));
    g.day = MakeDateCombo(g.dateBox, QStringLiteral("txtGiorno") + suffix, DayItems(), QString());
    g.day->setGeometry(16, 48, 70, 28);
    dayCaption->setBuddy(g.day);
    QLabel *monthCaption = Caption(g.dateBox, QStringLiteral("titMese") + suffix, QStringLiteral("Mese:"),
                                   QRect(104, 26, 80, 18));
    g.month = MakeDateCombo(g.dateBox, QStringLiteral("txtMese") + suffix, MonthNames(), QString());
    g.month->setGeometry(104, 48, 150, 28);
    monthCaption->setBuddy(g.month);
    // "ANNO" is a placeholder until a year is set; NameDateGroup recognises it by its not starting
    // with a digit.
    g.year = MakeLabel(g.dateBox, QStringLiteral("lblAnno") + suffix, QStringLiteral("ANNO"), QRect(272, 40, 110, 44),
                       MakeFont(QStringLiteral("Verdana"), 28, true), Argb(Colors::Navy));
    g.year->setAlignment(Qt::AlignCenter);
    g.now = new TPicture(g.dateBox, nowName, QStringLiteral(":/pictures/oper_adesso.svg"), QRect(400, 34, 52, 52),
                         true);

    QLabel *hourCaption = Caption(g.timeBox, QStringLiteral("titOre") + suffix, QStringLiteral("Ore:"),
                                  QRect(16, 26, 80, 18));
    // The time starts at 00:00 whereas day and month start blank, so an untouched group has a time
    // but no date.
    g.hour = MakeDateCombo(g.timeBox, QStringLiteral("txtOre") + suffix, HourItems(), QStringLiteral("00"));
    g.hour->setGeometry(16, 48, 70, 28);
    hourCaption->setBuddy(g.hour);
    MakeLabel(g.timeBox, QStringLiteral("titDuePunti") + suffix, QStringLiteral(":"), QRect(94, 48, 16, 28),
              MakeFont(QStringLiteral("Verdana"), 18, true), Argb(0xFF2F4F4F))
        ->setAlignment(Qt::AlignCenter);
    QLabel *minuteCaption = Caption(g.timeBox, QStringLiteral("titMinuti") + suffix, QStringLiteral("Minuti:"),
                                    QRect(118, 26, 80, 18));
    g.minute = MakeDateCombo(g.timeBox, QStringLiteral("txtMinuti") + suffix, MinuteItems(), QStringLiteral("00"));
    g.minute->setGeometry(118, 48, 70, 28);
    minuteCaption->setBuddy(g.minute);

    for (QComboBox *c : g.fields())
        StyleField(c);
    // Any suffix other than "Rit" counts as a return. The wording must be set before
    // NameDateGroup, which builds the names from it.
    g.operation = suffix == QLatin1String("Rit") ? QStringLiteral("del ritiro") : QStringLiteral("della riconsegna");
    NameDateGroup(g);
    return g;
}

// Bind a field once. A second call adds a second filter, which Qt runs first, and keys it swallows
// do not reach the earlier handlers.
void BindDateField(QComboBox *field, const TDateFieldHandlers &handlers)
{
    field->installEventFilter(new DateFieldFilter(field, handlers));
}

bool DateFieldKeyDown(QComboBox *field, QKeyEvent *event, QWidget *next)
{
    // This test must come before the switch, whose default would discard the key that opens the
    // list.
    if (IsOpenListKey(event)) {
        field->showPopup();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a next widget, Enter is still swallowed and the focus stays where it is.
        if (next)
            next->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Backspace:
    // The whole text goes at one stroke, since a part of an item, such as "Gennai", would not be
    // an item.
    case Qt::Key_Delete: field->setEditText(QString()); return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab: // focus moves between controls as on every screen
    case Qt::Key_Backtab: return false;
    // Digits and letters end here too: values come from the list or from FillNow, not from typing.
    default: return true;
    }
}

void DateFieldCanFocus(QComboBox *field)
{
    // Qt empties an editable field's text with its current item; the rule keeps it.
    const QString text = field->currentText();
    field->setCurrentIndex(-1);
    field->setEditText(text);
}

void DateFieldExit(QComboBox *field)
{
    const QString text = TrimControls(field->currentText());
    // The comparison is exact, including case: "gennaio" does not match an item "Gennaio", and the
    // field is emptied. On a match the field's text is left as it stands, not replaced by the
    // trimmed form.
    for (int i = 0; i < field->count(); ++i)
        if (field->itemText(i) == text)
            return;
    field->setEditText(QString());
}

void NameDateGroup(const TDateTimeGroup &group)
{
    const QString year = group.year ? TrimControls(group.year->text()) : QString();
    // The emptiness test protects at(0), which needs at least one character. With "2024" the day
    // is named "Giorno del ritiro, anno 2024"; with "ANNO" just "Giorno del ritiro".
    const bool known = !year.isEmpty() && year.at(0).isDigit();
    const QString withYear = known ? QStringLiteral(", anno ") + year : QString();
    MarkRequired(group.day, QStringLiteral("Giorno ") + group.operation + withYear);
    MarkRequired(group.month, QStringLiteral("Mese ") + group.operation + withYear);
    MarkRequired(group.hour, QStringLiteral("Ore ") + group.operation);
    MarkRequired(group.minute, QStringLiteral("Minuti ") + group.operation);
    if (group.year)
        group.year->setAccessibleName(QStringLiteral("Anno ") + group.operation + (known ? QStringLiteral(": ") + year : QString()));
}

void FillNow(const TDateTimeGroup &group, const QDateTime &now)
{
    const TFillNow values = FillNowValues(now);
    group.day->setEditText(values.day);
    group.month->setEditText(values.month);
    group.hour->setEditText(values.hour);
    group.minute->setEditText(values.minute);
    // One reading for the whole date: a screen left open past New Year's Eve must not
    // pair 01/Gennaio with the old year.
    if (group.year)
        group.year->setText(values.year);
    // The names still hold the former year until this runs, so it must come after the label is
    // set.
    NameDateGroup(group);
}
