/*
 * Produces register files from a seeded pseudo-random generator, and decodes a record in full as a
 * unit of work to measure against. Generation fills one fresh record per pass, appends its raw
 * bytes to a memory block and writes the block out either for each record or by the thousand. The
 * way of writing never touches the generator, so both ways give the same content. The order of the
 * draws does shape the content: a draw added or moved changes what follows it.
 */
#include "registergenerator.h"

#include "core/storage/registerfile.h"

#include <QFile>
#include <random>

void GenerateRegister(const QString &path, int count, unsigned randomStart, TRegisterGrowth growth)
{
    static const char *const types[] = {"Chiave",   "Chiavetta USB", "Trapano a percussione",
                                        "Notebook", "Proiettore",    "Scala telescopica",
                                        "Badge",    "Telecamera",    "Metro laser"};
    static const char *const uses[] = {"Ufficio amministrazione", "Officina",         "Sala riunioni", "Magazzino",
                                       "Laboratorio prove",       "Cantiere esterno", "Portineria"};
    static const char *const people[] = {"Mario Rossi", "Luca Bianchi", "Anna Verdi", "Giulia Neri", "Paolo Gallo"};

    QFile file(path);
    // Unbuffered, so that record appends reach the system one record at a time.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw FileError(TFileFault::Open, "cannot write " + path.toStdString());
    std::mt19937 random(randomStart);
    // Gives 0 to n - 1; n must not be 0 and, where it indexes a list, must equal that list's
    // length.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };

    QByteArray chunk;
    chunk.reserve(1000 * RegisterRecordSize);
    for (int i = 1; i <= count; ++i) {
        TSchedaMateriale r = EmptyScheda();
        // Numbered from the loop counter, 1 to count, without using up a random draw.
        StoreFieldText(r.Scheda, MakeSchedaNumber(i));
        StoreFieldText(r.Codice, QStringLiteral("%1%2-%3")
                                     .arg(QChar(u'A' + pick(26)))
                                     .arg(QChar(u'a' + pick(26)))
                                     .arg(pick(100000), 5, 10, QLatin1Char('0')));
        StoreFieldText(r.Tipo, QString::fromLatin1(types[pick(9)]));
        StoreFieldText(r.Utilizzo, QString::fromLatin1(uses[pick(7)]));
        StoreFieldText(r.Duplicati, QStringLiteral("Copie: %1").arg(pick(4)));
        StoreFieldText(r.Luogo, QStringLiteral("Armadio %1, ripiano %2").arg(pick(40)).arg(pick(6)));
        StoreFieldText(r.Responsabile, QString::fromLatin1(people[pick(5)]));
        StoreFieldText(r.Recapiti, QStringLiteral("int. %1").arg(200 + pick(300)));
        StoreFieldText(r.Persone, QStringLiteral("Personale del reparto %1").arg(pick(12)));
        // Only the chosen branch is evaluated, and each branch makes one draw, so a long note and
        // a short one advance the generator equally. The long note is a single letter repeated 250
        // times.
        StoreFieldText(r.Note, pick(20) == 0 ? QString(250, QChar(u'a' + pick(26)))
                                             : QStringLiteral("Nota %1").arg(pick(1000)));
        StoreFieldText(r.Smarrita, pick(10) == 0 ? QStringLiteral("S\u00EC") : QStringLiteral("No"));
        // Draws 0, 1 and 2 out of ten mean withdrawn. This branch makes one draw more than the
        // other, for the person.
        if (pick(10) < 3) {
            // Kept in a variable because the person field and the status text must name the same
            // person; a second draw could pick another.
            const QString person = QString::fromLatin1(people[pick(5)]);
            StoreFieldText(r.PersonaRit, person);
            StoreFieldText(r.DataRit, QStringLiteral("05/03/2025"));
            StoreFieldText(r.OraRit, QStringLiteral("09:30"));
            // Built from the same person, date and time as the three fields above, so the status
            // agrees with them.
            StoreFieldText(r.Stato, MakeWithdrawnStatus(person, QStringLiteral("05/03/2025"), QStringLiteral("09:30")));
        } else {
            StoreFieldText(r.Stato, QString::fromLatin1(StatoDisponibile));
        }
        chunk.append(reinterpret_cast<const char *>(&r), sizeof r);
        // With record appends the block holds a single record at each write. With chunks, 2500
        // records go out as 1000, 1000 and 500; the test on the last record is what writes the
        // final 500.
        if (growth == TRegisterGrowth::RecordAppends || chunk.size() >= 1000 * RegisterRecordSize || i == count) {
            if (file.write(chunk) != chunk.size())
                throw FileError(TFileFault::Write, "cannot write " + path.toStdString());
            chunk.clear();
        }
    }
    // The file is unbuffered, so QFile holds no bytes back at this point and each write has
    // already been checked.
    file.close();
}

qsizetype DecodeAllFields(const TSchedaMateriale &r)
{
    qsizetype chars = 0;
    // The whole list of decoded texts is built before the first pass and lives until the loop
    // ends. The fields are listed by hand, so a field added to the record counts only once it is
    // added here too.
    for (const QString &text : {LoadFieldText(r.Scheda),     LoadFieldText(r.Codice),       LoadFieldText(r.Tipo),
                                LoadFieldText(r.Utilizzo),   LoadFieldText(r.Stato),        LoadFieldText(r.Duplicati),
                                LoadFieldText(r.Luogo),      LoadFieldText(r.Responsabile), LoadFieldText(r.Recapiti),
                                LoadFieldText(r.Persone),    LoadFieldText(r.Note),         LoadFieldText(r.Smarrita),
                                LoadFieldText(r.GiornoRit),  LoadFieldText(r.MeseRit),      LoadFieldText(r.AnnoRit),
                                LoadFieldText(r.DataRit),    LoadFieldText(r.OreRit),       LoadFieldText(r.MinutiRit),
                                LoadFieldText(r.OraRit),     LoadFieldText(r.GiornoRic),    LoadFieldText(r.MeseRic),
                                LoadFieldText(r.AnnoRic),    LoadFieldText(r.DataRic),      LoadFieldText(r.OreRic),
                                LoadFieldText(r.MinutiRic),  LoadFieldText(r.OraRic),       LoadFieldText(r.PersonaRit),
                                LoadFieldText(r.PersonaRic), LoadFieldText(r.File01),       LoadFieldText(r.File02),
                                LoadFieldText(r.File03),     LoadFieldText(r.Desc01),       LoadFieldText(r.Desc02),
                                LoadFieldText(r.Desc03)})
        chars += text.size();
    // Counts UTF-16 code units, as QString::size does, not bytes.
    return chars;
}
