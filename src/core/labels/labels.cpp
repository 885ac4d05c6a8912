/*
 * Turns article codes and types into printable label pages and keeps the user's label choice in an
 * INI file. PrepareLabels gives each item a place on a sheet or a roll, and LayOutLabel draws it
 * there as bars, QR code and two text lines, adding report objects to the page. The symbols come
 * from Zint through Encode, which reduces them to dark rectangles counted in modules; the layout
 * alone decides their size in millimetres. ReadLabelChoice checks each stored value before taking
 * it, while WriteLabelChoice stores what it is given. Both find the file through
 * LabelSettingsPath, so SetUserConfigFolder must be called before them to have an effect.
 */
#include "core/labels/labels.h"

#include "core/text/fieldtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Bars are whole multiples of a 600 dpi printer's dot and start on a 300 dpi dot, so that
// printers of either resolution draw every module of one width.
constexpr double ModuleStep = 25.4 / 600;
// Two ModuleSteps, about 0.085 mm.
constexpr double BarGrid = 25.4 / 300;
// The blank modules Code 128 needs on each side of the bars for a scanner to find their start and
// end.
constexpr int Code128QuietModules = 10;
constexpr double PointMm = 25.4 / 72;

// Measures are in millimetres; `left` and `top` place the first label and the pitches run from one
// label's edge to the same edge of the next. The paper size and the roll flag keep the defaults of
// TLabelFormat.
TLabelFormat Sheet(const char *key, const QString &name, int columns, int rows, QSizeF label, double left, double top,
                   double pitchX, double pitchY)
{
    TLabelFormat f;
    f.key = QString::fromLatin1(key);
    f.name = name;
    f.columns = columns;
    f.rows = rows;
    f.label = label;
    f.left = left;
    f.top = top;
    f.pitchX = pitchX;
    f.pitchY = pitchY;
    return f;
}

// Lets every early return in Encode release the symbol together with the vector drawing Zint
// attached to it.
struct ZintDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

// Gives nothing for an empty code or when Zint fails; Zint's warnings rank below ZINT_ERROR and
// are accepted. `option1` is the error correction level for a QR code, and -1 leaves the choice to
// Zint.
std::optional<TSymbol> Encode(int symbology, const QString &code, int eci, int option1)
{
    if (code.isEmpty())
        return std::nullopt;
    std::unique_ptr<zint_symbol, ZintDeleter> s(ZBarcode_Create());
    if (!s)
        return std::nullopt;
    s->symbology = symbology;
    // Tells Zint that the bytes are UTF-8, which it converts to the symbology's own character set.
    s->input_mode = UNICODE_MODE;
    s->eci = eci;
    s->option_1 = option1;
    s->show_hrt = 0;
    const QByteArray utf8 = code.toUtf8();
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()))
        >= ZINT_ERROR)
        return std::nullopt;
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector || s->width <= 0 || s->rows <= 0)
        return std::nullopt;
    TSymbol symbol;
    symbol.columns = s->width;
    symbol.rows = s->rows;
    const bool linear = s->rows == 1;
    // Zint draws in scaled units, so these are the units per module: a drawing 290 wide for 145
    // modules gives 2, and a bar at x 22 of width 4 becomes module 11, two modules wide. Rounding
    // removes the floating point remainder. Bars get a height of 1, which AddSymbol stretches to
    // the full bar height.
    const double ux = s->vector->width / s->width;
    const double uy = linear ? 1 : s->vector->height / s->rows;
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7)
            continue; // only the foreground (-1, or black)
        if (linear)
            symbol.dark << QRectF(std::round(r->x / ux), 0, std::round(r->width / ux), 1);
        else
            symbol.dark << QRectF(std::round(r->x / ux), std::round(r->y / uy), std::round(r->width / ux),
                                  std::round(r->height / uy));
    }
    if (symbol.dark.isEmpty())
        return std::nullopt;
    return symbol;
}

