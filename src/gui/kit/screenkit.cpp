#include "gui/kit/screenkit.h"
#include "gui/kit/accessibleroles.h"

#include "core/text/fieldtext.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScreen>
#include <QShortcut>
#ifndef VELMORA_PNG_PICTURES
#include <QSvgRenderer>
#endif
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <utility>

namespace {

// Small event filters owned by the widget they watch, so they die with it.
class FunctionFilter : public QObject
{
public:
    using Fn = std::function<bool(QObject *, QEvent *)>;
    FunctionFilter(QObject *owner, Fn fn) : QObject(owner), m_fn(std::move(fn)) {}
    bool eventFilter(QObject *watched, QEvent *event) override { return m_fn(watched, event); }

private:
    Fn m_fn;
};

void Watch(QObject *target, FunctionFilter::Fn fn)
{
    target->installEventFilter(new FunctionFilter(target, std::move(fn)));
}

// Mouse events of scroll areas arrive at their viewport.
QList<QWidget *> MouseTargets(QWidget *w)
{
    QList<QWidget *> targets{w};
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        targets.append(area->viewport());
    return targets;
}

QString Selector(const QWidget *w)
{
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? cls : cls + '#' + w->objectName();
}

const char *const FillProperty = "velmoraFill";
const char *const HoverTextProperty = "velmoraHoverText";

void PaintField(QWidget *field, QColor fill)
{
    field->setProperty(FillProperty, fill);
    const QString border = Argb(Colors::SkyBlue).name();
    QString css = QStringLiteral("%1 { background-color: %2; border: 1px solid %3; }")
                      .arg(Selector(field), fill.name(), border);
    if (qobject_cast<QComboBox *>(field))
        css += QStringLiteral(" %1 QLineEdit { background-color: %2; border: none; }")
                   .arg(Selector(field), fill.name());
    field->setStyleSheet(css);
}

// At a screen's first showing, when every control exists: pictures and links join the Tab
// chain after the other controls.
void OrderTabChainAtFirstShow(QWidget *window)
{
    Watch(window, [window, done = false](QObject *, QEvent *e) mutable {
        if (e->type() == QEvent::Show && !done) {
            done = true;
            AppendKeyboardOnlyControls(window);
        }
        return false;
    });
}

void CentrePanel(QWidget *window, QWidget *panel)
{
    const int x = qMax(0, (window->width() - panel->width()) / 2);
    const int y = qMax(0, (window->height() - panel->height()) / 2);
    panel->move(x, y);
}

class TScrollContainer : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    // A hidden area is resized only when shown: its viewport is placed at once, so that the
    // controls already stand where they will be seen.
    void placeViewport() { setViewportMargins(0, 0, 0, 0); }
};

// Scrolls `area` so that `focused` and the caption tied to it (QLabel::setBuddy) are in view,
// with room for the highlight frame around the field.
void ScrollFocusIntoView(QScrollArea *area, QWidget *focused)
{
    QWidget *holder = area->widget();
    QWidget *control = focused;
    // An editable drop-down field has the focus in its edit part.
    if (auto *combo = qobject_cast<QComboBox *>(focused->parentWidget()); combo && combo->lineEdit() == focused)
        control = combo;
    QRect wanted(control->mapTo(holder, QPoint(0, 0)), control->size());
    for (QLabel *label : control->window()->findChildren<QLabel *>())
        if (label->buddy() == control && label->isVisible())
            wanted |= QRect(label->mapTo(holder, QPoint(0, 0)), label->size());
    wanted.adjust(-8, -8, 8, 8);
    area->ensureVisible(wanted.center().x(), wanted.center().y(), wanted.width() / 2, wanted.height() / 2);
    // Where the two do not fit together, the control itself comes first.
    area->ensureWidgetVisible(control, 8, 8);
}

