/*
 * Shows a text that works as a link and reports every way of following it through one signal,
 * clicked(). The colour carries the pressed state: a left press turns it orange and a release
 * turns it dark blue again. The first link built installs a factory that gives screen readers a
 * link object, whose press action raises the same signal.
 */
#include "gui/kit/textlink.h"

#include "gui/kit/controlbasics.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A screen reader is told that a text link is a link, which a click follows.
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
        // The shown text stands in only when no accessible name was set on the link.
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
        // A signal can be invoked by name like a slot, so receivers cannot tell this from a mouse
        // click.
        if (action == pressAction())
            QMetaObject::invokeMethod(widget(), "clicked");
    }
};

QAccessibleInterface *LinkRole(const QString &, QObject *object)
{
    if (auto *link = qobject_cast<TTextLink *>(object))
        return new TLinkAccessible(link);
    // Null leaves other objects to the remaining factories and Qt's own.
    return nullptr;
}

} // namespace

TTextLink::TTextLink(QWidget *parent, const QString &name, const QString &text, const QPoint &pos)
    : QLabel(text, parent)
{
    // The static runs once, with the first link; later ones find it done.
    static const bool roleInstalled = (QAccessible::installFactory(LinkRole), true);
    Q_UNUSED(roleInstalled);
    setObjectName(name);
    QFont f = MakeFont(QStringLiteral("Tahoma"), 14);
    f.setUnderline(true);
    setFont(f);
    SetHandCursor(this);
    setFocusPolicy(Qt::TabFocus);
    setColor(Argb(Colors::DarkBlue));
    move(pos);
    // The size depends on the font, so it is taken after setFont.
    adjustSize();
}

void TTextLink::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    // Enter on the keypad arrives with KeypadModifier, which is masked out; Ctrl+Enter still goes
    // to QLabel.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key follows the link once, yet its repeats are accepted too and do not reach the
        // parent.
        if (!e->isAutoRepeat())
            emit clicked();
        e->accept();
        return;
    }
    QLabel::keyPressEvent(e);
}

void TTextLink::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (hasFocus()) {
        QPainter p(this);
        PaintFocusRing(p, rect());
    }
}

void TTextLink::setColor(QColor c)
{
    m_color = c;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

void TTextLink::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        setColor(Argb(Colors::Orange));
    QLabel::mousePressEvent(e);
}

void TTextLink::mouseReleaseEvent(QMouseEvent *e)
{
    setColor(Argb(Colors::DarkBlue));
    QLabel::mouseReleaseEvent(e);
    // Letting go outside the text follows nothing, so a press can be cancelled by dragging away.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}
