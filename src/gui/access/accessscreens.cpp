/*
 * Helpers that give the two password screens one look: the gradient behind them, the table row
 * that describes a password field, the masking of that field and the label font. PasswordFieldRow
 * only describes the field, so MaskPasswordField has to run after BuildControls has created it.
 */
#include "gui/access/accessscreens.h"

#include "gui/kit/screenkit.h"

#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>

void PaintScreenGradient(QWidget *window, QPainter &painter)
{
    // The gradient spans the window's current height, so a repaint after a resize fits it again.
    QLinearGradient gradient(0, 0, 0, window->height());
    gradient.setColorAt(0, Argb(Colors::SteelBlue));
    gradient.setColorAt(1, Argb(Colors::White));
    painter.fillRect(window->rect(), gradient);
}

TControlRow PasswordFieldRow(const QString &name, const QRect &geometry, TControlMember member)
{
    return {.kind = TControlKind::Edit,
            .name = name,
            .geometry = geometry,
            .member = std::move(member),
            .font = MakeFont(QStringLiteral("Verdana"), 14, true),
            .style = QStringLiteral("QLineEdit { background: white; border: 1px solid #A0A0A0; padding: 0 2px; }")};
}

void MaskPasswordField(QLineEdit *field)
{
    field->setEchoMode(QLineEdit::Password);
    field->setFrame(false);
}

QFont AccessLabelFont()
{
    return MakeFont(QStringLiteral("Verdana"), 12);
}
