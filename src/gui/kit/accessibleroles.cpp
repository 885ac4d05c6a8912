/*
 * Corrects what a screen reader is told: marked top-level widgets get the window role through an
 * accessibility factory, and required fields get a spoken suffix.
 */
#include "gui/kit/accessibleroles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace {

const char *const WorkingScreenProperty = "velmoraWorkingScreen";

// Returning null declines the object and leaves it to Qt's other factories.
QAccessibleInterface *WindowRole(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (w->isWindow() && w->property(WorkingScreenProperty).toBool())
        return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

} // namespace

void MarkWorkingScreen(QWidget *window)
{
    // The static initialiser installs the factory once, at the first call, however many screens
    // are marked.
    static const bool roleInstalled = (QAccessible::installFactory(WindowRole), true);
    Q_UNUSED(roleInstalled);
    window->setProperty(WorkingScreenProperty, true);
}

QString RequiredSuffix()
{
    return QStringLiteral(", obbligatorio");
}

void MarkRequired(QWidget *field, const QString &name)
{
    field->setAccessibleName(name + RequiredSuffix());
    // The edit part of a drop-down field is read on its own too.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name + RequiredSuffix());
}
