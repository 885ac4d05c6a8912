/*
 * Turns a table of rows into the controls of a panel. BuildControls goes through the rows once,
 * making each title and control, recording them by name and handing them to the row's callbacks.
 * Parents and framed fields are looked up during that pass, so they must stand earlier in the
 * table. Buddies, hover texts and status clearing wait until the pass is over, when every named
 * control exists. The last two functions supply ready rows for the status bar and its text.
 */
#include "gui/kit/controltable.h"

#include "gui/kit/accessibleroles.h"
#include "gui/kit/screenkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Names and places a plain Qt control of the row; its font when the row gives one.
template <class W>
W *Placed(W *control, const TControlRow &row)
{
    // The control comes back with its own type, so the caller can go on with setters that QWidget
    // lacks.
    control->setObjectName(row.name);
    control->setGeometry(row.geometry);
    if (row.font)
        control->setFont(*row.font);
    return control;
}

// Makes the control for one row as a child of parent. A HighlightFrame row gives null here,
// because BuildControls makes the frame from the field it surrounds.
QWidget *MakeRowControl(const TControlRow &row, QWidget *parent)
{
    using K = TControlKind;
    switch (row.kind) {
    case K::Box: {
        auto *box = new TRectangle(parent, row.name, row.geometry, row.fill, row.border, row.radius);
        // The constructor takes a border colour but no width, so a width other than 1 needs this
        // second call.
        if (row.borderWidth != 1)
            box->setBorder(row.border, row.borderWidth);
        if (row.gradientTop.isValid())
            box->setGradient(row.gradientTop, Argb(Colors::White));
        return box;
    }
    case K::Picture: return new TPicture(parent, row.name, QStringLiteral(":/pictures/") + row.picture, row.geometry);
    case K::Button:
        return new TPicture(parent, row.name, QStringLiteral(":/pictures/") + row.picture, row.geometry, true);
    case K::Background:
    // The row's own function builds these; its name, geometry and font are not applied here.
    case K::Custom: return row.make(parent);
    case K::Panel: return Placed(new QWidget(parent), row);
    case K::Label: {
        QLabel *label = MakeLabel(parent, row.name, row.text, row.geometry, row.font.value_or(QFont()), row.color);
        if (row.alignment)
            label->setAlignment(row.alignment);
        if (row.wordWrap)
            label->setWordWrap(true);
        return label;
    }
    case K::Edit: {
        auto *edit = Placed(new QLineEdit(parent), row);
        if (row.alignment)
            edit->setAlignment(row.alignment);
        // Zero leaves the line edit's default limit in place.
        if (row.maxLength > 0)
            edit->setMaxLength(row.maxLength);
        return edit;
    }
    case K::CheckBox: {
        auto *check = Placed(new QCheckBox(row.text, parent), row);
        SetHandCursor(check);
        return check;
    }
    case K::PushButton: {
        auto *button = Placed(new QPushButton(row.text, parent), row);
        // Enter belongs to the focused control, never to a default button.
        button->setAutoDefault(false);
        SetHandCursor(button);
        return button;
    }
    case K::DropDown: {
        auto *field = Placed(new TDropDownField(parent), row);
        // Must come before setCompleter: making the field editable creates the line edit along
        // with a default completer, which is then removed.
        field->setEditable(true);
        field->setInsertPolicy(QComboBox::NoInsert);
        // Without a completer the field never rewrites "marzo" as "Marzo" when it is left.
        field->setCompleter(nullptr);
        field->addItems(row.items);
        // Adding items to an empty combo box selects the first one, so the selection is cleared
        // after the items are in.
        field->setCurrentIndex(-1);
        return field;
    }
    case K::Group: return Placed(new QGroupBox(row.text, parent), row);
    case K::TextBlock: {
        auto *text = Placed(new QPlainTextEdit(parent), row);
        text->setReadOnly(true);
        return text;
    }
    case K::Link: return new TTextLink(parent, row.name, row.text, row.geometry.topLeft());
    case K::HighlightFrame: break; // made round its field by the builder
    }
    return nullptr;
}

} // namespace