// The panel sits centred in a scroll area that fills the window: on a display smaller than the
// window's design (`content`: the panel, or a dialog's whole client area) it scrolls instead of
// being cut off, and the control that takes the focus is scrolled into view.
QWidget *MakeScrollingPanel(QWidget *window, QSize panelSize, QSize content)
{
    auto *area = new TScrollContainer(window);
    area->setObjectName(QStringLiteral("scrContainer"));
    // A click on a picture must leave the focus where it is: no container may take it.
    area->setFocusPolicy(Qt::NoFocus);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->setAttribute(Qt::WA_TranslucentBackground);
    area->viewport()->setAutoFillBackground(false);
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("panHolder"));
    holder->setAutoFillBackground(false);
    area->setWidget(holder);
    auto *panel = new QWidget(holder);
    panel->setObjectName(QStringLiteral("panContainer"));
    panel->setFixedSize(panelSize);
    auto layout = [window, area, holder, panel, content] {
        area->setGeometry(window->rect());
        // Scroll bars only where the content (at least the panel) exceeds the window, decided here
        // rather than by the area, which learns its sizes only once shown.
        const QSize least = content.isValid() ? content : panel->size();
        const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        bool across = least.width() > area->width();
        bool down = least.height() > area->height();
        across = across || (down && least.width() > area->width() - bar);
        down = down || (across && least.height() > area->height() - bar);
        area->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // The holder is at least the content and at least the visible area, so a large window
        // shows no scroll bars and keeps the panel centred.
        const QSize visible = area->size() - QSize(down ? bar : 0, across ? bar : 0);
        holder->resize(visible.expandedTo(least));
        CentrePanel(holder, panel);
        area->placeViewport();
    };
    layout();
    OrderTabChainAtFirstShow(window);
    QObject::connect(qApp, &QApplication::focusChanged, area, [area, holder](QWidget *, QWidget *now) {
        if (now && holder->isAncestorOf(now))
            ScrollFocusIntoView(area, now);
    });
    Watch(window, [layout](QObject *, QEvent *e) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            layout();
        return false;
    });
    return panel;
}

} // namespace

// ---- Windows ------------------------------------------------------------------

QWidget *SetupWorkingScreen(QWidget *window, const QString &caption, QSize panelSize)
{
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Window);
    MarkWorkingScreen(window);
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, Argb(Colors::SteelBlue));
    gradient.setColorAt(1, Argb(Colors::White));
    QPalette pal = window->palette();
    pal.setBrush(QPalette::Window, QBrush(gradient));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    // Maximised by the window manager; without one, as large as the screen: a screen smaller
    // than the panel scrolls it rather than cutting it off.
    QSize size = panelSize + QSize(21, 21);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        size = screen->availableGeometry().size();
    window->resize(size);
    window->setMinimumSize(400, 300);
    window->setWindowState(Qt::WindowMaximized);
    return MakeScrollingPanel(window, panelSize, QSize());
}

namespace {

// The window frame's sizes: a window's own once it has been framed; before that, those of the
// window it opens over (under a window manager the frame is known only after showing).
QMargins FrameMargins(const QWidget *window)
{
    const auto margins = [](const QWidget *w) {
        const QRect frame = w->frameGeometry(), client = w->geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    };
    if (window->frameGeometry() != window->geometry())
        return margins(window);
    const QWidget *opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (opener && opener->isVisible())
        return margins(opener);
    return {};
}

// A dialog larger than the screen's free area is made as large as that area, frame included;
// its content scrolls. A scroll bar's room is given back where the screen allows.
void FitDialogToScreen(QDialog *dialog, QSize design)
{
    QScreen *screen = dialog->screen();
    if (!screen)
        return;
    const QMargins frame = FrameMargins(dialog);
    const QSize room = screen->availableGeometry().size()
                       - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    QSize fit = design.boundedTo(room);
    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (fit.height() < design.height())
        fit.setWidth(qMin(design.width() + bar, room.width()));
    if (fit.width() < design.width())
        fit.setHeight(qMin(design.height() + bar, room.height()));
    if (fit != dialog->size())
        dialog->setFixedSize(fit);
}

// Moves `placed` (a client rectangle) so that its frame stays on the screen's free area.
QRect KeepOnScreen(QRect placed, const QRect &screenArea, const QMargins &frame)
{
    const QRect room = screenArea.marginsRemoved(frame);
    if (placed.right() > room.right())
        placed.moveRight(room.right());
    if (placed.bottom() > room.bottom())
        placed.moveBottom(room.bottom());
    if (placed.left() < room.left())
        placed.moveLeft(room.left());
    if (placed.top() < room.top())
        placed.moveTop(room.top());
    return placed;
}

} // namespace

