/*
 * Each guard is a validator owned by its field, so that Qt refuses the input before it becomes the
 * field's text. A line edit holds one validator, so a second guard on the same field replaces the
 * first. Only the guard for stored text reports its refusals.
 */
#include "gui/kit/inputguards.h"

#include "core/text/fieldtext.h"
#include "gui/kit/statusline.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <QValidator>
#include <utility>

namespace {

class TItemValidator : public QValidator
{
public:
    explicit TItemValidator(QComboBox *field) : QValidator(field), m_field(field) {}

    // The whole text must match an item at each change: with 16 as the only item, a pasted 16
    // passes but a typed 1 is refused.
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
    // The field must be editable by now: Qt ignores a validator on a combo box without an edit
    // part.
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
        // Reading the flag clears it; a letter refused because the field is full leaves it unset
        // and shows no message.
        if (!validator->takeRefused())
            return;
        if (panInfo)
            SetStatusText(panInfo, UnstorableTextMessage());
        else
            QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), UnstorableTextMessage(), field);
    });
}
