// Behaviour and building blocks that every screen shares: backgrounds, pictures,
// rectangles, status line, focus highlights, Enter chains, text links, waiting notices.
// Each screen applies each piece in one line.
#pragma once

#include <QImage>

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

class QDialog;
class QKeySequence;
class QLineEdit;
class QPainter;

// 0xAARRGGBB as the screens' colour values are given.
inline QColor Argb(quint32 argb)
{
    return QColor::fromRgba(argb);
}

namespace Colors {
inline constexpr quint32 White = 0xFFFFFFFF;
inline constexpr quint32 Yellow = 0xFFFFFF00;
inline constexpr quint32 SkyBlue = 0xFF87CEEB;
inline constexpr quint32 Beige = 0xFFF5F5DC;
inline constexpr quint32 AliceBlue = 0xFFF0F8FF;
inline constexpr quint32 DarkBlue = 0xFF00008B;
inline constexpr quint32 Orange = 0xFFFFA500;
inline constexpr quint32 SteelBlue = 0xFF4682B4;
inline constexpr quint32 RoyalBlue = 0xFF4169E1;
inline constexpr quint32 Navy = 0xFF000080;
inline constexpr quint32 StatusBar = 0xFF3030DD;
inline constexpr quint32 TileBorder = 0xFFD8E5EF;
inline constexpr quint32 LightGrey = 0xFFEEEDED;
// The ring round the control that has the keyboard focus, pictures and links included.
inline constexpr quint32 FocusRing = 0xFF1E5AC8;
} // namespace Colors

// ---- Windows --------------------------------------------------------------

// A working screen: maximised, sizeable with title-bar buttons, vertical gradient
// (steel blue to white) behind a fixed-size panel kept centred. Returns the panel,
// named "panContainer", on which the controls are placed with setGeometry.
QWidget *SetupWorkingScreen(QWidget *window, const QString &caption, QSize panelSize);

// A dialog screen: fixed client size, no title-bar buttons, plain background colour,
// and the fixed-size panel "panContainer" centred in it. Opens centred on the screen
// (or on its parent when centreOnParent).
QWidget *SetupDialogScreen(QDialog *dialog, const QString &caption, QSize clientSize, QSize panelSize,
                           QColor background, bool centreOnParent = false);

// A dialog that the user may enlarge by dragging its edge or corner, never below its design
// client size (on a display too small for that, it keeps the size that fits). The panel grows
// with it; each control listed grows (`grow`) or moves (`move`) along in the directions given.
struct TGrowRule
{
    QWidget *control;
    Qt::Orientations grow;
    Qt::Orientations move;
};
void LetDialogGrow(QDialog *dialog, QWidget *panel, QSize designClient, const QList<TGrowRule> &rules);

// A working screen made of pictures only (the launcher): where the window is smaller than
// `designClient`, the panel and every control on it shrink together, so that the whole screen is
// seen at once instead of scrolled. Called once its controls exist.
void ShrinkPanelToWindow(QWidget *window, QWidget *panel, QSize designClient);

// Sets the date format and decimal separator every screen relies on (dd/mm/yyyy, ",").
void ApplyProgramFormats();

// ---- Simple controls -------------------------------------------------------

// A picture drawn from an SVG (or PNG) resource at the widget's size. Mouse-transparent
// unless it is clickable; then it shows the hand cursor and emits clicked(), is lighter under
// the pointer and darker while pressed, and is reached by Tab (never focused by a click) with
// the focus ring; Enter and Space press it.
// The resource is read and rendered at the first paint, once per size and device pixel
// ratio for the whole program; later paints copy the rendered pixmap.
#ifdef VELMORA_PNG_PICTURES
// A picture as the build rendered it (no QtSvg): at its own size, for a screen scale in percent
// (100, 125, 150, 175 or 200); a null image when there is none.
QImage PictureRendering(const QString &resource, int percent);
#endif

class TPicture : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TPicture(QWidget *parent, const QString &name, const QString &resource, const QRect &geometry,
                      bool clickable = false);
    void setResource(const QString &resource);
    QString resource() const { return m_resource; }
    bool isClickable() const { return m_clickable; }

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_resource;
    bool m_clickable = false;
};

// A rectangle: plain fill or vertical gradient, optional border, optional rounding.
class TRectangle : public QWidget
{
    Q_OBJECT
public:
    TRectangle(QWidget *parent, const QString &name, const QRect &geometry, QColor fill,
               QColor border = Qt::transparent, int radius = 0);
    void setGradient(QColor top, QColor bottom);
    void setFill(QColor fill);
    void setBorder(QColor border, int width = 1);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void paintShape(QPainter &p) const;
    QColor m_fill, m_border, m_gradTop, m_gradBottom;
    int m_radius = 0;
    int m_borderWidth = 1;
    bool m_gradient = false;
    // A gradient rectangle is painted once per size and device pixel ratio, then copied.
    QPixmap m_cache;
};

// A label with a name, geometry and font; never word-wraps unless asked.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry,
                  const QFont &font = QFont(), QColor color = Qt::black);
// Sizes are in pixels, like the positions of the controls.
QFont MakeFont(const QString &family, int pixelSize, bool bold = false);

