/*
 * Creates, reads and rewrites register cards, mostly through RegisterFieldTable, which turns a
 * field's name into its offset and capacity. FindField serves both text accessors; the two start
 * functions work on a copy of the chosen card.
 */
#include "core/records/materialrecord.h"

#include <cstring>

TSchedaMateriale EmptyScheda()
{
    TSchedaMateriale record;
    std::memset(&record, 0, sizeof record);
    return record;
}

QString MakeSchedaNumber(int position)
{
    // 7 makes "000007", cut to "00007"; past 99999 the leading digits drop, so 123456 gives
    // "23456".
    return (QStringLiteral("00000") + QString::number(position)).right(5);
}

QString MakeWithdrawnStatus(const QString &person, const QString &date, const QString &time)
{
    return QStringLiteral("Ritirato da ") + TrimControls(person) + QStringLiteral(" in data ") + TrimControls(date)
           + QStringLiteral(" alle ore ") + TrimControls(time);
}

namespace {

const TRecordField *FindField(const QString &name)
{
    for (const TRecordField &f : RegisterFieldTable)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

} // namespace

const QStringList &RegisterFieldNames()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList names = [] {
        QStringList out;
        for (const TRecordField &f : RegisterFieldTable)
            out << QLatin1String(f.name);
        return out;
    }();
    return names;
}

QString RecordFieldText(const TSchedaMateriale &record, const QString &fieldName)
{
    const TRecordField *f = FindField(fieldName);
    return f ? LoadFieldBytes(reinterpret_cast<const std::uint8_t *>(&record) + f->offset, f->capacity) : QString();
}

void SetRecordFieldText(TSchedaMateriale &record, const QString &fieldName, const QString &text)
{
    if (const TRecordField *f = FindField(fieldName))
        StoreFieldBytes(reinterpret_cast<std::uint8_t *>(&record) + f->offset, f->capacity, text);
}

TSchedaMateriale NormalizedScheda(const TSchedaMateriale &record)
{
    // Starting from zeros keeps stale bytes behind a shorter text from reaching the result.
    TSchedaMateriale out = EmptyScheda();
    for (const TRecordField &f : RegisterFieldTable) {
        const QString text = LoadFieldBytes(reinterpret_cast<const std::uint8_t *>(&record) + f.offset, f.capacity);
        StoreFieldBytes(reinterpret_cast<std::uint8_t *>(&out) + f.offset, f.capacity, text);
    }
    return out;
}

TSchedaMateriale WithdrawalStart(const TSchedaMateriale &chosen, const QString &year)
{
    TSchedaMateriale r = chosen;
    // AnnoRit is not listed because it is overwritten just below. Unlisted fields such as Stato
    // and Persone keep the card's text. SetRecordFieldText ignores unknown names, so a misspelt
    // one here would silently leave its field filled.
    for (const char *name : {"PersonaRit", "PersonaRic", "GiornoRit", "MeseRit", "DataRit", "OreRit", "MinutiRit",
                             "OraRit", "GiornoRic", "MeseRic", "AnnoRic", "DataRic", "OreRic", "MinutiRic", "OraRic"})
        SetRecordFieldText(r, QLatin1String(name), QString());
    StoreFieldText(r.AnnoRit, year);
    return r;
}

TSchedaMateriale ReturnStart(const TSchedaMateriale &chosen, const QString &year)
{
    TSchedaMateriale r = chosen;
    // Only the year is set; the other return fields keep whatever the chosen card holds.
    StoreFieldText(r.AnnoRic, year);
    return r;
}
