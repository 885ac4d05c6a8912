/*
 * Moves material records to and from screens by name. A transfer table pairs a record field with a
 * control and a rule; ApplyTransfer reads the field through the Fields offset list and writes the
 * control found under the target screen, and RecordFromScreen walks the same table the other way.
 * The three public tables share their card and attachment parts and differ in the rules for the
 * withdrawal and return fields. A name that matches nothing raises no error.
 */
#include "gui/register/recordtransfer.h"

#include "core/base/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cstddef>

namespace {

// Locates one text field inside TSchedaMateriale, so that it can be reached by name without a
// branch per field.
struct TFieldInfo
{
    const char *name;
    std::size_t offset;
    // Taken from the field's own type, so a changed field length carries over by itself.
    int capacity;
};

// Builds one row from a member name. The same token gives the lookup text, the offset and the
// capacity, so the three cannot drift apart.
#define VELMORA_FIELD(f)                                                                                               \
    {                                                                                                                  \
#f, offsetof(TSchedaMateriale, f), decltype(TSchedaMateriale::f)::Capacity                                     \
    }
// A field missing from this list reads as empty and ignores writes, even when a transfer table
// names it.
const TFieldInfo Fields[] = {
    VELMORA_FIELD(Scheda),    VELMORA_FIELD(Codice),    VELMORA_FIELD(Tipo),       VELMORA_FIELD(Utilizzo),
    VELMORA_FIELD(Stato),     VELMORA_FIELD(Duplicati), VELMORA_FIELD(Luogo),      VELMORA_FIELD(Responsabile),
    VELMORA_FIELD(Recapiti),  VELMORA_FIELD(Persone),   VELMORA_FIELD(Note),       VELMORA_FIELD(Smarrita),
    VELMORA_FIELD(GiornoRit), VELMORA_FIELD(MeseRit),   VELMORA_FIELD(AnnoRit),    VELMORA_FIELD(DataRit),
    VELMORA_FIELD(OreRit),    VELMORA_FIELD(MinutiRit), VELMORA_FIELD(OraRit),     VELMORA_FIELD(GiornoRic),
    VELMORA_FIELD(MeseRic),   VELMORA_FIELD(AnnoRic),   VELMORA_FIELD(DataRic),    VELMORA_FIELD(OreRic),
    VELMORA_FIELD(MinutiRic), VELMORA_FIELD(OraRic),    VELMORA_FIELD(PersonaRit), VELMORA_FIELD(PersonaRic),
    VELMORA_FIELD(File01),    VELMORA_FIELD(File02),    VELMORA_FIELD(File03),     VELMORA_FIELD(Desc01),
    VELMORA_FIELD(Desc02),    VELMORA_FIELD(Desc03),
};
#undef VELMORA_FIELD

using R = TTransferRule;

// Finds a named control of the screen itself, not of dialogs it happens to own.
template <class T>
T *FindControl(const QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QObject *child : root->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Windows are skipped together with everything below them, so a control of the same name
        // in an owned dialog cannot be returned.
        if (!w || w->isWindow())
            continue;
        // A widget with the right name but another type is no hit, which lets ControlText try one
        // type after another.
        if (auto *hit = qobject_cast<T *>(w); hit && w->objectName() == name)
            return hit;
        // Depth first: a whole subtree is searched before the next sibling, which decides between
        // duplicate names.
        if (T *hit = FindControl<T>(w, name))
            return hit;
    }
    return nullptr;
}

// The fields every target copies as they are.
TTransferTable CardPart()
{
    return {{"Scheda", "txtScheda", R::Copy},     {"Codice", "txtCodice", R::Copy},
            {"Tipo", "txtTipo", R::Copy},         {"Utilizzo", "txtUtilizzo", R::Copy},
            {"Stato", "txtStato", R::Copy},       {"Duplicati", "txtDuplicati", R::Copy},
            {"Luogo", "txtLuogo", R::Copy},       {"Responsabile", "txtResponsabile", R::Copy},
            {"Recapiti", "txtRecapiti", R::Copy}, {"Persone", "txtPersone", R::Copy},
            {"Note", "txtNote", R::Copy},         {"Smarrita", "chkSmarrita", R::Check}};
}

// The last entry has no field: it stands for the record's position.
TTransferTable AttachmentsAndPosition()
{
    return {{"File01", "lblFile01", R::Copy},  {"File02", "lblFile02", R::Copy}, {"File03", "lblFile03", R::Copy},
            {"Desc01", "lblDesc01", R::Copy},  {"Desc02", "lblDesc02", R::Copy}, {"Desc03", "lblDesc03", R::Copy},
            {nullptr, "lblPosizione", R::Copy}};
}

// The operation fields, each with its own rule.
TTransferTable OperationPart(R persons, R anniRit, R withdrawal, R anniRic, R returned)
{
    // The two year labels have rules of their own, because the current year can be filled in while
    // the rest of that date is emptied or copied.
    return {{"PersonaRit", "txtPersonaRit", persons},  {"PersonaRic", "txtPersonaRic", persons},
            {"GiornoRit", "txtGiornoRit", withdrawal}, {"MeseRit", "txtMeseRit", withdrawal},
            {"AnnoRit", "lblAnnoRit", anniRit},        {"DataRit", "lblDataRit", withdrawal},
            {"OreRit", "txtOreRit", withdrawal},       {"MinutiRit", "txtMinutiRit", withdrawal},
            {"OraRit", "lblOraRit", withdrawal},       {"GiornoRic", "txtGiornoRic", returned},
            {"MeseRic", "txtMeseRic", returned},       {"AnnoRic", "lblAnnoRic", anniRic},
            {"DataRic", "lblDataRic", returned},       {"OreRic", "txtOreRic", returned},
            {"MinutiRic", "txtMinutiRic", returned},   {"OraRic", "lblOraRic", returned}};
}

