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
    return (QStringLiteral("00000") + QString::number(position)).right(5);
}

QString MakeWithdrawnStatus(const QString &person, const QString &date, const QString &time)
{
    return QStringLiteral("Ritirato da ") + TrimControls(person) + QStringLiteral(" in data ") + TrimControls(date)
           + QStringLiteral(" alle ore ") + TrimControls(time);
}
