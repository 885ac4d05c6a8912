// A text that acts as a link.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPoint>
#include <QString>

// Dark blue underlined Tahoma 14 text with the hand cursor; orange while pressed.
class TTextLink : public QLabel
{
    Q_OBJECT
public:
    TTextLink(QWidget *parent, const QString &name, const QString &text, const QPoint &pos);
    QColor currentColor() const { return m_color; }
    // Also set by pictures that act as the same link.
    void setColor(QColor c);
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // Reached by Tab like a picture, with the focus ring; Enter and Space follow it.
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_color;
};
