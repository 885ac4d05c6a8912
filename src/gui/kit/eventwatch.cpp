/*
 * Wraps a function in an event filter that the watched object owns, and finds the widgets that
 * receive a control's mouse events.
 */
#include "gui/kit/eventwatch.h"

#include <QAbstractScrollArea>
#include <QObject>
#include <utility>

namespace {

class FunctionFilter : public QObject
{
public:
    using Fn = std::function<bool(QObject *, QEvent *)>;
    FunctionFilter(QObject *owner, Fn fn) : QObject(owner), m_fn(std::move(fn)) {}
    bool eventFilter(QObject *watched, QEvent *event) override { return m_fn(watched, event); }

private:
    Fn m_fn;
};

} // namespace

// Qt asks the filter installed last first, so a later call that swallows an event hides it from
// the earlier ones.
void Watch(QObject *target, std::function<bool(QObject *, QEvent *)> fn)
{
    target->installEventFilter(new FunctionFilter(target, std::move(fn)));
}

QList<QWidget *> MouseTargets(QWidget *w)
{
    QList<QWidget *> targets{w};
    // Mouse events of scroll areas arrive at their viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        targets.append(area->viewport());
    return targets;
}
