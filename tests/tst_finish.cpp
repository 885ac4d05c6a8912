// The finish of the screens: banner texts inside their bands, links and the query's year readable
// on what lies behind them, scroll-bar thumbs that stand out from their groove.
#include "everyscreen.h"
#include "gui/kit/programlook.h"
#include "gui/kit/screenkit.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#ifndef VELMORA_PNG_PICTURES
#include <QSvgRenderer>
#endif
#include <QTest>

namespace {

// Relative luminance from 0 for black to 1 for white: each channel is turned from its sRGB value
// into linear light, then weighted. The weights add up to 1, green counting most.
double Luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours, 1 to 21, as for readable text.
double Contrast(QColor a, QColor b)
{
    // Lighter over darker, so the order of the arguments does not matter. White on black gives
    // 1.05 / 0.05 = 21, and equal colours give 1.
    const double la = Luminance(a), lb = Luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Averages each channel over the area, whose bottom and right are inclusive in QRect, hence the <=
// in both loops. Alpha is ignored, and an empty area gives an invalid colour. The area must lie
// inside the image.
QColor Average(const QImage &image, const QRect &area)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.redF();
            g += c.greenF();
            b += c.blueF();
            ++n;
        }
    return n ? QColor::fromRgbF(float(r / n), float(g / n), float(b / n)) : QColor();
}

} // namespace

// Judges the look of screens from rendered pixels rather than from style settings. Each test draws
// into an image or grabs a widget, samples it, and compares the result with a limit, using
// Contrast where two colours are concerned. Qt Test calls init and cleanup around every test row,
// so each one starts with a fresh folder, recorder and screen holder.
class TestFinish : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bannerTextInsideBand();
    void textReadableOnItsBackground_data();
    void textReadableOnItsBackground();
    void scrollThumbStandsOut();

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    TBuiltScreen m_built;
};

void TestFinish::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_messages = std::make_unique<MessageRecorder>();
}

void TestFinish::cleanup()
{
    // Released in the reverse order of making, so the folder and the recorder are still there
    // while the screen goes. This also runs after a failed check, which leaves the test early.
    m_built = TBuiltScreen();
    m_messages.reset();
    m_folder.reset();
}

void TestFinish::bannerTextInsideBand()
{
    // The export screen's banner: its white words end well before the green band does.
#ifdef VELMORA_PNG_PICTURES
    // Drawn by the picture code from the build's renderings, as the screen shows it.
    QWidget window;
    TPicture picture(&window, QStringLiteral("imgBanner"), QStringLiteral(":/pictures/esporta_logo.svg"),
                     QRect(0, 0, 505, 55));
    QImage image(505, 55, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty flags leave out the window background, so what the picture does not paint stays
    // transparent, as in the other branch.
    picture.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
#else
    QSvgRenderer svg(QStringLiteral(":/pictures/esporta_logo.svg"));
    QVERIFY(svg.isValid());
    QImage image(505, 55, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    // Ends the painting before the image's pixels are read.
    painter.end();
#endif
    int rightmostWhite = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Counts only fully opaque, nearly white pixels, which leaves out the transparent
            // surroundings and half-transparent edges.
            if (c.alpha() == 255 && c.red() > 200 && c.green() > 200 && c.blue() > 200)
                rightmostWhite = qMax(rightmostWhite, x);
        }
    // Proves that the words were found at all: with no white pixel the value stays -1 and would
    // pass the limit below.
    QVERIFY(rightmostWhite > 300);
    // The last white column may be 493 at most, which leaves at least 11 of the 505 columns free
    // on the right.
    QVERIFY2(rightmostWhite <= 505 - 12, qPrintable(QString::number(rightmostWhite)));
}

void TestFinish::textReadableOnItsBackground_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("text");
    // Each row pairs a screen name for ScreenCase with the object name of the label to look for on
    // it.
    const struct
    {
        const char *screen, *text;
    } rows[] = {
        {"splash", "lnkWeb"},         {"information", "lnkWeb"},          {"guide", "lnkWeb"},
        {"history query", "lnkWeb"},  {"history query", "lblAnnoInizio"}, {"history query", "lblAnnoFine"},
        {"history query", "titAnno"},
    };
    for (const auto &row : rows)
        QTest::addRow("%s, %s", row.screen, row.text)
            << QString::fromLatin1(row.screen) << QString::fromLatin1(row.text);
}

