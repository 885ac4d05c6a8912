// A screen's controls as a table (kind, name, geometry, picture, hover text) and the one
// builder that creates them: the in-code counterpart of a form file, shared by the screens.
#pragma once

#include <QColor>
#include <QWidget>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QLabel;

enum class TControlKind {
    Box,         // TRectangle: fill, border, optional gradient; empties the status line
    Picture,     // TPicture, not clickable; empties the status line
    Button,      // clickable TPicture; writes its hover text into the status line
    Background,  // made by `make`; empties the status line (captions)
    Custom,      // made by `make`; writes its hover text, if any
    HiddenLabel, // hidden controls that carry record fields
    HiddenEdit,
    HiddenCombo,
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
    void operator()(QWidget *w) const
    {
        if (m_assign)
            m_assign(w);
    }

private:
    std::function<void(QWidget *)> m_assign;
};

struct TControlRow
{
    TControlKind kind;
    QString name;
    QRect geometry;
    QString picture; // file under :/pictures/ (Picture, Button)
    QString hover;   // status-line text (Button, Custom)
    TControlMember member = {};
    QColor fill = Qt::white; // Box
    QColor border = Qt::transparent;
    QColor gradientTop = QColor(); // Box: gradient from this colour down to white when valid
    std::function<QWidget *(QWidget *panel)> make = {};
};

// Creates the controls on `panel` in table order, which is also their stacking order and
// their default focus order, and binds each to its member. Then wires the status line
// `*panInfo` (itself made by the table or before it): hover texts first, then the
// backgrounds, among them the extra ones given (the window and its panel).
void BuildControls(QWidget *panel, const std::vector<TControlRow> &table, QLabel *const *panInfo,
                   const std::vector<QWidget *> &extraBackgrounds);
