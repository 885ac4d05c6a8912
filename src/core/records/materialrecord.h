// The material record: one card of the register, 3581 bytes of length-prefixed texts.
// The same bytes are stored by every engine.
#pragma once

#include "core/records/recordfields.h"
#include "core/text/fieldtext.h"

#include <QString>
#include <QStringList>

struct TSchedaMateriale
{
    ShortText<5> Scheda;
    ShortText<20> Codice;
    ShortText<50> Tipo;
    ShortText<50> Utilizzo;
    ShortText<250> Stato;
    ShortText<250> Duplicati;
    ShortText<250> Luogo;
    ShortText<250> Responsabile;
    ShortText<250> Recapiti;
    ShortText<250> Persone;
    ShortText<250> Note;
    ShortText<2> Smarrita;
    ShortText<2> GiornoRit;
    ShortText<10> MeseRit;
    ShortText<4> AnnoRit;
    ShortText<10> DataRit;
    ShortText<2> OreRit;
    ShortText<2> MinutiRit;
    ShortText<5> OraRit;
    ShortText<2> GiornoRic;
    ShortText<10> MeseRic;
    ShortText<4> AnnoRic;
    ShortText<10> DataRic;
    ShortText<2> OreRic;
    ShortText<2> MinutiRic;
    ShortText<5> OraRic;
    ShortText<50> PersonaRit;
    ShortText<50> PersonaRic;
    ShortText<250> File01;
    ShortText<250> File02;
    ShortText<250> File03;
    ShortText<250> Desc01;
    ShortText<250> Desc02;
    ShortText<250> Desc03;
};

inline constexpr int RegisterRecordSize = 3581;

// The register record's one field table. A month takes at most 9 characters in an edit (the
// longest name, "Settembre"), one less than its field holds.
#define VELMORA_FIELD(...) VELMORA_RECORD_FIELD(TSchedaMateriale, __VA_ARGS__)
inline constexpr TRecordField RegisterFieldTable[] = {
    VELMORA_FIELD(Scheda),     VELMORA_FIELD(Codice),     VELMORA_FIELD(Tipo),       VELMORA_FIELD(Utilizzo),
    VELMORA_FIELD(Stato),      VELMORA_FIELD(Duplicati),  VELMORA_FIELD(Luogo),      VELMORA_FIELD(Responsabile),
    VELMORA_FIELD(Recapiti),   VELMORA_FIELD(Persone),    VELMORA_FIELD(Note),       VELMORA_FIELD(Smarrita),
    VELMORA_FIELD(GiornoRit),  VELMORA_FIELD(MeseRit, 9), VELMORA_FIELD(AnnoRit),    VELMORA_FIELD(DataRit),
    VELMORA_FIELD(OreRit),     VELMORA_FIELD(MinutiRit),  VELMORA_FIELD(OraRit),     VELMORA_FIELD(GiornoRic),
    VELMORA_FIELD(MeseRic, 9), VELMORA_FIELD(AnnoRic),    VELMORA_FIELD(DataRic),    VELMORA_FIELD(OreRic),
    VELMORA_FIELD(MinutiRic),  VELMORA_FIELD(OraRic),     VELMORA_FIELD(PersonaRit), VELMORA_FIELD(PersonaRic),
    VELMORA_FIELD(File01),     VELMORA_FIELD(File02),     VELMORA_FIELD(File03),     VELMORA_FIELD(Desc01),
    VELMORA_FIELD(Desc02),     VELMORA_FIELD(Desc03),
};
#undef VELMORA_FIELD
// The table covers the record field by field, and both are the file's record.
static_assert(IsWholeLayout(RegisterFieldTable, RegisterRecordSize), "register fields must make the 3581-byte record");
static_assert(sizeof(TSchedaMateriale) == RegisterRecordSize, "register record must be 3581 bytes");

constexpr TFieldTable FieldTableOf(const TSchedaMateriale *)
{
    return RegisterFieldTable;
}
// A register field by name, at compile time.
constexpr const TRecordField &RegisterField(std::string_view name)
{
    return RecordField(RegisterFieldTable, name);
}

inline const char *const StatoDisponibile = "Disponibile";

// An empty record: every field of length 0.
TSchedaMateriale EmptyScheda();

// A record chosen on a list, with its 1-based position in the register.
struct TChosenRecord
{
    TSchedaMateriale record;
    int position = 0;
};

// What the stored record's status must still be for an operation to rewrite it.
enum class TExpectedStatus { Available, NotAvailable };

// Last five characters of "00000" + n.
QString MakeSchedaNumber(int position);
// "Ritirato da " + person + " in data " + date + " alle ore " + time, pieces trimmed.
QString MakeWithdrawnStatus(const QString &person, const QString &date, const QString &time);

// The names of the fields in stored order ("Scheda", "Codice", ..., "Desc03").
const QStringList &RegisterFieldNames();
// The loaded (trimmed) text of a field by its name; empty for an unknown name.
QString RecordFieldText(const TSchedaMateriale &record, const QString &fieldName);
// Stores a text into a field by its name; an unknown name changes nothing.
void SetRecordFieldText(TSchedaMateriale &record, const QString &fieldName, const QString &text);
// Every field loaded and stored again: trimmed, and zeros after each text, as the program writes.
TSchedaMateriale NormalizedScheda(const TSchedaMateriale &record);

// The record a withdrawal starts from: the chosen card without any taker, withdrawal or
// return, with this year's withdrawal.
TSchedaMateriale WithdrawalStart(const TSchedaMateriale &chosen, const QString &year);
// The record a return starts from: the chosen card with the withdrawal it closes and this
// year's return.
TSchedaMateriale ReturnStart(const TSchedaMateriale &chosen, const QString &year);