QWidget *SetupDialogScreen(QDialog *dialog, const QString &caption, QSize clientSize, QSize panelSize,
                           QColor background, bool centreOnParent)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setFixedSize(clientSize);
    dialog->setModal(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, background);
    dialog->setPalette(pal);
    dialog->setAutoFillBackground(true);
    Watch(dialog, [dialog, centreOnParent, clientSize](QObject *, QEvent *e) {
        if (e->type() != QEvent::Show)
            return false;
        FitDialogToScreen(dialog, clientSize);
        QRect area;
        if (centreOnParent && dialog->parentWidget())
            area = dialog->parentWidget()->window()->frameGeometry();
        else if (QScreen *screen = dialog->screen())
            area = screen->availableGeometry();
        // The client area is placed, not the frame: under a window manager the frame is known only
        // once the window has been framed, so placing the frame put a dialog shown again lower.
        if (!area.isValid())
            return false;
        QRect placed(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2), dialog->size());
        if (QScreen *screen = dialog->screen())
            placed = KeepOnScreen(placed, screen->availableGeometry(), FrameMargins(dialog));
        dialog->setGeometry(placed);
        return false;
    });
    return MakeScrollingPanel(dialog, panelSize, clientSize);
}

void LetDialogGrow(QDialog *dialog, QWidget *panel, QSize designClient, const QList<TGrowRule> &rules)
{
    dialog->setMinimumSize(designClient);
    dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dialog->setSizeGripEnabled(false);
    const QSize designPanel = panel->size();
    QList<QPair<TGrowRule, QRect>> design;
    for (const TGrowRule &rule : rules)
        design.append({rule, rule.control->geometry()});
    const auto apply = [dialog, panel, designClient, designPanel, design] {
        // On a display smaller than the design the dialog fits it and scrolls; it grows only above it.
        const QSize extra = (dialog->size() - designClient).expandedTo(QSize(0, 0));
        panel->setFixedSize(designPanel + extra);
        for (const auto &[rule, rect] : design) {
            QRect r = rect;
            if (rule.move & Qt::Horizontal)
                r.translate(extra.width(), 0);
            if (rule.move & Qt::Vertical)
                r.translate(0, extra.height());
            if (rule.grow & Qt::Horizontal)
                r.setWidth(r.width() + extra.width());
            if (rule.grow & Qt::Vertical)
                r.setHeight(r.height() + extra.height());
            rule.control->setGeometry(r);
        }
    };
    // Runs before the scroll area's own layout (the later filter runs first), which then centres it.
    Watch(dialog, [apply](QObject *, QEvent *e) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            apply();
        return false;
    });
}

void ShrinkPanelToWindow(QWidget *window, QWidget *panel, QSize designClient)
{
    const QSize designPanel = panel->size();
    QList<QPair<QPointer<QWidget>, QRect>> design;
    for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        design.append({child, child->geometry()});
    const auto apply = [window, panel, designPanel, designClient, design] {
        const qreal scale = qMin<qreal>(
            1.0, qMin(qreal(window->width()) / designClient.width(), qreal(window->height()) / designClient.height()));
        const auto scaled = [scale](const QRect &r) {
            return QRect(qRound(r.x() * scale), qRound(r.y() * scale), qRound(r.width() * scale),
                         qRound(r.height() * scale));
        };
        panel->setFixedSize(scaled(QRect(QPoint(), designPanel)).size());
        for (const auto &[child, rect] : design)
            if (child)
                child->setGeometry(scaled(rect));
    };
    apply();
    // Runs before the scroll area's own layout (the later filter runs first), which then centres it.
    Watch(window, [apply](QObject *, QEvent *e) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            apply();
        return false;
    });
}

