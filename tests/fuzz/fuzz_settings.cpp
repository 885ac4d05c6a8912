// The settings file with the password store: any file reads without harm; a written password
// reads back; every other line of the file stays as it was.
#include "core/access/cipher.h"
#include "core/storage/inifile.h"
#include "core/storage/passwordstore.h"
#include "fuzzsupport.h"
#include "core/text/fieldtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // First byte: how much of the rest is the password; the remainder is the file.
    if (size < 1)
        return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const QString password = QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(split));
    const QByteArray content(reinterpret_cast<const char *>(data + 1 + split), qsizetype(size - 1 - split));

    const QString store = QString::fromLatin1(PasswordStoreFileName);
    FuzzWrite(store, content);
    try {
        (void)ReadStoredPassword();
    } catch (const CipherError &) {
        // a stored value that is not hexadecimal: reported to the user
    }

    WriteStoredPassword(password);
    FUZZ_CHECK(ReadStoredPassword() == TrimControls(password));
    const QByteArray after = FuzzRead(store);
    FUZZ_CHECK(after
               == IniWriteValue(content, QStringLiteral("Accesso"), QStringLiteral("Valore"), EncryptText(password)));
    FUZZ_CHECK(IniReadValue(after, QStringLiteral("accesso"), QStringLiteral("VALORE")) == EncryptText(password));
    FUZZ_CHECK(DecryptText(EncryptText(password)) == password);
    return 0;
}
