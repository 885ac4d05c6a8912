/*
 * Turns a JSON template into pages of positioned objects and paints them. TReport::Load hands the
 * file's bytes to FromJson, callers then change objects in place by name, and PrepareReport lays
 * the bands out in list order into a TPreparedReport, whose pages ExportReportPdf sends through
 * PaintPreparedPage. Geometry stays in millimetres until painting, where a factor k turns it into
 * device units; it is relative to the band in a template and to the paper once prepared. Texts and
 * heights must be set before PrepareReport, because it copies the objects. Faults of the template,
 * a name or the output are raised as ReportError.
 */
#include "core/reports/report.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

// Tolerance in millimetres for comparing positions, so that sums of fractional heights that differ
// only by rounding count as equal.
constexpr double Epsilon = 1e-6;
constexpr double MmPerPoint = 25.4 / 72.0;

// Missing and null take the fallback, while "none" gives an invalid QColor, which the painting
// code reads as "do not draw". A value that is not a string reads as empty text and is rejected as
// an invalid colour.
QColor ParseColor(const QJsonValue &value, const QColor &fallback)
{
    if (value.isUndefined() || value.isNull())
        return fallback;
    const QString text = value.toString();
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return QColor();
    QColor c(text);
    if (!c.isValid())
        throw ReportError(QStringLiteral("invalid colour '%1'").arg(text));
    return c;
}

THorzAlign ParseHAlign(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("left"))
        return THorzAlign::Left;
    if (text == QLatin1String("center"))
        return THorzAlign::Center;
    if (text == QLatin1String("right"))
        return THorzAlign::Right;
    throw ReportError(QStringLiteral("invalid alignment '%1'").arg(text));
}

TVertAlign ParseVAlign(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("top"))
        return TVertAlign::Top;
    if (text == QLatin1String("center"))
        return TVertAlign::Center;
    if (text == QLatin1String("bottom"))
        return TVertAlign::Bottom;
    throw ReportError(QStringLiteral("invalid vertical alignment '%1'").arg(text));
}

// Geometry has no default: a missing key or a number written as a string raises an error that
// names the object.
double RequireNumber(const QJsonObject &o, const char *key, const QString &owner)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        throw ReportError(QStringLiteral("'%1' needs a number '%2'").arg(owner, QLatin1String(key)));
    return v.toDouble();
}

TReportObject ParseObject(const QJsonObject &o)
{
    TReportObject obj;
    // The name is read first because the later errors quote it, and it is the key by which
    // FindObject reaches the object.
    obj.name = o.value(QLatin1String("name")).toString();
    if (obj.name.isEmpty())
        throw ReportError(QStringLiteral("an object has no name"));
    const QString kind = o.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("text"))
        obj.kind = TReportObjectKind::Text;
    else if (kind == QLatin1String("rectangle"))
        obj.kind = TReportObjectKind::Rectangle;
    else if (kind == QLatin1String("line"))
        obj.kind = TReportObjectKind::Line;
    else
        throw ReportError(QStringLiteral("object '%1' has an unknown kind '%2'").arg(obj.name, kind));

    obj.rect = QRectF(RequireNumber(o, "x", obj.name), RequireNumber(o, "y", obj.name),
                      RequireNumber(o, "width", obj.name), RequireNumber(o, "height", obj.name));
    obj.text = o.value(QLatin1String("text")).toString();
    const QJsonObject font = o.value(QLatin1String("font")).toObject();
    // Passing the member's current value as the default keeps the struct's own defaults for
    // whatever the template leaves out.
    obj.fontFamily = font.value(QLatin1String("family")).toString(obj.fontFamily);
    obj.fontSize = font.value(QLatin1String("size")).toDouble(obj.fontSize);
    obj.bold = font.value(QLatin1String("bold")).toBool(false);
    obj.color = ParseColor(o.value(QLatin1String("color")), Qt::black);
    obj.fill = ParseColor(o.value(QLatin1String("fill")), QColor());
    // Shapes get the engine's thin black outline unless the template says otherwise.
    const QColor defaultFrame = obj.kind == TReportObjectKind::Text ? QColor() : QColor(Qt::black);
    obj.frame = ParseColor(o.value(QLatin1String("frame")), defaultFrame);
    obj.frameWidth = o.value(QLatin1String("frameWidth")).toDouble(obj.frameWidth);
    obj.hAlign = ParseHAlign(o.value(QLatin1String("align")).toString());
    obj.vAlign = ParseVAlign(o.value(QLatin1String("valign")).toString());
    obj.lineHeight = o.value(QLatin1String("lineHeight")).toDouble(0);
    obj.padding = o.value(QLatin1String("padding")).toDouble(obj.padding);
    return obj;
}

