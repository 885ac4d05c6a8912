#include "gui/kit/dropdown.h"

#include "core/text/fieldtext.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>

namespace {


// Qt names an editable drop-down field on Linux by its text ("19", "Dicembre"); the reader
// needs what the field is for, and the text as its value.
class TDropDownAccessible : public QAccessibleWidget
{
public:
    explicit TDropDownAccessible(TDropDownField *field) : QAccessibleWidget(field, QAccessible::ComboBox) {}
    TDropDownField *field() const { return static_cast<TDropDownField *>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->currentText();
        if (t == QAccessible::Name && !field()->accessibleName().isEmpty())
            return field()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.hasPopup = true;
        s.expanded = field()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            field()->showPopup();
    }
};

QAccessibleInterface *DropDownRole(const QString &, QObject *object)
{
    if (auto *field = qobject_cast<TDropDownField *>(object))
        return new TDropDownAccessible(field);
    return nullptr;
}

} // namespace

TDropDownField::TDropDownField(QWidget *parent) : QComboBox(parent)
{
    static const bool roleInstalled = (QAccessible::installFactory(DropDownRole), true);
    Q_UNUSED(roleInstalled);
    setAccessibleDescription(DropDownDescription());
    view()->installEventFilter(this);
}

bool TDropDownField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view() || event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Typing the start of a value moves the highlight to it ("1", "6" gives 16); the field's
    // text changes only when Enter takes the highlighted item.
    if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        view()->keyboardSearch(text);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

bool IsOpenListKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Down && mods == Qt::AltModifier)
           || (event->key() == Qt::Key_F4 && mods == Qt::NoModifier);
}

QString DropDownDescription()
{
    return QStringLiteral("Alt+Freccia gi\u00F9 o F4 apre l'elenco dei valori; nell'elenco le frecce, Pagina su, "
                          "Pagina gi\u00F9, Home, Fine e le prime lettere del valore scelgono, Invio conferma, "
                          "Esc chiude l'elenco senza cambiare il campo.");
}

void TDropDownField::showPopup()
{
    const int before = currentIndex();
    const QString text = currentText();
    QComboBox::showPopup();
    // The open list takes the focus from the edit part, whose editing-finished Qt answers by making
    // the matching item the field's own: the field keeps what it had.
    if (currentIndex() != before) {
        setCurrentIndex(before);
        setEditText(text);
    }
    int row = findText(TrimControls(text), Qt::MatchFixedString);
    if (row < 0)
        row = 0;
    if (row >= count())
        return;
    // Only the list's highlight moves: choosing is still the user's click or Enter.
    QAbstractItemView *list = view();
    const QModelIndex item = model()->index(row, modelColumn(), rootModelIndex());
    list->setCurrentIndex(item);
    list->scrollTo(item, QAbstractItemView::PositionAtCenter);
}
