// Short text fields: any bytes decode; a decoded text stores back to the same significant bytes.
#include "fuzzsupport.h"
#include "core/text/fieldtext.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr int C = 250;
    std::uint8_t in[C + 1] = {};
    std::memcpy(in, data, std::min<size_t>(size, sizeof in));
    const QString text = LoadFieldBytes(in, C);
    FUZZ_CHECK(text == TrimControls(text));
    FUZZ_CHECK(text.size() <= C);

    std::uint8_t out[C + 1];
    std::memset(out, 0xCC, sizeof out);
    StoreFieldBytes(out, C, text);
    FUZZ_CHECK(LoadFieldBytes(out, C) == text);
    // Already trimmed and within capacity: the very same bytes come back.
    const int length = std::min<int>(in[0], C);
    if (length > 0 && in[1] > 32 && in[length] > 32)
        FUZZ_CHECK(out[0] == length && std::memcmp(out + 1, in + 1, length) == 0);

    // Any text stores within capacity and reads back trimmed and cut.
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    StoreFieldBytes(out, 20, typed);
    FUZZ_CHECK(out[0] <= 20);
    const QString back = LoadFieldBytes(out, 20);
    FUZZ_CHECK(back == TrimControls(back));
    return 0;
}
