// Pieces shared by the login and change-password screens.
#pragma once

#include "gui/kit/controltable.h"

#include <QString>

class QFont;
class QLineEdit;
class QPainter;
class QWidget;

// Fills the whole client area with the steel-blue to white vertical gradient.
void PaintScreenGradient(QWidget *window, QPainter &painter);
// A password field in Verdana bold at the given place, as a row of a control table.
TControlRow PasswordFieldRow(const QString &name, const QRect &geometry, TControlMember member);
// Hides the typed characters; the field's style sheet draws its border instead of a frame.
void MaskPasswordField(QLineEdit *field);
// The font of the screens' labels.
QFont AccessLabelFont();
