// The user guide Guida.pdf: written at build time with pictures of the real screens.
#include "gui/handbook/guidepdf.h"
#include "gui/handbook/guidepictures.h"
#include "gui/program/screenset.h"
#include "pdftext.h"
#include "support/testsupport.h"

#include <QFileInfo>
#include <algorithm>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The text of a PDF with every run of blanks and line ends made one blank, and
// typographic ligatures ("fi") as their letters.
QString FlatText(const QString &path)
{
    return PdfText(path)
        .normalized(QString::NormalizationForm_KC)
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The pixel sizes of the pictures in a PDF, as pdfimages lists them.
QList<QSize> PictureSizes(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), UnixToolPath(path)});
    if (!p.waitForFinished(60000))
        return {};
    QList<QSize> sizes;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (const QString &line : lines.mid(2)) {
        const QStringList cells = line.simplified().split(' ');
        if (cells.size() > 4)
            sizes << QSize(cells.at(3).toInt(), cells.at(4).toInt());
    }
    return sizes;
}

// Pages on which pdfimages finds a picture, one entry per picture.
QList<int> PicturePages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), UnixToolPath(path)});
    if (!p.waitForFinished(60000))
        return {};
    QList<int> pages;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (const QString &line : lines.mid(2)) {
        bool ok = false;
        const int page = line.simplified().section(' ', 0, 0).toInt(&ok);
        if (ok)
            pages << page;
    }
    return pages;
}

QString Chapter(int index)
{
    return QString::number(index + 1) + QStringLiteral(". ") + GuideText(GuideTopics()[index]).title;
}

QImage Plain(QColor colour, QSize size = QSize(400, 300))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestGuidePdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtGuideHasEveryTopicAndPicture();
    void contentsNamePagesAndKeysChapterIsLast();
    void bookmarksAndContentsLinksLeadToTheChapters();
    void screensWithATopicHaveAPicture();
    void picturesFollowTheirParagraph();
    void unwritablePathLeavesNothing();
    void renderedPicturesShowTheScreens();
    void builtGuideShowsWholeScreens();
    void queryAndResultsShowOneInterval();
    void pagesAreFilledBeforeTheNextBegins();
};

// The pictures drawn as velmora_mkguide draws them, with the program's look and its fonts (Verdana,
// Arial and the others mapped to the faces installed with it): a system without those families
// would otherwise draw the screens in whatever face its font list offers first.
void TestGuidePdf::initTestCase()
{
    ApplyProgramSettings(*qApp);
}

void TestGuidePdf::builtGuideHasEveryTopicAndPicture()
{
    const QString path = QStringLiteral(VELMORA_BUILT_PROGRAM_DIR) + QStringLiteral("/Guida.pdf");
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const QString text = FlatText(path);
    const QList<GuideTopic> topics = GuideTopics();
    // Every chapter, in order, after the contents that list them all.
    int at = text.indexOf(QStringLiteral("Indice"));
    QVERIFY(at >= 0);
    for (int i = 0; i < topics.size(); ++i)
        QVERIFY2(text.indexOf(Chapter(i), at) > at, qPrintable(Chapter(i)));
    at = text.indexOf(Chapter(topics.size() - 1), at) + 1; // end of the contents
    QList<int> starts;
    for (int i = 0; i < topics.size(); ++i) {
        const int start = text.indexOf(Chapter(i), at);
        QVERIFY2(start > at, qPrintable(Chapter(i)));
        starts << start;
        at = start;
    }
    starts << int(text.size());
    // Each picture's caption lies in its topic's chapter.
    const QList<TGuideShot> shots = GuideShots();
    for (const TGuideShot &shot : shots) {
        const int i = int(topics.indexOf(shot.topic));
        const QRegularExpression caption(QStringLiteral("Figura \\d+ - ")
                                         + QRegularExpression::escape(QString::fromUtf8(shot.caption)));
        const int where = int(text.indexOf(caption));
        QVERIFY2(where > starts[i] && where < starts[i + 1], qPrintable(caption.pattern()));
    }
    QCOMPARE(PicturePages(path).size(), shots.size() + GuideKeyPictures().size());
    QVERIFY(text.contains(QStringLiteral("\"girasolemarino\"")));
}

