// The pictures of Guida.pdf: the real screens, rendered offscreen with sample data.
// One row per picture; a screen that joins the program adds its row to GuideShots().
#pragma once

#include "gui/handbook/guidepdf.h"

#include <QImage>
#include <QList>
#include <functional>

struct TGuideShot
{
    GuideTopic topic;
    const char *caption;
    const char *after;              // text of the paragraph the picture follows ("" for the end)
    std::function<QImage()> render; // builds the screen, fills it and returns its picture
};

QList<TGuideShot> GuideShots();

// Renders every row over a temporary program folder holding a sample register.
// A row that fails is left out (and named in `failures`), so the guide is always written.
QList<TGuidePicture> RenderGuidePictures(QStringList *failures = nullptr);