// A missing array gives an empty list. An entry that is not a JSON object becomes an empty one and
// fails in ParseObject for want of a name.
QList<TReportObject> ParseObjects(const QJsonValue &value)
{
    QList<TReportObject> list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &v : array)
        list.append(ParseObject(v.toObject()));
    return list;
}

// Unlike the alignments, a band has no default kind: a missing one arrives as empty text and is an
// error.
TBandKind ParseBandKind(const QString &text, const QString &band)
{
    if (text == QLatin1String("title"))
        return TBandKind::Title;
    if (text == QLatin1String("data"))
        return TBandKind::Data;
    if (text == QLatin1String("footer"))
        return TBandKind::Footer;
    if (text == QLatin1String("page"))
        return TBandKind::Page;
    throw ReportError(QStringLiteral("band '%1' has an unknown kind '%2'").arg(band, text));
}

TReportObject Shifted(TReportObject obj, double dx, double dy)
{
    obj.rect.translate(dx, dy);
    return obj;
}

// The highest cut, not below 0 and not above `limit`, at which no text line of the band is cut through.
double SplitPoint(const TReportBand &band, double limit)
{
    // Moving the cut up to a line boundary of one text may cut through a line of another, so the
    // search repeats until a round changes nothing. With a limit of 50 and one text from 0 to 100
    // with 4 mm lines, floor(50 / 4) = 12 lines fit and the cut becomes 48; the second round
    // confirms it. The cut can only move up, and the round limit ends the search where line grids
    // hardly ever meet.
    double cut = limit;
    for (int round = 0; round < 64; ++round) {
        double next = cut;
        for (const TReportObject &obj : band.objects) {
            if (obj.kind != TReportObjectKind::Text)
                continue;
            // Texts wholly above or wholly below the cut are not crossed by it and put no
            // condition on it.
            if (obj.rect.top() >= next - Epsilon || obj.rect.bottom() <= next + Epsilon)
                continue;
            const double lh = obj.effectiveLineHeight();
            // The tolerance keeps a line whose quotient falls just short of a whole number through
            // rounding.
            const double whole = std::floor((next - obj.rect.top()) / lh + Epsilon);
            next = std::min(next, obj.rect.top() + std::max(0.0, whole) * lh);
        }
        if (std::abs(next - cut) < Epsilon)
            break;
        cut = next;
    }
    // The limit is negative when an oversized band has already run past the page; the caller then
    // gets 0, meaning nothing fits here.
    return std::max(0.0, cut);
}

// Splits a band at `cut` into the part that stays on this page and the part that follows.
std::pair<TReportBand, TReportBand> SplitBand(const TReportBand &band, double cut)
{
    // Copying the whole band keeps its name and kind, so the rest of a data band is still a data
    // band and can be split again.
    TReportBand first = band, rest = band;
    first.objects.clear();
    rest.objects.clear();
    first.height = cut;
    rest.height = band.height - cut;
    for (const TReportObject &obj : band.objects) {
        if (obj.rect.bottom() <= cut + Epsilon) {
            first.objects.append(obj);
            continue;
        }
        if (obj.rect.top() >= cut - Epsilon) {
            // The rest starts at its own top edge, so what lies below the cut moves up by the cut.
            rest.objects.append(Shifted(obj, 0, -cut));
            continue;
        }
        TReportObject head = obj, tail = obj;
        // An object across the cut appears in both parts: each half keeps its outer edge and meets
        // the other at the cut. Rectangles and lines go through here too, without the text
        // handling below.
        head.rect.setBottom(cut);
        tail.rect.setTop(cut);
        if (obj.kind == TReportObjectKind::Text) {
            const QStringList lines = obj.lines();
            // Must use the same line height and tolerance as SplitPoint, or a line would be lost
            // to the wrong page. A text from 0 to 100 with 4 mm lines, cut at 48, keeps its first
            // 12 lines here and passes on the others in a box 52 mm high.
            const int keep = int(std::floor((cut - obj.rect.top()) / obj.effectiveLineHeight() + Epsilon));
            head.text = lines.mid(0, keep).join(QLatin1Char('\n'));
            tail.text = lines.mid(keep).join(QLatin1Char('\n'));
        }
        first.objects.append(head);
        rest.objects.append(Shifted(tail, 0, -cut));
    }
    return {first, rest};
}

} // namespace

