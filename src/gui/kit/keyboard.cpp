/*
 * Gives controls their keys: Enter through event filters, other combinations through Qt shortcuts.
 * It also writes a button's combination into its tooltip and accessible description.
 */
#include "gui/kit/keyboard.h"

#include "gui/kit/eventwatch.h"
#include "gui/kit/statusline.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <utility>

namespace {

bool IsEnterKey(QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void SetEnterAction(QWidget *field, std::function<void()> action)
{
    auto fn = [action](QObject *, QEvent *e) {
        if (!IsEnterKey(e))
            return false;
        action();
        // Swallowed, so that Enter does not also press the dialog's default button.
        return true;
    };
    for (QWidget *target : MouseTargets(field))
        Watch(target, fn);
    // An editable combo box types into its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        Watch(combo->lineEdit(), fn);
}

void SetEnterNext(QWidget *field, QWidget *next)
{
    // The Tab reason makes a line edit select its text, as if reached by Tab; `next` must live as
    // long as the field can take Enter.
    SetEnterAction(field, [next] {
        if (next)
            next->setFocus(Qt::TabFocusReason);
    });
}

void SetCaption(QWidget *control, const QString &caption)
{
    control->setAccessibleName(caption);
}

QString WithKeys(const QString &text, const QKeySequence &keys)
{
    // "Stampa" with Ctrl+P gives "Stampa (Ctrl+P)", an empty text gives "Ctrl+P"; the portable
    // form keeps the key names the same whatever the language.
    const QString shown = keys.toString(QKeySequence::PortableText);
    return text.isEmpty() ? shown : text + QStringLiteral(" (") + shown + QLatin1Char(')');
}

void SetShortcut(QAbstractButton *button, const QKeySequence &keys)
{
    // Tied to the button: Qt offers the keys only while the button is visible and enabled.
    auto *shortcut = new QShortcut(keys, button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled())
            button->click();
    });
    // The texts are read once, here, so the hover text, tooltip or caption must be set before.
    QString text = HoverText(button);
    if (text.isEmpty())
        text = !button->toolTip().isEmpty() ? button->toolTip() : button->accessibleName();
    button->setToolTip(WithKeys(text, keys));
    button->setAccessibleDescription(WithKeys(text, keys));
}

void SetWindowShortcut(QWidget *window, const QKeySequence &keys, std::function<void()> action)
{
    // When two enabled shortcuts of a window share the same keys, Qt reports them as ambiguous and
    // runs neither action.
    auto *shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
}
