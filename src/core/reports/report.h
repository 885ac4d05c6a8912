// A small report engine on Qt's painting: templates are JSON data kept in
// resources/reports, filled by object name, prepared into pages and painted
// onto a PDF file or a printer. Nothing here creates a widget.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>

class QPainter;

// Any fault of the engine: a broken template, a missing object, a device that cannot be written.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

enum class TReportObjectKind { Text, Rectangle, Line };
enum class THorzAlign { Left, Center, Right };
enum class TVertAlign { Top, Center, Bottom };

// One object of a template. Geometry in millimetres, relative to its band
// (or to the printable area for objects placed directly on the page).
struct TReportObject
{
    QString name;
    TReportObjectKind kind = TReportObjectKind::Text;
    QRectF rect;  // a line runs from rect.topLeft() to rect.bottomRight()
    QString text; // lines separated by '\n'; never wrapped, cut at the box's edge
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10; // points
    bool bold = false;
    QColor color = Qt::black;
    QColor fill;             // invalid: no fill
    QColor frame;            // invalid: no outline
    double frameWidth = 0.2; // mm, outline and line width
    THorzAlign hAlign = THorzAlign::Left;
    TVertAlign vAlign = TVertAlign::Top;
    double lineHeight = 0; // mm per text line; 0: from the font size
    double padding = 0.5;  // mm left and right of a text

    double effectiveLineHeight() const;
    QStringList lines() const;
};

enum class TBandKind {
    Title,  // printed once, at the start
    Data,   // printed once after the title, split across pages where it does not fit
    Footer, // printed once, after the data
    Page    // objects placed directly on the page (single-page sheets)
};

struct TReportBand
{
    QString name;
    TBandKind kind = TBandKind::Page;
    double height = 0; // mm
    QList<TReportObject> objects;
};

class TReport
{
public:
    // Reads a template from a file or a Qt resource path (":/reports/...").
    static TReport Load(const QString &path);
    static TReport FromJson(const QByteArray &json);

    QString name;
    QSizeF paperSize{210, 297}; // mm, portrait
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    QList<TReportBand> bands;

    // Paper size as it lies for the current orientation.
    QSizeF orientedPaper() const;
    QRectF printableArea() const;

    // Objects and bands by name; a missing name is a ReportError.
    TReportObject &FindObject(const QString &objectName);
    TReportBand &FindBand(const QString &bandName);
    void SetText(const QString &objectName, const QString &text);
};

// A prepared page: every object with its rectangle in millimetres from the paper's top-left corner.
struct TPreparedPage
{
    QList<TReportObject> objects;
    // The texts of the page, top to bottom, one entry per text line (for tests and checks).
    QStringList textLines() const;
};

struct TPreparedReport
{
    QString name;
    QSizeF paperSize; // oriented, mm
    bool landscape = false;
    QList<TPreparedPage> pages;
};

// Lays the bands out on pages: title, then the data band (split at text-line
// boundaries where it does not fit), then the footer. Page objects go on one page.
TPreparedReport PrepareReport(const TReport &report);

// Paints one prepared page; `pixelsPerMm` maps millimetres to the painter's device.
void PaintPreparedPage(QPainter &painter, const TPreparedPage &page, double pixelsPerMm);

// The part of `text` that fits in `width` device pixels with the painter's current font.
QString CutToWidth(const QPainter &painter, const QString &text, double width);

// Writes the prepared pages to a PDF file (the file seam, also for a user who wants a file).
void ExportReportPdf(const TPreparedReport &report, const QString &path);

// "Stampa eseguita in data dd/mm/yyyy alle ore hh:mm:ss".
QString PrintFooterText(const QDateTime &when);
