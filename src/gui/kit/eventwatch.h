// The kit's way of adding behaviour to a control without subclassing it: a small event
// filter owned by the control it watches, so that it dies with it.
#pragma once

#include <QList>
#include <functional>

class QEvent;
class QObject;
class QWidget;

// `fn` sees every event of `target` first; returning true swallows it.
void Watch(QObject *target, std::function<bool(QObject *, QEvent *)> fn);
// The widgets that receive the mouse events of `w`: itself, and a scroll area's viewport.
QList<QWidget *> MouseTargets(QWidget *w);
