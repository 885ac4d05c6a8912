// Test helper: a second workstation. Appends new register cards or history records into
// the program folder given, as fast as it can, once a start file appears.
//   velmora_appender <folder> register|history <count> <tag> <start file>
//   velmora_appender <folder> hold-register|hold-history <0> <tag> <release file>
// The hold modes take the file's lock, write "<tag>" into the folder and keep the lock until the
// release file appears (or the process is killed); "-reopen" also opens and closes a second
// handle of the same file while holding it.
//   velmora_appender <folder> shorten-register <count> <tag> -
// shorten-register cuts the register to <count> records under the writers' lock, as a failed
// append puts a file back.
//   velmora_appender <folder> withdraw <position> <person> -
//   velmora_appender <folder> save-note <position> <note> -
// withdraw stores a withdrawal of the card at that position as the withdrawal screen does;
// save-note reads the card, changes its note and saves it as the register screen does.
#include "core/base/services.h"
#include "core/storage/historyfile.h"
#include "core/storage/registerfile.h"

#include <QFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 6)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray kind = argv[2];
    const int count = std::atoi(argv[3]);
    const QString tag = QString::fromLocal8Bit(argv[4]);
    SetProgramFolder(folder);
    if (kind == "shorten-register") {
        try {
            TRegisterFile file = OpenRegisterFile();
            const TRegisterLock lock(file);
            if (!file.file().resize(qint64(count) * RegisterRecordSize))
                return 1;
            return 0;
        } catch (const FileError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (kind == "withdraw" || kind == "save-note") {
        try {
            TRegisterFile file = OpenRegisterFile();
            const TSchedaMateriale shown = ReadRegisterRecord(file, count - 1);
            TSchedaMateriale changed = shown;
            bool written;
            if (kind == "withdraw") {
                StoreFieldText(changed.Stato,
                               MakeWithdrawnStatus(tag, QStringLiteral("05/03/2025"), QStringLiteral("09:30")));
                StoreFieldText(changed.PersonaRit, tag);
                written = RewriteRegisterRecordChecked(file, count - 1, LoadFieldText(shown.Scheda),
                                                       LoadFieldText(shown.Codice), TExpectedStatus::Available,
                                                       changed);
            } else {
                StoreFieldText(changed.Note, tag);
                written = RewriteRegisterRecordIfUnchanged(file, count - 1, shown, changed);
            }
            CloseRegisterFile(file);
            return written ? 0 : 3;
        } catch (const FileError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (kind.startsWith("hold-")) {
        try {
            const QString release = folder + QLatin1Char('/') + QString::fromLocal8Bit(argv[5]);
            const bool reopen = kind.endsWith("-reopen");
            auto wait = [&](const QString &path) {
                if (reopen) {
                    // Another handle of the locked file, opened and closed: the lock must stay.
                    QFile other(path);
                    if (!other.open(QIODevice::ReadOnly))
                        std::exit(1);
                    other.close();
                }
                QFile held(folder + QLatin1Char('/') + tag);
                if (!held.open(QIODevice::WriteOnly))
                    std::exit(1);
                held.close();
                while (!QFile::exists(release))
                    QThread::usleep(1000);
            };
            if (kind.startsWith("hold-register")) {
                TRegisterFile file = OpenRegisterFile();
                const TRegisterLock lock(file);
                wait(file.file().fileName());
            } else {
                std::unique_ptr<QFile> file = OpenHistoryFile();
                const TFileLock lock(*file);
                wait(file->fileName());
            }
        } catch (const FileError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    // Both workstations start together, so their saves overlap.
    const QString go = folder + QLatin1Char('/') + QString::fromLocal8Bit(argv[5]);
    while (!QFile::exists(go))
        QThread::usleep(200);
    try {
        for (int i = 1; i <= count; ++i) {
            const QString text = tag + QString::number(i);
            if (kind == "register") {
                TSchedaMateriale record = EmptyScheda();
                StoreFieldText(record.Codice, text);
                StoreFieldText(record.Note, text);
                TRegisterFile file = OpenRegisterFile();
                AppendNewRegisterRecord(file, record);
                CloseRegisterFile(file);
            } else {
                TOperazioneStorico record = EmptyOperazione();
                StoreFieldText(record.Codice, text);
                StoreFieldText(record.OraRic, QString::number(i % 100000));
                StoreFieldText(record.Luogo, text);
                AppendHistoryRecord(record);
            }
        }
    } catch (const FileError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
