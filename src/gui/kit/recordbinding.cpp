/*
 * Moves text between a record's fields and the widgets that show them, choosing by the widget's
 * real type. BoundControlText reads and ShowInControl writes, and both use the same two check box
 * texts, so a box that was shown reads back unchanged. A widget of another type reads as empty and
 * ignores writing.
 */
#include "gui/kit/recordbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString Si = QStringLiteral("S\u00EC");
const QString No = QStringLiteral("No");
} // namespace

QString BoundControlText(const QWidget *control)
{
    if (auto *box = qobject_cast<const QCheckBox *>(control))
        return box->isChecked() ? Si : No;
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    return QString();
}

void ShowInControl(QWidget *control, const QString &text)
{
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        // Only the two known texts move the box; anything else leaves it as it was.
        if (text == Si)
            box->setChecked(true);
        else if (text == No)
            box->setChecked(false);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text to its tail.
        edit->setCursorPosition(0);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Has an effect only on an editable drop-down.
        combo->setEditText(text);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(text);
    }
}

void LimitEdit(QWidget *control, int limit)
{
    auto *edit = qobject_cast<QLineEdit *>(control);
    // Zero must be skipped: setMaxLength(0) would let nothing be typed.
    if (edit && limit > 0)
        edit->setMaxLength(limit);
}
