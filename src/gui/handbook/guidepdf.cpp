/*
 * Builds the user guide as a PDF from the program's help texts and a list of screen pictures.
 * BuildHtml turns them into one HTML source with its images, and LayOut sets that on pages.
 * WriteGuidePdf repeats the layout until headings and pictures stay with what follows them and the
 * contents show the right pages, or its rounds run out. The pages are painted into a memory
 * buffer, WithOutlineAndLinks appends bookmarks and links to those bytes, and the result replaces
 * the target file in one step.
 */
#include "gui/handbook/guidepdf.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QHash>
#include <QMap>
#include <QBuffer>
#include <QTextLayout>
#include <QRegularExpression>
#ifdef VELMORA_PNG_PICTURES
#include "gui/kit/screenkit.h"
#else
#include <QSvgRenderer>
#endif
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// Sizes in the document's own units (96 per inch); the layout scales them to the page.
constexpr int PictureWidth = 600; // A4 less the margins leaves about 640
// The text area of an A4 page is about 971 units high (297 mm less two margins of 2 cm), so a
// picture of this height still leaves room for its caption and some text.
constexpr int MaxPictureHeight = 640;
// Every picture at one scale, the one that gives a working screen (1016 pixels and its frame)
// the full width: a dialog is as large beside a working screen as on the display.
constexpr qreal PictureScale = PictureWidth / 1018.0;
// Converted where it is used: about 75.6 document units, 236 device pixels at 300 per inch, or
// 56.7 points in the PDF's link rectangles.
constexpr qreal MarginCm = 2.0;
// A picture that would leave the rest of its page empty is drawn smaller, down to this share
// of its size, before it is moved to the next page.
constexpr qreal MinPictureShrink = 0.75;
// Five steps lead from full size to the smallest: 0.95, 0.90, 0.85, 0.80, 0.75.
constexpr qreal PictureShrinkStep = 0.05;
const QString FooterText = QStringLiteral("Velmora - Guida all'utilizzo del software");

// The guide's texts are plain text; unescaped, a "<" or "&" in them would be read as markup.
QString Html(const QString &text)
{
    return text.toHtmlEscaped();
}

// The form "3. Title" is relied on elsewhere: ChapterPages and ChapterMarks recognise a chapter by
// its leading number, full stop and space, and ChapterMarks pairs contents lines with headings by
// this whole text.
QString ChapterTitle(int number, const QString &title)
{
    return QString::number(number) + QStringLiteral(". ") + title;
}

struct TGuideSource
{
    QString html;
    // Each image with the name that an img tag in `html` refers to; LayOut registers it under that
    // name.
    QList<QPair<QString, QImage>> images;
};

const QString KeysChapterTitle = QStringLiteral("Pulsanti e uso della tastiera");

// One picture button of the key: its picture, the name the guide gives it, what it does, its keys.
struct TKeyEntry
{
    // The file's name under :/pictures/.
    const char *picture;
    QString name;
    QString does;
    QString keys;
};

// The order of this list is the order of the table's rows and of the images GuideKeyPictures
// returns.
QList<TKeyEntry> KeyEntries()
{
    const QString none = QStringLiteral("Tab, poi Invio o Spazio");
    return {
        {"reg_nuovo.svg", "Nuovo", "Prepara una nuova scheda vuota.", "Ctrl+N"},
        {"reg_duplica.svg", "Duplica", "Prepara una nuova scheda con i dati della scheda corrente.", none},
        {"reg_salva.svg", "Salva", "Salva la scheda corrente in archivio.", "Ctrl+S"},
        {"reg_trova.svg", "Trova", "Cerca una scheda in archivio.", "Ctrl+F"},
        {"reg_allega.svg", "Allega file", "Allega fino a tre documenti alla scheda.", none},
        {"reg_stampa.svg", "Stampa", "Stampa la scheda corrente.", none},
        {"reg_primo.svg", "Prima scheda", "Mostra la prima scheda in archivio.", none},
        {"reg_indietro.svg", "Scheda precedente", "Mostra la scheda precedente.", "Alt+Freccia sinistra"},
        {"reg_avanti.svg", "Scheda successiva", "Mostra la scheda successiva.", "Alt+Freccia destra"},
        {"reg_ultimo.svg", "Ultima scheda", "Mostra l'ultima scheda in archivio.", none},
        {"reg_esporta.svg", "Esporta in Excel", "Esporta le schede nel foglio di lavoro.", none},
        {"reg_smarrite.svg", "Non prelevabili", "Elenca gli articoli che non possono essere ritirati.", none},
        {"reg_etichette.svg", "Etichette",
         "Stampa l'etichetta con il codice a barre della scheda corrente, o nella griglia quelle di tutte le schede.",
         none},
        {"reg_guida.svg", "Guida", "Apre la guida della schermata.", "F1"},
        {"reg_esci.svg", "Esci", "Chiude la schermata.", none},
        {"oper_seleziona.svg", "Seleziona articolo", "Apre l'elenco degli articoli da ritirare o riconsegnare.", none},
        {"oper_adesso.svg", "Data e ora correnti", "Inserisce la data e l'ora di adesso.", none},
        {"oper_stampa.svg", "Stampa modulo", "Stampa il modulo da firmare.", none},
        {"oper_applica.svg", "Applica e chiudi", "Registra l'operazione e chiude la schermata.", none},
    };
}

