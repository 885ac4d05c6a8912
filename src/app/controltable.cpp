/*
 * Turns a table of control descriptions into child widgets of a panel, in table order, and hands
 * each widget back through its row's member function. Hover texts and status clearing are only
 * collected during the walk and connected once all the widgets exist.
 */
#include "app/controltable.h"

#include "app/screenkit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void BuildControls(QWidget *panel, const std::vector<TControlSpec> &table, QLabel *const *panInfo,
                   const std::vector<QWidget *> &extraBackgrounds)
{
    std::vector<QWidget *> backgrounds(extraBackgrounds);
    std::vector<std::pair<QWidget *, QString>> hovers;
    for (const TControlSpec &spec : table) {
        QWidget *made = nullptr;
        switch (spec.kind) {
        case TControlKind::Box: {
            auto *box = new TRectangle(panel, spec.name, spec.geometry, spec.fill, spec.border);
            if (spec.gradientTop.isValid())
                box->setGradient(spec.gradientTop, Argb(Colors::White));
            made = box;
            backgrounds.push_back(made);
            break;
        }
        case TControlKind::Picture:
            made = new TPicture(panel, spec.name, QStringLiteral(":/pictures/") + spec.picture, spec.geometry);
            backgrounds.push_back(made);
            break;
        case TControlKind::Button:
            made = new TPicture(panel, spec.name, QStringLiteral(":/pictures/") + spec.picture, spec.geometry, true);
            hovers.emplace_back(made, spec.hover);
            break;
        case TControlKind::Background:
            made = spec.make(panel);
            backgrounds.push_back(made);
            break;
        // Joins the hover list only if it has a text, and is not treated as a background.
        case TControlKind::Custom:
            made = spec.make(panel);
            if (!spec.hover.isEmpty())
                hovers.emplace_back(made, spec.hover);
            break;
        case TControlKind::HiddenLabel: made = new QLabel(panel); break;
        case TControlKind::HiddenEdit: made = new QLineEdit(panel); break;
        case TControlKind::HiddenCombo: {
            auto *combo = new QComboBox(panel);
            combo->setEditable(true);
            made = combo;
            break;
        }
        }
        // These plain Qt widgets get their name here, while pictures and boxes receive it in their
        // constructor. The explicit hide keeps them hidden when the panel is shown.
        if (spec.kind == TControlKind::HiddenLabel || spec.kind == TControlKind::HiddenEdit
            || spec.kind == TControlKind::HiddenCombo) {
            made->setObjectName(spec.name);
            made->hide();
        }
        spec.member(made);
    }
    // The label pointer is read through panInfo only now, after the loop, so a row of this same
    // table may be the one that sets it.
    for (const auto &[control, text] : hovers)
        SetHoverText(control, *panInfo, text);
    for (QWidget *w : backgrounds)
        SetClearsStatus(w, *panInfo);
}
