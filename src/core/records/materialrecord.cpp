#include "core/records/materialrecord.h"

#include <cstddef>
#include <cstring>
#include <iterator>

TSchedaMateriale EmptyScheda()
{
    TSchedaMateriale record;
    std::memset(&record, 0, sizeof record);
    return record;
}

QString MakeSchedaNumber(int position)
{
    return (QStringLiteral("00000") + QString::number(position)).right(5);
}

QString MakeWithdrawnStatus(const QString &person, const QString &date, const QString &time)
{
    return QStringLiteral("Ritirato da ") + TrimControls(person) + QStringLiteral(" in data ") + TrimControls(date)
           + QStringLiteral(" alle ore ") + TrimControls(time);
}

namespace {

struct TFieldInfo
{
    const char *name;
    std::size_t offset;
    int capacity;
};

#define VELMORA_FIELD(f)                                                                                               \
    {                                                                                                                  \
#f, offsetof(TSchedaMateriale, f), decltype(TSchedaMateriale::f)::Capacity                                     \
    }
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
static_assert(std::size(Fields) == 34);

const TFieldInfo *FindField(const QString &name)
{
    for (const TFieldInfo &f : Fields)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

} // namespace

const QStringList &RegisterFieldNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const TFieldInfo &f : Fields)
            out << QLatin1String(f.name);
        return out;
    }();
    return names;
}

QString RecordFieldText(const TSchedaMateriale &record, const QString &fieldName)
{
    const TFieldInfo *f = FindField(fieldName);
    return f ? LoadFieldBytes(reinterpret_cast<const std::uint8_t *>(&record) + f->offset, f->capacity) : QString();
}

void SetRecordFieldText(TSchedaMateriale &record, const QString &fieldName, const QString &text)
{
    if (const TFieldInfo *f = FindField(fieldName))
        StoreFieldBytes(reinterpret_cast<std::uint8_t *>(&record) + f->offset, f->capacity, text);
}

TSchedaMateriale NormalizedScheda(const TSchedaMateriale &record)
{
    TSchedaMateriale out = EmptyScheda();
    for (const TFieldInfo &f : Fields) {
        const QString text = LoadFieldBytes(reinterpret_cast<const std::uint8_t *>(&record) + f.offset, f.capacity);
        StoreFieldBytes(reinterpret_cast<std::uint8_t *>(&out) + f.offset, f.capacity, text);
    }
    return out;
}

TSchedaMateriale WithdrawalStart(const TSchedaMateriale &chosen, const QString &year)
{
    TSchedaMateriale r = chosen;
    for (const char *name : {"PersonaRit", "PersonaRic", "GiornoRit", "MeseRit", "DataRit", "OreRit", "MinutiRit",
                             "OraRit", "GiornoRic", "MeseRic", "AnnoRic", "DataRic", "OreRic", "MinutiRic", "OraRic"})
        SetRecordFieldText(r, QLatin1String(name), QString());
    StoreFieldText(r.AnnoRit, year);
    return r;
}

TSchedaMateriale ReturnStart(const TSchedaMateriale &chosen, const QString &year)
{
    TSchedaMateriale r = chosen;
    StoreFieldText(r.AnnoRic, year);
    return r;
}
