/*
 * Shows the focus by repainting a field's style sheet or by showing a frame behind it, both driven
 * by event filters that let the event go on to the field. The fill last painted is kept as a
 * property of the field, to be read back. Separately, it rebuilds the end of a window's Tab order
 * from the positions of its pictures and links, so the layout must be in place by then.
 */
#include "gui/kit/focus.h"

#include "gui/kit/controlbasics.h"
#include "gui/kit/eventwatch.h"
#include "gui/kit/picture.h"
#include "gui/kit/rectangle.h"
#include "gui/kit/textlink.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QVariant>
#include <algorithm>

namespace {

// With a name the style applies to that one widget; without one it reaches widgets of the same
// class inside the field too.
QString Selector(const QWidget *w)
{
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? cls : cls + '#' + w->objectName();
}

const char *const FillProperty = "velmoraFill";

void PaintField(QWidget *field, QColor fill)
{
    field->setProperty(FillProperty, fill);
    const QString border = Argb(Colors::SkyBlue).name();
    QString css = QStringLiteral("%1 { background-color: %2; border: 1px solid %3; }")
                      .arg(Selector(field), fill.name(), border);
    // The edit part is a widget of its own and needs the same fill, without a second border inside
    // the field's.
    if (qobject_cast<QComboBox *>(field))
        css += QStringLiteral(" %1 QLineEdit { background-color: %2; border: none; }")
                   .arg(Selector(field), fill.name());
    field->setStyleSheet(css);
}

} // namespace

void ApplyPaintedFocus(QWidget *field)
{
    PaintField(field, Argb(Colors::White));
    Watch(field, [field](QObject *, QEvent *e) {
        if (e->type() == QEvent::FocusIn)
            PaintField(field, Argb(Colors::Yellow));
        else if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
            PaintField(field, Argb(Colors::White)); // an open drop-down list or menu keeps the field's focus
        return false;
    });
}

// For a field without ApplyPaintedFocus, whose filter would paint over this fill at the next focus
// change.
void ApplyReadOnlyFill(QWidget *field, QColor fill)
{
    PaintField(field, fill);
}

QColor PaintedFill(const QWidget *field)
{
    return field->property(FillProperty).value<QColor>();
}

TRectangle *ApplyHighlightFrame(QWidget *field, const QString &effName)
{
    // A field at 10,20 measuring 100 by 24 gets a frame at 6,16 measuring 108 by 32; they share a
    // parent, so their coordinates agree and the frame can be stacked under the field.
    auto *frame = new TRectangle(field->parentWidget(), effName, field->geometry().adjusted(-4, -4, 4, 4),
                                 Argb(Colors::Yellow));
    frame->setBorder(QColor(0xFF, 0xEE, 0x88));
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->stackUnder(field);
    frame->hide();
    // The frame is a sibling destroyed before its field (it stands under it), while the
    // field may still lose the focus afterwards: reach the frame only while it lives.
    Watch(field, [field, frame = QPointer<TRectangle>(frame)](QObject *, QEvent *e) {
        if (!frame)
            return false;
        switch (e->type()) {
        case QEvent::FocusIn: frame->show(); break;
        case QEvent::FocusOut: frame->hide(); break;
        case QEvent::Move:
        case QEvent::Resize: frame->setGeometry(field->geometry().adjusted(-4, -4, 4, 4)); break;
        default: break;
        }
        return false;
    });
    return frame;
}

bool IsKeyboardOnlyControl(const QWidget *w)
{
    // A picture that belongs beside its field keeps the place the screen gave it.
    if (w->property("velmoraOwnTabPlace").toBool())
        return false;
    if (auto *picture = qobject_cast<const TPicture *>(w))
        return picture->isClickable();
    return qobject_cast<const TTextLink *>(w) != nullptr;
}

void AppendKeyboardOnlyControls(QWidget *window)
{
    QWidget *lastOther = nullptr;
    QList<QWidget *> controls;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window)
            continue;
        if (IsKeyboardOnlyControl(w))
            controls.append(w);
        else if (w->focusPolicy() & Qt::TabFocus)
            lastOther = w;
    }
    const auto place = [window](const QWidget *w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    std::stable_sort(controls.begin(), controls.end(),
                     [&](const QWidget *a, const QWidget *b) { return place(a).top() < place(b).top(); });
    // Rows: a control whose middle lies within the height of a row's first control joins that row.
    QList<QWidget *> ordered;
    // The controls are sorted by top edge, so a row starts with its highest one. With a first
    // control at top 100 and 20 high, the bottom is 119: a 16 high control at top 110 has its
    // middle at 117 and joins, one at top 113 has it at 120 and starts the next row.
    for (qsizetype first = 0; first < controls.size();) {
        const QRect head = place(controls.at(first));
        qsizetype end = first + 1;
        while (end < controls.size() && place(controls.at(end)).center().y() <= head.bottom())
            ++end;
        QList<QWidget *> row = controls.mid(first, end - first);
        std::stable_sort(row.begin(), row.end(),
                         [&](const QWidget *a, const QWidget *b) { return place(a).left() < place(b).left(); });
        ordered += row;
        first = end;
    }
    // Each control is put right after the one before; with no other stop the first one stays where
    // it is.
    QWidget *previous = lastOther;
    for (QWidget *w : ordered) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}
