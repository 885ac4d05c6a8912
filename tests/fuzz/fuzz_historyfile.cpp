// The history file: whole records only are read; an append lands after the last whole one.
#include "fuzzsupport.h"
#include "core/storage/historyfile.h"

#include <cstring>

// Writes the input as the history file, reads it through the callback and appends one record,
// comparing each step with the input bytes. A tail shorter than a record must neither be read nor
// survive the append.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzWrite(QString::fromLatin1(HistoryFileName), content);
    const int whole = int(size / HistoryRecordSize);

    int seen = 0;
    ReadAllHistoryRecords([&](const TOperazioneStorico &r) {
        FUZZ_CHECK(std::memcmp(&r, data + qsizetype(seen) * HistoryRecordSize, HistoryRecordSize) == 0);
        ++seen;
    });
    // The callback checks just the records it is given; this count catches a reader that stops
    // early.
    FUZZ_CHECK(seen == whole);

    TOperazioneStorico added = EmptyOperazione();
    StoreFieldText(added.Codice, QStringLiteral("FUZZ"));
    FUZZ_CHECK(AppendHistoryRecord(added) == whole + 1);
    const QByteArray after = FuzzRead(QString::fromLatin1(HistoryFileName));
    // With 2 records and 5 stray bytes the file must end at exactly 3 records.
    FUZZ_CHECK(after.size() == qsizetype(whole + 1) * HistoryRecordSize);
    FUZZ_CHECK(after.left(qsizetype(whole) * HistoryRecordSize) == content.left(qsizetype(whole) * HistoryRecordSize));
    FUZZ_CHECK(std::memcmp(after.constData() + qsizetype(whole) * HistoryRecordSize, &added, HistoryRecordSize) == 0);
    return 0;
}
