// The date rules: any text parses without harm; an existing date formats and parses back.
#include "fuzzsupport.h"
#include "core/history/daterules.h"

// Checks the date rules from both ends: the input read as text, then as numbers that build a date,
// so the formatting checks also run when the text is no date.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDate parsed = ParseDate(text);
    FUZZ_CHECK(IsExistingDate(text) == parsed.isValid());
    if (parsed.isValid()) {
        FUZZ_CHECK(ParseDate(FormatDate(parsed)) == parsed);
        FUZZ_CHECK(FormatDate(parsed).size() == 10);
    }
    if (size >= 4) {
        // Year 1 to 9999: bytes 0F 27 make 9999, remainder 0, year 1. 31 April is dropped below.
        const QDate date(1 + (data[0] | data[1] << 8) % 9999, 1 + data[2] % 12, 1 + data[3] % 31);
        if (date.isValid()) {
            FUZZ_CHECK(IsExistingDate(FormatDate(date)));
            FUZZ_CHECK(ParseDate(FormatDate(date)) == date);
            FUZZ_CHECK(MonthNumberFromName(MonthNameFromNumber(date.month())).toInt() == date.month());
        }
    }
    return 0;
}
