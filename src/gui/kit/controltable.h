// A screen's controls as a table (kind, name, geometry, picture, hover text) and the one
// builder that creates them: the in-code counterpart of a form file, shared by the screens.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <QRect>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

enum class TControlKind {
    Box,            // TRectangle: fill, border, optional gradient and rounding; empties the status line
    Picture,        // TPicture, not clickable; empties the status line
    Button,         // clickable TPicture; writes its hover text into the status line
    Background,     // made by `make`; empties the status line (captions)
    Custom,         // made by `make`; writes its hover text, if any
    Panel,          // a plain widget that holds other rows (their `parent`)
    Label,          // QLabel: text, font, colour; sized to its text when the geometry has no size
    Edit,           // QLineEdit: font, maximum length
    CheckBox,       // QCheckBox: text, font; hand cursor
    PushButton,     // QPushButton: text, font, style sheet; hand cursor, never pressed by Enter elsewhere
    DropDown,       // TDropDownField, editable, holding `items`, none chosen
    Group,          // QGroupBox titled `text`
    TextBlock,      // read-only QPlainTextEdit in `font`
    Link,           // TTextLink showing `text` at the geometry's top-left corner
    HighlightFrame, // the yellow frame round the field `buddy` while it has the focus (ApplyHighlightFrame)
};

// Binds a created control to the screen's member of the control's own type.
class TControlMember
{
public:
    TControlMember() = default;
    template <class T>
    TControlMember(T **member)
        : m_assign([member](QWidget *w) {
              // A table row whose kind makes another type than its member is a programming error.
              *member = qobject_cast<T *>(w);
              if (!*member)
                  qFatal("control %s does not match its member's type", qPrintable(w->objectName()));
          })
    {
    }
    // Appends each control made to the list (the rows of one family, in table order).
    template <class T>
    TControlMember(QList<T *> *list)
        : m_assign([list](QWidget *w) {
              T *control = qobject_cast<T *>(w);
              if (!control)
                  qFatal("control %s does not match its list's type", qPrintable(w->objectName()));
              list->append(control);
          })
    {
    }
    void operator()(QWidget *w) const
    {
        if (m_assign)
            m_assign(w);
    }

private:
    std::function<void(QWidget *)> m_assign;
};

// The caption of a field, made just before it: a label that names the field (its buddy) and,
// like the other backgrounds, empties the status line.
struct TFieldTitle
{
    QString name;
    QString text;
    QRect geometry;
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = {};
    TControlMember member = {};
};

// Binds a made control to a field of the screen's record (TRecordBinding::field), which also
// gives an edit its maximum length.
using TControlBind = std::function<void(QWidget *)>;

struct TControlRow
{
    TControlKind kind;
    QString name = {};
    QRect geometry = {};
    QString picture = {}; // file under :/pictures/ (Picture, Button)
    QString hover = {};   // status-line text (Button; any other kind but the backgrounds when given)
    TControlMember member = {};
    QColor fill = Qt::white; // Box
    QColor border = Qt::transparent;
    QColor gradientTop = QColor(); // Box: gradient from this colour down to white when valid
    std::function<QWidget *(QWidget *panel)> make = {};
    QString parent = {};            // name of an earlier Panel or Group row that holds it; the panel otherwise
    QString text = {};              // Label, CheckBox, PushButton, Group, Link
    std::optional<QFont> font = {}; // the inherited font when not given
    QColor color = Qt::black;       // Label: text colour
    Qt::Alignment alignment = {};   // Label, Edit: when given
    bool wordWrap = false;          // Label
    int maxLength = 0;              // Edit: when given
    QStringList items = {};         // DropDown
    QString style = {};             // style sheet, when given
    int borderWidth = 1;            // Box
    int radius = 0;                 // Box: rounded corners
    QString buddy = {};             // Label: the control it names; HighlightFrame: the field it surrounds
    QString caption = {};           // the name a screen reader gives it
    bool hidden = false;            // hidden until the screen shows it
    // Field rows: the caption made before the field and naming it; the record field it shows;
    // whether a screen reader says it must be filled (after its caption's words).
    std::optional<TFieldTitle> title = {};
    TControlBind bind = {};
    bool required = false;
};

// The status line along the foot of the card and the operation screens: its bar (`shpInfo`) and
// its text (`panInfo`), which starts ready for a new card.
TControlRow StatusBarRow(TControlMember member);
TControlRow StatusTextRow(TControlMember member);

// Creates the controls on `panel` in table order, which is also their stacking order and
// their default focus order, and binds each to its member. Then wires the status line
// `*panInfo` (itself made by the table or before it; none when null): hover texts first, then
// the backgrounds, among them the extra ones given (the window and its panel), which show
// `restingText` when given instead of emptying it.
void BuildControls(QWidget *panel, const std::vector<TControlRow> &table, QLabel *const *panInfo,
                   const std::vector<QWidget *> &extraBackgrounds, std::function<QString()> restingText = {});