void ApplyProgramFormats()
{
    // Italian conventions: "," as decimal separator. Date texts never depend on the
    // locale: they are always formatted and parsed as dd/mm/yyyy explicitly.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

// ---- Simple controls --------------------------------------------------------------

TPicture::TPicture(QWidget *parent, const QString &name, const QString &resource, const QRect &geometry, bool clickable)
    : QAbstractButton(parent), m_clickable(clickable)
{
    InstallAccessibleRoles();
    setObjectName(name);
    setGeometry(geometry);
    // Tab reaches a picture button; a click never moves the focus to it.
    setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
    setResource(resource);
    if (clickable) {
        SetHandCursor(this);
        setAttribute(Qt::WA_Hover); // repainted as the pointer comes and goes
    } else
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPicture::setResource(const QString &resource)
{
    m_resource = resource;
    update();
}

#ifdef VELMORA_PNG_PICTURES
// The renderings are compiled into a static library, whose resources are kept only when named.
static void InitPngPictures()
{
    Q_INIT_RESOURCE(pictures);
}
#endif

namespace {

#ifdef VELMORA_PNG_PICTURES
// Without QtSvg the build holds each picture rendered as name@WxH@percent.png: the one whose
// pixels come nearest to what is drawn, so a picture is scaled as little as possible.
QImage NearestRendering(const QString &resource, QSize size, qreal ratio)
{
    static const bool initialised = (InitPngPictures(), true);
    Q_UNUSED(initialised);
    const QString folder = QStringLiteral(":/pictures/png/");
    const QString prefix = QFileInfo(resource).fileName() + QLatin1Char('@');
    const QSizeF wanted = QSizeF(size) * ratio;
    QString best;
    qreal bestDistance = 0;
    const QStringList names = QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files);
    for (const QString &name : names) {
        const QStringList parts = name.chopped(4).mid(prefix.size()).split(QLatin1Char('@'));
        const QStringList wh = parts.value(0).split(QLatin1Char('x'));
        if (parts.size() != 2 || wh.size() != 2)
            continue;
        const qreal scale = parts[1].toInt() / 100.0;
        const QSizeF pixels = QSizeF(wh[0].toInt(), wh[1].toInt()) * scale;
        const qreal distance = qAbs(pixels.width() - wanted.width()) + qAbs(pixels.height() - wanted.height());
        if (best.isEmpty() || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best.isEmpty() ? QImage() : QImage(folder + best);
}
#endif

} // namespace

#ifdef VELMORA_PNG_PICTURES
QImage PictureRendering(const QString &resource, int percent)
{
    static const bool initialised = (InitPngPictures(), true);
    Q_UNUSED(initialised);
    const QString folder = QStringLiteral(":/pictures/png/");
    const QStringList found = QDir(folder).entryList(
        {QFileInfo(resource).fileName() + QStringLiteral("@*@%1.png").arg(percent)}, QDir::Files);
    return found.isEmpty() ? QImage() : QImage(folder + found.first());
}
#endif

namespace {

// A picture rendered once per resource, size and device pixel ratio and shared by every
// screen that shows it (a list opened again finds its pictures ready). With a tint, a copy
// whose drawn pixels are covered by it (the hovered and pressed looks), cached the same way.
QPixmap RenderedPicture(const QString &resource, QSize size, qreal ratio, QColor tint = QColor())
{
    if (resource.isEmpty() || size.isEmpty())
        return {};
    const QString key = QStringLiteral("velmora-picture:%1:%2x%3@%4:%5")
                            .arg(resource)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(tint.isValid() ? tint.name(QColor::HexArgb) : QString());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (tint.isValid()) {
        pixmap = RenderedPicture(resource, size, ratio);
        if (pixmap.isNull())
            return pixmap;
        QPainter p(&pixmap);
        // Only where the picture is drawn: its transparent surround stays transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), tint);
        p.end();
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }
    pixmap = QPixmap((QSizeF(size) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(QPointF(0, 0), QSizeF(size));
        if (resource.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
#ifdef VELMORA_PNG_PICTURES
            const QImage image = NearestRendering(resource, size, ratio);
            if (!image.isNull())
                p.drawImage(target, image);
#else
            QSvgRenderer svg(resource);
            if (svg.isValid())
                svg.render(&p, target);
#endif
        } else {
            const QPixmap source(resource);
            if (!source.isNull())
                p.drawPixmap(target, source, QRectF(source.rect()));
        }
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

void TPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A darker copy while pressed and a lighter one under the pointer, so that a click is seen.
    QColor tint;
    if (m_clickable && isDown())
        tint = QColor(0, 0, 0, 70);
    else if (m_clickable && underMouse() && isEnabled())
        tint = QColor(255, 255, 255, 80);
    const QPixmap pixmap = RenderedPicture(m_resource, size(), devicePixelRatioF(), tint);
    if (!pixmap.isNull())
        p.drawPixmap(0, 0, pixmap);
    if (m_clickable && hasFocus())
        PaintFocusRing(p, rect());
}

void TPicture::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_clickable && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    // Space presses it as it does any button.
    QAbstractButton::keyPressEvent(event);
}

TRectangle::TRectangle(QWidget *parent, const QString &name, const QRect &geometry, QColor fill, QColor border,
                       int radius)
    : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
{
    setObjectName(name);
    setGeometry(geometry);
}

void TRectangle::setGradient(QColor top, QColor bottom)
{
    m_gradient = true;
    m_gradTop = top;
    m_gradBottom = bottom;
    m_cache = QPixmap();
    update();
}

void TRectangle::setFill(QColor fill)
{
    m_gradient = false;
    m_fill = fill;
    m_cache = QPixmap();
    update();
}

void TRectangle::setBorder(QColor border, int width)
{
    m_border = border;
    m_borderWidth = width;
    m_cache = QPixmap();
    update();
}

void TRectangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_gradient) {
        // A plain fill is as cheap as copying.
        paintShape(p);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio) {
        m_cache = QPixmap(pixels);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        QPainter cache(&m_cache);
        paintShape(cache);
    }
    p.drawPixmap(0, 0, m_cache);
}

void TRectangle::paintShape(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    const qreal half = m_border.alpha() ? m_borderWidth / 2.0 : 0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    QBrush brush(m_fill);
    if (m_gradient) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, m_gradTop);
        g.setColorAt(1, m_gradBottom);
        brush = QBrush(g);
    }
    p.setBrush(brush);
    p.setPen(m_border.alpha() ? QPen(m_border, m_borderWidth) : Qt::NoPen);
    if (m_radius > 0)
        p.drawRoundedRect(r, m_radius, m_radius);
    else
        p.drawRect(r);
}

QFont MakeFont(const QString &family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry, const QFont &font,
                  QColor color)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(false);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    if (geometry.width() > 0 && geometry.height() > 0)
        label->setGeometry(geometry);
    else {
        label->move(geometry.topLeft());
        label->adjustSize();
    }
    return label;
}