// The argument order becomes the order in which ApplyTransfer writes the controls.
TTransferTable Join(TTransferTable a, const TTransferTable &b, const TTransferTable &c)
{
    a += b;
    a += c;
    return a;
}

} // namespace

QString RecordFieldText(const TSchedaMateriale &record, const QString &fieldName)
{
    // Names are compared exactly, case included; the offset then leads straight to the field's
    // bytes inside the record.
    for (const TFieldInfo &f : Fields)
        if (fieldName == QLatin1String(f.name))
            return LoadFieldBytes(reinterpret_cast<const std::uint8_t *>(&record) + f.offset, f.capacity);
    return QString();
}

void SetRecordFieldText(TSchedaMateriale &record, const QString &fieldName, const QString &text)
{
    for (const TFieldInfo &f : Fields)
        if (fieldName == QLatin1String(f.name))
            StoreFieldBytes(reinterpret_cast<std::uint8_t *>(&record) + f.offset, f.capacity, text);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const TTransferTable &WithdrawalTransferTable()
{
    // A new withdrawal: no taker yet, no return, this year's withdrawal.
    static const TTransferTable table = Join(
        CardPart(), OperationPart(R::Empty, R::CurrentYear, R::Empty, R::Empty, R::Empty), AttachmentsAndPosition());
    return table;
}

// With AnnoRit stored as 2023 and a return made in 2024, lblAnnoRit shows 2023 and lblAnnoRic
// 2024.
const TTransferTable &ReturnTransferTable()
{
    // A return keeps the withdrawal it closes; the return year is this year.
    static const TTransferTable table = Join(
        CardPart(), OperationPart(R::Copy, R::Copy, R::Copy, R::CurrentYear, R::Copy), AttachmentsAndPosition());
    return table;
}

const TTransferTable &RegisterTransferTable()
{
    static const TTransferTable table = Join(CardPart(), OperationPart(R::Copy, R::Copy, R::Copy, R::Copy, R::Copy),
                                             AttachmentsAndPosition());
    return table;
}

QWidget *FindScreenControl(const QWidget *root, const QString &name)
{
    return FindControl<QWidget>(root, name);
}

// The caller knows a name but not a widget class, so the types are tried in turn. A missing
// control gives the same empty text as an empty one.
QString ControlText(const QWidget *root, const QString &name)
{
    if (auto *w = FindControl<QLineEdit>(root, name))
        return w->text();
    if (auto *w = FindControl<QLabel>(root, name))
        return w->text();
    if (auto *w = FindControl<QComboBox>(root, name))
        return w->currentText();
    if (auto *w = FindControl<QPlainTextEdit>(root, name))
        return w->toPlainText();
    if (auto *w = FindControl<QTextEdit>(root, name))
        return w->toPlainText();
    return QString();
}

// Keeps the type order of ControlText, so a text is read back from the control it was written to.
// In a drop-down that is not editable, setCurrentText works only for a text in its list.
void SetControlText(QWidget *root, const QString &name, const QString &text)
{
    if (auto *w = FindControl<QLineEdit>(root, name))
        w->setText(text);
    else if (auto *w = FindControl<QLabel>(root, name))
        w->setText(text);
    else if (auto *w = FindControl<QComboBox>(root, name))
        w->setCurrentText(text);
    else if (auto *w = FindControl<QPlainTextEdit>(root, name))
        w->setPlainText(text);
    else if (auto *w = FindControl<QTextEdit>(root, name))
        w->setPlainText(text);
}

void ApplyTransfer(QWidget *target, const TTransferTable &table, const TSchedaMateriale &record, int position)
{
    for (const TTransferEntry &entry : table) {
        const QString control = QLatin1String(entry.control);
        // Tested first, since a null field has no name to look up; the entry's rule is not
        // consulted.
        if (!entry.field) {
            SetControlText(target, control, QString::number(position));
            continue;
        }
        const QString text = RecordFieldText(record, QLatin1String(entry.field));
        switch (entry.rule) {
        case R::Copy: SetControlText(target, control, text); break;
        case R::Empty: SetControlText(target, control, QString()); break;
        case R::CurrentYear: SetControlText(target, control, Now().toString(QStringLiteral("yyyy"))); break;
        case R::Check:
            // Needs its own search, because SetControlText does not handle check boxes.
            if (auto *box = FindControl<QCheckBox>(target, control)) {
                if (text == QStringLiteral("Sì"))
                    box->setChecked(true);
                else if (text == QLatin1String("No"))
                    box->setChecked(false);
            }
            break;
        }
    }
}

TSchedaMateriale RecordFromScreen(const QWidget *root, const TTransferTable &table)
{
    // Fields the table does not name keep the values of the empty record.
    TSchedaMateriale record = EmptyScheda();
    for (const TTransferEntry &entry : table) {
        if (!entry.field)
            continue;
        const QString field = QLatin1String(entry.field);
        const QString control = QLatin1String(entry.control);
        // Empty and CurrentYear play no part in this direction: what the control shows is stored.
        // A missing check box counts as unchecked and gives "No".
        if (entry.rule == R::Check) {
            const auto *box = FindControl<QCheckBox>(root, control);
            SetRecordFieldText(record, field,
                               box && box->isChecked() ? QStringLiteral("S\u00EC") : QStringLiteral("No"));
        } else {
            SetRecordFieldText(record, field, TrimControls(ControlText(root, control)));
        }
    }
    return record;
}
