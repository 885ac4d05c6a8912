#include "core/storage/registerfile.h"

#include "core/base/filemap.h"
#include "core/base/services.h"
#include "core/storage/movedarchive.h"
#include "core/storage/storage.h"

#include <algorithm>
#include <cstring>

namespace {

[[noreturn]] void Fail(TFileFault fault, const QFile &file, const char *what)
{
    throw FileError(fault,
                    std::string(what) + ": " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
}

QFile &OpenFile(TRegisterFile &file)
{
    if (!file.isOpen())
        throw FileError(TFileFault::Open, "register file is not open");
    return file.file();
}

void SeekRecord(TRegisterFile &file, qint64 index)
{
    QFile &f = OpenFile(file);
    if (index < 0 || !f.seek(index * RegisterRecordSize))
        Fail(TFileFault::Seek, f, "cannot seek in the register file");
}

void ReadAt(TRegisterFile &file, qint64 index, TSchedaMateriale &record)
{
    SeekRecord(file, index);
    QFile &f = file.file();
    if (f.read(reinterpret_cast<char *>(&record), RegisterRecordSize) != RegisterRecordSize)
        Fail(TFileFault::Read, f, "cannot read the register file");
    file.position() = index + 1;
}

void WriteAt(TRegisterFile &file, qint64 index, const TSchedaMateriale &record)
{
    file.readAhead().clear();
    SeekRecord(file, index);
    QFile &f = file.file();
    // One write of the whole record, so another workstation never sees half of it.
    if (f.write(reinterpret_cast<const char *>(&record), RegisterRecordSize) != RegisterRecordSize)
        Fail(TFileFault::Write, f, "cannot write the register file");
    file.position() = index + 1;
}

} // namespace

TRegisterFile::TRegisterFile(const QString &path) : m_file(std::make_unique<QFile>(path))
{
}

TRegisterFile::~TRegisterFile()
{
    m_lock.reset();
    if (m_file)
        m_file->close();
}

TRegisterLock::TRegisterLock(TRegisterFile &file) : m_file(file)
{
    if (m_file.m_lockDepth == 0)
        m_file.m_lock = std::make_unique<TFileLock>(OpenFile(m_file));
    ++m_file.m_lockDepth;
}

TRegisterLock::~TRegisterLock()
{
    if (--m_file.m_lockDepth == 0)
        m_file.m_lock.reset();
}

TRegisterFile OpenRegisterFile()
{
    TRegisterFile file(ProgramFolder() + QString::fromLatin1(RegisterFileName));
    // ReadWrite creates a missing file (not where the archive has moved to a server) and never
    // truncates an existing one.
    // Unbuffered: every record goes to the file in one write, nothing waits in a buffer.
    if (!OpenRecordFileCreating(file.file(), QIODevice::ReadWrite | QIODevice::Unbuffered))
        Fail(TFileFault::Open, file.file(), "cannot open the register file");
    file.position() = 0;
    return file;
}

TRegisterFile OpenRegisterFileForReading()
{
    TRegisterFile file(ProgramFolder() + QString::fromLatin1(RegisterFileName));
    QFile &f = file.file();
    if (!OpenRecordFileCreating(f, QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        // A read-only share can still be browsed.
        if (!f.exists()) {
            file.setMissing();
            return file;
        }
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            Fail(TFileFault::Open, f, "cannot open the register file");
    }
    file.position() = 0;
    return file;
}

int CountRegisterRecords(TRegisterFile &file)
{
    if (file.isMissing())
        return 0;
    const qint64 size = OpenFile(file).size();
    return int(size / RegisterRecordSize);
}

TSchedaMateriale ReadRegisterRecord(TRegisterFile &file, int index)
{
    if (index < 0 || index >= CountRegisterRecords(file))
        throw FileError(TFileFault::Read, "register record " + std::to_string(index) + " does not exist");
    TSchedaMateriale record;
    ReadAt(file, index, record);
    return record;
}

bool ReadNextRegisterRecord(TRegisterFile &file, TSchedaMateriale &record)
{
    const TSchedaMateriale *next = ReadNextRegisterRecordInPlace(file);
    if (!next)
        return false;
    std::memcpy(&record, next, RegisterRecordSize);
    return true;
}

static_assert(alignof(TSchedaMateriale) == 1, "a record must be usable where it lies in a block");

namespace {

// Reads blocks of `blockRecords` records.
const TSchedaMateriale *ReadNextInPlace(TRegisterFile &file, qint64 blockRecords)
{
    if (file.isMissing())
        return nullptr;
    const qint64 BlockRecords = blockRecords;
    const qint64 index = file.position();
    QByteArray &ahead = file.readAhead();
    qint64 offset = (index - file.readAheadFirst()) * RegisterRecordSize;
    if (ahead.isEmpty() || offset < 0 || offset + RegisterRecordSize > ahead.size()) {
        SeekRecord(file, index);
        QFile &f = file.file();
        ahead.resize(BlockRecords * RegisterRecordSize);
        const qint64 got = f.read(ahead.begin(), ahead.size());
        if (got < 0) {
            ahead.clear();
            Fail(TFileFault::Read, f, "cannot read the register file");
        }
        // Only whole records count; an incomplete tail is never read.
        ahead.resize(got - got % RegisterRecordSize);
        file.readAheadFirst() = index;
        offset = 0;
        if (ahead.isEmpty())
            return nullptr;
    }
    file.position() = index + 1;
    // The record is made of bytes only (alignment 1), so it can be used where it lies.
    return reinterpret_cast<const TSchedaMateriale *>(ahead.constData() + offset);
}

} // namespace

const TSchedaMateriale *ReadNextRegisterRecordInPlace(TRegisterFile &file)
{
    // A scan reads whole blocks of records: one system call per block, not per record (over a
    // share, one round trip).
    return ReadNextInPlace(file, 256);
}

namespace {

TScanMethod ScanInBlocks(TRegisterFile &file, const std::function<bool(const TSchedaMateriale &, int)> &visit, int from)
{
    file.readAhead().clear();
    file.position() = from;
    int index = from;
    while (const TSchedaMateriale *record = ReadNextRegisterRecordInPlace(file))
        if (!visit(*record, index++))
            break;
    return TScanMethod::Blocks;
}

} // namespace

void ScanRegisterRecordsInBlocks(TRegisterFile &file, const std::function<bool(const TSchedaMateriale &, int)> &visit)
{
    ScanInBlocks(file, visit, 0);
}

namespace {

TScanChoice ForcedScanChoice = TScanChoice::Measured;

} // namespace

void SetScanChoice(TScanChoice choice)
{
    ForcedScanChoice = choice;
}

TScanMethod ScanRegisterRecords(TRegisterFile &file, const std::function<bool(const TSchedaMateriale &, int)> &visit,
                                const std::vector<TRecordPart> &parts)
{
    if (file.isMissing())
        return TScanMethod::Blocks;
    QFile &f = OpenFile(file);
    if (!IsOnLocalFileSystem(f))
        return ScanInBlocks(file, visit, 0);
    const TSharedFileLock lock(f);
    if (!lock.held())
        return ScanInBlocks(file, visit, 0);
    // Counted under the lock: no writer appends or cuts the file until the scan ends.
    const qint64 count = f.size() / RegisterRecordSize;
    // The cache lines of the parts the visitor reads, fetched a few records ahead: the
    // records lie far apart, so each part would otherwise wait for memory.
    // Of a long text field only its start: most texts are short, and every line fetched
    // for nothing costs as much as one that is needed.
    std::vector<qint64> lines;
    for (const TRecordPart &part : parts) {
        const std::size_t size = std::min<std::size_t>(part.size, 64);
        for (std::size_t at = 0; at < size; at += 64)
            lines.push_back(qint64(part.offset + at));
        if (size > 0)
            lines.push_back(qint64(part.offset + size - 1));
    }
    // Windows of the file mapped one at a time, so only that much of it is mapped at once. They
    // start on 2 MiB of the file: where the page cache holds large pages, the system can map them
    // whole.
    constexpr qint64 Align = qint64(2) << 20;
    constexpr qint64 WindowBytes = qint64(8) << 20;
    static_assert(WindowBytes % Align == 0 && WindowBytes > RegisterRecordSize);
    constexpr qint64 Ahead = 8;
    qint64 first = 0; // the next record to visit
    bool stopped = false;
    // The `n` records from `first` that lie at `records`, handed to `visit`.
    auto visitMapped = [&](const uchar *records, qint64 n) {
        for (qint64 i = 0; i < n; ++i) {
            if (i + Ahead < n)
                for (qint64 line : lines)
                    __builtin_prefetch(records + (i + Ahead) * RegisterRecordSize + line);
            if (!visit(*reinterpret_cast<const TSchedaMateriale *>(records + i * RegisterRecordSize),
                       int(first + i))) {
                stopped = true;
                first += i;
                return;
            }
        }
        first += n;
    };
    const qint64 fileBytes = count * RegisterRecordSize;
    // The mapping kept from the last scan: its pages are mapped already, so only the parts read
    // cost anything.
    if (ForcedScanChoice != TScanChoice::Blocks && count > 0)
        if (const auto kept = KeptFileMapping(f, fileBytes)) {
            visitMapped(kept->data(), count);
            return TScanMethod::Mapped;
        }
    // The records from `first` that start before byte `endByte`, mapped; false where the system
    // refuses a mapping (the rest is read in blocks).
    auto mapped = [&](qint64 endByte) {
        const qint64 endRecord = std::min(count, (endByte + RegisterRecordSize - 1) / RegisterRecordSize);
        while (first < endRecord && !stopped) {
            const qint64 windowStart = first * RegisterRecordSize / Align * Align;
            // The records that start in the window, the last one whole.
            const qint64 end =
                std::min(endRecord, (windowStart + WindowBytes + RegisterRecordSize - 1) / RegisterRecordSize);
            const TReadOnlyMapping mapping(f, windowStart, end * RegisterRecordSize - windowStart);
            if (!mapping.data())
                return false;
            visitMapped(mapping.data() + (first * RegisterRecordSize - windowStart), end - first);
        }
        return true;
    };
    // The records from `first` that start before byte `endByte`, read in blocks.
    auto blocks = [&](qint64 endByte) {
        const qint64 endRecord = std::min(count, (endByte + RegisterRecordSize - 1) / RegisterRecordSize);
        file.position() = first;
        while (first < endRecord && !stopped) {
            // A local file costs no more in smaller blocks, which take less memory.
            const TSchedaMateriale *record = ReadNextInPlace(file, 64);
            if (!record)
                break;
            stopped = !visit(*record, int(first++));
        }
    };
    // Which costs less depends on how the page cache holds the file: in large pages a mapping
    // costs a fraction of reading, in small ones (a file grown record by record) more than it.
    // A large file's first stretch is scanned both ways, and the rest the way that took less of
    // this thread's time per record.
    constexpr qint64 ProbeBytes = qint64(4) << 20;
    constexpr qint64 ProbeFrom = qint64(32) << 20;
    bool useMapping = ForcedScanChoice != TScanChoice::Blocks;
    if (fileBytes >= ProbeFrom) {
        file.readAhead().clear();
        const qint64 t0 = ThreadCpuNanoseconds();
        const qint64 r0 = first;
        if (!mapped(ProbeBytes))
            useMapping = false;
        const qint64 t1 = ThreadCpuNanoseconds();
        const qint64 r1 = first;
        blocks(2 * ProbeBytes);
        const qint64 t2 = ThreadCpuNanoseconds();
        const qint64 r2 = first;
        if (ForcedScanChoice == TScanChoice::Measured && useMapping && r1 > r0 && r2 > r1 && t0 >= 0)
            useMapping = double(t1 - t0) / double(r1 - r0) <= double(t2 - t1) / double(r2 - r1);
        // A mapping goes on without the block read's buffer.
        if (useMapping)
            file.readAhead() = QByteArray();
    }
    if (useMapping && !stopped)
        useMapping = mapped(fileBytes);
    if (!useMapping && !stopped)
        blocks(fileBytes);
    // Past the counted records (or where the system refused a mapping): what the file holds.
    if (!stopped && first < count)
        ScanInBlocks(file, visit, int(first));
    return TScanMethod::Mapped;
}

void WriteRegisterRecord(TRegisterFile &file, int index, const TSchedaMateriale &record)
{
    WriteAt(file, index, record);
}

bool RewriteRegisterRecordChecked(TRegisterFile &file, int index, const QString &expectedScheda,
                                  const QString &expectedCodice, TExpectedStatus status, const TSchedaMateriale &record,
                                  const QString &expectedStato)
{
    const TRegisterLock lock(file);
    // Read from the file itself, never from a scan's read-ahead.
    file.readAhead().clear();
    const TSchedaMateriale stored = ReadRegisterRecord(file, index);
    if (!StillPasses(stored, {expectedScheda, expectedCodice, status, expectedStato}))
        return false;
    WriteAt(file, index, record);
    return true;
}

bool RewriteRegisterRecordIfUnchanged(TRegisterFile &file, int index, const TSchedaMateriale &expected,
                                      const TSchedaMateriale &record)
{
    const TRegisterLock lock(file);
    // Read from the file itself, never from a scan's read-ahead.
    file.readAhead().clear();
    const TSchedaMateriale stored = ReadRegisterRecord(file, index);
    if (!StillUnchanged(stored, expected))
        return false;
    WriteAt(file, index, record);
    return true;
}

int AppendRegisterRecord(TRegisterFile &file, const TSchedaMateriale &record)
{
    // After the last whole record: an incomplete tail is overwritten.
    TRegisterLock lock(file);
    const qint64 sizeBefore = OpenFile(file).size();
    const int count = CountRegisterRecords(file);
    try {
        WriteAt(file, count, record);
    } catch (const FileError &) {
        // A full disk may have taken part of the record: the file goes back to what it was.
        file.file().resize(sizeBefore);
        throw;
    }
    return count + 1;
}

int AppendNewRegisterRecord(TRegisterFile &file, TSchedaMateriale &record)
{
    const TRegisterLock lock(file);
    const int n = CountRegisterRecords(file) + 1;
    StoreFieldText(record.Scheda, MakeSchedaNumber(n));
    return AppendRegisterRecord(file, record);
}

void CloseRegisterFile(TRegisterFile &file)
{
    if (!file.isOpen())
        return;
    QFile &f = file.file();
    f.close();
    if (f.error() != QFileDevice::NoError)
        Fail(TFileFault::Close, f, "cannot close the register file");
}