// Draws one button picture at twice the size it is shown at; AppendKeysChapter halves the pixels
// again for the HTML. A 40 by 40 picture, for example, is scaled to fit 192 by 80, which gives 80
// by 80 pixels shown as 40 by 40.
QImage KeyPicture(const char *picture)
{
#ifdef VELMORA_PNG_PICTURES
    // The build's own rendering, at two pixels for each of the screen's.
    const QImage drawn = PictureRendering(QStringLiteral(":/pictures/") + QLatin1String(picture), 200);
    QSize size = drawn.size() / 2;
#else
    QSvgRenderer svg(QStringLiteral(":/pictures/") + QLatin1String(picture));
    QSize size = svg.defaultSize();
#endif
    // A picture that cannot be loaded has no usable size. It gets this one, so its row shows a
    // blank square instead of failing on an image without pixels.
    if (!size.isValid() || size.isEmpty())
        size = QSize(40, 40);
    // Two pixels for each of the screen's, and at most as tall as two text lines.
    size.scale(QSize(96, 40) * 2, Qt::KeepAspectRatio);
    // Opaque, on the page's white: one picture each in the PDF, no transparency mask.
    QImage image(size, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so it must be filled before anything is drawn on
    // it.
    image.fill(Qt::white);
    QPainter p(&image);
#ifdef VELMORA_PNG_PICTURES
    if (!drawn.isNull())
        p.drawImage(QRect(QPoint(0, 0), size), drawn);
#else
    svg.render(&p);
#endif
    return image;
}

// Adds the legend of the buttons and the notes on the keyboard as the last chapter. `number` must
// be its place in the contents, which BuildHtml passes as the count of chapters.
void AppendKeysChapter(TGuideSource &out, int number)
{
    QString &html = out.html;
    html += QStringLiteral("<h1>") + Html(ChapterTitle(number, KeysChapterTitle)) + QStringLiteral("</h1>");
    html += QStringLiteral("<h2>Legenda dei pulsanti</h2><p>I pulsanti delle schermate sono immagini: la guida li "
                           "chiama con i nomi qui sotto. Il testo che spiega un pulsante compare nella barra di stato "
                           "in fondo alla schermata quando il mouse vi passa sopra o quando il pulsante viene "
                           "raggiunto con il tasto Tab.</p>");
    html += QStringLiteral("<table cellpadding=\"3\" cellspacing=\"0\" border=\"1\" width=\"100%\">"
                           "<tr><th>Pulsante</th><th>Nome</th><th>Funzione</th><th>Tastiera</th></tr>");
    int n = 0;
    for (const TKeyEntry &e : KeyEntries()) {
        // The names run tasto1.png, tasto2.png and so on, apart from the figura names of the
        // screen pictures, so the two sets cannot replace each other among the resources.
        const QString name = QStringLiteral("tasto%1.png").arg(++n);
        const QImage image = KeyPicture(e.picture);
        out.images << qMakePair(name, image);
        // The three texts go into one arg call, which replaces its markers in a single pass; a
        // "%1" inside one of them would not be taken for a marker.
        html += QStringLiteral("<tr><td align=\"center\"><img src=\"%1\" width=\"%2\" height=\"%3\"></td>"
                               "<td><b>%4</b></td><td>%5</td><td>%6</td></tr>")
                    .arg(name)
                    .arg(image.width() / 2)
                    .arg(image.height() / 2)
                    .arg(Html(e.name), Html(e.does), Html(e.keys));
    }
    html += QStringLiteral("</table>");
    const QStringList keyboard{
        QStringLiteral("Ogni schermata si usa anche con la sola tastiera. Tab porta al campo o al pulsante successivo, "
                       "Maiusc+Tab al precedente: prima i campi, poi i pulsanti. Il campo che riceve i tasti ha lo "
                       "sfondo giallo o una cornice; il pulsante raggiunto ha una cornice."),
        QStringLiteral("Invio o Spazio premono il pulsante raggiunto. Nei campi delle schede, della data e dell'ora, "
                       "Invio porta al campo successivo."),
        QStringLiteral("Giorno, mese, ore e minuti si scelgono da un elenco: Alt+Freccia gi\u00F9 o F4 lo apre sul "
                       "valore mostrato; le frecce, Pagina su, Pagina gi\u00F9, Home e Fine spostano la scelta, e "
                       "digitando l'inizio di un valore (1 e 6 per 16, \"mar\" per Marzo) la scelta va a quel "
                       "valore. Invio conferma, Esc chiude l'elenco lasciando il campo com'era. Nelle schermate di "
                       "ritiro e riconsegna Canc o Backspace svuotano il campo."),
        QStringLiteral("Negli elenchi dei materiali le frecce su e gi\u00F9 scelgono una riga e Invio la apre come un "
                       "doppio clic; le frecce sinistra e destra fanno scorrere le righe lunghe."),
        QStringLiteral("Nelle schermate di ritiro e riconsegna, finch\u00E9 il pannello di selezione \u00E8 visibile, "
                       "i tasti vanno al campo \"Codice articolo:\": il lettore di codici a barre vi scrive il codice "
                       "dell'etichetta e Invio sceglie l'articolo come la sua riga nell'elenco."),
        QStringLiteral("Nella finestra \"Stampa etichette\" Invio porta dal formato alla posizione della prima "
                       "etichetta (o alle misure dell'etichetta in rotolo) e da l\u00EC a \"Stampa\"; le frecce su e "
                       "gi\u00F9 cambiano il formato."),
        QStringLiteral("Nello schedario Ctrl+S salva, Ctrl+N prepara una nuova scheda, Ctrl+F cerca, Alt+Freccia "
                       "sinistra e Alt+Freccia destra mostrano la scheda precedente e la successiva. In ogni "
                       "schermata F1 apre la guida; Alt+F4 chiude la finestra."),
    };
    html += QStringLiteral("<h2>Uso della tastiera</h2>");
    for (const QString &p : keyboard)
        html += QStringLiteral("<p>") + Html(p) + QStringLiteral("</p>");
}

// `pages`: the page of each chapter, as the last layout gave it (empty the first time).
TGuideSource BuildHtml(const QList<TGuidePicture> &pictures, const QList<int> &pages = {})
{
    // This order numbers the document: chapter i + 1 is topics[i], and the chapter on the keys
    // follows the last topic.
    const QList<GuideTopic> topics = GuideTopics();
    QStringList titles;
    for (GuideTopic t : topics)
        titles << GuideText(t).title;
    QStringList chapters = titles;
    chapters << KeysChapterTitle;

    TGuideSource out;
    QString &html = out.html;
    html += QStringLiteral("<div align=\"center\"><br><br><br><br><br><br>"
                           "<p style=\"font-size: 40pt; font-weight: bold; color: #1F4E79;\">Velmora</p>"
                           "<p style=\"font-size: 20pt; color: #8B4513;\">Guida all'utilizzo del software</p>"
                           "<p style=\"font-size: 12pt; color: #404040;\">Registro dei materiali aziendali, "
                           "dei ritiri e delle riconsegne</p><br><br><br>"
                           "<p style=\"font-size: 10pt; color: #404040;\">Versione 1.0</p></div>");
    html += QStringLiteral("<h1 style=\"page-break-before: always;\">Indice</h1>"
                           "<table width=\"100%\" cellpadding=\"4\" cellspacing=\"0\">");
    // pages[i] belongs to chapters[i]. A page not known yet is printed as "00", which holds the
    // place of a two-digit number so that filling it in hardly moves the layout.
    for (int i = 0; i < chapters.size(); ++i)
        html += QStringLiteral("<tr><td style=\"font-size: 12pt;\">") + Html(ChapterTitle(i + 1, chapters[i]))
                + QStringLiteral("</td><td align=\"right\" style=\"font-size: 12pt;\">")
                + (i < pages.size() ? QString::number(pages[i]) : QStringLiteral("00")) + QStringLiteral("</td></tr>");
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p class=\"note\"><br>Ogni schermata di Velmora apre con il pulsante della guida "
                           "l'argomento che la riguarda; questo documento li raccoglie tutti, con le immagini delle "
                           "schermate.</p>");

    int figure = 0;
    // Gives the picture the next figure number, stores its image and returns the HTML for it and
    // its caption. Numbers follow the order of the calls, so it must be called in the order in
    // which the pictures appear.
    const auto pictureHtml = [&](const TGuidePicture &p) {
        ++figure;
        const QString name = QStringLiteral("figura%1.png").arg(figure);
        out.images << qMakePair(name, p.image);
        // Pictures are drawn at a multiple of the screen's pixels.
        const qreal ratio = p.image.devicePixelRatio() > 0 ? p.image.devicePixelRatio() : 1.0;
        // At least 1, because the width is a divisor below.
        const int logicalWidth = qMax(1, int(p.image.width() / ratio));
        const int logicalHeight = int(p.image.height() / ratio);
        // For an image of 2036 by 1400 pixels at ratio 2, the logical size is 1018 by 700; the
        // width becomes 600 and the height 700 * 600 / 1018 = 412.
        int width = qMin(PictureWidth, qRound(logicalWidth * PictureScale));
        // A tall picture is limited by its height instead. At 800 by 1400 the width would be 472
        // and the height 826, so the width is cut to 640 * 800 / 1400 = 365 and the height becomes
        // 638.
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

    // Pictures are taken out of this copy as their topic comes up, so none is shown twice. One
    // whose topic is not in GuideTopics() stays here and does not appear.
    QList<TGuidePicture> remaining = pictures;
    for (int i = 0; i < topics.size(); ++i) {
        const GuideTopic topic = topics[i];
        // The chapters follow one another as one document: only the first starts a page.
        html += (i == 0 ? QStringLiteral("<h1 style=\"page-break-before: always;\">") : QStringLiteral("<h1>"))
                + Html(ChapterTitle(i + 1, titles[i])) + QStringLiteral("</h1>");
        QList<TGuidePicture> mine;
        // takeAt moves the next picture to position k, so k advances only when nothing was taken.
        for (int k = 0; k < remaining.size();)
            if (remaining[k].topic == topic)
                mine << remaining.takeAt(k);
            else
                ++k;
        bool afterTopics = false;
        for (const TGuideParagraph &p : GuideParagraphs(topic)) {
            // The first ordinary paragraph after a run of topic entries gets a heading of its own;
            // otherwise it would read as part of the last topic's section.
            if (!p.isTopic && afterTopics)
                html += QStringLiteral("<h2>Altre informazioni utili</h2>");
            afterTopics = p.isTopic;
            // The topic an entry names must be in GuideTopics(), since its index selects the title
            // and the chapter number: index 2 is chapter 3.
            if (p.isTopic) {
                // The launcher's overview points to the chapter instead of repeating it.
                const int chapter = int(topics.indexOf(p.topic));
                // The topic's first paragraph serves as its summary; value(0) gives an empty text
                // when the topic has no paragraphs.
                html += QStringLiteral("<h2>") + Html(titles[chapter]) + QStringLiteral("</h2><p>")
                        + Html(GuideParagraphs(p.topic).value(0).text)
                        + QStringLiteral(" <i>(capitolo %1)</i></p>").arg(chapter + 1);
                continue;
            }
            html += QStringLiteral("<p>") + Html(p.text) + QStringLiteral("</p>");
            // A picture goes below the first paragraph that contains its `after` text. Those with
            // no such text, or with one that no paragraph contains, are left in `mine` and close
            // the chapter.
            for (int k = 0; k < mine.size();)
                if (!mine[k].after.isEmpty() && p.text.contains(mine[k].after))
                    html += pictureHtml(mine.takeAt(k));
                else
                    ++k;
        }
        for (const TGuidePicture &p : mine)
            html += pictureHtml(p);
    }
    AppendKeysChapter(out, int(chapters.size()));
    return out;
}

// The page (1 = the title page) of each chapter heading, in order.
QList<int> ChapterPages(QTextDocument &doc, qreal pageHeight)
{
    QList<int> pages;
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\. "));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The heading of the contents is also of level 1 but has no number, so it is not counted
        // as a chapter.
        if (b.blockFormat().headingLevel() != 1 || !numbered.match(b.text()).hasMatch())
            continue;
        const QTextLayout *layout = b.layout();
        // The position of the first line counts, not that of the block: a line pushed past a page
        // end moves while its block may still begin on the page before. With pages 3508 high, a
        // heading at 7600 is on page int(2.17) + 1 = 3.
        const qreal y = layout->position().y() + (layout->lineCount() > 0 ? layout->lineAt(0).y() : 0);
        pages << int(y / pageHeight) + 1;
    }
    return pages;
}

