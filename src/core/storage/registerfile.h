// The file engine of the materials register: Schedario_Materiali.pro, fixed records of 3581 bytes.
#pragma once

#include "core/base/fileerror.h"
#include "core/base/filelock.h"
#include "core/records/materialrecord.h"
#include "core/storage/storage.h"
#include "core/text/fieldtext.h"

#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

inline const char *const RegisterFileName = "Schedario_Materiali.pro";

// An open register file; closed by CloseRegisterFile or, on any exit path, by its destructor.
class TRegisterFile
{
public:
    explicit TRegisterFile(const QString &path);
    TRegisterFile(TRegisterFile &&) = default;
    TRegisterFile &operator=(TRegisterFile &&) = default;
    ~TRegisterFile();
    QFile &file() { return *m_file; }
    qint64 &position() { return m_position; }
    bool isOpen() const { return m_file && m_file->isOpen(); }
    // A register that does not exist on a share where it cannot be created: no records.
    bool isMissing() const { return m_missing; }
    void setMissing() { m_missing = true; }
    // Records read ahead by a scan, starting at record readAheadFirst(); emptied by every write.
    QByteArray &readAhead() { return m_readAhead; }
    qint64 &readAheadFirst() { return m_readAheadFirst; }

private:
    friend class TRegisterLock;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<TFileLock> m_lock;
    int m_lockDepth = 0;
    bool m_missing = false;
    qint64 m_position = 0; // index of the next record
    QByteArray m_readAhead;
    qint64 m_readAheadFirst = 0;
};

// Holds the register's exclusive lock (waiting for it) over a count-then-append or a
// read-check-rewrite; nested locks on one open file are counted, the outermost one releases.
class TRegisterLock
{
public:
    explicit TRegisterLock(TRegisterFile &file);
    ~TRegisterLock();
    TRegisterLock(const TRegisterLock &) = delete;
    TRegisterLock &operator=(const TRegisterLock &) = delete;

private:
    TRegisterFile &m_file;
};

// Opens program folder + Schedario_Materiali.pro for reading and writing,
// creating it empty when missing; never empties an existing file.
TRegisterFile OpenRegisterFile();
// For operations that only read: as OpenRegisterFile, but where writing is refused the
// file is opened read-only, and a missing file that cannot be created reads as empty.
TRegisterFile OpenRegisterFileForReading();
int CountRegisterRecords(TRegisterFile &file);
TSchedaMateriale ReadRegisterRecord(TRegisterFile &file, int index);
// Reads the record at the current position and advances; false at the end.
bool ReadNextRegisterRecord(TRegisterFile &file, TSchedaMateriale &record);
// The same without a copy: the record in the file's read-ahead block, valid until the
// next read or write of `file`; nullptr at the end.
const TSchedaMateriale *ReadNextRegisterRecordInPlace(TRegisterFile &file);
// How a scan read the register: on a local file system under the shared lock, mapped (a large
// file mapped or in blocks, whichever its first stretch showed to cost less), or in blocks of
// records without that lock (a share).
enum class TScanMethod { Mapped, Blocks };
// Hands every whole record, from the first on, with its
// 0-based index, to `visit` until it returns false. On a local file system the file is mapped
// read-only under a shared lock on the writers' lock byte (no writer of any workstation can
// shorten it meanwhile, so the mapping never loses a page); on a share it is read in blocks.
// Where the system allows it (KeptFileMapping) the mapping stays for the next scan, which then
// touches only the parts it reads.
// The record is valid only during the call; `visit` must not write the register.
// `parts` (where given) are the parts of each record that `visit` mostly reads, fetched ahead of it.
TScanMethod ScanRegisterRecords(TRegisterFile &file, const std::function<bool(const TSchedaMateriale &, int)> &visit,
                                const std::vector<TRecordPart> &parts = {});
// Tests: how a large local file's scan goes on after its first stretch (read both ways), where no
// mapping is kept (Blocks also passes over a kept mapping).
enum class TScanChoice { Measured, Mapping, Blocks };
void SetScanChoice(TScanChoice choice);
// The same always in blocks: for a visitor that reads whole records, where a mapping saves no
// copy and costs more in page tables than the block reads cost.
void ScanRegisterRecordsInBlocks(TRegisterFile &file, const std::function<bool(const TSchedaMateriale &, int)> &visit);
void WriteRegisterRecord(TRegisterFile &file, int index, const TSchedaMateriale &record);
// Reads the record at `index` again and rewrites it with `record` only when its Scheda and
// Codice still equal the expected texts and its status is still as expected (and, when
// `expectedStato` is not empty, still that very text); returns whether it wrote. One function,
// under the register lock, so no other workstation writes between the read and the write.
bool RewriteRegisterRecordChecked(TRegisterFile &file, int index, const QString &expectedScheda,
                                  const QString &expectedCodice, TExpectedStatus status, const TSchedaMateriale &record,
                                  const QString &expectedStato = QString());
// Reads the record at `index` again and rewrites it with `record` only when it is still byte for
// byte `expected` (the copy read when it was shown); returns whether it wrote. Under the lock.
bool RewriteRegisterRecordIfUnchanged(TRegisterFile &file, int index, const TSchedaMateriale &expected,
                                      const TSchedaMateriale &record);
// Writes after the last whole record (over a torn tail), under the lock; returns the
// new 1-based position. A failed write leaves the file at its size before the append.
// Take a TRegisterLock before counting when the count matters.
int AppendRegisterRecord(TRegisterFile &file, const TSchedaMateriale &record);
// A new card: under the lock, numbers it (Scheda = MakeSchedaNumber(count + 1)) and appends
// it, so two workstations saving at once each get their own position; returns that position.
int AppendNewRegisterRecord(TRegisterFile &file, TSchedaMateriale &record);
void CloseRegisterFile(TRegisterFile &file);
