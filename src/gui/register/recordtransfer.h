// Writing a chosen material record into the controls of the screen that opened
// a list, by a table of (record field, control, rule). A new target screen is one table.
#pragma once

#include "core/records/materialrecord.h"

#include <QList>
#include <QString>

class QWidget;

// The loaded (trimmed) text of a record field by its name ("Codice", "PersonaRit", ...).
QString RecordFieldText(const TSchedaMateriale &record, const QString &fieldName);

enum class TTransferRule {
    Copy,        // the control gets the field's trimmed text
    Empty,       // the control's text is emptied
    CurrentYear, // the control gets the current year, four digits
    Check        // a check box: checked for "Sì", unchecked for "No", unchanged otherwise
};

struct TTransferEntry
{
    const char *field;   // record field name; nullptr for the record's position
    const char *control; // objectName of the target control
    TTransferRule rule;
};

using TTransferTable = QList<TTransferEntry>;

// The withdrawal screen TfrmRitiri and the return screen TfrmRiconsegne.
const TTransferTable &WithdrawalTransferTable();
const TTransferTable &ReturnTransferTable();
// The register card (the same as ShowRecordOnCard does).
const TTransferTable &RegisterTransferTable();

// Applies the table in its order to the controls found by name under `target`.
// The position goes into the control of the entry whose field is nullptr.
void ApplyTransfer(QWidget *target, const TTransferTable &table, const TSchedaMateriale &record, int position);

// The inverse of ApplyTransfer: the whole record as the screen's controls hold it, each
// text trimmed and cut to its field; a check box gives "Sì" or "No"; the position is skipped.
TSchedaMateriale RecordFromScreen(const QWidget *root, const TTransferTable &table);
// Stores a text into a record field by its name; an unknown name changes nothing.
void SetRecordFieldText(TSchedaMateriale &record, const QString &fieldName, const QString &text);

// A named control of the screen `root` itself (dialogs it owns are not searched).
QWidget *FindScreenControl(const QWidget *root, const QString &name);

// Texts of named controls (line edits, labels, editable drop-downs, text edits) under `root`.
QString ControlText(const QWidget *root, const QString &name);
void SetControlText(QWidget *root, const QString &name, const QString &text);