void SetHandCursor(QWidget *widget)
{
    widget->setCursor(Qt::PointingHandCursor);
}

// ---- Status line ------------------------------------------------------------------

void SetStatusText(QLabel *panInfo, const QString &text)
{
    if (!panInfo)
        return;
    panInfo->setText(text);
    panInfo->adjustSize(); // width follows the text
}

static const char *const HoverProperty = "velmoraHover";

// A hover text as a name: its words, without the closing full stop.
static QString WordsOf(const QString &text)
{
    QString words = text.trimmed();
    while (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words;
}

void SetHoverText(QWidget *control, QLabel *panInfo, const QString &text)
{
    if (control->testAttribute(Qt::WA_TransparentForMouseEvents))
        control->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    control->setProperty(HoverProperty, true);
    // What the status line says of a control also describes it for a screen reader, and names a
    // picture, which has no text of its own.
    control->setProperty(HoverTextProperty, text);
    control->setAccessibleDescription(text);
    // The keyboard learns what the mouse learns: focus by Tab, Shift+Tab or a shortcut tells the
    // text; focus from a click or from the program leaves the line (and a warning on it) alone.
    Watch(control, [control, panInfo, text](QObject *, QEvent *e) {
        if (e->type() != QEvent::FocusIn || text.isEmpty())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
            return false;
        if (panInfo)
            SetStatusText(panInfo, text);
        else // after the focus change, whose events would close the tip at once
            QTimer::singleShot(0, control, [control, text] {
                if (control->hasFocus())
                    QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), text, control);
            });
        return false;
    });
    if (!panInfo) {
        // Without a status line the text is the control's tooltip.
        control->setToolTip(text);
        return;
    }
    if (control->accessibleName().isEmpty() && qobject_cast<TPicture *>(control))
        control->setAccessibleName(WordsOf(text));
    for (QWidget *target : MouseTargets(control)) {
        target->setMouseTracking(true);
        Watch(target, [panInfo, text](QObject *, QEvent *e) {
            if (e->type() == QEvent::MouseMove)
                SetStatusText(panInfo, text);
            return false;
        });
    }
}

