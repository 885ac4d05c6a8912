// What every control of the kit is drawn with: the screens' colours, fonts, plain labels, the
// hand cursor and the focus ring of the controls that have no frame of their own.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

// 0xAARRGGBB as the screens' colour values are given.
inline QColor Argb(quint32 argb)
{
    return QColor::fromRgba(argb);
}

namespace Colors {
inline constexpr quint32 White = 0xFFFFFFFF;
inline constexpr quint32 Yellow = 0xFFFFFF00;
inline constexpr quint32 SkyBlue = 0xFF87CEEB;
inline constexpr quint32 Beige = 0xFFF5F5DC;
inline constexpr quint32 AliceBlue = 0xFFF0F8FF;
inline constexpr quint32 DarkBlue = 0xFF00008B;
inline constexpr quint32 Orange = 0xFFFFA500;
inline constexpr quint32 SteelBlue = 0xFF4682B4;
inline constexpr quint32 RoyalBlue = 0xFF4169E1;
inline constexpr quint32 Navy = 0xFF000080;
inline constexpr quint32 StatusBar = 0xFF3030DD;
inline constexpr quint32 TileBorder = 0xFFD8E5EF;
inline constexpr quint32 LightGrey = 0xFFEEEDED;
// The ring round the control that has the keyboard focus, pictures and links included.
inline constexpr quint32 FocusRing = 0xFF1E5AC8;
} // namespace Colors

// A label with a name, geometry and font; never word-wraps unless asked.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                  const QFont &font = QFont(), QColor color = Qt::black);
// Sizes are in pixels, like the positions of the controls.
QFont MakeFont(const QString &family, int pixelSize, bool bold = false);

void SetHandCursor(QWidget *widget);

// Draws the focus ring inside `rect` (pictures and links, which have no frame of their own).
void PaintFocusRing(QPainter &painter, const QRect &rect);
