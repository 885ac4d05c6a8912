// Vertical gradient behind a whole window (dialogs with their own colours).
#pragma once

#include <QBrush>
#include <QLinearGradient>
#include <QPalette>
#include <QWidget>

inline void ApplyVerticalGradient(QWidget *window, QColor top, QColor bottom)
{
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPalette pal = window->palette();
    pal.setBrush(QPalette::Window, QBrush(gradient));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}
