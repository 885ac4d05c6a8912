#include "gui/kit/picture.h"

#include "gui/kit/controlbasics.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#ifndef VELMORA_PNG_PICTURES
#include <QSvgRenderer>
#endif

namespace {

// What a screen reader is told of a picture without an action: not a button; an unnamed one is
// decoration and is not presented, a named one (a picture of instructions) is read as text.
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

QAccessibleInterface *PictureRole(const QString &, QObject *object)
{
    auto *picture = qobject_cast<TPicture *>(object);
    if (picture && !picture->isClickable())
        return new TStillPictureAccessible(picture);
    return nullptr;
}

} // namespace

TPicture::TPicture(QWidget *parent, const QString &name, const QString &resource, const QRect &geometry, bool clickable)
    : QAbstractButton(parent), m_clickable(clickable)
{
    static const bool roleInstalled = (QAccessible::installFactory(PictureRole), true);
    Q_UNUSED(roleInstalled);
    setObjectName(name);
    setGeometry(geometry);
    // Tab reaches a picture button; a click never moves the focus to it.
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
    setResource(resource);
    if (clickable) {
        SetHandCursor(this);
        setAttribute(Qt::WA_Hover); // repainted as the pointer comes and goes
    } else
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPicture::setResource(const QString &resource)
{
    m_resource = resource;
    update();
}

#ifdef VELMORA_PNG_PICTURES
// The renderings are compiled into a static library, whose resources are kept only when named.
static void InitPngPictures()
{
    Q_INIT_RESOURCE(pictures);
}
#endif

namespace {

#ifdef VELMORA_PNG_PICTURES
// Without QtSvg the build holds each picture rendered as name@WxH@percent.png: the one whose
// pixels come nearest to what is drawn, so a picture is scaled as little as possible.
QImage NearestRendering(const QString &resource, QSize size, qreal ratio)
{
    static const bool initialised = (InitPngPictures(), true);
    Q_UNUSED(initialised);
    const QString folder = QStringLiteral(":/pictures/png/");
    const QString prefix = QFileInfo(resource).fileName() + QLatin1Char('@');
    const QSizeF wanted = QSizeF(size) * ratio;
    QString best;
    qreal bestDistance = 0;
    const QStringList names = QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files);
    for (const QString &name : names) {
        const QStringList parts = name.chopped(4).mid(prefix.size()).split(QLatin1Char('@'));
        const QStringList wh = parts.value(0).split(QLatin1Char('x'));
        if (parts.size() != 2 || wh.size() != 2)
            continue;
        const qreal scale = parts[1].toInt() / 100.0;
        const QSizeF pixels = QSizeF(wh[0].toInt(), wh[1].toInt()) * scale;
        const qreal distance = qAbs(pixels.width() - wanted.width()) + qAbs(pixels.height() - wanted.height());
        if (best.isEmpty() || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best.isEmpty() ? QImage() : QImage(folder + best);
}
#endif

} // namespace

#ifdef VELMORA_PNG_PICTURES
QImage PictureRendering(const QString &resource, int percent)
{
    static const bool initialised = (InitPngPictures(), true);
    Q_UNUSED(initialised);
    const QString folder = QStringLiteral(":/pictures/png/");
    const QStringList found = QDir(folder).entryList(
        {QFileInfo(resource).fileName() + QStringLiteral("@*@%1.png").arg(percent)}, QDir::Files);
    return found.isEmpty() ? QImage() : QImage(folder + found.first());
}
#endif

namespace {

// A picture rendered once per resource, size and device pixel ratio and shared by every
// screen that shows it (a list opened again finds its pictures ready). With a tint, a copy
// whose drawn pixels are covered by it (the hovered and pressed looks), cached the same way.
QPixmap RenderedPicture(const QString &resource, QSize size, qreal ratio, QColor tint = QColor())
{
    if (resource.isEmpty() || size.isEmpty())
        return {};
    const QString key = QStringLiteral("velmora-picture:%1:%2x%3@%4:%5")
                            .arg(resource)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(tint.isValid() ? tint.name(QColor::HexArgb) : QString());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (tint.isValid()) {
        pixmap = RenderedPicture(resource, size, ratio);
        if (pixmap.isNull())
            return pixmap;
        QPainter p(&pixmap);
        // Only where the picture is drawn: its transparent surround stays transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), tint);
        p.end();
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }
    pixmap = QPixmap((QSizeF(size) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(QPointF(0, 0), QSizeF(size));
        if (resource.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
#ifdef VELMORA_PNG_PICTURES
            const QImage image = NearestRendering(resource, size, ratio);
            if (!image.isNull())
                p.drawImage(target, image);
#else
            QSvgRenderer svg(resource);
            if (svg.isValid())
                svg.render(&p, target);
#endif
        } else {
            const QPixmap source(resource);
            if (!source.isNull())
                p.drawPixmap(target, source, QRectF(source.rect()));
        }
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

void TPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A darker copy while pressed and a lighter one under the pointer, so that a click is seen.
    QColor tint;
    if (m_clickable && isDown())
        tint = QColor(0, 0, 0, 70);
    else if (m_clickable && underMouse() && isEnabled())
        tint = QColor(255, 255, 255, 80);
    const QPixmap pixmap = RenderedPicture(m_resource, size(), devicePixelRatioF(), tint);
    if (!pixmap.isNull())
        p.drawPixmap(0, 0, pixmap);
    if (m_clickable && hasFocus())
        PaintFocusRing(p, rect());
}

void TPicture::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_clickable && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    // Space presses it as it does any button.
    QAbstractButton::keyPressEvent(event);
}
