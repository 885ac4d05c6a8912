// A picture drawn from an SVG (or PNG) resource, plain or clickable.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QRect>
#include <QString>

// A picture drawn from an SVG (or PNG) resource at the widget's size. Mouse-transparent
// unless it is clickable; then it shows the hand cursor and emits clicked(), is lighter under
// the pointer and darker while pressed, and is reached by Tab (never focused by a click) with
// the focus ring; Enter and Space press it.
// The resource is read and rendered at the first paint, once per size and device pixel
// ratio for the whole program; later paints copy the rendered pixmap.

class TPicture : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TPicture(QWidget *parent, const QString &name, const QString &resource, const QRect &geometry,
                      bool clickable = false);
    void setResource(const QString &resource);
    QString resource() const { return m_resource; }
    bool isClickable() const { return m_clickable; }

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_resource;
    bool m_clickable = false;
};

#ifdef VELMORA_PNG_PICTURES
// A picture as the build rendered it (no QtSvg): at its own size, for a screen scale in percent
// (100, 125, 150, 175 or 200); a null image when there is none.
QImage PictureRendering(const QString &resource, int percent);
#endif
