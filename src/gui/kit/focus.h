// Where the keyboard focus is seen and where Tab takes it.
#pragma once

#include <QColor>
#include <QString>

class QWidget;
class TRectangle;

// Painted background: white with a sky-blue border, yellow while focused.
// Works on QLineEdit, QPlainTextEdit, QTextEdit and QComboBox.
void ApplyPaintedFocus(QWidget *field);
// Read-only field painted once with a fixed fill and the same border; never turns yellow.
void ApplyReadOnlyFill(QWidget *field, QColor fill);
// The fill currently painted (for tests): white, yellow or the fixed fill.
QColor PaintedFill(const QWidget *field);

// Highlight frame: a yellow rectangle 4 px larger on every side, behind the field,
// hidden at design time, shown while the field has the focus. Returns the frame (named `effName`).
TRectangle *ApplyHighlightFrame(QWidget *field, const QString &effName);

// Pictures and links: Tab reaches them, a click never gives them the focus.
bool IsKeyboardOnlyControl(const QWidget *w);
// Puts the keyboard-only controls of `window` after its other Tab stops, in reading order (rows
// from top to bottom, left to right in a row), leaving the order of the other stops as it is.
// Every screen's window does this at its first showing.
void AppendKeyboardOnlyControls(QWidget *window);