// Width in mm of `text` in Arial at `points`.
double TextWidth(const QString &text, double points, bool bold)
{
    // Font metrics need a QGuiApplication. Without one the width is estimated at 0.62 of the font
    // size per character: ten characters at 10 points count as about 21.9 mm.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return text.size() * points * PointMm * 0.62;
    QFont font(QStringLiteral("Arial"));
    // Measured large and without hinting, the width grows in proportion to the size, so one
    // measure serves any point size after the division by 1000.
    font.setPixelSize(1000);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font).horizontalAdvance(text) / 1000.0 * points * PointMm;
}

// The largest size up to `points` at which `text` fits `width`, but never under 60 % of it
// (a longer text is cut at the edge by the engine).
double FittedPoints(const QString &text, double points, bool bold, double width)
{
    // A text 50 mm wide at 10 points in a width of 40 gets 10 * 40 / 50 * 0.97 = 7.76 points, the
    // 0.97 leaving a little spare. At 100 mm wide the result would be 3.88, and the floor raises
    // it to 6.
    const double w = TextWidth(text, points, bold);
    if (w <= width || w <= 0)
        return points;
    return std::max(points * 0.6, points * width / w * 0.97);
}

TReportObject TextLine(const QRectF &rect, const QString &text, double points, bool bold, THorzAlign align)
{
    TReportObject o;
    o.name = bold ? QStringLiteral("lblCodice") : QStringLiteral("lblTipo");
    o.kind = TReportObjectKind::Text;
    o.rect = rect;
    o.text = text;
    o.fontFamily = QStringLiteral("Arial");
    o.fontSize = points;
    o.bold = bold;
    o.hAlign = align;
    o.vAlign = TVertAlign::Center;
    o.padding = 0;
    return o;
}

// The symbol's dark modules as filled rectangles, `module` mm wide and `moduleHeight` high.
void AddSymbol(QList<TReportObject> &objects, const TSymbol &symbol, QPointF origin, double module, double moduleHeight,
               const QString &name)
{
    // The modules' rectangles are scaled from the symbol's own grid to the page. For bars
    // `moduleHeight` is the whole bar height, since their rectangles are 1 high.
    for (const QRectF &d : symbol.dark) {
        TReportObject o;
        o.name = name;
        o.kind = TReportObjectKind::Rectangle;
        o.rect = QRectF(origin.x() + d.x() * module, origin.y() + d.y() * moduleHeight, d.width() * module,
                        d.height() * moduleHeight);
        o.fill = Qt::black;
        objects << o;
    }
}