double TReportObject::effectiveLineHeight() const
{
    if (lineHeight > Epsilon)
        return lineHeight;
    // A 10 point font gives 10 * 0.3528 * 1.2, about 4.23 mm per line.
    return fontSize * MmPerPoint * 1.2;
}

QStringList TReportObject::lines() const
{
    // Splitting an empty string would give one empty line; callers rely on an empty list for "no
    // text". Empty lines inside a text are kept, since they take up height.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

TReport TReport::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("cannot read the template %1").arg(path));
    return FromJson(file.readAll());
}

TReport TReport::FromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull() || !doc.isObject())
        throw ReportError(QStringLiteral("template is not valid JSON: %1").arg(error.errorString()));
    const QJsonObject root = doc.object();

    TReport report;
    report.name = root.value(QLatin1String("name")).toString();
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    const QJsonArray size = page.value(QLatin1String("size")).toArray();
    // A size without exactly two entries, like margins without exactly four, leaves the default in
    // place.
    if (size.size() == 2)
        report.paperSize = QSizeF(size.at(0).toDouble(), size.at(1).toDouble());
    const QString orientation = page.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        throw ReportError(QStringLiteral("invalid orientation '%1'").arg(orientation));
    report.landscape = orientation == QLatin1String("landscape");
    const QJsonArray margins = page.value(QLatin1String("margins")).toArray();
    // The order in the template is left, top, right, bottom.
    if (margins.size() == 4)
        report.margins = QMarginsF(margins.at(0).toDouble(), margins.at(1).toDouble(), margins.at(2).toDouble(),
                                   margins.at(3).toDouble());

    const QJsonArray bands = root.value(QLatin1String("bands")).toArray();
    for (const QJsonValue &v : bands) {
        const QJsonObject b = v.toObject();
        TReportBand band;
        band.name = b.value(QLatin1String("name")).toString();
        band.kind = ParseBandKind(b.value(QLatin1String("kind")).toString(), band.name);
        band.height = b.value(QLatin1String("height")).toDouble(0);
        band.objects = ParseObjects(b.value(QLatin1String("objects")));
        report.bands.append(band);
    }
    // Objects placed directly on the page are wrapped in a page band, so FindObject, SetText and
    // PrepareReport reach them like those of other bands.
    const QList<TReportObject> pageObjects = ParseObjects(root.value(QLatin1String("objects")));
    if (!pageObjects.isEmpty()) {
        TReportBand band;
        band.name = QStringLiteral("Page1");
        band.kind = TBandKind::Page;
        band.objects = pageObjects;
        report.bands.append(band);
    }
    return report;
}

QSizeF TReport::orientedPaper() const
{
    // Taking the shorter and longer side makes the result independent of the order in which the
    // template lists them; landscape A4 gives 297 x 210.
    const double shortSide = std::min(paperSize.width(), paperSize.height());
    const double longSide = std::max(paperSize.width(), paperSize.height());
    return landscape ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide);
}

QRectF TReport::printableArea() const
{
    // The margins apply to the paper as it lies and do not turn with it. Portrait A4 with 10 mm
    // margins gives an area of 190 x 277 mm starting at (10, 10).
    return QRectF(QPointF(0, 0), orientedPaper()).marginsRemoved(margins);
}

// The first match in band order wins, so a repeated name hides the later objects. The reference
// points into the band's list and must not be kept across changes to the lists.
TReportObject &TReport::FindObject(const QString &objectName)
{
    for (TReportBand &band : bands)
        for (TReportObject &obj : band.objects)
            if (obj.name == objectName)
                return obj;
    throw ReportError(QStringLiteral("report '%1' has no object '%2'").arg(name, objectName));
}

TReportBand &TReport::FindBand(const QString &bandName)
{
    for (TReportBand &band : bands)
        if (band.name == bandName)
            return band;
    throw ReportError(QStringLiteral("report '%1' has no band '%2'").arg(name, bandName));
}

void TReport::SetText(const QString &objectName, const QString &text)
{
    FindObject(objectName).text = text;
}