void SetClearsStatus(QWidget *background, QLabel *panInfo, std::function<QString()> restingText)
{
    for (QWidget *target : MouseTargets(background)) {
        target->setMouseTracking(true);
        Watch(target, [target, panInfo, restingText](QObject *, QEvent *e) {
            if (e->type() != QEvent::MouseMove)
                return false;
            // A move over a button that a parent sees only because the button let it
            // pass must not undo the button's text.
            const QPoint pos = static_cast<QMouseEvent *>(e)->position().toPoint();
            for (QWidget *c = target->childAt(pos); c && c != target; c = c->parentWidget())
                if (c->property(HoverProperty).toBool())
                    return false;
            SetStatusText(panInfo, restingText ? restingText() : QString());
            return false;
        });
    }
}

// ---- Focus highlight ----------------------------------------------------------------

void ApplyPaintedFocus(QWidget *field)
{
    PaintField(field, Argb(Colors::White));
    Watch(field, [field](QObject *, QEvent *e) {
        if (e->type() == QEvent::FocusIn)
            PaintField(field, Argb(Colors::Yellow));
        else if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
            PaintField(field, Argb(Colors::White)); // an open drop-down list or menu keeps the field's focus
        return false;
    });
}

void ApplyReadOnlyFill(QWidget *field, QColor fill)
{
    PaintField(field, fill);
}

QColor PaintedFill(const QWidget *field)
{
    return field->property(FillProperty).value<QColor>();
}

TRectangle *ApplyHighlightFrame(QWidget *field, const QString &effName)
{
    auto *frame = new TRectangle(field->parentWidget(), effName, field->geometry().adjusted(-4, -4, 4, 4),
                                 Argb(Colors::Yellow));
    frame->setBorder(QColor(0xFF, 0xEE, 0x88));
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->stackUnder(field);
    frame->hide();
    // The frame is a sibling destroyed before its field (it stands under it), while the
    // field may still lose the focus afterwards: reach the frame only while it lives.
    Watch(field, [field, frame = QPointer<TRectangle>(frame)](QObject *, QEvent *e) {
        if (!frame)
            return false;
        switch (e->type()) {
        case QEvent::FocusIn: frame->show(); break;
        case QEvent::FocusOut: frame->hide(); break;
        case QEvent::Move:
        case QEvent::Resize: frame->setGeometry(field->geometry().adjusted(-4, -4, 4, 4)); break;
        default: break;
        }
        return false;
    });
    return frame;
}

// ---- Keyboard -------------------------------------------------------------------------

