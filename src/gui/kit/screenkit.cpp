#include "gui/kit/screenkit.h"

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
#include <QSvgRenderer>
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

void CentrePanel(QWidget *window, QWidget *panel)
{
    const int x = qMax(0, (window->width() - panel->width()) / 2);
    const int y = qMax(0, (window->height() - panel->height()) / 2);
    panel->move(x, y);
}

QWidget *MakePanel(QWidget *window, QSize panelSize)
{
    auto *panel = new QWidget(window);
    panel->setObjectName(QStringLiteral("panContainer"));
    panel->setFixedSize(panelSize);
    CentrePanel(window, panel);
    Watch(window, [window, panel](QObject *, QEvent *e) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            CentrePanel(window, panel);
        return false;
    });
    return panel;
}

// A working screen's panel sits centred in a scroll area that fills the window: on a display
// smaller than the panel the panel scrolls instead of being cut off.
QWidget *MakeScrollingPanel(QWidget *window, QSize panelSize)
{
    auto *area = new QScrollArea(window);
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
    auto layout = [window, area, holder, panel] {
        area->setGeometry(window->rect());
        // The holder is at least the panel and at least the visible area, so a large window
        // shows no scroll bars and keeps the panel centred.
        QSize visible = area->size();
        if (panel->width() > visible.width())
            visible.rheight() -= area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (panel->height() > visible.height())
            visible.rwidth() -= area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        holder->resize(visible.expandedTo(panel->size()));
        CentrePanel(holder, panel);
    };
    layout();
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
    return MakeScrollingPanel(window, panelSize);
}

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
    Watch(dialog, [dialog, centreOnParent](QObject *, QEvent *e) {
        if (e->type() != QEvent::Show)
            return false;
        QRect area;
        if (centreOnParent && dialog->parentWidget())
            area = dialog->parentWidget()->window()->frameGeometry();
        else if (QScreen *screen = dialog->screen())
            area = screen->availableGeometry();
        // The client area is placed, not the frame: under a window manager the frame is known only
        // once the window has been framed, so placing the frame put a dialog shown again lower.
        if (area.isValid())
            dialog->setGeometry(
                QRect(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2), dialog->size()));
        return false;
    });
    return MakePanel(dialog, panelSize);
}

void ApplyProgramFormats()
{
    // Italian conventions: "," as decimal separator. Date texts never depend on the
    // locale: they are always formatted and parsed as dd/mm/yyyy explicitly.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

// ---- Simple controls --------------------------------------------------------------

TPicture::TPicture(QWidget *parent, const QString &name, const QString &resource, const QRect &geometry, bool clickable)
    : QAbstractButton(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    setResource(resource);
    if (clickable)
        SetHandCursor(this);
    else
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPicture::setResource(const QString &resource)
{
    m_resource = resource;
    update();
}

namespace {

// A picture rendered once per resource, size and device pixel ratio and shared by every
// screen that shows it (a list opened again finds its pictures ready).
QPixmap RenderedPicture(const QString &resource, QSize size, qreal ratio)
{
    if (resource.isEmpty() || size.isEmpty())
        return {};
    const QString key =
        QStringLiteral("velmora-picture:%1:%2x%3@%4").arg(resource).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap((QSizeF(size) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(QPointF(0, 0), QSizeF(size));
        if (resource.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
            QSvgRenderer svg(resource);
            if (svg.isValid())
                svg.render(&p, target);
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
    const QPixmap pixmap = RenderedPicture(m_resource, size(), devicePixelRatioF());
    if (!pixmap.isNull())
        p.drawPixmap(0, 0, pixmap);
    if (isDown())
        p.fillRect(rect(), QColor(0, 0, 0, 30));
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

void SetHoverText(QWidget *control, QLabel *panInfo, const QString &text)
{
    if (control->testAttribute(Qt::WA_TransparentForMouseEvents))
        control->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    control->setProperty(HoverProperty, true);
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

// ---- Text links and waiting notices ---------------------------------------------

TTextLink::TTextLink(QWidget *parent, const QString &name, const QString &text, const QPoint &pos)
    : QLabel(text, parent)
{
    setObjectName(name);
    QFont f = MakeFont(QStringLiteral("Tahoma"), 14);
    f.setUnderline(true);
    setFont(f);
    SetHandCursor(this);
    setColor(Argb(Colors::DarkBlue));
    move(pos);
    adjustSize();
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
    const int row = findText(TrimControls(text), Qt::MatchFixedString);
    if (row < 0)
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
