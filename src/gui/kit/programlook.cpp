#include "gui/kit/programlook.h"

#include "gui/kit/controlbasics.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

const QColor FocusRing = Argb(Colors::FocusRing);
const QColor ScrollGroove(0xE6, 0xEB, 0xF0);
const QColor ScrollThumb(0x4A, 0x74, 0xA0);

// Fusion, with a ring drawn round a push button or check box that has the keyboard focus, whatever
// the way the focus came (Fusion alone marks it faintly, and only after keyboard moves).
class TProgramStyle : public QProxyStyle
{
public:
    TProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        const bool ringed = element == CE_PushButton || element == CE_CheckBox;
        if (ringed && (option->state & State_HasFocus) && (option->state & State_Enabled)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(FocusRing, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 3, 3);
            painter->restore();
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        // Fusion draws a scroll bar's groove and its thumb from the same Button role, a shade apart:
        // on the screens' pale gradients the thumb could hardly be told from its groove. Fusion
        // draws the groove and arrows with a pale Button, then the thumb alone with a steel blue.
        if (auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option); bar && control == CC_ScrollBar) {
            QStyleOptionSlider shown(*bar);
            shown.subControls = bar->subControls & ~SC_ScrollBarSlider;
            shown.palette.setBrush(QPalette::Button, ScrollGroove);
            shown.palette.setBrush(QPalette::Window, ScrollGroove);
            QProxyStyle::drawComplexControl(control, &shown, painter, widget);
            if (bar->subControls & SC_ScrollBarSlider) {
                shown.subControls = SC_ScrollBarSlider;
                shown.palette.setBrush(QPalette::Button, ScrollThumb);
                QProxyStyle::drawComplexControl(control, &shown, painter, widget);
            }
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// Enter on a focused push button presses it on every screen, not only inside dialogs.
class TButtonKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void MapProgramFonts()
{
#ifndef Q_OS_WIN
    // Wine's Tahoma (Debian's fonts-wine) lies outside the system font folders: add it by path.
    for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
#endif
    // Where Tahoma is missing, DejaVu Sans.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

void InstallButtonKeys(QApplication &app)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    app.installEventFilter(new TButtonKeys(&app));
}

void ApplyProgramLook(QApplication &app)
{
    auto *style = new TProgramStyle;
    app.setStyle(style);
    // Fusion's own palette, with the program's steel blue for selections and focus.
    QPalette palette = style->standardPalette();
    palette.setColor(QPalette::Highlight, QColor(0x46, 0x82, 0xB4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x00, 0x00, 0x8B));
    app.setPalette(palette);
    MapProgramFonts();
    InstallButtonKeys(app);
}