// Where a chapter begins and where the contents name it, in device pixels of the whole document.
struct TChapterMark
{
    QString title;
    qreal headingY = 0; // the heading's first line
    QRectF contentsRow; // its line in the contents (empty when not found)
};

// One pass collects the chapter headings and the short numbered blocks that may be contents lines,
// then the two are paired by their text. A chapter with no such line keeps an empty rectangle: it
// gets a bookmark but no link.
QList<TChapterMark> ChapterMarks(QTextDocument &doc)
{
    QList<TChapterMark> marks;
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\. "));
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    QList<QRectF> rows;
    QStringList rowTexts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!numbered.match(b.text()).hasMatch())
            continue;
        if (b.blockFormat().headingLevel() == 1) {
            const QTextLayout *l = b.layout();
            TChapterMark m;
            m.title = b.text();
            m.headingY = l->position().y() + (l->lineCount() > 0 ? l->lineAt(0).y() : 0);
            marks << m;
        } else if (b.blockFormat().headingLevel() == 0 && b.text().size() < 80) {
            rows << layout->blockBoundingRect(b);
            rowTexts << b.text();
        }
    }
    for (TChapterMark &m : marks) {
        // A numbered paragraph of the body may be among the rows as well. The contents come first
        // in the document, so the first equal text is the contents line.
        const qsizetype at = rowTexts.indexOf(m.title);
        if (at >= 0)
            m.contentsRow = rows.at(at);
    }
    return marks;
}