static bool IsEnterKey(QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void SetEnterAction(QWidget *field, std::function<void()> action)
{
    auto fn = [action](QObject *, QEvent *e) {
        if (!IsEnterKey(e))
            return false;
        action();
        return true;
    };
    for (QWidget *target : MouseTargets(field))
        Watch(target, fn);
    // An editable combo box types into its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        Watch(combo->lineEdit(), fn);
}

void SetEnterNext(QWidget *field, QWidget *next)
{
    SetEnterAction(field, [next] {
        if (next)
            next->setFocus(Qt::TabFocusReason);
    });
}

// ---- Keyboard-only controls, shortcuts and screen readers -----------------------

void PaintFocusRing(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Argb(Colors::FocusRing), 2));
    painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 3, 3);
    // A white line inside, so that the ring stands out on a dark picture as on a light one.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRoundedRect(QRectF(rect).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    painter.restore();
}

bool IsKeyboardOnlyControl(const QWidget *w)
{
    // A picture that belongs beside its field keeps the place the screen gave it.
    if (w->property("velmoraOwnTabPlace").toBool())
        return false;
    if (auto *picture = qobject_cast<const TPicture *>(w))
        return picture->isClickable();
    return qobject_cast<const TTextLink *>(w) != nullptr;
}

void AppendKeyboardOnlyControls(QWidget *window)
{
    QWidget *lastOther = nullptr;
    QList<QWidget *> controls;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() != window)
            continue;
        if (IsKeyboardOnlyControl(w))
            controls.append(w);
        else if (w->focusPolicy() & Qt::TabFocus)
            lastOther = w;
    }
    const auto place = [window](const QWidget *w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    std::stable_sort(controls.begin(), controls.end(),
                     [&](const QWidget *a, const QWidget *b) { return place(a).top() < place(b).top(); });
    // Rows: a control whose middle lies within the height of a row's first control joins that row.
    QList<QWidget *> ordered;
    for (qsizetype first = 0; first < controls.size();) {
        const QRect head = place(controls.at(first));
        qsizetype end = first + 1;
        while (end < controls.size() && place(controls.at(end)).center().y() <= head.bottom())
            ++end;
        QList<QWidget *> row = controls.mid(first, end - first);
        std::stable_sort(row.begin(), row.end(),
                         [&](const QWidget *a, const QWidget *b) { return place(a).left() < place(b).left(); });
        ordered += row;
        first = end;
    }
    QWidget *previous = lastOther;
    for (QWidget *w : ordered) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void SetCaption(QWidget *control, const QString &caption)
{
    control->setAccessibleName(caption);
}

QString WithKeys(const QString &text, const QKeySequence &keys)
{
    const QString shown = keys.toString(QKeySequence::PortableText);
    return text.isEmpty() ? shown : text + QStringLiteral(" (") + shown + QLatin1Char(')');
}

void SetShortcut(QAbstractButton *button, const QKeySequence &keys)
{
    // Tied to the button: Qt offers the keys only while the button is visible and enabled.
    auto *shortcut = new QShortcut(keys, button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled())
            button->click();
    });
    QString text = button->property(HoverTextProperty).toString();
    if (text.isEmpty())
        text = !button->toolTip().isEmpty() ? button->toolTip() : button->accessibleName();
    button->setToolTip(WithKeys(text, keys));
    button->setAccessibleDescription(WithKeys(text, keys));
}

void SetWindowShortcut(QWidget *window, const QKeySequence &keys, std::function<void()> action)
{
    auto *shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
}

// ---- Text links and waiting notices ---------------------------------------------

TTextLink::TTextLink(QWidget *parent, const QString &name, const QString &text, const QPoint &pos)
    : QLabel(text, parent)
{
    InstallAccessibleRoles();
    setObjectName(name);
    QFont f = MakeFont(QStringLiteral("Tahoma"), 14);
    f.setUnderline(true);
    setFont(f);
    SetHandCursor(this);
    setFocusPolicy(Qt::TabFocus);
    setColor(Argb(Colors::DarkBlue));
    move(pos);
    adjustSize();
}

void TTextLink::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!e->isAutoRepeat())
            emit clicked();
        e->accept();
        return;
    }
    QLabel::keyPressEvent(e);
}

void TTextLink::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (hasFocus()) {
        QPainter p(this);
        PaintFocusRing(p, rect());
    }
}

