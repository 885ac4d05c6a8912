// One screen's map between the fields of its record and the visible controls that show them,
// used both ways: showing a record, and reading back what the clerk typed. Fields without a
// control are not in the table; the screen keeps them in its record as they were.
#pragma once

#include "core/records/recordfields.h"
#include "core/text/fieldtext.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

class QWidget;

// A control's text as a field gets it (line edit, label, editable drop-down; a check box
// gives "Sì" or "No"), and a field's text shown in a control (a check box moves only for
// "Sì" and "No"; a line edit shows the text from its start).
QString BoundControlText(const QWidget *control);
void ShowInControl(QWidget *control, const QString &text);
// A line edit takes at most `limit` characters (any, for 0); other controls are left as they are.
void LimitEdit(QWidget *control, int limit);

template <class Record>
class TRecordBinding
{
public:
    // Binds `field` of the record to `control`; an edit takes at most the field's edit limit.
    template <int C>
    void bind(ShortText<C> Record::*field, QWidget *control)
    {
        m_rows.push_back({control, [field](const Record &r) { return LoadFieldText(r.*field); },
                          [field](Record &r, const QString &text) { StoreFieldText(r.*field, text); }});
        LimitEdit(control, EditLimit(field));
    }

    // The binding of a control-table row (`.bind`): the made control shows `field`.
    template <int C>
    std::function<void(QWidget *)> field(ShortText<C> Record::*field)
    {
        return [this, field](QWidget *control) { bind(field, control); };
    }

    // The bound controls, in the order they were bound.
    QList<QWidget *> controls() const
    {
        QList<QWidget *> out;
        for (const TRow &row : m_rows)
            out << row.control;
        return out;
    }

    // Shows every bound field of `record` in its control.
    void show(const Record &record) const
    {
        for (const TRow &row : m_rows)
            ShowInControl(row.control, row.load(record));
    }

    // `record` with every bound field as its control holds it: trimmed and cut to the field.
    Record collect(Record record) const
    {
        for (const TRow &row : m_rows)
            row.store(record, TrimControls(BoundControlText(row.control)));
        return record;
    }

private:
    // The limit the record's field table gives the field.
    template <int C>
    static int EditLimit(ShortText<C> Record::*field)
    {
        const Record probe{};
        const auto offset = std::size_t(reinterpret_cast<const char *>(&(probe.*field))
                                        - reinterpret_cast<const char *>(&probe));
        const TRecordField *row = FieldAtOffset(FieldTableOf(&probe), offset);
        return row ? row->editLimit : C;
    }

    struct TRow
    {
        QWidget *control;
        std::function<QString(const Record &)> load;
        std::function<void(Record &, const QString &)> store;
    };
    std::vector<TRow> m_rows;
};
