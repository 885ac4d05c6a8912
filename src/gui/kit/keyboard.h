// What the keys do on a screen: Enter chains, shortcuts, and the names a screen reader says.
#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QKeySequence;
class QWidget;

// Enter (key code 13, Return or keypad Enter) in `field` moves the focus to `next`; other keys untouched.
void SetEnterNext(QWidget *field, QWidget *next);
// Enter in `field` runs `action` instead (e.g. presses a button).
void SetEnterAction(QWidget *field, std::function<void()> action);

// The name a screen reader gives `control`: a picture button's caption, or a field's when no
// caption label is tied to it (QLabel::setBuddy). A hover text names a picture that has none.
void SetCaption(QWidget *control, const QString &caption);
// `keys` press `button` as a click does, while its screen is active and the button is visible;
// its tooltip and description show its hover text (or caption) followed by the keys.
void SetShortcut(QAbstractButton *button, const QKeySequence &keys);
// `keys` run `action` while `window` is the active window.
void SetWindowShortcut(QWidget *window, const QKeySequence &keys, std::function<void()> action);
// The hover text or caption followed by the keys: "Salva la scheda corrente in archivio. (Ctrl+S)".
QString WithKeys(const QString &text, const QKeySequence &keys);