QStringList TPreparedPage::textLines() const
{
    QList<const TReportObject *> texts;
    for (const TReportObject &obj : objects)
        if (obj.kind == TReportObjectKind::Text)
            texts.append(&obj);
    // Objects at the same height are read left to right, and those at the same place keep their
    // painting order thanks to the stable sort.
    std::stable_sort(texts.begin(), texts.end(), [](const TReportObject *a, const TReportObject *b) {
        if (std::abs(a->rect.top() - b->rect.top()) > Epsilon)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const TReportObject *obj : texts)
        out += obj->lines();
    return out;
}

TPreparedReport PrepareReport(const TReport &report)
{
    TPreparedReport out;
    out.name = report.name;
    out.paperSize = report.orientedPaper();
    out.landscape = report.landscape;
    const QRectF area = report.printableArea();
    // The first page exists before any band is placed, so first() and last() are valid and an
    // empty report still gives one page.
    out.pages.append(TPreparedPage());

    // Here y is measured from the top of the printable area; adding the area's origin turns band
    // positions into paper positions.
    auto place = [&](const TReportBand &band, double y) {
        for (const TReportObject &obj : band.objects)
            out.pages.last().objects.append(Shifted(obj, area.left(), area.top() + y));
    };

    // Height already used on the last page; it must go back to 0 whenever a page is appended.
    double y = 0;
    for (const TReportBand &band : report.bands) {
        // Page objects go on the first page wherever their band stands in the list, and they use
        // up no height.
        if (band.kind == TBandKind::Page) {
            for (const TReportObject &obj : band.objects)
                out.pages.first().objects.append(Shifted(obj, area.left(), area.top()));
            continue;
        }
        // Splitting works on a copy, so the template keeps its full band.
        TReportBand remaining = band;
        for (;;) {
            const double available = area.height() - y;
            if (remaining.height <= available + Epsilon) {
                place(remaining, y);
                y += remaining.height;
                break;
            }
            if (remaining.kind != TBandKind::Data) {
                // A band that cannot split starts a new page; on a fresh page it is cut by the paper.
                if (y > Epsilon) {
                    out.pages.append(TPreparedPage());
                    y = 0;
                    continue;
                }
                place(remaining, y);
                y += remaining.height;
                break;
            }
            // With 277 mm of area and y at 20, a 300 mm data band has 257 mm available. Lines of
            // 3.3925 mm from its top allow 75 whole ones, so the cut is 254.4375 and the remaining
            // 45.5625 mm open the next page.
            double cut = SplitPoint(remaining, available);
            if (cut <= Epsilon) {
                // No whole line fits under what is already on the page, so the band is tried again
                // on a fresh one instead of leaving an empty part here.
                if (y > Epsilon) {
                    out.pages.append(TPreparedPage());
                    y = 0;
                    continue;
                }
                cut = available; // not even one line fits an empty page: cut through it
            }
            auto [head, tail] = SplitBand(remaining, cut);
            place(head, y);
            out.pages.append(TPreparedPage());
            y = 0;
            remaining = tail;
        }
    }
    return out;
}

QString CutToWidth(const QPainter &painter, const QString &text, double width)
{
    // Measuring against the painter's device gives widths in its own pixels, the unit of the width
    // argument.
    const QFontMetricsF metrics(painter.font(), painter.device());
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    qsizetype low = 0, high = text.size();
    while (low < high) {
        // Binary search for the longest prefix that fits. Rounding up matters: with low 3 and high
        // 4, rounding down would try 3 again and never end. If not even one character fits, the
        // result is empty.
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low);
}

namespace {

void PaintText(QPainter &painter, const TReportObject &obj, const QRectF &box, double k)
{
    // Fill, frame and text are painted in this order so that the fill covers neither of the
    // others.
    if (obj.fill.isValid())
        painter.fillRect(box, obj.fill);
    if (obj.frame.isValid()) {
        painter.setPen(QPen(obj.frame, obj.frameWidth * k));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    const QStringList lines = obj.lines();
    if (lines.isEmpty())
        return;

    QFont font(obj.fontFamily);
    // The size is in points and scaled by the device's resolution, not by k, so k has to match
    // that resolution for texts to suit their boxes.
    font.setPointSizeF(obj.fontSize);
    font.setBold(obj.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.setPen(obj.color);
    // The clip belongs to this object alone; without the restore at the end it would also cut the
    // objects painted after it.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);

    const double pad = obj.padding * k;
    const QRectF inner = box.adjusted(pad, 0, -pad, 0);
    int flags = Qt::TextSingleLine;
    flags |= obj.hAlign == THorzAlign::Center  ? Qt::AlignHCenter
             : obj.hAlign == THorzAlign::Right ? Qt::AlignRight
                                               : Qt::AlignLeft;
    // The vertical alignment applies to a single line only. Several lines start at the top of the
    // box, each centred in its own line height, to match the steps by which PrepareReport splits.
    if (lines.size() == 1) {
        flags |= obj.vAlign == TVertAlign::Center   ? Qt::AlignVCenter
                 : obj.vAlign == TVertAlign::Bottom ? Qt::AlignBottom
                                                    : Qt::AlignTop;
        painter.drawText(inner, flags, CutToWidth(painter, lines.first(), inner.width()));
    } else {
        const double lh = obj.effectiveLineHeight() * k;
        for (int i = 0; i < lines.size(); ++i) {
            const QRectF lineBox(inner.left(), inner.top() + i * lh, inner.width(), lh);
            // Lines starting below the box are skipped, and one that crosses its edge is cut by
            // the clip.
            if (lineBox.top() >= box.bottom())
                break;
            painter.drawText(lineBox, flags | Qt::AlignVCenter, CutToWidth(painter, lines.at(i), inner.width()));
        }
    }
    painter.restore();
}

} // namespace

void PaintPreparedPage(QPainter &painter, const TPreparedPage &page, double k)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TReportObject &obj : page.objects) {
        const QRectF box(obj.rect.left() * k, obj.rect.top() * k, obj.rect.width() * k, obj.rect.height() * k);
        switch (obj.kind) {
        case TReportObjectKind::Rectangle:
            // Pen and brush are set even when nothing is to be drawn, since the painter still
            // holds those of the previous object.
            painter.setPen(obj.frame.isValid() ? QPen(obj.frame, obj.frameWidth * k) : QPen(Qt::NoPen));
            painter.setBrush(obj.fill.isValid() ? QBrush(obj.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(box);
            break;
        case TReportObjectKind::Line:
            // ParseObject gives lines a black frame by default, so the text colour takes over only
            // when the frame is invalid, as with "none".
            painter.setPen(QPen(obj.frame.isValid() ? obj.frame : obj.color, obj.frameWidth * k));
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        case TReportObjectKind::Text: PaintText(painter, obj, box, k); break;
        }
    }
}

void ExportReportPdf(const TPreparedReport &report, const QString &path)
{
    constexpr int Resolution = 600;
    QPdfWriter writer(path);
    writer.setResolution(Resolution);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Velmora"));
    // The page size is given upright and the layout turns it; passing the landscape size would
    // turn it twice.
    const QSizeF portrait(std::min(report.paperSize.width(), report.paperSize.height()),
                          std::max(report.paperSize.width(), report.paperSize.height()));
    // The margins are zero because prepared positions already count from the paper's corner. The
    // layout is set before painting begins so that it holds for the first page.
    const QPageLayout layout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                             report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    if (!writer.setPageLayout(layout))
        throw ReportError(QStringLiteral("cannot set the page layout"));

    // Declared after the writer so that it is destroyed first when an error is thrown while
    // painting.
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("cannot write %1").arg(path));
    // 600 dots per inch make about 23.62 units per millimetre, so a 0.2 mm outline is about 4.7
    // units wide.
    const double k = Resolution / 25.4;
    for (int i = 0; i < report.pages.size(); ++i) {
        // Beginning to paint already opens the first page, so a new one is needed only from the
        // second on.
        if (i > 0 && !writer.newPage())
            throw ReportError(QStringLiteral("cannot add a page to %1").arg(path));
        PaintPreparedPage(painter, report.pages.at(i), k);
    }
    // Ending the painting completes the document, so the check of the file's size has to come
    // after it.
    if (!painter.end())
        throw ReportError(QStringLiteral("cannot finish %1").arg(path));
    if (QFileInfo(path).size() <= 0)
        throw ReportError(QStringLiteral("nothing was written to %1").arg(path));
}

QString PrintFooterText(const QDateTime &when)
{
    // The hour runs from 00 to 23, as the format has no AM/PM mark.
    return QStringLiteral("Stampa eseguita in data ") + when.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" alle ore ") + when.toString(QStringLiteral("hh:mm:ss"));
}
