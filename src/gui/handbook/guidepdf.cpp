#include "gui/handbook/guidepdf.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <memory>

namespace {

// Sizes in the document's own units (96 per inch); the layout scales them to the page.
constexpr int PictureWidth = 600; // A4 less the margins leaves about 640
constexpr int MaxPictureHeight = 640;
// Every picture at one scale, the one that gives a working screen (1016 pixels and its frame)
// the full width: a dialog is as large beside a working screen as on the display.
constexpr qreal PictureScale = PictureWidth / 1018.0;
constexpr qreal MarginCm = 2.0;
const QString FooterText = QStringLiteral("Velmora - Guida all'utilizzo del software");

QString Html(const QString &text)
{
    return text.toHtmlEscaped();
}

QString ChapterTitle(int number, const QString &title)
{
    return QString::number(number) + QStringLiteral(". ") + title;
}

struct TGuideSource
{
    QString html;
    QList<QPair<QString, QImage>> images;
};

TGuideSource BuildHtml(const QList<TGuidePicture> &pictures)
{
    const QList<GuideTopic> topics = GuideTopics();
    QStringList titles;
    for (GuideTopic t : topics)
        titles << GuideText(t).title;

    TGuideSource out;
    QString &html = out.html;
    html += QStringLiteral("<div align=\"center\"><br><br><br><br><br><br>"
                           "<p style=\"font-size: 40pt; font-weight: bold; color: #1F4E79;\">Velmora</p>"
                           "<p style=\"font-size: 20pt; color: #8B4513;\">Guida all'utilizzo del software</p>"
                           "<p style=\"font-size: 12pt; color: #404040;\">Registro dei materiali aziendali, "
                           "dei ritiri e delle riconsegne</p><br><br><br>"
                           "<p style=\"font-size: 10pt; color: #404040;\">Versione 1.0</p></div>");
    html += QStringLiteral("<h1 style=\"page-break-before: always;\">Indice</h1>");
    for (int i = 0; i < titles.size(); ++i)
        html += QStringLiteral("<p style=\"font-size: 12pt;\">") + Html(ChapterTitle(i + 1, titles[i]))
                + QStringLiteral("</p>");
    html += QStringLiteral("<p class=\"note\"><br>Ogni schermata di Velmora apre con il pulsante della guida "
                           "l'argomento che la riguarda; questo documento li raccoglie tutti, con le immagini delle "
                           "schermate.</p>");

    int figure = 0;
    const auto pictureHtml = [&](const TGuidePicture &p) {
        ++figure;
        const QString name = QStringLiteral("figura%1.png").arg(figure);
        out.images << qMakePair(name, p.image);
        // Pictures are drawn at a multiple of the screen's pixels.
        const qreal ratio = p.image.devicePixelRatio() > 0 ? p.image.devicePixelRatio() : 1.0;
        const int logicalWidth = qMax(1, int(p.image.width() / ratio));
        const int logicalHeight = int(p.image.height() / ratio);
        int width = qMin(PictureWidth, qRound(logicalWidth * PictureScale));
        if (logicalHeight * width / logicalWidth > MaxPictureHeight)
            width = MaxPictureHeight * logicalWidth / qMax(1, logicalHeight);
        const int height = logicalHeight * width / logicalWidth;
        return QStringLiteral("<p align=\"center\"><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
                   .arg(name)
                   .arg(width)
                   .arg(height)
               + QStringLiteral("<p class=\"caption\" align=\"center\">Figura %1 - %2</p>")
                     .arg(figure)
                     .arg(Html(p.caption));
    };

    QList<TGuidePicture> remaining = pictures;
    for (int i = 0; i < topics.size(); ++i) {
        const GuideTopic topic = topics[i];
        // The chapters follow one another as one document: only the first starts a page.
        html += (i == 0 ? QStringLiteral("<h1 style=\"page-break-before: always;\">") : QStringLiteral("<h1>"))
                + Html(ChapterTitle(i + 1, titles[i])) + QStringLiteral("</h1>");
        QList<TGuidePicture> mine;
        for (int k = 0; k < remaining.size();)
            if (remaining[k].topic == topic)
                mine << remaining.takeAt(k);
            else
                ++k;
        bool afterTopics = false;
        for (const TGuideParagraph &p : GuideParagraphs(topic)) {
            if (!p.isTopic && afterTopics)
                html += QStringLiteral("<h2>Altre informazioni utili</h2>");
            afterTopics = p.isTopic;
            if (p.isTopic) {
                // The launcher's overview points to the chapter instead of repeating it.
                const int chapter = int(topics.indexOf(p.topic));
                html += QStringLiteral("<h2>") + Html(titles[chapter]) + QStringLiteral("</h2><p>")
                        + Html(GuideParagraphs(p.topic).value(0).text)
                        + QStringLiteral(" <i>(capitolo %1)</i></p>").arg(chapter + 1);
                continue;
            }
            html += QStringLiteral("<p>") + Html(p.text) + QStringLiteral("</p>");
            for (int k = 0; k < mine.size();)
                if (!mine[k].after.isEmpty() && p.text.contains(mine[k].after))
                    html += pictureHtml(mine.takeAt(k));
                else
                    ++k;
        }
        for (const TGuidePicture &p : mine)
            html += pictureHtml(p);
    }
    return out;
}

// A document laid out on pages of `page` device pixels, with a page break before
// each block numbered in `breaks`.
std::unique_ptr<QTextDocument> LayOut(const TGuideSource &source, QPaintDevice *device, QSizeF page,
                                      const QSet<int> &breaks)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc->setDefaultStyleSheet(QStringLiteral("h1 { color: #1F4E79; font-size: 18pt; }"
                                             "h2 { color: #8B4513; font-size: 13pt; }"
                                             "p.caption { color: #404040; font-style: italic; font-size: 9pt; }"
                                             "p.note { color: #404040; }"));
    for (const auto &image : source.images)
        doc->addResource(QTextDocument::ImageResource, QUrl(image.first), image.second);
    doc->setHtml(source.html);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!breaks.contains(b.blockNumber()))
            continue;
        QTextBlockFormat format = b.blockFormat();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(b).setBlockFormat(format);
    }
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    // In document units: the layout scales frame margins to the device like everything else.
    root.setMargin(MarginCm / 2.54 * 96);
    doc->rootFrame()->setFrameFormat(root);
    doc->setPageSize(page);
    doc->documentLayout()->documentSize(); // the whole layout, now
    return doc;
}