void TestGuidePdf::bookmarksAndContentsLinksLeadToTheChapters()
{
    const QString path = QStringLiteral(VELMORA_BUILT_PROGRAM_DIR) + QStringLiteral("/Guida.pdf");
    QProcess p;
    p.start(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), path});
    QVERIFY(p.waitForFinished(60000));
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    // Every chapter is a bookmark, in order, on the page where it begins.
    static const QRegularExpression item(QStringLiteral("<item page=\"(\\d+)\">([^<]+)</item>"));
    QStringList titles;
    QList<int> pages;
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        pages << m.captured(1).toInt();
        titles << m.captured(2);
    }
    QStringList chapters;
    for (int i = 0; i < GuideTopics().size(); ++i)
        chapters << Chapter(i);
    chapters << QString::number(GuideTopics().size() + 1) + QStringLiteral(". Pulsanti e uso della tastiera");
    QCOMPARE(titles, chapters);
    const QList<QStringList> text = PdfPages(path);
    for (int i = 0; i < chapters.size(); ++i)
        QVERIFY2(text.value(pages[i] - 1).join(QLatin1Char(' ')).simplified().contains(chapters[i]),
                 qPrintable(chapters[i]));
    // Each line of the contents links to that page.
    for (int i = 0; i < chapters.size(); ++i) {
        const QRegularExpression link(QStringLiteral("<a href=\"[^\"]*#(\\d+)\">") + QRegularExpression::escape(chapters[i])
                                      + QStringLiteral("</a>"));
        const auto m = link.match(xml);
        QVERIFY2(m.hasMatch(), qPrintable(chapters[i]));
        QCOMPARE(m.captured(1).toInt(), pages[i]);
    }
}

void TestGuidePdf::contentsNamePagesAndKeysChapterIsLast()
{
    const QString path = QStringLiteral(VELMORA_BUILT_PROGRAM_DIR) + QStringLiteral("/Guida.pdf");
    const QList<QStringList> pages = PdfPages(path);
    QVERIFY(pages.size() > 3);
    const QString contents = pages.value(1).join(QLatin1Char('\n'));
    QVERIFY(contents.contains(QStringLiteral("Indice")));
    QStringList chapters;
    for (int i = 0; i < GuideTopics().size(); ++i)
        chapters << Chapter(i);
    chapters << QString::number(GuideTopics().size() + 1) + QStringLiteral(". Pulsanti e uso della tastiera");
    for (const QString &chapter : chapters) {
        // "N. Title ... page" on one line of the contents, and the chapter does begin on that page.
        const QRegularExpression line(QRegularExpression::escape(chapter) + QStringLiteral("\\s+(\\d+)\\s*$"),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = line.match(contents);
        QVERIFY2(m.hasMatch(), qPrintable(chapter + QStringLiteral(" in:\n") + contents));
        const int page = m.captured(1).toInt();
        QVERIFY2(page > 2 && page <= pages.size(), qPrintable(chapter));
        const QString onPage = pages.value(page - 1).join(QLatin1Char(' ')).simplified();
        QVERIFY2(onPage.contains(chapter.simplified()), qPrintable(chapter + QStringLiteral(" not on page ") + m.captured(1)));
        // Nor on the page before (unless that is the contents themselves).
        QVERIFY2(page - 1 <= 2 || !pages.value(page - 2).join(QLatin1Char(' ')).simplified().contains(chapter.simplified()),
                 qPrintable(chapter));
    }
    // The key: every picture button by the name the guide uses, with its keys; and the keyboard page.
    const QString text = FlatText(path);
    const int key = text.lastIndexOf(QStringLiteral("Legenda dei pulsanti"));
    QVERIFY(key > 0);
    for (const char *entry : {"Nuovo", "Salva Salva la scheda corrente in archivio. Ctrl+S", "Duplica", "Trova",
                              "Scheda precedente", "Alt+Freccia sinistra", "Applica e chiudi"})
        QVERIFY2(text.indexOf(QString::fromUtf8(entry), key) > key, entry);
    const int keyboard = text.indexOf(QStringLiteral("Uso della tastiera"), key);
    QVERIFY(keyboard > key);
    for (const char *words : {"Alt+Freccia gi\u00F9 o F4", "Esc chiude l'elenco", "Maiusc+Tab", "frecce sinistra e destra"})
        QVERIFY2(text.indexOf(QString::fromUtf8(words), keyboard) > keyboard, words);
    QVERIFY(text.contains(QStringLiteral("LibreOffice")) && !text.contains(QStringLiteral("Libre Office")));
    QVERIFY(text.contains(QStringLiteral("OpenOffice")) && !text.contains(QStringLiteral("Open Office")));
}

void TestGuidePdf::screensWithATopicHaveAPicture()
{
    // The topics whose screens are part of the program have their pictures.
    QSet<GuideTopic> pictured;
    for (const TGuideShot &shot : GuideShots())
        pictured.insert(shot.topic);
    for (GuideTopic topic : GuideTopics())
        QVERIFY2(pictured.contains(topic), qPrintable(GuideText(topic).title));
}

void TestGuidePdf::picturesFollowTheirParagraph()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Guida.pdf"));
    const QList<TGuidePicture> pictures = {
        {GuideTopic::Storico, QStringLiteral("Alla fine dello storico"), QString(), Plain(Qt::red)},
        {GuideTopic::Schedario, QStringLiteral("Dopo la ricerca"), QStringLiteral("\"Trova\""), Plain(Qt::green)},
        {GuideTopic::Schedario, QStringLiteral("Molto alta"), QStringLiteral("\"Nuovo\""),
         Plain(Qt::blue, QSize(300, 3000))},
    };
    QVERIFY(WriteGuidePdf(path, pictures));
    const QString text = FlatText(path);
    // Figures are numbered in the order of the guide, not of the rows.
    const int nuovo = text.indexOf(QStringLiteral("Per archiviare un nuovo articolo"));
    const int tall = text.indexOf(QStringLiteral("Figura 1 - Molto alta"));
    const int trova = text.indexOf(QStringLiteral("Il pulsante \"Trova\" permette"));
    const int search = text.indexOf(QStringLiteral("Figura 2 - Dopo la ricerca"));
    const int nextParagraph = text.indexOf(QStringLiteral("La casella \"Non prelevabile\""));
    QVERIFY(nuovo >= 0 && nuovo < tall && tall < trova && trova < search && search < nextParagraph);
    const int last = text.indexOf(QStringLiteral("Figura 3 - Alla fine dello storico"));
    QVERIFY(last > text.indexOf(QStringLiteral("materiali non ancora riconsegnati")));
    QCOMPARE(PicturePages(path).size(), 3 + GuideKeyPictures().size());
    // Each picture shares its page with its caption.
    const QList<QStringList> pages = PdfPages(path);
    const QList<int> imagePages = PicturePages(path);
    for (int i = 0; i < 3; ++i) {
        const QString caption = QStringLiteral("Figura %1 - ").arg(i + 1);
        QVERIFY2(pages.value(imagePages[i] - 1).join(' ').contains(caption), qPrintable(caption));
    }
}