QByteArray PdfText(const QString &text)
{
    // UTF-16 with its byte-order mark, in hexadecimal: any letter, no escaping.
    QByteArray out = "<FEFF";
    // Each UTF-16 unit must fill four digits, or the units after it would be read shifted. "Aà",
    // for example, becomes <FEFF004100E0>.
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// Adds the chapters as bookmarks and the contents' lines as links to them, by an incremental
// update of the file Qt wrote (Qt's PDF writer has neither). The file is left as it was when its
// structure is not the one expected.
QByteArray WithOutlineAndLinks(const QByteArray &pdf, const QList<TChapterMark> &marks, qreal pageHeight,
                               qreal resolution)
{
    // Returns the number captured by the first match at or after `from`, or -1 when there is none.
    // Latin-1 turns each byte into one character, so positions in the string are byte offsets in
    // the PDF.
    const auto number = [&](const QByteArray &pattern, qsizetype from = 0) -> long long {
        const QRegularExpression re(QString::fromLatin1(pattern));
        const auto m = re.match(QString::fromLatin1(pdf), from);
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    };
    // The search runs from the end because the last trailer and startxref are the ones in force.
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (trailer < 0 || startxref < 0 || marks.isEmpty())
        return pdf;
    const long long size = number("/Size (\\d+)", trailer);
    const long long root = number("/Root (\\d+) 0 R", trailer);
    const long long info = number("/Info (\\d+) 0 R", trailer);
    const long long previous = number("startxref\\s+(\\d+)", startxref);
    const qsizetype kidsAt = pdf.indexOf("/Type /Pages");
    if (size < 0 || root < 0 || previous < 0 || kidsAt < 0)
        return pdf;
    // The object numbers of the pages in page order, read from the first bracketed list after
    // /Type /Pages. Index 0 is the title page, and the page indexes computed below select from
    // this list.
    QList<long long> pageIds;
    {
        const qsizetype open = pdf.indexOf('[', kidsAt), close = pdf.indexOf(']', open);
        static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
        auto it = ref.globalMatch(QString::fromLatin1(pdf.mid(open, close - open)));
        while (it.hasNext())
            pageIds << it.next().captured(1).toLongLong();
    }
    // The leading line end keeps "5 0 obj" from being found inside "15 0 obj".
    const QByteArray rootHead = "\n" + QByteArray::number(root) + " 0 obj\n";
    const qsizetype rootAt = pdf.indexOf(rootHead);
    const qsizetype rootEnd = rootAt < 0 ? -1 : pdf.indexOf("endobj", rootAt);
    if (pageIds.isEmpty() || rootEnd < 0)
        return pdf;
    // The catalog's dictionary is reopened further down to add entries, so it must end with ">>"
    // and must not have an /Outlines entry already.
    QByteArray catalog = pdf.mid(rootAt + rootHead.size(), rootEnd - rootAt - rootHead.size()).trimmed();
    if (!catalog.endsWith(">>") || catalog.contains("/Outlines"))
        return pdf;

    // A point is 1/72 inch: at 300 pixels per inch, one device pixel is 0.24 points.
    const qreal toPoints = 72.0 / resolution;
    // Turns a height in the laid-out document into a place on a page. PDF measures upwards from
    // the page's foot, so the distance is taken from 842, the height of A4 in points, and 6 points
    // more leave some space above the heading. With pages 3508 high, y = 7600 is page index 2, 584
    // pixels or 140.2 points down, so top is 707.8. The closing 0 leaves the reader's zoom
    // unchanged, and an index past the end falls back to the last page.
    const auto destination = [&](qreal y) {
        const int page = int(y / pageHeight);
        const qreal top = 842.0 - (y - page * pageHeight) * toPoints + 6;
        return "[" + QByteArray::number(pageIds.value(qMin<qsizetype>(page, pageIds.size() - 1))) + " 0 R /XYZ 0 "
               + QByteArray::number(top, 'f', 1) + " 0]";
    };

    // New objects are appended and the existing bytes stay untouched, so the offsets in the file's
    // earlier cross-reference table remain right.
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    QList<QPair<long long, qsizetype>> offsets;
    // /Size is one above the highest object number in use, so new objects are numbered from it.
    long long next = size;
    // Notes the object's byte offset just before writing it. Objects must be added through here,
    // or the cross-reference table would not list them.
    const auto object = [&](long long id, const QByteArray &body) {
        offsets << qMakePair(id, out.size());
        out += QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n";
    };
    // The numbers are reserved before anything is written, because the bookmarks refer to their
    // parent and to each other. With /Size 50 and three chapters, the outline is 50, its items are
    // 51 to 53 and the links start at 54.
    const long long outlines = next++;
    const long long first = next;
    next += marks.size();
    for (int i = 0; i < marks.size(); ++i) {
        QByteArray item = "<<\n/Title " + PdfText(marks[i].title) + "\n/Parent " + QByteArray::number(outlines)
                          + " 0 R\n/Dest " + destination(marks[i].headingY) + "\n";
        // The items form a chain: the first has no /Prev and the last no /Next.
        if (i > 0)
            item += "/Prev " + QByteArray::number(first + i - 1) + " 0 R\n";
        if (i + 1 < marks.size())
            item += "/Next " + QByteArray::number(first + i + 1) + " 0 R\n";
        object(first + i, item + ">>");
    }
    object(outlines, "<<\n/Type /Outlines\n/First " + QByteArray::number(first) + " 0 R\n/Last "
                         + QByteArray::number(first + marks.size() - 1) + " 0 R\n/Count "
                         + QByteArray::number(marks.size()) + "\n>>");

    // The contents' lines, each a link to its chapter, on the page that holds them.
    QMap<int, QList<long long>> annotations;
    for (const TChapterMark &m : marks) {
        if (m.contentsRow.isEmpty())
            continue;
        const int page = int(m.contentsRow.top() / pageHeight);
        const qreal top = m.contentsRow.top() - page * pageHeight;
        // PDF's y axis points upwards, so r.top() holds the line's lower edge and r.bottom() its
        // upper one, the order in which /Rect is written below.
        const QRectF r(m.contentsRow.left() * toPoints, 842.0 - (top + m.contentsRow.height()) * toPoints,
                       m.contentsRow.width() * toPoints, m.contentsRow.height() * toPoints);
        const long long id = next++;
        // The rectangle's right edge is the page's right margin, 595 - 56.7 = 538.3 points, and
        // not the end of the title's cell, so the page number can be clicked too.
        object(id, "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + QByteArray::number(r.left(), 'f', 1) + " "
                       + QByteArray::number(r.top(), 'f', 1) + " "
                       + QByteArray::number(595.0 - MarginCm / 2.54 * 72, 'f', 1) + " "
                       + QByteArray::number(r.bottom(), 'f', 1) + "]\n/Border [0 0 0]\n/Dest " + destination(m.headingY)
                       + "\n>>");
        annotations[page] << id;
    }
    for (auto it = annotations.cbegin(); it != annotations.cend(); ++it) {
        // Qt gives every page an array object of annotations: its new version holds the links.
        const QByteArray pageHead = "\n" + QByteArray::number(pageIds.value(it.key())) + " 0 obj\n";
        const qsizetype pageAt = pdf.indexOf(pageHead);
        const long long array = pageAt < 0 ? -1 : number("/Annots (\\d+) 0 R", pageAt);
        // Returns the original bytes and not the half-built `out`, so the file gets all the
        // additions or none.
        if (array < 0)
            return pdf;
        QByteArray refs;
        for (long long id : it.value())
            refs += QByteArray::number(id) + " 0 R ";
        object(array, "[" + refs + "]");
    }
    // The closing ">>" is cut off to add the entries, and the catalog is written again under its
    // old number: in an incremental update the later version of an object replaces the earlier
    // one. /UseOutlines asks the reader to open with the bookmarks showing.
    catalog.chop(2);
    object(root,
           catalog.trimmed() + "\n/Outlines " + QByteArray::number(outlines) + " 0 R\n/PageMode /UseOutlines\n>>");

    // The objects were not written in the order of their numbers; sorting puts the cross-reference
    // sections in ascending order.
    std::sort(offsets.begin(), offsets.end());
    const qsizetype xref = out.size();
    out += "xref\n";
    // Each object gets a section of its own, such as "53 1". An entry must be exactly 20 bytes:
    // ten digits of offset, five of generation, the "n", the spaces and the line end.
    for (const auto &[id, at] : offsets)
        out += QByteArray::number(id) + " 1\n" + QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n/Root " + QByteArray::number(root) + " 0 R\n";
    if (info >= 0)
        out += "/Info " + QByteArray::number(info) + " 0 R\n";
    // /Prev leads to the earlier table, through which a reader finds the objects that were not
    // written again.
    out += "/Prev " + QByteArray::number(previous) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// QTextDocument holds an inline image as one object replacement character in the block's text.
bool IsPictureBlock(const QTextBlock &b)
{
    return b.text().contains(QChar::ObjectReplacementCharacter);
}

// Draws the pictures of block `b` at `share` of their given size.
void ShrinkPictures(QTextDocument *doc, const QTextBlock &b, qreal share)
{
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid() || !f.charFormat().isImageFormat())
            continue;
        // The sizes are those the HTML gave, because LayOut builds a fresh document each time.
        // Shares therefore do not add up: a width of 600 becomes 570 at 0.95 and 540 at 0.90.
        QTextImageFormat image = f.charFormat().toImageFormat();
        image.setWidth(image.width() * share);
        image.setHeight(image.height() * share);
        QTextCursor c(doc);
        c.setPosition(f.position());
        c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
        c.setCharFormat(image);
    }
}

