// What a screen reader is told about the program's own kinds of control, where Qt's defaults
// mislead: a text link is a link, a working screen is a window, a picture without an action is
// not a button (an unnamed one is decoration and is not presented; a named one, such as a
// picture of instructions, is read as text).
#pragma once

#include <QString>

class QWidget;

// Installs the program's accessibility factory once; every constructor that needs it calls it.
void InstallAccessibleRoles();
// Marks a top-level widget as a working screen (window role).
void MarkWorkingScreen(QWidget *window);
// Appends the spoken "required" mark to a field's accessible name (Qt has no such state).
void MarkRequired(QWidget *field, const QString &name);
QString RequiredSuffix();
