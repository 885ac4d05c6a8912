// Labels for the articles: the identification code as a Code 128 barcode and as a QR code
// (encoded by libzint), with the code and the article type beneath, laid out on the common A4
// label sheets or on single roll labels, as pages of the report engine.
#pragma once

#include "core/reports/report.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// One label layout: a grid of equal labels on a sheet, or one label per page of its own size.
struct TLabelFormat
{
    QString key;  // stored in the settings
    QString name; // shown in the drop-down
    bool roll = false;
    QSizeF paper{210, 297}; // mm
    int columns = 1, rows = 1;
    QSizeF label;                  // mm
    double left = 0, top = 0;      // from the paper's corner to the first label
    double pitchX = 0, pitchY = 0; // from a label's corner to its neighbour's (label plus gap)

    int perPage() const { return columns * rows; }
    // The 0-based place on a page, row by row from the top left.
    QRectF cell(int place) const;
};

// The A4 sheets, in the drop-down's order (3 x 7, 3 x 8, 2 x 7, 4 x 10), margins and gaps as
// their makers give them.
QList<TLabelFormat> SheetLabelFormats();
// The single label of a roll printer, `width` x `height` mm.
TLabelFormat RollLabelFormat(double width, double height);
inline constexpr double RollMinWidth = 25, RollMaxWidth = 200, RollMinHeight = 15, RollMaxHeight = 200;
inline constexpr char RollFormatKey[] = "rotolo";

// A symbol as dark rectangles in module units, (0,0) at its top-left corner.
struct TSymbol
{
    int columns = 0, rows = 0;
    QList<QRectF> dark;
};

// Code 128 carries ASCII and, through FNC4, the rest of Latin-1; nothing beyond (Windows-1252's
// euro sign, S caron and the like).
bool Code128CanCarry(const QString &code);
// The encoded symbols; none when the code is empty or (Code 128) cannot be carried.
std::optional<TSymbol> EncodeCode128(const QString &code);
std::optional<TSymbol> EncodeQrCode(const QString &code);

struct TLabelItem
{
    QString code; // trimmed by the layout
    QString type;
};

// Where one label went: its page and cell, and the parts drawn in it (empty when left out).
struct TLabelPlacement
{
    int page = 0;
    QRectF cell;
    QRectF code128; // the bars, without the quiet zones
    double code128Module = 0;
    QRectF qr; // the modules, without the quiet zone
    QRectF text;
    QString code;
};

// Lays the labels out from the 1-based `firstPlace` of the first sheet (1 on a roll), one per
// cell, pages added as they fill. Each label's objects lie inside its cell. A code too long for
// a readable Code 128 on the label (a module under MinCode128Module) gets the QR code only, as a
// code Code 128 cannot carry does.
TPreparedReport PrepareLabels(const QList<TLabelItem> &items, const TLabelFormat &format, int firstPlace,
                              QList<TLabelPlacement> *placements = nullptr);
inline constexpr double MinCode128Module = 0.15; // mm

// The choice the label dialog remembers, in an INI file of the user's configuration folder.
struct TLabelChoice
{
    QString format = QStringLiteral("3x7");
    int firstPlace = 1;
    int rollWidth = 50, rollHeight = 30; // mm
};
QString LabelSettingsPath();
// Tests move the user's configuration folder into their own temporary one (on Windows no
// environment variable moves it); empty gives the user's own folder back.
void SetUserConfigFolder(const QString &folder);
TLabelChoice ReadLabelChoice();
// False when the file could not be written (the choice is then simply not remembered).
bool WriteLabelChoice(const TLabelChoice &choice);