// A document laid out on pages of `page` device pixels, with a page break before
// each block numbered in `breaks` and the pictures of the blocks in `shrunk` drawn smaller.
std::unique_ptr<QTextDocument> LayOut(const TGuideSource &source, QPaintDevice *device, QSizeF page,
                                      const QSet<int> &breaks, const QHash<int, qreal> &shrunk = {})
{
    auto doc = std::make_unique<QTextDocument>();
    // With the writer as paint device, positions come out in its pixels, the unit in which the
    // page height and margins are compared with them.
    doc->documentLayout()->setPaintDevice(device);
    doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // The style sheet must be set before setHtml, since it has no effect on content already in the
    // document.
    doc->setDefaultStyleSheet(QStringLiteral("h1 { color: #1F4E79; font-size: 18pt; }"
                                             "h2 { color: #8B4513; font-size: 13pt; }"
                                             "p.caption { color: #404040; font-style: italic; font-size: 9pt; }"
                                             "p.note { color: #404040; }"));
    for (const auto &image : source.images)
        doc->addResource(QTextDocument::ImageResource, QUrl(image.first), image.second);
    doc->setHtml(source.html);
    // The numbers in `breaks` and `shrunk` come from an earlier layout of the same source. They
    // still fit, because only formats change and no block is added or removed.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!breaks.contains(b.blockNumber()))
            continue;
        QTextBlockFormat format = b.blockFormat();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(b).setBlockFormat(format);
    }
    for (auto it = shrunk.begin(); it != shrunk.end(); ++it)
        ShrinkPictures(doc.get(), doc->findBlockByNumber(it.key()), it.value());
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
        const bool keeps = IsPictureBlock(b) || b.blockFormat().headingLevel() > 0;
        // A block that already has a break before it starts a page, so another break could not
        // help its pair.
        if (!keeps || !next.isValid() || (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        // A block's rectangle keeps its place when its lines move to the next page:
        // the pair holds when the second block ends above the first page's margin.
        const int firstPage = int(layout->blockBoundingRect(b).top() / pageHeight);
        // With pages 3508 high and a margin of 236, a pair that begins at 3000 must end by 3272; a
        // second block that ends at 3400 makes it split.
        const qreal contentEnd = (firstPage + 1) * pageHeight - bottomMargin;
        if (layout->blockBoundingRect(next).bottom() > contentEnd)
            return b.blockNumber();
    }
    return -1;
}

