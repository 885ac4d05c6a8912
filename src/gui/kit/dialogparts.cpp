/*
 * Describes the dialogs' push buttons as rows of a control table, so that the builder of the
 * screens' controls creates them too, and paints the dialogs' background gradient.
 */
#include "gui/kit/dialogparts.h"

#include "gui/kit/controlbasics.h"
#include "gui/kit/windowgradient.h"

#include <QPushButton>

void ApplyDialogGradient(QWidget *dialog)
{
    ApplyVerticalGradient(dialog, Argb(Colors::SteelBlue), Argb(Colors::White));
}

QPushButton *MakeDialogButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    // The row keeps the address of this local variable, which the builder fills through the row's
    // member before it returns; with no status line given, the button gets no hover wiring.
    QPushButton *button = nullptr;
    BuildControls(parent, {DialogButtonRow(name, text, geometry, &button)}, nullptr, {});
    return button;
}

TControlRow DialogButtonRow(const QString &name, const QString &text, const QRect &geometry, TControlMember member,
                            const QString &parent)
{
    return {.kind = TControlKind::PushButton,
            .name = name,
            .geometry = geometry,
            .member = std::move(member),
            .parent = parent,
            .text = text,
            .font = MakeFont(QStringLiteral("Verdana"), 12)};
}

TControlRow CloseButtonRow(const QRect &geometry, TControlMember member)
{
    return {.kind = TControlKind::PushButton,
            .name = "btnChiudi",
            .geometry = geometry,
            .member = std::move(member),
            .text = QStringLiteral("Chiudi"),
            .font = MakeFont(QStringLiteral("Verdana"), 12)};
}