void TestGuidePdf::unwritablePathLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("manca/Guida.pdf"));
    QString error;
    QVERIFY(!WriteGuidePdf(path, {}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void TestGuidePdf::renderedPicturesShowTheScreens()
{
    QStringList failures;
    const QList<TGuidePicture> pictures = RenderGuidePictures(&failures);
    QCOMPARE(failures, QStringList());
    QCOMPARE(pictures.size(), GuideShots().size());
    for (const TGuidePicture &p : pictures) {
        QVERIFY2(p.image.width() > 300 && p.image.height() > 300, qPrintable(p.caption));
        // A real screen, not an empty surface: many colours in the picture.
        QSet<QRgb> colours;
        const QImage small = p.image.scaled(120, 90);
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x)
                colours.insert(small.pixel(x, y));
        QVERIFY2(colours.size() > 50, qPrintable(p.caption));
    }
}

void TestGuidePdf::builtGuideShowsWholeScreens()
{
    // The guide written at build time holds every screen at its full size, as drawn here on a
    // workstation's display: none was fitted to the display the build ran on.
    const QString path = QStringLiteral(VELMORA_BUILT_PROGRAM_DIR) + QStringLiteral("/Guida.pdf");
    QList<QSize> built = PictureSizes(path);
    QList<QSize> drawn;
    for (const TGuidePicture &p : RenderGuidePictures())
        drawn << p.image.size();
    for (const QImage &key : GuideKeyPictures())
        drawn << key.size();
    const auto order = [](const QSize &a, const QSize &b) {
        return a.width() != b.width() ? a.width() < b.width() : a.height() < b.height();
    };
    std::sort(built.begin(), built.end(), order);
    std::sort(drawn.begin(), drawn.end(), order);
    QCOMPARE(built, drawn);
}

void TestGuidePdf::queryAndResultsShowOneInterval()
{
    // The captions name the one interval that the query's picture shows typed and the results show.
    QStringList captions;
    for (const TGuideShot &shot : GuideShots())
        if (shot.topic == GuideTopic::Storico)
            captions << QString::fromUtf8(shot.caption);
    QCOMPARE(captions.size(), 2);
    QVERIFY(captions[0].contains(QStringLiteral("dal 01 Marzo al 31 Marzo 2025")));
    QVERIFY(captions[1].contains(QStringLiteral("dal 01/03/2025 al 31/03/2025")));
}

// A picture that does not fit the rest of its page is drawn smaller rather than leaving the page
// half empty (one too tall even when smaller leaves a third at most); only the title, the contents
// and the last page may be short.
void TestGuidePdf::pagesAreFilledBeforeTheNextBegins()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Guida.pdf"));
    QList<qreal> fill;
    QVERIFY(WriteGuidePdf(path, RenderGuidePictures(), nullptr, &fill));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    QVERIFY(info.waitForFinished(60000));
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    QVERIFY(pages.hasMatch());
    QCOMPARE(fill.size(), pages.captured(1).toInt());
    QString shares;
    for (qreal f : fill)
        shares += QString::number(f, 'f', 2) + QLatin1Char(' ');
    for (int i = 2; i + 1 < fill.size(); ++i)
        QVERIFY2(fill[i] >= 2.0 / 3, qPrintable(QStringLiteral("page %1 of %2 is used for %3 only; all: %4")
                                                .arg(i + 1).arg(fill.size()).arg(fill[i]).arg(shares)));
    QVERIFY2(fill.last() > 0.1, qPrintable(shares));
}

QTEST_MAIN(TestGuidePdf)
#include "tst_guidepdf.moc"
