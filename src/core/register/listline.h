// The list line as a string: how a record shows in the lists, which records a list keeps,
// find in list.
#pragma once

#include "core/records/materialrecord.h"
#include "core/storage/storage.h"

#include <QString>
#include <QStringList>
#include <vector>

// "Cod. " + code in 20 + "  Tipo: " + type in 30 + "  Uso: " + use in 35 + "  Note: " + whole note.
QString MakeListLine(const QString &codice, const QString &tipo, const QString &utilizzo, const QString &note);
// Built straight from the record's bytes: one allocation, only the four fields decoded.
QString MakeListLine(const TSchedaMateriale &record);

// Which records a list keeps, on the trimmed Smarrita and Stato texts.
enum class TListFilter {
    Available,      // Smarrita "No" and Stato "Disponibile"
    Withdrawn,      // Smarrita "No" and Stato not "Disponibile"
    NotWithdrawable // Smarrita not "No"
};
bool ListKeeps(TListFilter filter, const QString &smarrita, const QString &stato);
// On the record's bytes, without decoding.
bool ListKeeps(TListFilter filter, const TSchedaMateriale &record);

// Find in list. `selected` is the selected line or -1; `lastFindText` is the
// folded text of the previous find and is updated. Returns the line to select
// afterwards (-1 only for an empty list, which the caller reports).
int FindInList(const QStringList &lines, int selected, const QString &findText, QString &lastFindText);

// The parts of a record that the list filters and a list line read.
const std::vector<TRecordPart> &ListLineParts();
