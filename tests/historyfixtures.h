// History records and files for the results and export tests.
#pragma once

#include "core/storage/historyfile.h"
#include "support/coresupport.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Builds history records in memory and writes them as the program's history file, so a test can
// start from known operations. The caller varies article, place and dates; people and times are
// fixed, so expected texts can rely on them.
inline TOperazioneStorico Operation(const QString &codice, const QString &tipo, const QString &dataRit,
                                    const QString &utilizzo = QStringLiteral("Ufficio"),
                                    const QString &luogo = QStringLiteral("Armadio A"),
                                    const QString &dataRic = QStringLiteral("02/04/2024"))
{
    // WriteHistory copies the whole struct, so a byte left unset here would reach the file.
    TOperazioneStorico r = EmptyOperazione();
    StoreFieldText(r.Codice, codice);
    StoreFieldText(r.Tipo, tipo);
    StoreFieldText(r.Utilizzo, utilizzo);
    StoreFieldText(r.Luogo, luogo);
    StoreFieldText(r.Persone, QStringLiteral("Rossi, Bianchi"));
    StoreFieldText(r.PersonaRit, QStringLiteral("Mario Rossi"));
    StoreFieldText(r.DataRit, dataRit);
    StoreFieldText(r.OraRit, QStringLiteral("08:15"));
    StoreFieldText(r.PersonaRic, QStringLiteral("Anna Verdi"));
    StoreFieldText(r.DataRic, dataRic);
    StoreFieldText(r.OraRic, QStringLiteral("17:30"));
    return r;
}

inline void WriteHistory(const TempProgramFolder &folder, const QList<TOperazioneStorico> &records)
{
    QByteArray bytes;
    // Raw images in list order, without header or separator: the third record starts at 2 * sizeof
    // r.
    for (const TOperazioneStorico &r : records)
        bytes += QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
    folder.write(QString::fromLatin1(HistoryFileName), bytes);
}
