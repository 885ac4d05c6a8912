#include "gui/kit/statusline.h"

#include "gui/kit/eventwatch.h"
#include "gui/kit/picture.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QVariant>

namespace {

const char *const HoverProperty = "velmoraHover";
const char *const HoverTextProperty = "velmoraHoverText";

// A hover text as a name: its words, without the closing full stop.
QString WordsOf(const QString &text)
{
    QString words = text.trimmed();
    while (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words;
}

} // namespace

void SetStatusText(QLabel *panInfo, const QString &text)
{
    if (!panInfo)
        return;
    panInfo->setText(text);
    panInfo->adjustSize(); // width follows the text
}

void SetHoverText(QWidget *control, QLabel *panInfo, const QString &text)
{
    if (control->testAttribute(Qt::WA_TransparentForMouseEvents))
        control->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    control->setProperty(HoverProperty, true);
    // What the status line says of a control also describes it for a screen reader, and names a
    // picture, which has no text of its own.
    control->setProperty(HoverTextProperty, text);
    control->setAccessibleDescription(text);
    // The keyboard learns what the mouse learns: focus by Tab, Shift+Tab or a shortcut tells the
    // text; focus from a click or from the program leaves the line (and a warning on it) alone.
    Watch(control, [control, panInfo, text](QObject *, QEvent *e) {
        if (e->type() != QEvent::FocusIn || text.isEmpty())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
            return false;
        if (panInfo)
            SetStatusText(panInfo, text);
        else // after the focus change, whose events would close the tip at once
            QTimer::singleShot(0, control, [control, text] {
                if (control->hasFocus())
                    QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), text, control);
            });
        return false;
    });
    if (!panInfo) {
        // Without a status line the text is the control's tooltip.
        control->setToolTip(text);
        return;
    }
    if (control->accessibleName().isEmpty() && qobject_cast<TPicture *>(control))
        control->setAccessibleName(WordsOf(text));
    for (QWidget *target : MouseTargets(control)) {
        target->setMouseTracking(true);
        Watch(target, [panInfo, text](QObject *, QEvent *e) {
            if (e->type() == QEvent::MouseMove)
                SetStatusText(panInfo, text);
            return false;
        });
    }
}

void SetClearsStatus(QWidget *background, QLabel *panInfo, std::function<QString()> restingText)
{
    for (QWidget *target : MouseTargets(background)) {
        target->setMouseTracking(true);
        Watch(target, [target, panInfo, restingText](QObject *, QEvent *e) {
            if (e->type() != QEvent::MouseMove)
                return false;
            // A move over a button that a parent sees only because the button let it
            // pass must not undo the button's text.
            const QPoint pos = static_cast<QMouseEvent *>(e)->position().toPoint();
            for (QWidget *c = target->childAt(pos); c && c != target; c = c->parentWidget())
                if (c->property(HoverProperty).toBool())
                    return false;
            SetStatusText(panInfo, restingText ? restingText() : QString());
            return false;
        });
    }
}

QString HoverText(const QWidget *control)
{
    return control->property(HoverTextProperty).toString();
}

void ShowOnMouseDown(QWidget *button, QWidget *notice)
{
    Watch(button, [notice](QObject *, QEvent *e) {
        if (e->type() == QEvent::MouseButtonPress && notice) {
            notice->show();
            notice->repaint(); // on screen while the click handler runs
        }
        return false;
    });
}
