/*
 * Holds the kit's basic drawing and styling helpers, which set up fonts, labels and cursors or
 * paint with the caller's painter.
 */
#include "gui/kit/controlbasics.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QWidget>

QFont MakeFont(const QString &family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry, const QFont &font,
                  QColor color)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(false);
    QPalette pal = label->palette();
    pal.setBrush(QPalette::WindowText, color);
    label->setPalette(pal);
    // Without both a width and a height only the position counts: QRect(22, 650, 0, 0) puts the
    // label at (22, 650) and its text sets the size.
    if (geometry.width() > 0 && geometry.height() > 0)
        label->setGeometry(geometry);
    else {
        label->move(geometry.topLeft());
        label->adjustSize();
    }
    return label;
}

void SetHandCursor(QWidget *widget)
{
    widget->setCursor(Qt::PointingHandCursor);
}

void PaintFocusRing(QPainter &painter, const QRect &rect)
{
    // Keeps the pen, brush and antialiasing changes out of the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Argb(Colors::FocusRing), 2));
    // An inset of 1 keeps the 2-pixel line, centred on its path, within rect.
    painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 3, 3);
    // A white line inside, so that the ring stands out on a dark picture as on a light one.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRoundedRect(QRectF(rect).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    painter.restore();
}
