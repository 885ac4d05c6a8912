/*
 * Paints a filled box with optional border and rounding. The setters record the look, drop the
 * cached pixmap and request a repaint; paintEvent then runs paintShape, directly for a plain fill
 * or through the cache for a gradient. Whichever of setFill and setGradient ran last decides the
 * fill.
 */
#include "gui/kit/rectangle.h"

#include <QLinearGradient>
#include <QPainter>

TRectangle::TRectangle(QWidget *parent, const QString &name, const QRect &geometry, QColor fill, QColor border,
                       int radius)
    : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
{
    setObjectName(name);
    setGeometry(geometry);
}

void TRectangle::setGradient(QColor top, QColor bottom)
{
    m_gradient = true;
    m_gradTop = top;
    m_gradBottom = bottom;
    m_cache = QPixmap();
    update();
}

void TRectangle::setFill(QColor fill)
{
    m_gradient = false;
    m_fill = fill;
    m_cache = QPixmap();
    update();
}

void TRectangle::setBorder(QColor border, int width)
{
    m_border = border;
    m_borderWidth = width;
    m_cache = QPixmap();
    update();
}

void TRectangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_gradient) {
        // A plain fill is as cheap as copying.
        paintShape(p);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // Colours and border are not compared here, so their changes show only because the setters
    // null the cache, whose 0x0 size then mismatches.
    if (m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio) {
        m_cache = QPixmap(pixels);
        m_cache.setDevicePixelRatio(ratio);
        // A new pixmap starts uninitialised, which would show outside rounded corners.
        m_cache.fill(Qt::transparent);
        QPainter cache(&m_cache);
        paintShape(cache);
    }
    p.drawPixmap(0, 0, m_cache);
}

void TRectangle::paintShape(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    // A pen straddles its path, so the shape is inset by half the border: width 2 on 100x40 gives
    // a 98x38 path starting at (1, 1).
    const qreal half = m_border.alpha() ? m_borderWidth / 2.0 : 0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    QBrush brush(m_fill);
    if (m_gradient) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, m_gradTop);
        g.setColorAt(1, m_gradBottom);
        brush = QBrush(g);
    }
    p.setBrush(brush);
    p.setPen(m_border.alpha() ? QPen(m_border, m_borderWidth) : Qt::NoPen);
    if (m_radius > 0)
        p.drawRoundedRect(r, m_radius, m_radius);
    else
        p.drawRect(r);
}
