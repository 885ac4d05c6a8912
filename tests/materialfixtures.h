// Register records and files for the list, search and print tests.
#pragma once

#include "core/storage/registerfile.h"
#include "support/coresupport.h"
#include "support/records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A record with the fields the lists and the search look at; the others stay empty.
inline TSchedaMateriale Material(const QString &codice, const QString &tipo = QStringLiteral("Chiave"),
                                 const QString &utilizzo = QStringLiteral("Ufficio"), const QString &note = QString(),
                                 const QString &smarrita = QStringLiteral("No"),
                                 const QString &stato = QStringLiteral("Disponibile"))
{
    TSchedaMateriale r = EmptyScheda();
    StoreFieldText(r.Codice, codice);
    StoreFieldText(r.Tipo, tipo);
    StoreFieldText(r.Utilizzo, utilizzo);
    StoreFieldText(r.Note, note);
    StoreFieldText(r.Smarrita, smarrita);
    StoreFieldText(r.Stato, stato);
    return r;
}

inline void WriteRegister(const TempProgramFolder &folder, const QList<TSchedaMateriale> &records,
                          const QByteArray &tail = QByteArray())
{
    QByteArray bytes;
    for (const TSchedaMateriale &r : records)
        bytes += RecordBytes(r);
    folder.write(QString::fromLatin1(RegisterFileName), bytes + tail);
}

// The captions of the card's ten text fields, as the card, its print and the search show them.
inline QStringList CardCaptions()
{
    return {"Codice identificativo:", "Tipo articolo:", "Utilizzo:", "Stato attuale:", "Caratteristiche:",
            "Luogo conservazione:", "Responsabile:", "Recapiti:", "Persone autorizzate al ritiro:", "Note:"};
}
