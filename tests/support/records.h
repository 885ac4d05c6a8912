// Record builders shared by the tests: a record's bytes as the file holds them, and the card's
// ten text fields in the order the card and the export show them.
#pragma once

#include "core/records/materialrecord.h"

#include <QByteArray>

// The bytes of any fixed-size record, as its file holds them.
template <class Record>
QByteArray RecordBytes(const Record &r)
{
    return QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
}

// Calls `put` on each of the card's ten text fields, Codice to Note, in order.
template <class Put>
void ForEachCardText(TSchedaMateriale &r, Put &&put)
{
    put(r.Codice);
    put(r.Tipo);
    put(r.Utilizzo);
    put(r.Stato);
    put(r.Duplicati);
    put(r.Luogo);
    put(r.Responsabile);
    put(r.Recapiti);
    put(r.Persone);
    put(r.Note);
}