// A picture stays with its caption and a heading with what follows it: the
// first block of a pair that a page end would split. None when every pair holds.
int FirstSplitPair(QTextDocument &doc, qreal pageHeight, qreal bottomMargin)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlock next = b.next();
        const bool keeps = b.text().contains(QChar::ObjectReplacementCharacter) || b.blockFormat().headingLevel() > 0;
        if (!keeps || !next.isValid() || (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        // A block's rectangle keeps its place when its lines move to the next page:
        // the pair holds when the second block ends above the first page's margin.
        const int firstPage = int(layout->blockBoundingRect(b).top() / pageHeight);
        const qreal contentEnd = (firstPage + 1) * pageHeight - bottomMargin;
        if (layout->blockBoundingRect(next).bottom() > contentEnd)
            return b.blockNumber();
    }
    return -1;
}

} // namespace

bool WriteGuidePdf(const QString &path, const QList<TGuidePicture> &pictures, QString *error)
{
    const TGuideSource source = BuildHtml(pictures);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Velmora - Guida all'utilizzo del software"));
        writer.setCreator(QStringLiteral("Velmora"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        const QSizeF page(writer.width(), writer.height());
        const qreal margin = MarginCm / 2.54 * writer.resolution();

        // Laid out again with one more page break until no pair is split (each
        // round moves one block to a new page, so the rounds are few and bounded).
        QSet<int> breaks;
        std::unique_ptr<QTextDocument> doc = LayOut(source, &writer, page, breaks);
        for (int round = 0; round < 64; ++round) {
            const int split = FirstSplitPair(*doc, page.height(), margin);
            if (split < 0 || breaks.contains(split))
                break;
            breaks.insert(split);
            doc = LayOut(source, &writer, page, breaks);
        }

        QPainter painter(&writer);
        QFont footer(QStringLiteral("DejaVu Sans"));
        footer.setPointSizeF(8);
        const int pages = doc->pageCount();
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -i * page.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, i * page.height(), page.width(), page.height());
            doc->documentLayout()->draw(&painter, context);
            painter.restore();
            if (i == 0)
                continue; // the title page carries no footer
            painter.setFont(footer);
            painter.setPen(QColor(0x60, 0x60, 0x60));
            const QRectF line(margin, page.height() - margin * 0.75, page.width() - 2 * margin, margin / 2);
            painter.drawLine(line.topLeft(), line.topRight());
            painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, FooterText);
            painter.drawText(line, Qt::AlignVCenter | Qt::AlignRight,
                             QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(pages));
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