// One label drawn into `cell`.
TLabelPlacement LayOutLabel(QList<TReportObject> &objects, const TLabelItem &item, const QRectF &cell)
{
    TLabelPlacement placed;
    placed.cell = cell;
    // The trimmed code is the one encoded, printed and reported in the placement, so all three
    // agree.
    placed.code = TrimControls(item.code);
    const QString type = TrimControls(item.type);
    // The margin is 5 % of the shorter side, held between 1.2 and 3 mm: a 63.5 x 38.1 label gets
    // 1.905 mm, leaving 59.69 x 34.29 inside and text lines of about 4.46 mm.
    const double pad = std::clamp(std::min(cell.width(), cell.height()) * 0.05, 1.2, 3.0);
    const QRectF inner = cell.adjusted(pad, pad, -pad, -pad);
    const double lineHeight = std::clamp(inner.height() * 0.13, 2.5, 5.0);
    const double points = lineHeight * 0.72 / PointMm;
    const double gap = std::max(0.8, inner.height() * 0.04);

    const std::optional<TSymbol> bars = EncodeCode128(placed.code);
    const std::optional<TSymbol> qr = EncodeQrCode(placed.code);
    // The module that fills the cell's width with the bars and both quiet zones.
    double module = 0;
    if (bars) {
        // Rounded down to whole printer dots. With 145 columns on a 63.5 mm cell, 63.5 / 165 =
        // 0.385 mm, which holds 9 steps, so the module is 0.381 mm.
        module = std::floor(cell.width() / (bars->columns + 2 * Code128QuietModules) / ModuleStep) * ModuleStep;
        // The quiet zones may run over the cell's margin, but the bars may not: the module shrinks
        // step by step until they fit, or reaches zero and the label goes without bars.
        while (module > 0 && bars->columns * module > inner.width())
            module -= ModuleStep;
    }
    // The tiny allowance keeps a module equal to the minimum from being refused for a floating
    // point remainder. Narrower bars are dropped altogether in favour of a larger QR code.
    const bool withBars = bars && module >= MinCode128Module - 1e-9;

    if (withBars) {
        // The bars across the top, the text beneath at the left and the QR code at the right.
        const double barHeight = inner.height() * 0.42;
        const double width = bars->columns * module;
        // The start is rounded up in page coordinates, so centred bars move right by less than one
        // 300 dpi dot.
        const double x = std::ceil((cell.center().x() - width / 2) / BarGrid) * BarGrid;
        placed.code128 = QRectF(x, inner.top(), width, barHeight);
        placed.code128Module = module;
        AddSymbol(objects, *bars, placed.code128.topLeft(), module, barHeight, QStringLiteral("barCode128"));
        const double below = inner.height() - barHeight - gap;
        const QRectF lower(inner.left(), inner.bottom() - below, inner.width(), below);
        double textRight = lower.right();
        if (qr) {
            // The square takes all the height left under the bars but at most 40 % of the width,
            // so that the text keeps its share. A QR code of 21 columns is divided over 25
            // modules, the quiet zone included.
            const double side = std::min(below, inner.width() * 0.4);
            // Two modules of quiet zone inside the square, the cell's margin beyond it.
            const double m = side / (qr->columns + 4);
            placed.qr = QRectF(lower.right() - side + 2 * m, lower.top() + 2 * m, qr->columns * m, qr->rows * m);
            AddSymbol(objects, *qr, placed.qr.topLeft(), m, m, QStringLiteral("qrCode"));
            textRight = lower.right() - side - gap;
        }
        const double textWidth = textRight - lower.left();
        // Centres the two lines in the strip, or starts them at its top when the strip is lower
        // than both together.
        const double textTop = lower.top() + std::max(0.0, (below - 2 * lineHeight) / 2);
        placed.text = QRectF(lower.left(), textTop, textWidth, std::min(below, 2 * lineHeight));
        objects << TextLine(QRectF(lower.left(), textTop, textWidth, lineHeight), placed.code,
                            FittedPoints(placed.code, points, true, textWidth), true, THorzAlign::Left);
        objects << TextLine(QRectF(lower.left(), textTop + lineHeight, textWidth, lineHeight), type,
                            FittedPoints(type, points * 0.9, false, textWidth), false, THorzAlign::Left);
    } else {
        // The QR code alone, centred, with the text beneath.
        const double textHeight = 2 * lineHeight;
        // On a low label this can be zero or negative; then no QR code is drawn and its placement
        // stays empty, but the text is still printed.
        const double side = std::min(inner.height() - textHeight - gap, inner.width());
        if (qr && side > 0) {
            const double m = side / (qr->columns + 4);
            // The module is set by the square with its quiet zone, so the dark part starts two
            // modules in from the square's left and top.
            placed.qr = QRectF(inner.center().x() - side / 2 + 2 * m, inner.top() + 2 * m, qr->columns * m,
                               qr->rows * m);
            AddSymbol(objects, *qr, placed.qr.topLeft(), m, m, QStringLiteral("qrCode"));
        }
        const double top = inner.bottom() - textHeight;
        placed.text = QRectF(inner.left(), top, inner.width(), textHeight);
        objects << TextLine(QRectF(inner.left(), top, inner.width(), lineHeight), placed.code,
                            FittedPoints(placed.code, points, true, inner.width()), true, THorzAlign::Center);
        objects << TextLine(QRectF(inner.left(), top + lineHeight, inner.width(), lineHeight), type,
                            FittedPoints(type, points * 0.9, false, inner.width()), false, THorzAlign::Center);
    }
    return placed;
}

} // namespace