void TTextLink::setColor(QColor c)
{
    m_color = c;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

void TTextLink::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        setColor(Argb(Colors::Orange));
    QLabel::mousePressEvent(e);
}

void TTextLink::mouseReleaseEvent(QMouseEvent *e)
{
    setColor(Argb(Colors::DarkBlue));
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void ShowOnMouseDown(QWidget *button, QWidget *notice)
{
    Watch(button, [notice](QObject *, QEvent *e) {
        if (e->type() == QEvent::MouseButtonPress && notice) {
            notice->show();
            notice->repaint(); // on screen while the click handler runs
        }
        return false;
    });
}

// ---- Input guards -----------------------------------------------------------------------

TDropDownField::TDropDownField(QWidget *parent) : QComboBox(parent)
{
    InstallAccessibleRoles();
    setAccessibleDescription(DropDownDescription());
    view()->installEventFilter(this);
}

bool TDropDownField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view() || event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Typing the start of a value moves the highlight to it ("1", "6" gives 16); the field's
    // text changes only when Enter takes the highlighted item.
    if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        view()->keyboardSearch(text);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

bool IsOpenListKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Down && mods == Qt::AltModifier)
           || (event->key() == Qt::Key_F4 && mods == Qt::NoModifier);
}

QString DropDownDescription()
{
    return QStringLiteral("Alt+Freccia gi\u00F9 o F4 apre l'elenco dei valori; nell'elenco le frecce, Pagina su, "
                          "Pagina gi\u00F9, Home, Fine e le prime lettere del valore scelgono, Invio conferma, "
                          "Esc chiude l'elenco senza cambiare il campo.");
}

void TDropDownField::showPopup()
{
    const int before = currentIndex();
    const QString text = currentText();
    QComboBox::showPopup();
    // The open list takes the focus from the edit part, whose editing-finished Qt answers by making
    // the matching item the field's own: the field keeps what it had.
    if (currentIndex() != before) {
        setCurrentIndex(before);
        setEditText(text);
    }
    int row = findText(TrimControls(text), Qt::MatchFixedString);
    if (row < 0)
        row = 0;
    if (row >= count())
        return;
    // Only the list's highlight moves: choosing is still the user's click or Enter.
    QAbstractItemView *list = view();
    const QModelIndex item = model()->index(row, modelColumn(), rootModelIndex());
    list->setCurrentIndex(item);
    list->scrollTo(item, QAbstractItemView::PositionAtCenter);
}

namespace {

class TItemValidator : public QValidator
{
public:
    explicit TItemValidator(QComboBox *field) : QValidator(field), m_field(field) {}

    State validate(QString &text, int &) const override
    {
        if (text.isEmpty() || m_field->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            return Acceptable;
        return Invalid;
    }

private:
    QComboBox *m_field;
};

class TStorableTextValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &text, int &) const override
    {
        m_refused = !IsWindows1252Text(text);
        return m_refused ? Invalid : Acceptable;
    }
    // Whether the last refusal was this validator's (a length limit refuses input too).
    bool takeRefused() const { return std::exchange(m_refused, false); }

private:
    mutable bool m_refused = false;
};

} // namespace

void RestrictToItems(QComboBox *field)
{
    field->setValidator(new TItemValidator(field));
}

void RestrictToDigits(QLineEdit *field)
{
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

QString UnstorableTextMessage()
{
    return QStringLiteral("Attenzione: il testo inserito contiene caratteri che l'archivio non pu\u00F2 memorizzare "
                          "e non \u00E8 stato accettato.");
}

void RestrictToStorableText(QLineEdit *field, QLabel *panInfo)
{
    auto *validator = new TStorableTextValidator(field);
    field->setValidator(validator);
    QObject::connect(field, &QLineEdit::inputRejected, field, [field, validator, panInfo = QPointer<QLabel>(panInfo)] {
        if (!validator->takeRefused())
            return;
        if (panInfo)
            SetStatusText(panInfo, UnstorableTextMessage());
        else
            QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), UnstorableTextMessage(), field);
    });
}
