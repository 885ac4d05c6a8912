// A plain or gradient rectangle, the screens' boxes and frames.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

// A rectangle: plain fill or vertical gradient, optional border, optional rounding.
class TRectangle : public QWidget
{
    Q_OBJECT
public:
    TRectangle(QWidget *parent, const QString &name, const QRect &geometry, QColor fill,
               QColor border = Qt::transparent, int radius = 0);
    void setGradient(QColor top, QColor bottom);
    void setFill(QColor fill);
    void setBorder(QColor border, int width = 1);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void paintShape(QPainter &p) const;
    QColor m_fill, m_border, m_gradTop, m_gradBottom;
    int m_radius = 0;
    int m_borderWidth = 1;
    bool m_gradient = false;
    // A gradient rectangle is painted once per size and device pixel ratio, then copied.
    QPixmap m_cache;
};
