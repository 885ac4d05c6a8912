// Build-time renderer of the pictures for a build without QtSvg (Windows):
//   velmora_mkpictures <out folder> <picture.svg>...
//   velmora_mkpictures --icon <file.ico> <picture.svg>
// Each picture is drawn at the size the screens show it, for the usual screen scales, into
// <name>@<w>x<h>@<percent>.png, and pictures.qrc lists them under :/pictures/png/.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QDir>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: velmora_mkpictures <out folder> <picture.svg>...\n");
        return 2;
    }
    if (QByteArray(argv[1]) == "--icon") {
        // The program's icon, at the largest size Windows shows; it scales it down.
        QSvgRenderer svg(QString::fromLocal8Bit(argc > 3 ? argv[3] : ""));
        QImage image(256, 256, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QSizeF fit = QSizeF(svg.defaultSize()).scaled(QSizeF(256, 256), Qt::KeepAspectRatio);
        svg.render(&p, QRectF(QPointF((256 - fit.width()) / 2, (256 - fit.height()) / 2), fit));
        p.end();
        QImageWriter writer(QString::fromLocal8Bit(argv[2]), "ico");
        if (!svg.isValid() || !writer.write(image)) {
            std::fprintf(stderr, "velmora_mkpictures: cannot write the icon %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "velmora_mkpictures: cannot make %s\n", argv[1]);
        return 1;
    }
    static const int percents[] = {100, 125, 150, 175, 200};
    QByteArray qrc = "<RCC>\n<qresource prefix=\"/\">\n";
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer svg(path);
        if (!svg.isValid()) {
            std::fprintf(stderr, "velmora_mkpictures: %s is no picture\n", argv[i]);
            return 1;
        }
        // The pictures are drawn at the size the screens show them.
        const QSize size = svg.defaultSize();
        for (int percent : percents) {
            const QSize pixels = (QSizeF(size) * (percent / 100.0)).toSize();
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            svg.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
            p.end();
            const QString name = QStringLiteral("%1@%2x%3@%4.png")
                                     .arg(QFileInfo(path).fileName())
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(percent);
            if (!image.save(out + QLatin1Char('/') + name, "PNG")) {
                std::fprintf(stderr, "velmora_mkpictures: cannot write %s\n", qPrintable(name));
                return 1;
            }
            qrc += "<file alias=\"pictures/png/" + name.toUtf8() + "\">" + name.toUtf8() + "</file>\n";
        }
    }
    qrc += "</qresource>\n</RCC>\n";
    QSaveFile list(out + QStringLiteral("/pictures.qrc"));
    if (!list.open(QIODevice::WriteOnly) || list.write(qrc) != qrc.size() || !list.commit()) {
        std::fprintf(stderr, "velmora_mkpictures: cannot write pictures.qrc\n");
        return 1;
    }
    return 0;
}
