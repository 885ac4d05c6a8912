#include "gui/kit/controltable.h"

#include "gui/kit/screenkit.h"

#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>

void BuildControls(QWidget *panel, const std::vector<TControlRow> &table, QLabel *const *panInfo,
                   const std::vector<QWidget *> &extraBackgrounds)
{
    std::vector<QWidget *> backgrounds(extraBackgrounds);
    std::vector<std::pair<QWidget *, QString>> hovers;
    for (const TControlRow &row : table) {
        QWidget *made = nullptr;
        switch (row.kind) {
        case TControlKind::Box: {
            auto *box = new TRectangle(panel, row.name, row.geometry, row.fill, row.border);
            if (row.gradientTop.isValid())
                box->setGradient(row.gradientTop, Argb(Colors::White));
            made = box;
            backgrounds.push_back(made);
            break;
        }
        case TControlKind::Picture:
            made = new TPicture(panel, row.name, QStringLiteral(":/pictures/") + row.picture, row.geometry);
            backgrounds.push_back(made);
            break;
        case TControlKind::Button:
            made = new TPicture(panel, row.name, QStringLiteral(":/pictures/") + row.picture, row.geometry, true);
            hovers.emplace_back(made, row.hover);
            break;
        case TControlKind::Background:
            made = row.make(panel);
            backgrounds.push_back(made);
            break;
        case TControlKind::Custom:
            made = row.make(panel);
            if (!row.hover.isEmpty())
                hovers.emplace_back(made, row.hover);
            break;
        case TControlKind::HiddenLabel: made = new QLabel(panel); break;
        case TControlKind::HiddenEdit: made = new QLineEdit(panel); break;
        case TControlKind::HiddenCombo: {
            auto *combo = new QComboBox(panel);
            // Editable, so that it holds any text. Nobody types into a hidden carrier: its line
            // edit brings a bare completer, which spares the combo building its default one
            // over the item model (most of the cost of an editable combo at start-up).
            auto *edit = new QLineEdit;
            edit->setCompleter(new QCompleter(edit));
            combo->setLineEdit(edit);
            made = combo;
            break;
        }
        }
        if (row.kind == TControlKind::HiddenLabel || row.kind == TControlKind::HiddenEdit
            || row.kind == TControlKind::HiddenCombo) {
            made->setObjectName(row.name);
            made->hide();
        }
        row.member(made);
    }
    for (const auto &[control, text] : hovers)
        SetHoverText(control, *panInfo, text);
    for (QWidget *w : backgrounds)
        SetClearsStatus(w, *panInfo);
}
