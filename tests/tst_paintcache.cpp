// Pictures and gradient rectangles paint from a cache: what they show must still follow
// every change of resource, size, colours and border.
#include "gui/kit/screenkit.h"

#include <QImage>
#include <QTest>

namespace {

QImage Shot(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestPaintCache : public QObject
{
    Q_OBJECT

private slots:
    void pictureFollowsResourceAndSize();
    void missingResourceShowsNothing();
    void gradientFollowsColoursAndSize();
    void pressedDarkerHoveredLighter();
};

void TestPaintCache::pictureFollowsResourceAndSize()
{
    QWidget window;
    window.resize(400, 300);
    auto *picture = new TPicture(&window, QStringLiteral("imgA"), QStringLiteral(":/pictures/lente.svg"),
                                 QRect(0, 0, 64, 41));
    const QImage lente = Shot(picture);
    QCOMPARE(Shot(picture), lente); // painted again from the cache, the same
    // Another picture of the same resource and size shows the same pixels.
    auto *twin = new TPicture(&window, QStringLiteral("imgB"), QStringLiteral(":/pictures/lente.svg"),
                              QRect(100, 0, 64, 41));
    QCOMPARE(Shot(twin), lente);

    picture->setResource(QStringLiteral(":/pictures/icona_esci.svg"));
    QCOMPARE(picture->resource(), QStringLiteral(":/pictures/icona_esci.svg"));
    const QImage esci = Shot(picture);
    QVERIFY(esci != lente);

    picture->resize(128, 82);
    const QImage larger = Shot(picture);
    QCOMPARE(larger.size(), QSize(128, 82));
    // Drawn afresh at its new size: the same as a picture made at that size.
    auto *made = new TPicture(&window, QStringLiteral("imgC"), QStringLiteral(":/pictures/icona_esci.svg"),
                              QRect(0, 100, 128, 82));
    QCOMPARE(larger, Shot(made));

    // Without a resource it shows nothing, like a picture made without one.
    picture->setResource(QString());
    auto *blank = new TPicture(&window, QStringLiteral("imgD"), QString(), QRect(200, 100, 128, 82));
    QCOMPARE(Shot(picture), Shot(blank));
    QVERIFY(Shot(picture) != larger);
}

void TestPaintCache::missingResourceShowsNothing()
{
    // A missing resource costs nothing and shows nothing; the control is there, named.
    QWidget window;
    auto *picture = new TPicture(&window, QStringLiteral("imgMissing"), QStringLiteral(":/pictures/missing.svg"),
                                 QRect(0, 0, 20, 20));
    QCOMPARE(window.findChild<TPicture *>(QStringLiteral("imgMissing")), picture);
    const QImage shot = Shot(picture);
    QCOMPARE(shot.size(), QSize(20, 20));
}

void TestPaintCache::gradientFollowsColoursAndSize()
{
    QWidget window;
    auto *shape = new TRectangle(&window, QStringLiteral("shpSfondo"), QRect(0, 0, 60, 100), Qt::white);
    shape->setGradient(QColor(Qt::blue), QColor(Qt::white));
    const QImage blue = Shot(shape);
    QCOMPARE(Shot(shape), blue);
    QVERIFY(blue.pixelColor(30, 1).blue() > 200 && blue.pixelColor(30, 1).red() < 40);

    shape->setGradient(QColor(Qt::red), QColor(Qt::white));
    const QImage red = Shot(shape);
    QVERIFY(red.pixelColor(30, 1).red() > 200 && red.pixelColor(30, 1).blue() < 40);

    shape->setBorder(QColor(Qt::black), 2);
    QCOMPARE(Shot(shape).pixelColor(0, 50), QColor(Qt::black));

    shape->resize(60, 200);
    const QImage taller = Shot(shape);
    QCOMPARE(taller.size(), QSize(60, 200));
    // The gradient spans the new height: the middle is halfway, not already white.
    const QColor middle = taller.pixelColor(30, 100);
    QVERIFY(middle.green() > 90 && middle.green() < 170);

    shape->setFill(QColor(Qt::green));
    QCOMPARE(Shot(shape).pixelColor(30, 100), QColor(Qt::green));
}

void TestPaintCache::pressedDarkerHoveredLighter()
{
    QWidget window;
    window.resize(400, 300);
    auto *button = new TPicture(&window, QStringLiteral("cmdSalva"), QStringLiteral(":/pictures/reg_salva.svg"),
                                QRect(0, 0, 37, 39), true);
    const QImage normal = Shot(button);
    const auto lightness = [](const QImage &image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += image.pixelColor(x, y).lightness() * image.pixelColor(x, y).alpha();
        return sum;
    };
    const auto transparent = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y).alpha() == 0;
        return count;
    };
    button->setDown(true);
    const QImage pressed = Shot(button);
    QVERIFY(lightness(pressed) < lightness(normal));
    button->setDown(false);
    button->setAttribute(Qt::WA_UnderMouse, true);
    const QImage hovered = Shot(button);
    QVERIFY(lightness(hovered) > lightness(normal));
    // Only the drawn part changes: the surround stays see-through.
    QCOMPARE(transparent(pressed), transparent(normal));
    QCOMPARE(transparent(hovered), transparent(normal));
    button->setAttribute(Qt::WA_UnderMouse, false);
    QCOMPARE(Shot(button), normal);
    // A plain picture has no such looks.
    auto *plain = new TPicture(&window, QStringLiteral("icoNote"), QStringLiteral(":/pictures/reg_salva.svg"),
                               QRect(50, 0, 37, 39));
    plain->setAttribute(Qt::WA_UnderMouse, true);
    QCOMPARE(Shot(plain), normal);
}

QTEST_MAIN(TestPaintCache)
#include "tst_paintcache.moc"
