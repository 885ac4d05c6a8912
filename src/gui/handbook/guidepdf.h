// The user guide Guida.pdf: every topic in order, with pictures of the screens.
#pragma once

#include "core/guide/guidetext.h"

#include <QImage>
#include <QList>
#include <QString>

struct TGuidePicture
{
    GuideTopic topic;
    QString caption;
    QString after; // placed after the topic's first paragraph containing this text (empty: at the end)
    QImage image;
};

// The pictures of the key to the picture buttons, in the guide's last chapter, in order.
QList<QImage> GuideKeyPictures();

// Writes the guide to `path` in one piece (the old file stays if writing fails).
// `pageFill`, when given, receives for each page the share of its text area that is used (0 to 1).
bool WriteGuidePdf(const QString &path, const QList<TGuidePicture> &pictures, QString *error = nullptr,
                   QList<qreal> *pageFill = nullptr);
