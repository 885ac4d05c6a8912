#include "gui/kit/screenwindow.h"

#include "gui/kit/accessibleroles.h"
#include "gui/kit/controlbasics.h"
#include "gui/kit/eventwatch.h"
#include "gui/kit/focus.h"
#include "gui/kit/windowgradient.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

namespace {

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

QWidget *SetupWorkingScreen(QWidget *window, const QString &caption, QSize panelSize)
{
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Window);
    MarkWorkingScreen(window);
    ApplyVerticalGradient(window, Argb(Colors::SteelBlue), Argb(Colors::White));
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