// Places count from 0, left to right and then down. On the 3 x 7 sheet place 4 is column 1, row 1,
// at x = 7.21 + 66.04 = 73.25 and y = 15.15 + 38.1 = 53.25. On a roll each label has its own page,
// so the place does not matter.
QRectF TLabelFormat::cell(int place) const
{
    if (roll)
        return QRectF(QPointF(0, 0), label);
    const int column = place % columns;
    const int row = place / columns;
    return QRectF(QPointF(left + column * pitchX, top + row * pitchY), label);
}

// The keys are stored in the settings: renaming one makes ReadLabelChoice ignore a choice saved
// under the old key. The margins follow from the A4 page, as in the first sheet: 2 * 7.21 + 2 *
// 66.04 + 63.5 = 210 mm across.
QList<TLabelFormat> SheetLabelFormats()
{
    // Avery L7160, 3474, L7163 and 3657 and their equals from the other makers.
    return {
        Sheet("3x7", QStringLiteral("A4, 21 etichette (3 x 7) da 63,5 x 38,1 mm"), 3, 7, {63.5, 38.1}, 7.21, 15.15,
              66.04, 38.1),
        Sheet("3x8", QStringLiteral("A4, 24 etichette (3 x 8) da 70 x 37 mm"), 3, 8, {70, 37}, 0, 0.5, 70, 37),
        Sheet("2x7", QStringLiteral("A4, 14 etichette (2 x 7) da 99,1 x 38,1 mm"), 2, 7, {99.1, 38.1}, 4.65, 15.15,
              101.6, 38.1),
        Sheet("4x10", QStringLiteral("A4, 40 etichette (4 x 10) da 48,5 x 25,4 mm"), 4, 10, {48.5, 25.4}, 8, 21.5, 48.5,
              25.4),
    };
}

// Paper and label are the same size, so the label fills its page and starts at the page's corner.
TLabelFormat RollLabelFormat(double width, double height)
{
    TLabelFormat f;
    f.key = QString::fromLatin1(RollFormatKey);
    f.name = QStringLiteral("Etichetta singola in rotolo");
    f.roll = true;
    f.paper = QSizeF(width, height);
    f.label = QSizeF(width, height);
    f.pitchX = width;
    f.pitchY = height;
    return f;
}

