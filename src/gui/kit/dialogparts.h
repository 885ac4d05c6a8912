// The background and buttons that the list, search, print, guide and information dialogs share.
#pragma once

#include "gui/kit/controltable.h"

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

// The steel-blue to white background of the list, search and print dialogs.
void ApplyDialogGradient(QWidget *dialog);
QPushButton *MakeDialogButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
// The same button as a row of a control table, on `parent` (a row of the table) when given.
TControlRow DialogButtonRow(const QString &name, const QString &text, const QRect &geometry, TControlMember member = {},
                            const QString &parent = {});
// The "Chiudi" button of the guide, information and splash windows, as a row of their tables.
TControlRow CloseButtonRow(const QRect &geometry, TControlMember member);
