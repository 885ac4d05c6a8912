/*
 * Fills a file with fixed-size operation records whose values come from one seeded pseudo-random
 * generator. Each choice takes the next number from that generator, so the order of the draws is
 * part of the result: adding, removing or moving one changes the bytes that follow. Records gather
 * in a memory block that is written a thousand at a time, and a failed open, write or flush ends
 * the work with an exception.
 */
#include "historygenerator.h"

#include "core/history/daterules.h"
#include "core/storage/historyfile.h"

#include <QFile>
#include <random>

void GenerateHistory(const QString &path, int count, unsigned randomStart, int year)
{
    static const char *const types[] = {"Chiave",     "chiave",      "Chiavetta USB",     "Trapano a percussione",
                                        "Notebook",   "Proiettore",  "Scala telescopica", "Badge",
                                        "Telecamera", "Metro laser", "Avvitatore",        "\u00C8lica"};
    static const char *const uses[] = {"Ufficio amministrazione", "Officina",         "Sala riunioni", "Magazzino",
                                       "Laboratorio prove",       "Cantiere esterno", "Portineria"};
    static const char *const people[] = {"Mario Rossi", "Luca Bianchi",   "Anna Verdi",   "Giulia Neri",
                                         "Paolo Gallo", "Chiara Fontana", "Stefano Greco"};

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(TFileFault::Open, "cannot write " + path.toStdString());
    std::mt19937 random(randomStart);
    // Gives 0 to n - 1, so each n below must equal the length of the list it indexes; n must not
    // be 0, as the remainder would divide by it.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QDate first(year, 1, 1);
    // 365 or 366, which keeps every withdrawal inside the year; a return can still fall in the
    // next one, as 31 December plus 9 days is 9 January.
    const int days = first.daysInYear();

    QByteArray chunk;
    chunk.reserve(1000 * HistoryRecordSize);
    for (int i = 1; i <= count; ++i) {
        TOperazioneStorico r = EmptyOperazione();
        const QDate taken = first.addDays(pick(days));
        const QDate back = taken.addDays(pick(10));
        // Draws of 2, 10 and 42 give "Ck-00042".
        StoreFieldText(r.Codice, QStringLiteral("%1%2-%3")
                                     .arg(QChar(u'A' + pick(26)))
                                     .arg(QChar(u'a' + pick(26)))
                                     .arg(pick(100000), 5, 10, QLatin1Char('0')));
        // Read as UTF-8 because one entry starts with a letter outside ASCII, which takes two
        // bytes.
        StoreFieldText(r.Tipo, QString::fromUtf8(types[pick(12)]));
        StoreFieldText(r.Utilizzo, QString::fromLatin1(uses[pick(7)]));
        StoreFieldText(r.Luogo, QStringLiteral("Armadio %1, ripiano %2").arg(pick(40)).arg(pick(6)));
        StoreFieldText(r.Persone, QStringLiteral("Personale del reparto %1").arg(pick(12)));
        StoreFieldText(r.PersonaRit, QString::fromLatin1(people[pick(7)]));
        StoreFieldText(r.DataRit, FormatDate(taken));
        // Hours run from 07 to 18 and minutes from 00 to 59, both padded to two digits.
        StoreFieldText(
            r.OraRit,
            QStringLiteral("%1:%2").arg(7 + pick(12), 2, 10, QLatin1Char('0')).arg(pick(60), 2, 10, QLatin1Char('0')));
        StoreFieldText(r.PersonaRic, QString::fromLatin1(people[pick(7)]));
        StoreFieldText(r.DataRic, FormatDate(back));
        StoreFieldText(
            r.OraRic,
            QStringLiteral("%1:%2").arg(7 + pick(12), 2, 10, QLatin1Char('0')).arg(pick(60), 2, 10, QLatin1Char('0')));
        chunk.append(reinterpret_cast<const char *>(&r), HistoryRecordSize);
        // The last record forces out a part-filled block: 2500 records go out as 1000, 1000 and
        // 500.
        if (chunk.size() >= 1000 * HistoryRecordSize || i == count) {
            if (file.write(chunk) != chunk.size())
                throw FileError(TFileFault::Write, "cannot write " + path.toStdString());
            chunk.clear();
        }
    }
    // Pushes out what QFile still buffers, so that a late failure is reported here and not lost
    // when the file object is destroyed.
    if (!file.flush())
        throw FileError(TFileFault::Write, "cannot write " + path.toStdString());
}
