// What a screen reader is told where Qt's defaults mislead: a working screen is a window, and a
// required field says so. Each of the kit's own controls (pictures, links, drop-down fields)
// gives its role beside its own code.
#pragma once

#include <QString>

class QWidget;

// Marks a top-level widget as a working screen (window role).
void MarkWorkingScreen(QWidget *window);
// Appends the spoken "required" mark to a field's accessible name (Qt has no such state).
void MarkRequired(QWidget *field, const QString &name);
QString RequiredSuffix();