bool Code128CanCarry(const QString &code)
{
    // Code 128 is used here for Latin-1 only: "è" (U+00E8) passes, "€" (U+20AC) does not. An empty
    // code passes this test but is refused by Encode.
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

std::optional<TSymbol> EncodeCode128(const QString &code)
{
    if (!Code128CanCarry(code))
        return std::nullopt;
    return Encode(BARCODE_CODE128, code, 0, -1);
}

// Also carries the codes that Code 128 refuses; their labels then show the QR code alone.
std::optional<TSymbol> EncodeQrCode(const QString &code)
{
    // Plain ASCII needs no declaration; anything else is declared as UTF-8 (ECI 26).
    const bool ascii = std::all_of(code.begin(), code.end(), [](QChar c) { return c.unicode() < 0x80; });
    return Encode(BARCODE_QRCODE, code, ascii ? 0 : 26, 2 /* level M */);
}

TPreparedReport PrepareLabels(const QList<TLabelItem> &items, const TLabelFormat &format, int firstPlace,
                              QList<TLabelPlacement> *placements)
{
    TPreparedReport report;
    report.name = QStringLiteral("Etichette");
    report.paperSize = format.paper;
    report.landscape = format.paper.width() > format.paper.height();
    const int perPage = std::max(1, format.perPage());
    // `firstPlace` counts from 1 and is brought into the sheet's range, so that a partly used
    // sheet can be continued; a roll starts at 0 whatever is given.
    const int start = format.roll ? 0 : std::clamp(firstPlace, 1, perPage) - 1;
    for (int i = 0; i < items.size(); ++i) {
        // Starting at place 20 of a 21 label sheet, items 0 and 1 fill places 19 and 20 counted
        // from 0; item 2 has at = 21 and opens page 1 at place 0.
        const int at = start + i;
        const int page = at / perPage;
        // Pages are added only when a label needs one, so an empty list of items gives a report
        // without pages.
        while (report.pages.size() <= page)
            report.pages.append(TPreparedPage());
        TLabelPlacement placed = LayOutLabel(report.pages[page].objects, items.at(i), format.cell(at % perPage));
        placed.page = page;
        // Added to what the caller's list already holds, one per item and in the items' order.
        if (placements)
            placements->append(placed);
    }
    return report;
}

// One folder for the whole process, kept in a function's static so that it exists at first use.
// While it is empty, LabelSettingsPath uses the user's own configuration folder.
static QString &UserConfigFolderForTests()
{
    static QString folder;
    return folder;
}

void SetUserConfigFolder(const QString &folder)
{
    UserConfigFolderForTests() = folder;
}

QString LabelSettingsPath()
{
    const QString &folder = UserConfigFolderForTests();
    return (folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : folder)
           + QStringLiteral("/Velmora/Etichette.ini");
}

// Starts from the defaults of TLabelChoice and replaces only what passes its check, so a missing
// file or one bad value leaves the other settings usable.
TLabelChoice ReadLabelChoice()
{
    TLabelChoice choice;
    QSettings settings(LabelSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Etichette"));
    const QString format = settings.value(QStringLiteral("Formato"), choice.format).toString();
    QList<TLabelFormat> formats = SheetLabelFormats();
    // `known` points into `formats`, so that list must stay unchanged until the last use of
    // `known` below.
    const auto known = std::find_if(formats.begin(), formats.end(),
                                    [&](const TLabelFormat &f) { return f.key == format; });
    if (known != formats.end() || format == QLatin1String(RollFormatKey))
        choice.format = format;
    bool ok = false;
    const int place = settings.value(QStringLiteral("PosizioneIniziale")).toInt(&ok);
    // The place belongs to the sheets (a roll has none); the dialog checks it against the sheet chosen.
    int places = 1;
    for (const TLabelFormat &f : formats)
        places = std::max(places, f.perPage());
    // A known sheet sets its own limit: with "3x8" stored, place 25 is ignored. With the roll
    // stored, the limit is that of the largest sheet, so the place survives for the next use of a
    // sheet.
    if (ok && place >= 1 && place <= (known != formats.end() ? known->perPage() : places))
        choice.firstPlace = place;
    const int width = settings.value(QStringLiteral("LarghezzaRotolo")).toInt(&ok);
    // A size out of range is ignored, not moved to the nearest limit, and the default stays.
    if (ok && width >= RollMinWidth && width <= RollMaxWidth)
        choice.rollWidth = width;
    const int height = settings.value(QStringLiteral("AltezzaRotolo")).toInt(&ok);
    if (ok && height >= RollMinHeight && height <= RollMaxHeight)
        choice.rollHeight = height;
    return choice;
}

bool WriteLabelChoice(const TLabelChoice &choice)
{
    const QString path = LabelSettingsPath();
    // mkpath() also succeeds when the folder already exists, so false here means that it could not
    // be made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Etichette"));
    settings.setValue(QStringLiteral("Formato"), choice.format);
    settings.setValue(QStringLiteral("PosizioneIniziale"), choice.firstPlace);
    settings.setValue(QStringLiteral("LarghezzaRotolo"), choice.rollWidth);
    settings.setValue(QStringLiteral("AltezzaRotolo"), choice.rollHeight);
    settings.endGroup();
    // QSettings may delay its writing; sync() forces it now, so that status() tells whether the
    // file was really written.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
