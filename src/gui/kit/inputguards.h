// What the user may type or paste into a field.
#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

// Nothing but one of the field's items, or no text, reaches its edit part from the user by
// any road: keys, paste, the X11 selection's middle click, a drop. The program's own texts
// are set as they are.
void RestrictToItems(QComboBox *field);
// Digits only, by every road.
void RestrictToDigits(QLineEdit *field);
// A stored text: characters the record files cannot hold are refused as they are typed or
// pasted, and the refusal is told on the status line `panInfo`, or, on a screen without one,
// in a tooltip at the field.
void RestrictToStorableText(QLineEdit *field, QLabel *panInfo = nullptr);
QString UnstorableTextMessage();