void TestFinish::textReadableOnItsBackground()
{
    QFETCH(QString, screen);
    QFETCH(QString, text);
    const TScreenCase c = ScreenCase(screen);
    // Kept in the member rather than a local, so cleanup can release the screen even when a check
    // below returns early.
    m_built = c.build();
    QWidget *w = m_built.window;
    if (c.workingScreen) {
        // The window state is cleared before resizing, so the given size is used instead of a
        // maximised one and the label lies over the same part of the background on any display.
        w->setWindowState(Qt::WindowNoState);
        w->resize(1016, 713);
    }
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *label = w->findChild<QLabel *>(text);
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QVERIFY(!label->text().isEmpty());
    QVERIFY2(label->width() > 10 && label->height() > 10, "the text is seen whole");
    // What lies behind the text, and the text's colour.
    const QRect area(label->mapTo(w, QPoint(0, 0)), label->size());
    // The label is hidden for the grab so that its own letters do not mix into the background
    // colour. Its area was taken beforehand, while the layout was as shown.
    label->hide();
    const QImage behind = w->grab().toImage();
    label->show();
    // A background that varies under the label is reduced to one mean colour, so the check
    // concerns the whole area and not its worst spot.
    const QColor background = Average(behind, area);
    const QColor ink = label->palette().color(QPalette::WindowText);
    // The contrast asked of ordinary text on a screen (4.5 to 1).
    QVERIFY2(
        Contrast(ink, background) >= 4.5,
        qPrintable(QStringLiteral("%1 on %2: %3").arg(ink.name(), background.name()).arg(Contrast(ink, background))));
}

void TestFinish::scrollThumbStandsOut()
{
    ApplyProgramLook(*qApp);
    // A working screen's scroll bar, over its pale gradient.
    QWidget window;
    SetupWorkingScreen(&window, QStringLiteral(" Velmora"), QSize(995, 692));
    auto *bar = new QScrollBar(Qt::Vertical, &window);
    bar->setGeometry(0, 0, 16, 400);
    // With a page of 100 over a range of 300 the thumb takes roughly a quarter of the groove, 100
    // / (300 + 100), leaving plenty of bare groove to sample.
    bar->setRange(0, 300);
    bar->setPageStep(100);
    window.setWindowState(Qt::WindowNoState);
    window.resize(600, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = bar->grab().toImage();
    // Filled by hand because the scroll bar's own initStyleOption is protected. The values must
    // match the bar, or the rectangles computed below would not fit the grabbed image.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.sliderPosition = option.sliderValue = 0;
    option.subControls = QStyle::SC_All;
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    // More than 40 pixels of groove must remain below the thumb, since the groove sample starts 30
    // pixels above the groove's end and would otherwise touch the thumb.
    QVERIFY(thumb.isValid() && groove.bottom() > thumb.bottom() + 40);
    // The middle of each, away from the edges and the grip lines.
    const QColor thumbColour = Average(image, QRect(thumb.center().x() - 2, thumb.top() + 6, 4, 8));
    const QColor grooveColour = Average(image, QRect(groove.center().x() - 2, groove.bottom() - 30, 4, 20));
    QVERIFY2(Contrast(thumbColour, grooveColour) >= 2.0,
             qPrintable(QStringLiteral("%1 on %2").arg(thumbColour.name(), grooveColour.name())));
}

// Creates a full QApplication, which the widgets and the qApp styling above need.
QTEST_MAIN(TestFinish)
#include "tst_finish.moc"
