#include "gui/kit/accessibleroles.h"

#include "gui/kit/screenkit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>

namespace {

const char *const WorkingScreenProperty = "velmoraWorkingScreen";

class TLinkAccessible : public QAccessibleWidget
{
public:
    explicit TLinkAccessible(TTextLink *link) : QAccessibleWidget(link, QAccessible::Link)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    QString text(QAccessible::Text t) const override
    {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            own = static_cast<TTextLink *>(widget())->text();
        return own;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            QMetaObject::invokeMethod(widget(), "clicked");
    }
};

// Qt names an editable drop-down field on Linux by its text ("19", "Dicembre"); the reader
// needs what the field is for, and the text as its value.
class TDropDownAccessible : public QAccessibleWidget
{
public:
    explicit TDropDownAccessible(TDropDownField *field) : QAccessibleWidget(field, QAccessible::ComboBox) {}
    TDropDownField *field() const { return static_cast<TDropDownField *>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->currentText();
        if (t == QAccessible::Name && !field()->accessibleName().isEmpty())
            return field()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.hasPopup = true;
        s.expanded = field()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            field()->showPopup();
    }
};

class TStillPictureAccessible : public QAccessibleWidget
{
public:
    explicit TStillPictureAccessible(TPicture *picture)
        : QAccessibleWidget(picture, picture->accessibleName().isEmpty() ? QAccessible::Graphic : QAccessible::StaticText)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Decoration carries nothing to read: it is not presented.
        if (widget()->accessibleName().isEmpty())
            s.invisible = true;
        s.focusable = false;
        return s;
    }
};

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (auto *link = qobject_cast<TTextLink *>(w))
        return new TLinkAccessible(link);
    if (auto *field = qobject_cast<TDropDownField *>(w))
        return new TDropDownAccessible(field);
    if (auto *picture = qobject_cast<TPicture *>(w); picture && !picture->isClickable())
        return new TStillPictureAccessible(picture);
    if (w->isWindow() && w->property(WorkingScreenProperty).toBool())
        return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void MarkWorkingScreen(QWidget *window)
{
    InstallAccessibleRoles();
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