// How far down its text area each page is used: the lowest line's bottom, as a share.
QList<qreal> PageFill(QTextDocument &doc, qreal pageHeight, qreal margin)
{
    QList<qreal> fill(doc.pageCount(), 0.0);
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    const qreal area = pageHeight - 2 * margin;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *l = b.layout();
        // Empty blocks do not count as used space. A picture does, through the character that
        // stands for it in the text.
        if (!l || b.text().trimmed().isEmpty())
            continue;
        // Lines are placed relative to the block's layout; the block's rectangle is in the document.
        const qreal origin = layout->blockBoundingRect(b).top() - l->boundingRect().top();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            const qreal top = origin + line.y(), bottom = top + line.height();
            // The added pixel keeps a line that starts a rounding error short of a page's edge
            // from being counted on the page before.
            const int page = int((top + 1) / pageHeight);
            if (page < 0 || page >= fill.size())
                continue;
            // With pages 3508 high and a margin of 236, a lowest line that ends at 1872 on its
            // page gives (1872 - 236) / 3036 = 0.54.
            fill[page] = qMax(fill[page], qBound(0.0, (bottom - page * pageHeight - margin) / area, 1.0));
        }
    }
    return fill;
}

} // namespace

// Draws the pictures of the key table anew at each call, in the order of its rows and just as the
// guide shows them.
QList<QImage> GuideKeyPictures()
{
    QList<QImage> out;
    for (const TKeyEntry &e : KeyEntries())
        out << KeyPicture(e.picture);
    return out;
}

