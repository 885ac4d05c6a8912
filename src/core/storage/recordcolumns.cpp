#include "core/storage/recordcolumns.h"

#include <string>

#define VELMORA_COLUMN(Record, Field, name)                                                                            \
    TColumn                                                                                                            \
    {                                                                                                                  \
        name, offsetof(Record, Field), decltype(Record::Field)::Capacity                                               \
    }

const std::vector<TColumn> &RegisterColumns()
{
    static const std::vector<TColumn> columns = {
        VELMORA_COLUMN(TSchedaMateriale, Scheda, "scheda"),
        VELMORA_COLUMN(TSchedaMateriale, Codice, "codice"),
        VELMORA_COLUMN(TSchedaMateriale, Tipo, "tipo"),
        VELMORA_COLUMN(TSchedaMateriale, Utilizzo, "utilizzo"),
        VELMORA_COLUMN(TSchedaMateriale, Stato, "stato"),
        VELMORA_COLUMN(TSchedaMateriale, Duplicati, "duplicati"),
        VELMORA_COLUMN(TSchedaMateriale, Luogo, "luogo"),
        VELMORA_COLUMN(TSchedaMateriale, Responsabile, "responsabile"),
        VELMORA_COLUMN(TSchedaMateriale, Recapiti, "recapiti"),
        VELMORA_COLUMN(TSchedaMateriale, Persone, "persone"),
        VELMORA_COLUMN(TSchedaMateriale, Note, "note"),
        VELMORA_COLUMN(TSchedaMateriale, Smarrita, "smarrita"),
        VELMORA_COLUMN(TSchedaMateriale, GiornoRit, "giornorit"),
        VELMORA_COLUMN(TSchedaMateriale, MeseRit, "meserit"),
        VELMORA_COLUMN(TSchedaMateriale, AnnoRit, "annorit"),
        VELMORA_COLUMN(TSchedaMateriale, DataRit, "datarit"),
        VELMORA_COLUMN(TSchedaMateriale, OreRit, "orerit"),
        VELMORA_COLUMN(TSchedaMateriale, MinutiRit, "minutirit"),
        VELMORA_COLUMN(TSchedaMateriale, OraRit, "orarit"),
        VELMORA_COLUMN(TSchedaMateriale, GiornoRic, "giornoric"),
        VELMORA_COLUMN(TSchedaMateriale, MeseRic, "meseric"),
        VELMORA_COLUMN(TSchedaMateriale, AnnoRic, "annoric"),
        VELMORA_COLUMN(TSchedaMateriale, DataRic, "dataric"),
        VELMORA_COLUMN(TSchedaMateriale, OreRic, "oreric"),
        VELMORA_COLUMN(TSchedaMateriale, MinutiRic, "minutiric"),
        VELMORA_COLUMN(TSchedaMateriale, OraRic, "oraric"),
        VELMORA_COLUMN(TSchedaMateriale, PersonaRit, "personarit"),
        VELMORA_COLUMN(TSchedaMateriale, PersonaRic, "personaric"),
        VELMORA_COLUMN(TSchedaMateriale, File01, "file01"),
        VELMORA_COLUMN(TSchedaMateriale, File02, "file02"),
        VELMORA_COLUMN(TSchedaMateriale, File03, "file03"),
        VELMORA_COLUMN(TSchedaMateriale, Desc01, "desc01"),
        VELMORA_COLUMN(TSchedaMateriale, Desc02, "desc02"),
        VELMORA_COLUMN(TSchedaMateriale, Desc03, "desc03"),
    };
    return columns;
}

const std::vector<TColumn> &HistoryColumns()
{
    static const std::vector<TColumn> columns = {
        VELMORA_COLUMN(TOperazioneStorico, Codice, "codice"),
        VELMORA_COLUMN(TOperazioneStorico, Tipo, "tipo"),
        VELMORA_COLUMN(TOperazioneStorico, Utilizzo, "utilizzo"),
        VELMORA_COLUMN(TOperazioneStorico, Luogo, "luogo"),
        VELMORA_COLUMN(TOperazioneStorico, Persone, "persone"),
        VELMORA_COLUMN(TOperazioneStorico, PersonaRit, "personarit"),
        VELMORA_COLUMN(TOperazioneStorico, DataRit, "datarit"),
        VELMORA_COLUMN(TOperazioneStorico, OraRit, "orarit"),
        VELMORA_COLUMN(TOperazioneStorico, PersonaRic, "personaric"),
        VELMORA_COLUMN(TOperazioneStorico, DataRic, "dataric"),
        VELMORA_COLUMN(TOperazioneStorico, OraRic, "oraric"),
    };
    return columns;
}

#undef VELMORA_COLUMN

QByteArray ColumnList(const std::vector<TColumn> &columns)
{
    return ColumnTerms(columns, "%c", ", ");
}

QByteArray ColumnTerms(const std::vector<TColumn> &columns, const char *pattern, const char *separator, int first)
{
    QByteArray text;
    int n = first;
    for (const TColumn &c : columns) {
        if (!text.isEmpty())
            text += separator;
        QByteArray term(pattern);
        term.replace("%c", c.name);
        term.replace("%n", std::to_string(n++).c_str());
        text += term;
    }
    return text;
}