void BuildControls(QWidget *panel, const std::vector<TControlRow> &table, QLabel *const *panInfo,
                   const std::vector<QWidget *> &extraBackgrounds, std::function<QString()> restingText)
{
    using K = TControlKind;
    // A copy, since the table's own boxes, pictures and titles are added to the caller's widgets.
    std::vector<QWidget *> backgrounds(extraBackgrounds);
    std::vector<std::pair<QWidget *, QString>> hovers;
    std::vector<std::pair<QLabel *, QString>> buddies;
    QHash<QString, QWidget *> named;
    for (const TControlRow &row : table) {
        // An empty parent name means the panel itself. Any other name must belong to an earlier
        // row, or qFatal ends the program.
        QWidget *parent = row.parent.isEmpty() ? panel : named.value(row.parent);
        if (!parent)
            qFatal("control %s is placed on %s, which the table has not made before it", qPrintable(row.name),
                   qPrintable(row.parent));
        // The title is made before its control, so its buddy is noted by name and resolved after
        // the loop. It also counts as background for clearing the status text.
        if (row.title) {
            const TFieldTitle &title = *row.title;
            QLabel *label = MakeLabel(parent, title.name, title.text, title.geometry, title.font, title.color);
            if (title.alignment)
                label->setAlignment(title.alignment);
            backgrounds.push_back(label);
            buddies.emplace_back(label, row.name);
            named.insert(title.name, label);
            title.member(label);
        }
        QWidget *made = nullptr;
        // The frame is made from the field, so the row's parent plays no part in placing it.
        if (row.kind == K::HighlightFrame) {
            QWidget *field = named.value(row.buddy);
            if (!field)
                qFatal("frame %s: no field %s before it", qPrintable(row.name), qPrintable(row.buddy));
            made = ApplyHighlightFrame(field, row.name);
        } else
            made = MakeRowControl(row, parent);
        // Boxes, pictures and backgrounds will clear the status text. A button is listed for hover
        // even with an empty text, other controls only when they have one.
        switch (row.kind) {
        case K::Box:
        case K::Picture:
        case K::Background: backgrounds.push_back(made); break;
        case K::Button: hovers.emplace_back(made, row.hover); break;
        default:
            if (!row.hover.isEmpty())
                hovers.emplace_back(made, row.hover);
            break;
        }
        if (!row.style.isEmpty())
            made->setStyleSheet(row.style);
        if (!row.caption.isEmpty())
            SetCaption(made, row.caption);
        if (row.kind == K::Label && !row.buddy.isEmpty())
            buddies.emplace_back(qobject_cast<QLabel *>(made), row.buddy);
        if (row.hidden)
            made->hide();
        // A repeated name replaces the earlier entry, and later lookups find the newer control.
        if (!row.name.isEmpty())
            named.insert(row.name, made);
        // The callbacks run after style, caption and visibility are set, but before buddies and
        // hover texts are attached.
        row.member(made);
        if (row.bind)
            row.bind(made);
        // The spoken name comes from the title without its colons, so a row without a title is not
        // marked: "Anno:" is read as "Anno, obbligatorio".
        if (row.required && row.title)
            MarkRequired(made, QString(row.title->text).remove(QLatin1Char(':')));
    }
    // Resolved only now so that a caption may stand before its field in the table. A name that
    // matches nothing ends the program.
    for (const auto &[label, buddy] : buddies) {
        QWidget *target = named.value(buddy);
        if (!label || !target)
            qFatal("caption for %s: no such control in the table", qPrintable(buddy));
        label->setBuddy(target);
    }
    // panInfo is a pointer to the caller's pointer because the status label may itself be made by
    // this table; it is read only after the loop has filled it in. Without panInfo the hover texts
    // are still set, with a null label.
    for (const auto &[control, text] : hovers)
        SetHoverText(control, panInfo ? *panInfo : nullptr, text);
    if (!panInfo)
        return;
    // Each background gets its own copy of restingText, which may be an empty function.
    for (QWidget *w : backgrounds)
        SetClearsStatus(w, *panInfo, restingText);
}

// Takes the member callback by value and moves it into the row. The bar covers y from 642 up to
// 674, and the text row's position depends on it.
TControlRow StatusBarRow(TControlMember member)
{
    return {.kind = TControlKind::Box,
            .name = QStringLiteral("shpInfo"),
            .geometry = QRect(16, 642, 962, 32),
            .member = std::move(member),
            .fill = Argb(Colors::StatusBar)};
}

// Starts 6 pixels right of the bar's left edge and 8 below its top. The zero size makes MakeLabel
// fit the label to its first text. This row must follow the bar's in a table so that the text is
// stacked above it.
TControlRow StatusTextRow(TControlMember member)
{
    return {.kind = TControlKind::Label,
            .name = QStringLiteral("panInfo"),
            .geometry = QRect(22, 650, 0, 0),
            .member = std::move(member),
            .text = QStringLiteral("Pronto per archiviare una nuova scheda..."),
            .font = MakeFont(QStringLiteral("Tahoma"), 12),
            .color = Qt::white};
}
