// Pieces shared by the login and change-password screens.
#pragma once

#include <QString>

class QFont;
class QLineEdit;
class QPainter;
class QPushButton;
class QWidget;

// Fills the whole client area with the steel-blue to white vertical gradient.
void PaintScreenGradient(QWidget *window, QPainter &painter);
// A masked password field in Verdana bold at the given place.
QLineEdit *MakePasswordField(QWidget *panel, const QString &name, int x, int y, int w, int h);
// A push button with the hand cursor that never reacts to Enter on its own.
QPushButton *MakeButton(QWidget *panel, const QString &name, const QString &caption, int x, int y, int w, int h);
// The font of the screens' labels.
QFont AccessLabelFont();
// The cipher counts characters in eight bits: no stored password is longer.
inline constexpr int MaxPasswordLength = 255;
// Typed password as it is compared and stored: letters a-z upper-cased, trimmed.
QString NormalisedPassword(const QString &typed);
// True when every character of the text can pass through the cipher unchanged.
bool FitsPasswordStore(const QString &text);
