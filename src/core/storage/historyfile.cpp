#include "core/storage/historyfile.h"

#include "core/base/filelock.h"
#include "core/base/services.h"
#include "core/storage/movedarchive.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace {

[[noreturn]] void Fail(TFileFault fault, const QFile &file, const char *what)
{
    throw FileError(fault,
                    std::string(what) + ": " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
}

void Close(QFile &file)
{
    file.close();
    if (file.error() != QFileDevice::NoError)
        Fail(TFileFault::Close, file, "cannot close the history file");
}

} // namespace

std::unique_ptr<QFile> OpenHistoryFile()
{
    auto file = std::make_unique<QFile>(ProgramFolder() + QString::fromLatin1(HistoryFileName));
    // ReadWrite creates a missing file (not where the archive has moved to a server) and never
    // truncates an existing one.
    if (!OpenRecordFileCreating(*file, QIODevice::ReadWrite | QIODevice::Unbuffered))
        Fail(TFileFault::Open, *file, "cannot open the history file");
    return file;
}

std::unique_ptr<QFile> OpenHistoryFileForReading()
{
    auto file = std::make_unique<QFile>(ProgramFolder() + QString::fromLatin1(HistoryFileName));
    if (OpenRecordFileCreating(*file, QIODevice::ReadWrite | QIODevice::Unbuffered))
        return file;
    // A read-only share can still be read.
    if (!file->exists())
        return nullptr;
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Fail(TFileFault::Open, *file, "cannot open the history file");
    return file;
}

int AppendHistoryRecord(const TOperazioneStorico &record)
{
    std::unique_ptr<QFile> file = OpenHistoryFile();
    const TFileLock lock(*file);
    const qint64 sizeBefore = file->size();
    const qint64 count = sizeBefore / HistoryRecordSize;
    // After the last whole record, over a fragment left by an interrupted write.
    if (!file->seek(count * HistoryRecordSize))
        Fail(TFileFault::Seek, *file, "cannot seek in the history file");
    if (file->write(reinterpret_cast<const char *>(&record), HistoryRecordSize) != HistoryRecordSize) {
        // A full disk may have taken part of the record: cut it away while the lock is held,
        // so no fragment of a failed operation stays in the history.
        const QString why = file->errorString();
        file->resize(sizeBefore);
        throw FileError(TFileFault::Write,
                        "cannot write the history file: " + file->fileName().toStdString() + ": " + why.toStdString());
    }
    Close(*file);
    return int(count + 1);
}

void ReadAllHistoryRecords(const std::function<void(const TOperazioneStorico &)> &visitor)
{
    std::unique_ptr<QFile> file = OpenHistoryFileForReading();
    if (!file)
        return;
    // Whole blocks of records: one system call per block, not per record.
    constexpr qint64 BlockRecords = 256;
    // The records are plain bytes (their size is the file's record size): read straight into
    // them, and handed over where they lie.
    static_assert(std::is_trivially_copyable_v<TOperazioneStorico>);
    std::vector<TOperazioneStorico> block(static_cast<std::size_t>(BlockRecords));
    const qint64 blockBytes = BlockRecords * HistoryRecordSize;
    TOperazioneStorico record;
    for (qint64 first = 0;; first += BlockRecords) {
        const qint64 got = file->read(reinterpret_cast<char *>(block.data()), blockBytes);
        if (got < 0) {
            // Record by record from the block's start, so every record before the fault is
            // still handed over, as a plain reading would.
            if (!file->seek(first * HistoryRecordSize))
                Fail(TFileFault::Read, *file, "cannot read the history file");
            for (;;) {
                const qint64 one = file->read(reinterpret_cast<char *>(&record), HistoryRecordSize);
                if (one < 0)
                    Fail(TFileFault::Read, *file, "cannot read the history file");
                if (one < HistoryRecordSize)
                    break;
                visitor(record);
            }
            break;
        }
        const qint64 whole = got / HistoryRecordSize;
        // The visitor may keep a reference for the call only.
        for (qint64 i = 0; i < whole; ++i)
            visitor(block[std::size_t(i)]);
        if (got < blockBytes)
            break; // end of file, or a fragment that is not a record
    }
    Close(*file);
}
