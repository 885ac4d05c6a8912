// The status line at the foot of a working screen, what it says of the control under the
// pointer or reached by the keyboard, and the notice shown while a slow click runs.
#pragma once

#include <QString>
#include <functional>

class QLabel;
class QWidget;

// Writes the status line (the empty text clears it).
void SetStatusText(QLabel *panInfo, const QString &text);
// Every mouse move over `control`, and focus on it by Tab, Shift+Tab or a shortcut, writes
// `text` into the status line; without a status line (null) that focus shows it as a tooltip.
// Either way it is the control's accessible description.
void SetHoverText(QWidget *control, QLabel *panInfo, const QString &text);
// Every mouse move over a background element empties the status line, or, when
// `restingText` is given, writes what it returns (a warning that must stay in sight).
void SetClearsStatus(QWidget *background, QLabel *panInfo, std::function<QString()> restingText = {});
// The hover text given to `control`, empty when it has none.
QString HoverText(const QWidget *control);

// Shows `notice` on the mouse-button-down of `button`, before its click handler runs.
void ShowOnMouseDown(QWidget *button, QWidget *notice);
