#include "gui/access/accessscreens.h"

#include "core/access/cipher.h"
#include "gui/kit/screenkit.h"
#include "core/text/fieldtext.h"

#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

void PaintScreenGradient(QWidget *window, QPainter &painter)
{
    QLinearGradient gradient(0, 0, 0, window->height());
    gradient.setColorAt(0, Argb(Colors::SteelBlue));
    gradient.setColorAt(1, Argb(Colors::White));
    painter.fillRect(window->rect(), gradient);
}

QLineEdit *MakePasswordField(QWidget *panel, const QString &name, int x, int y, int w, int h)
{
    auto *field = new QLineEdit(panel);
    field->setObjectName(name);
    field->setGeometry(x, y, w, h);
    field->setEchoMode(QLineEdit::Password);
    field->setFont(MakeFont(QStringLiteral("Verdana"), 14, true));
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid #A0A0A0; padding: 0 2px; }"));
    return field;
}

QPushButton *MakeButton(QWidget *panel, const QString &name, const QString &caption, int x, int y, int w, int h)
{
    auto *button = new QPushButton(caption, panel);
    button->setObjectName(name);
    button->setGeometry(x, y, w, h);
    button->setAutoDefault(false);
    button->setDefault(false);
    SetHandCursor(button);
    return button;
}

QFont AccessLabelFont()
{
    return MakeFont(QStringLiteral("Verdana"), 12);
}

QString NormalisedPassword(const QString &typed)
{
    return TrimControls(UpperCaseAZ(typed));
}

bool FitsPasswordStore(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 255)
            return false;
    }
    return true;
}
