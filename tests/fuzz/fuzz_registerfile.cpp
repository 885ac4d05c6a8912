// The register file: any content counts and scans whole records only; an append lands after
// the last whole record, over a torn tail, and keeps every record before it.
#include "fuzzsupport.h"
#include "core/storage/registerfile.h"

#include <cstring>

// Writes the input as the register file, then counts, scans and appends through one open handle.
// The result is read back from disk and compared with the input, so the three operations must
// agree on where the last whole record ends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzWrite(QString::fromLatin1(RegisterFileName), content);
    const int whole = int(size / RegisterRecordSize);

    TRegisterFile file = OpenRegisterFile();
    FUZZ_CHECK(CountRegisterRecords(file) == whole);
    TSchedaMateriale record;
    int scanned = 0;
    while (ReadNextRegisterRecord(file, record)) {
        FUZZ_CHECK(std::memcmp(&record, data + qsizetype(scanned) * RegisterRecordSize, RegisterRecordSize) == 0);
        ++scanned;
    }
    FUZZ_CHECK(scanned == whole);

    // The new card starts as a copy of the last one, so arbitrary field bytes go through the
    // append too; an empty register gives an empty card.
    TSchedaMateriale added = EmptyScheda();
    if (whole > 0)
        added = ReadRegisterRecord(file, whole - 1);
    StoreFieldText(added.Codice, QStringLiteral("FUZZ"));
    const int n = AppendNewRegisterRecord(file, added);
    FUZZ_CHECK(n == whole + 1);
    // The append puts the card number into `added` itself, which is why the whole record can be
    // compared with the file below.
    FUZZ_CHECK(LoadFieldText(added.Scheda) == MakeSchedaNumber(n));
    CloseRegisterFile(file);

    const QByteArray after = FuzzRead(QString::fromLatin1(RegisterFileName));
    FUZZ_CHECK(after.size() == qsizetype(n) * RegisterRecordSize);
    FUZZ_CHECK(after.left(qsizetype(whole) * RegisterRecordSize)
               == content.left(qsizetype(whole) * RegisterRecordSize));
    FUZZ_CHECK(std::memcmp(after.constData() + qsizetype(whole) * RegisterRecordSize, &added, RegisterRecordSize) == 0);
    return 0;
}