// Returns false when the target cannot be opened or written, with the reason in `error`. Both
// `error` and `pageFill` may be null; `pageFill` describes the final layout and is set before the
// file is written.
bool WriteGuidePdf(const QString &path, const QList<TGuidePicture> &pictures, QString *error, QList<qreal> *pageFill)
{
    TGuideSource source = BuildHtml(pictures);
    // Opened before the long layout work, so a path that cannot be written fails at once. The
    // target itself changes only at commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    QList<TChapterMark> marks;
    qreal pageHeight = 0, resolution = 300;
    {
        // Writer and painter live only in this block. Their end completes the PDF in the buffer,
        // so its bytes may be used only after the closing brace.
        QPdfWriter writer(&written);
        writer.setTitle(QStringLiteral("Velmora - Guida all'utilizzo del software"));
        writer.setCreator(QStringLiteral("Velmora"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The document's root frame already carries the margin; a margin here as well would be
        // added to it.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        // About 2480 by 3508 device pixels for A4 at 300 per inch.
        const QSizeF page(writer.width(), writer.height());
        const qreal margin = MarginCm / 2.54 * writer.resolution();

        // Laid out again until no pair is split: each round draws a split picture a step smaller
        // or, at the smallest, moves the block to a new page, so the rounds are few and bounded.
        QSet<int> breaks;
        QHash<int, qreal> shrunk;
        std::unique_ptr<QTextDocument> doc;
        const auto layOutWhole = [&] {
            // Block numbers found for an earlier source need not fit the present one, so each
            // whole layout starts without breaks and at full size.
            breaks.clear();
            shrunk.clear();
            doc = LayOut(source, &writer, page, breaks);
            for (int round = 0; round < 256; ++round) {
                const int split = FirstSplitPair(*doc, page.height(), margin);
                // Stops when no pair is split, or when the block already has its break and another
                // round would change nothing.
                if (split < 0 || breaks.contains(split))
                    break;
                const qreal share = shrunk.value(split, 1.0);
                // The small tolerance absorbs rounding: after five steps the share may lie a hair
                // above 0.75 and would otherwise cost another round. A heading cannot be drawn
                // smaller and goes straight to a new page.
                if (IsPictureBlock(doc->findBlockByNumber(split)) && share > MinPictureShrink + 1e-6) {
                    shrunk[split] = qMax(MinPictureShrink, share - PictureShrinkStep);
                } else {
                    // Too large even at the smallest: whole, on the next page.
                    shrunk.remove(split);
                    breaks.insert(split);
                }
                doc = LayOut(source, &writer, page, breaks, shrunk);
            }
        };
        layOutWhole();
        // The contents name the pages the chapters fell on; the numbers take no more room than the
        // placeholders, so a second layout normally settles them.
        for (int round = 0; round < 3; ++round) {
            const QList<int> pages = ChapterPages(*doc, page.height());
            const TGuideSource numbered = BuildHtml(pictures, pages);
            // The same HTML means that the printed page numbers already agree with this layout.
            // The limit on the rounds ends the case where new numbers keep moving the chapters.
            if (numbered.html == source.html)
                break;
            source = numbered;
            layOutWhole();
        }

        marks = ChapterMarks(*doc);
        if (pageFill)
            *pageFill = PageFill(*doc, page.height(), margin);
        // Copied out because the bookmarks are added after the writer is gone.
        pageHeight = page.height();
        resolution = writer.resolution();
        QPainter painter(&writer);
        QFont footer(QStringLiteral("DejaVu Sans"));
        footer.setPointSizeF(8);
        const int pages = doc->pageCount();
        for (int i = 0; i < pages; ++i) {
            // The writer begins with its first page open, so a new one is needed only from the
            // second on.
            if (i > 0)
                writer.newPage();
            painter.save();
            // The laid-out document is one tall strip. Moving the painter up by i pages brings
            // page i to the top, and the clip keeps its neighbours out: for i = 2 and pages 3508
            // high, the part from 7016 to 10524 is drawn.
            painter.translate(0, -i * page.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, i * page.height(), page.width(), page.height());
            doc->documentLayout()->draw(&painter, context);
            painter.restore();
            if (i == 0)
                continue; // the title page carries no footer
            painter.setFont(footer);
            painter.setPen(QColor(0x60, 0x60, 0x60));
            // The footer stands in the bottom margin: with pages 3508 high and a margin of 236 it
            // runs from 3331 to 3449, below the text area, which ends at 3272.
            const QRectF line(margin, page.height() - margin * 0.75, page.width() - 2 * margin, margin / 2);
            painter.drawLine(line.topLeft(), line.topRight());
            painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, FooterText);
            painter.drawText(line, Qt::AlignVCenter | Qt::AlignRight,
                             QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(pages));
        }
    }
    const QByteArray bytes = WithOutlineAndLinks(written.data(), marks, pageHeight, resolution);
    // Until commit() succeeds the bytes are in a temporary file, so after a short write or a
    // failed commit an earlier guide at this path is still there.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