void SetHandCursor(QWidget *widget);

// ---- Status line -------------------------------------------------------------

// Writes the status line (the empty text clears it).
void SetStatusText(QLabel *panInfo, const QString &text);
// Every mouse move over `control`, and focus on it by Tab, Shift+Tab or a shortcut, writes
// `text` into the status line; without a status line (null) that focus shows it as a tooltip.
// Either way it is the control's accessible description.
void SetHoverText(QWidget *control, QLabel *panInfo, const QString &text);
// Every mouse move over a background element empties the status line, or, when
// `restingText` is given, writes what it returns (a warning that must stay in sight).
void SetClearsStatus(QWidget *background, QLabel *panInfo, std::function<QString()> restingText = {});

// ---- Focus highlight -------------------------------------------------------

// Painted background: white with a sky-blue border, yellow while focused.
// Works on QLineEdit, QPlainTextEdit, QTextEdit and QComboBox.
void ApplyPaintedFocus(QWidget *field);
// Read-only field painted once with a fixed fill and the same border; never turns yellow.
void ApplyReadOnlyFill(QWidget *field, QColor fill);
// The fill currently painted (for tests): white, yellow or the fixed fill.
QColor PaintedFill(const QWidget *field);

// Highlight frame: a yellow rectangle 4 px larger on every side, behind the field,
// hidden at design time, shown while the field has the focus. Returns the frame (named `effName`).
TRectangle *ApplyHighlightFrame(QWidget *field, const QString &effName);

// ---- Keyboard ----------------------------------------------------------------

// Enter (key code 13, Return or keypad Enter) in `field` moves the focus to `next`; other keys untouched.
void SetEnterNext(QWidget *field, QWidget *next);
// Enter in `field` runs `action` instead (e.g. presses a button).
void SetEnterAction(QWidget *field, std::function<void()> action);

// ---- Keyboard-only controls, shortcuts and screen readers ------------------

// Draws the focus ring inside `rect` (pictures and links, which have no frame of their own).
void PaintFocusRing(QPainter &painter, const QRect &rect);
// Pictures and links: Tab reaches them, a click never gives them the focus.
bool IsKeyboardOnlyControl(const QWidget *w);
// Puts the keyboard-only controls of `window` after its other Tab stops, in reading order (rows
// from top to bottom, left to right in a row), leaving the order of the other stops as it is.
// Every screen's window does this at its first showing.
void AppendKeyboardOnlyControls(QWidget *window);

// The name a screen reader gives `control`: a picture button's caption, or a field's when no
// caption label is tied to it (QLabel::setBuddy). A hover text names a picture that has none.
void SetCaption(QWidget *control, const QString &caption);
// `keys` press `button` as a click does, while its screen is active and the button is visible;
// its tooltip and description show its hover text (or caption) followed by the keys.
void SetShortcut(QAbstractButton *button, const QKeySequence &keys);
// `keys` run `action` while `window` is the active window.
void SetWindowShortcut(QWidget *window, const QKeySequence &keys, std::function<void()> action);
// The hover text or caption followed by the keys: "Salva la scheda corrente in archivio. (Ctrl+S)".
QString WithKeys(const QString &text, const QKeySequence &keys);

// ---- Text links and waiting notices -----------------------------------------

// Dark blue underlined Tahoma 14 text with the hand cursor; orange while pressed.
class TTextLink : public QLabel
{
    Q_OBJECT
public:
    TTextLink(QWidget *parent, const QString &name, const QString &text, const QPoint &pos);
    QColor currentColor() const { return m_color; }
    // Also set by pictures that act as the same link.
    void setColor(QColor c);
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    // Reached by Tab like a picture, with the focus ring; Enter and Space follow it.
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_color;
};

// Shows `notice` on the mouse-button-down of `button`, before its click handler runs.
void ShowOnMouseDown(QWidget *button, QWidget *notice);

// ---- Input guards ------------------------------------------------------------

// A drop-down field whose list opens at the value the field shows (the first item when it
// shows none), highlighted there; the field's own current item is left as it is. In the open
// list the arrows, Page Up/Down, Home/End and typing the start of a value move the highlight,
// Enter takes it and Escape leaves the field as it was.
class TDropDownField : public QComboBox
{
    Q_OBJECT
public:
    explicit TDropDownField(QWidget *parent);
    void showPopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Alt+Down or F4: the keys that open a drop-down field's list.
bool IsOpenListKey(const QKeyEvent *event);
// The accessible description of a drop-down field: how its list opens and is used.
QString DropDownDescription();

// Nothing but one of the field's items, or no text, reaches its edit part from the user by
// any road: keys, paste, the X11 selection's middle click, a drop. The program's own texts
// are set as they are.
void RestrictToItems(QComboBox *field);
// Digits only, by every road.
void RestrictToDigits(QLineEdit *field);
// A stored text: characters the record files cannot hold are refused as they are typed or
// pasted, and the refusal is told on the status line `panInfo`, or, on a screen without one,
// in a tooltip at the field.
void RestrictToStorableText(QLineEdit *field, QLabel *panInfo = nullptr);
QString UnstorableTextMessage();
