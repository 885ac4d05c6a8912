// Record builders shared by the tests: a record's bytes as the file holds them, the card's ten
// text fields in the order the card and the export show them, and the table of a record's layout.
#pragma once

#include "core/records/materialrecord.h"

#include <QByteArray>
#include <QTest>
#include <cstddef>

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

// A layout table: each row holds a field's offset and size as compiled, against the offset and
// the capacity (one length byte more) that the file fixes.
inline void LayoutColumns()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("capacity");
}
#define LAYOUT_ROW(Record, name, off, cap)                                                                             \
    QTest::newRow(#name) << int(offsetof(Record, name)) << (off) << int(sizeof(Record::name)) << (cap)

inline void CheckLayoutRow()
{
    QFETCH(int, offset);
    QFETCH(int, expected);
    QFETCH(int, size);
    QFETCH(int, capacity);
    QCOMPARE(offset, expected);
    QCOMPARE(size, capacity + 1);
}
