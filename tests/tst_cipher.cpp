// Password cipher, settings file reader and writer, and the password store built on them.
#include "core/access/cipher.h"
#include "core/access/password.h"
#include "core/storage/inifile.h"
#include "core/storage/passwordstore.h"
#include "support/filefault.h"
#include "support/coresupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "support/unixcalls.h"

// Tests the path of a password from typed text to the settings file and back: it is normalised,
// checked, turned into hex digits by the cipher, and written as the Valore key of the Accesso
// section. The early tests take the cipher, the INI functions and the password rules alone, on
// values in memory. The store tests then use real files, and since the store functions take no
// path, they first point the program folder at a temporary place. Several of them also change
// permissions, file-system identity or size limits, and undo this before checking results, because
// a failed check leaves the test function at once.
class TestCipher : public QObject
{
    Q_OBJECT

private slots:
    void knownStoredForm();
    void roundTripAllByteValues();
    void decrypt_data();
    void decrypt();
    void decryptRejects_data();
    void decryptRejects();
    void onlyLowEightBitsCount();

    void iniRead_data();
    void iniRead();
    void iniWrite_data();
    void iniWrite();

    void upperCaseAZ_data();
    void upperCaseAZ();
    void passwordRules_data();
    void passwordRules();
    void unfitPasswordLeavesTheStore();
    void storeMissingOrIncomplete_data();
    void storeMissingOrIncomplete();
    void storeBadValue();
    void storeWriteThenRead();
    void storeWriteKeepsOtherContent();
    void storeIsAFolder();
    void storeInReadOnlyFolder();
    void readOnlyStoreInWritableFolder();
    void readOnlyStoreRefusedEvenToRoot();
    void unreadableStoreIsAnError();
    void inPlaceRewrite_data();
    void inPlaceRewrite();
    void shortWriteKeepsStore_data();
    void shortWriteKeepsStore();
    void fullDiskKeepsStore();
    void deliveredStore();
};

// The hand-worked stored forms hold for these three values alone; a build with other constants
// skips that test, while the round-trip tests work with whatever constants are set.
static const bool DefaultConstants = VELMORA_CIPHER_START_KEY == 19499 && VELMORA_CIPHER_MULTIPLIER == 40503
                                     && VELMORA_CIPHER_ADDEND == 12061;

void TestCipher::knownStoredForm()
{
    if (!DefaultConstants)
        QSKIP("stored forms below belong to the default cipher constants");
    // Worked out by hand from the rolling-key rule with the default constants.
    QCOMPARE(EncryptText(QStringLiteral("GIRASOLEMARINO")), QStringLiteral("0BABD774796DE71896C16B7CD144"));
    // Traced for the first two letters: the start key 19499 is 0x4C2B, and its high byte 0x4C XOR
    // 'A' (0x41) gives 0D. The next key is (0x0D + 19499) * 40503 + 12061, cut to 16 bits, which
    // is 0x1F25; 0x1F XOR 'B' (0x42) gives 5D.
    QCOMPARE(EncryptText(QStringLiteral("ABCDE")), QStringLiteral("0D5D731A3B"));
    QCOMPARE(DecryptText(QStringLiteral("0D5D731A3B")), QStringLiteral("ABCDE"));
}

void TestCipher::roundTripAllByteValues()
{
    // Includes character 0, so this also shows that a NUL does not end the text early.
    QString all;
    for (int c = 0; c < 256; ++c)
        all.append(QChar(c));
    const QString stored = EncryptText(all);
    // Two hex digits per character: 256 characters become 512 digits.
    QCOMPARE(stored.size(), 512);
    for (const QChar c : stored)
        QVERIFY(QStringLiteral("0123456789ABCDEF").contains(c));
    QCOMPARE(DecryptText(stored), all);
    // Each value also alone, at the start key.
    for (int c = 0; c < 256; ++c)
        QCOMPARE(DecryptText(EncryptText(QString(QChar(c)))), QString(QChar(c)));
    // Empty text is valid in both directions and raises no CipherError.
    QCOMPARE(EncryptText(QString()), QString());
    QCOMPARE(DecryptText(QString()), QString());
}

void TestCipher::decrypt_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("clear");
    // Five characters make ten digits, so one appended character gives the odd length that the
    // later rows need.
    const QString five = QStringLiteral("Passw");
    const QString upper = EncryptText(five);
    QTest::newRow("upper case") << upper << five;
    QTest::newRow("lower case") << upper.toLower() << five;
    QTest::newRow("11 digits: last ignored") << upper + "7" << five;
    // Z is no hex digit, yet this does not throw: an unpaired last character is dropped before the
    // digits are checked. The same rule turns a single digit into an empty password.
    QTest::newRow("odd last digit not even checked") << upper + "Z" << five;
    QTest::newRow("one digit") << QStringLiteral("A") << QString();
}

void TestCipher::decrypt()
{
    QFETCH(QString, stored);
    QFETCH(QString, clear);
    QCOMPARE(DecryptText(stored), clear);
}

void TestCipher::decryptRejects_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("G1") << QStringLiteral("G1");
    // One bad pair rejects the whole text; the part already decoded from 0B is not returned.
    QTest::newRow("1G after a good pair") << QStringLiteral("0B1G");
    // A general number parser may accept a leading blank or a sign, and a Unicode digit test
    // accepts the Arabic-Indic digits below. The cipher must take plain ASCII hex digits alone.
    QTest::newRow("blank in a pair") << QStringLiteral(" 1");
    QTest::newRow("sign") << QStringLiteral("-1");
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662");
    QTest::newRow("full-width A") << QStringLiteral("\uFF21\uFF21");
}

void TestCipher::decryptRejects()
{
    QFETCH(QString, stored);
    QVERIFY_THROWS_EXCEPTION(CipherError, DecryptText(stored));
}

void TestCipher::onlyLowEightBitsCount()
{
    // 0x0141 and 0x41 share the low byte 0x41, so they encrypt alike and the first could not be
    // read back. This loss is why the password rules refuse characters above 0xFF.
    QCOMPARE(EncryptText(QString(QChar(0x0141))), EncryptText(QString(QChar(0x41))));
}

void TestCipher::iniRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("[Accesso]\r\nValore=0BAB\r\n") << "0BAB";
    // Case is ignored in both names, and blanks are trimmed inside the brackets, around the key
    // and around the value.
    QTest::newRow("case and blanks") << QByteArray("[ aCCESSO ]\n  VALORE \t=  0BAB \t\r\n") << "0BAB";
    QTest::newRow("no final newline") << QByteArray("[Accesso]\nValore=12") << "12";
    // The line is split at the first equals sign; later ones belong to the value.
    QTest::newRow("equals in value") << QByteArray("[Accesso]\nValore=a=b\n") << "a=b";
    QTest::newRow("first occurrence") << QByteArray("[Accesso]\nValore=1\nValore=2\n") << "1";
    QTest::newRow("other section") << QByteArray("[Altro]\nValore=1\n[Accesso]\nX=2\n") << "default";
    QTest::newRow("before any section") << QByteArray("Valore=1\n[Accesso]\n") << "default";
    QTest::newRow("section missing") << QByteArray("[Altro]\nValore=1") << "default";
    QTest::newRow("comment") << QByteArray("[Accesso]\n;Valore=1\n") << "default";
    // The length of 45 is given because the content holds a NUL, at which a plain literal would
    // end. The header without its closing bracket opens no section, so the 0 below it is passed
    // over and 9 is found.
    QTest::newRow("junk and binary") << QByteArray("\xFF\xFE\0junk\n[Accesso\nValore=0\n[Accesso]\nValore=9\n", 45)
                                     << "9";
    // A key with nothing after the equals sign counts as present and gives empty text, not the
    // default.
    QTest::newRow("empty value") << QByteArray("[Accesso]\nValore=\n") << "";
    QTest::newRow("empty file") << QByteArray() << "default";
}

void TestCipher::iniRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    // The fourth argument comes back when the key is not found; a visible word here keeps that
    // case apart from an empty value.
    QCOMPARE(IniReadValue(content, "Accesso", "Valore", "default"), expected);
}

void TestCipher::iniWrite_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");
    // With no line ending to copy, CRLF is used; the LF rows below show that new lines otherwise
    // follow the file's own ending.
    QTest::newRow("empty file") << QByteArray() << QByteArray("[Accesso]\r\nValore=ABCD\r\n");
    // Everything up to and including the equals sign stays, even the odd case and blanks of the
    // key, and the text after it is replaced. The bytes E0 and E8 are not valid UTF-8 here, so the
    // content must pass through as bytes, without being decoded and encoded again.
    QTest::newRow("value replaced, everything else kept")
        << QByteArray("[Generale]\r\nLingua=it\r\n; commento\r\nriga senza uguale\r\n\r\n[accesso]\r\n"
                      "  VALORE = 1234\r\nAltro=x\r\n[Fine]\r\nCitt\xE0=\xE8")
        << QByteArray("[Generale]\r\nLingua=it\r\n; commento\r\nriga senza uguale\r\n\r\n[accesso]\r\n"
                      "  VALORE =ABCD\r\nAltro=x\r\n[Fine]\r\nCitt\xE0=\xE8");
    QTest::newRow("section appended after a line without newline, LF")
        << QByteArray("[Altro]\nA=1") << QByteArray("[Altro]\nA=1\n[Accesso]\nValore=ABCD\n");
    // The new key goes after the section's last filled line, before the blank line that separates
    // it from the next section.
    QTest::newRow("key added at the end of its section")
        << QByteArray("[ACCESSO]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n")
        << QByteArray("[ACCESSO]\r\nX=1\r\nValore=ABCD\r\n\r\n[B]\r\nY=2\r\n");
    QTest::newRow("section header is the last line")
        << QByteArray("[Z]\nq=1\n[Accesso]") << QByteArray("[Z]\nq=1\n[Accesso]\nValore=ABCD\n");
    QTest::newRow("key outside any section is not it")
        << QByteArray("Valore=9\r\n") << QByteArray("Valore=9\r\n[Accesso]\r\nValore=ABCD\r\n");
    QTest::newRow("first of two sections") << QByteArray("[Accesso]\nA=1\n[Accesso]\nB=2\n")
                                           << QByteArray("[Accesso]\nA=1\nValore=ABCD\n[Accesso]\nB=2\n");
    // All sections of that name are searched before a key is added. Adding to the first one at
    // once would leave two values, one of them stale.
    QTest::newRow("key in a later duplicate section") << QByteArray("[Accesso]\nA=1\n[Accesso]\nValore=2\n")
                                                      << QByteArray("[Accesso]\nA=1\n[Accesso]\nValore=ABCD\n");
    QTest::newRow("comment kept") << QByteArray("[Accesso]\n;Valore=1\n")
                                  << QByteArray("[Accesso]\n;Valore=1\nValore=ABCD\n");
    QTest::newRow("no final newline kept when replacing")
        << QByteArray("[Accesso]\r\nValore=1\r\n[X]\r\nk=v") << QByteArray("[Accesso]\r\nValore=ABCD\r\n[X]\r\nk=v");
    // Explicit lengths again because of the NUL: 26 bytes plus the four characters of the new
    // value make 30.
    QTest::newRow("binary junk kept") << QByteArray("\xFF\xFE\0junk\n[Accesso]\nValore=\n", 26)
                                      << QByteArray("\xFF\xFE\0junk\n[Accesso]\nValore=ABCD\n", 30);
}

void TestCipher::iniWrite()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    const QByteArray written = IniWriteValue(content, "Accesso", "Valore", "ABCD");
    QCOMPARE(written, expected);
    // Reads back with lower-case names and covers the rows where the value sits in a second
    // section of the same name, so reader and writer must agree on where to look.
    QCOMPARE(IniReadValue(written, "accesso", "valore"), QStringLiteral("ABCD"));
}

void TestCipher::upperCaseAZ_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters") << "girasolemarino"
                             << "GIRASOLEMARINO";
    QTest::newRow("mixed") << "aZz09! x"
                           << "AZZ09! X";
    // Full Unicode upper-casing would turn ß into two letters and ÿ into U+0178, which no longer
    // fits the eight bits the cipher keeps. Changing a to z alone avoids both.
    QTest::newRow("accented untouched") << QStringLiteral("àèìé ß ÿ") << QStringLiteral("àèìé ß ÿ");
}

void TestCipher::upperCaseAZ()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(UpperCaseAZ(text), expected);
}

void TestCipher::passwordRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<int>("problem");
    const int none = int(TPasswordProblem::None), tooLong = int(TPasswordProblem::TooLong),
              unstorable = int(TPasswordProblem::Unstorable);
    // Blanks and tabs at the ends go, while the blank between the words is part of the password.
    QTest::newRow("upper-cased and trimmed") << " girasole Marino\t" << "GIRASOLE MARINO" << none;
    QTest::newRow("accented letters kept") << QStringLiteral("perch\u00E9 \u00FF") << QStringLiteral("PERCH\u00E9 \u00FF")
                                           << none;
    QTest::newRow("255 characters") << QString(255, QLatin1Char('a')) << QString(255, QLatin1Char('A')) << none;
    QTest::newRow("256 characters") << QString(256, QLatin1Char('a')) << QString(256, QLatin1Char('A')) << tooLong;
    // The typed text has 259 characters, but the limit of 255 applies after trimming, so it is
    // accepted.
    QTest::newRow("blanks around are not counted")
        << "  " + QString(255, QLatin1Char('b')) + "\t " << QString(255, QLatin1Char('B')) << none;
    // The euro sign is U+20AC, above 0xFF, so the cipher would keep just its low byte AC.
    QTest::newRow("euro sign") << QStringLiteral("prezzo \u20AC") << QStringLiteral("PREZZO \u20AC") << unstorable;
    // These 300 euro signs break both rules; the length is tested first, so the result is TooLong.
    QTest::newRow("too long is told first") << QString(300, QChar(0x20AC)) << QString(300, QChar(0x20AC)) << tooLong;
}

void TestCipher::passwordRules()
{
    QFETCH(QString, typed);
    QFETCH(QString, normalised);
    QFETCH(int, problem);
    QCOMPARE(NormalisedPassword(typed), normalised);
    // The check takes text that is already normalised. Given the typed form, it would count the
    // outer blanks as well.
    QCOMPARE(int(CheckNewPassword(normalised)), problem);
    // Both engines keep the same value, and read the same password back from it.
    if (problem == int(TPasswordProblem::None))
        QCOMPARE(PasswordFromStoredValue(StoredPasswordValue(normalised)), normalised);
    else
        QVERIFY_THROWS_EXCEPTION(CipherError, StoredPasswordValue(normalised));
}

void TestCipher::unfitPasswordLeavesTheStore()
{
    TempProgramFolder folder;
    const QByteArray before = "[Accesso]\r\nValore=" + EncryptText("VECCHIA").toLatin1() + "\r\n";
    folder.write(PasswordStoreFileName, before);
    // Both bad passwords must be refused before the file is touched, one for its length and one
    // for its character. The comparison below would show even a partial write.
    QVERIFY_THROWS_EXCEPTION(CipherError, WriteStoredPassword(QString(256, QLatin1Char('A'))));
    QVERIFY_THROWS_EXCEPTION(CipherError, WriteStoredPassword(QStringLiteral("PREZZO \u20AC")));
    QCOMPARE(folder.read(PasswordStoreFileName), before);
    QCOMPARE(ReadStoredPassword(), QStringLiteral("VECCHIA"));
}

void TestCipher::storeMissingOrIncomplete_data()
{
    QTest::addColumn<QByteArray>("content"); // empty row name "missing" means no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("zero length") << QByteArray();
    QTest::newRow("no section") << QByteArray("[Altro]\r\nValore=0BAB\r\n");
    QTest::newRow("no key") << QByteArray("[Accesso]\r\nChiave=0BAB\r\n");
}

void TestCipher::storeMissingOrIncomplete()
{
    QFETCH(QByteArray, content);
    TempProgramFolder folder;
    // The rows "missing" and "zero length" have the same content, so the row name alone decides
    // whether a file is made. The tag is a C string; wrapping it in QByteArray compares the text
    // rather than the pointers.
    if (QByteArray(QTest::currentDataTag()) != "missing")
        folder.write(PasswordStoreFileName, content);
    // An absent or incomplete store means an empty password and is no error, unlike a store that
    // exists but cannot be opened or decoded.
    QCOMPARE(ReadStoredPassword(), QString());
}

void TestCipher::storeBadValue()
{
    TempProgramFolder folder;
    folder.write(PasswordStoreFileName, "[Accesso]\r\nValore=0BG1\r\n");
    // 0B is a good pair but G1 is not, so the damaged value raises an error instead of passing for
    // an empty password.
    QVERIFY_THROWS_EXCEPTION(CipherError, ReadStoredPassword());
    // Odd length: the last digit is dropped.
    folder.write(PasswordStoreFileName, "[Accesso]\r\nValore=" + EncryptText("AB").toLatin1() + "F\r\n");
    QCOMPARE(ReadStoredPassword(), QStringLiteral("AB"));
    // Stored blanks and controls around the password are not part of it.
    folder.write(PasswordStoreFileName, "[Accesso]\r\nValore=" + EncryptText(" AB\t").toLatin1() + "\r\n");
    QCOMPARE(ReadStoredPassword(), QStringLiteral("AB"));
}

void TestCipher::storeWriteThenRead()
{
    TempProgramFolder folder;
    WriteStoredPassword(QStringLiteral("NUOVA 1!"));
    QCOMPARE(folder.read(PasswordStoreFileName), "[Accesso]\r\nValore=" + EncryptText("NUOVA 1!").toLatin1() + "\r\n");
    QCOMPARE(ReadStoredPassword(), QStringLiteral("NUOVA 1!"));
    // The second write meets an existing key, so it takes the replacing path, where the first one
    // had to create file, section and key.
    WriteStoredPassword(QStringLiteral("ALTRA"));
    QCOMPARE(ReadStoredPassword(), QStringLiteral("ALTRA"));
}

void TestCipher::storeWriteKeepsOtherContent()
{
    TempProgramFolder folder;
    // Holds a comment, a line without an equals sign, names in other case and a last line with a
    // lone E8 byte and no newline. All of it must survive the write except the digits after the
    // key.
    const QByteArray before = "; impostazioni\r\n[Generale]\r\nLingua=it\r\nrumore\r\n\r\n[ACCESSO]\r\n"
                              "valore=0BAB\r\nUltimo=x\r\n[Altro]\r\nK=\xE8";
    folder.write(PasswordStoreFileName, before);
    WriteStoredPassword(QStringLiteral("ABC"));
    QByteArray expected = before;
    expected.replace("valore=0BAB", "valore=" + EncryptText("ABC").toLatin1());
    QCOMPARE(folder.read(PasswordStoreFileName), expected);
    QCOMPARE(ReadStoredPassword(), QStringLiteral("ABC"));
}

void TestCipher::storeIsAFolder()
{
    TempProgramFolder folder;
    QVERIFY(QDir(folder.path()).mkdir(PasswordStoreFileName));
    // Not a missing store: reading it is an error, not "no password".
    VERIFY_FILE_FAULT(ReadStoredPassword(), TFileFault::Open);
    VERIFY_FILE_FAULT(WriteStoredPassword(QStringLiteral("X")), TFileFault::Open);
    // The failed write must not have removed the folder or put a file in its place.
    QVERIFY(QFileInfo(folder.file(PasswordStoreFileName)).isDir());
}

void TestCipher::storeInReadOnlyFolder()
{
    TempProgramFolder folder;
    const QByteArray before = "[Altro]\nK=1\n[Accesso]\nValore=" + EncryptText("VECCHIA").toLatin1();
    folder.write(PasswordStoreFileName, before);
    folder.setReadOnly(true);
    // Reading needs no write access to the folder, so the old password stays available.
    QCOMPARE(ReadStoredPassword(), QStringLiteral("VECCHIA"));
    VERIFY_FILE_FAULT(WriteStoredPassword(QStringLiteral("NUOVA")), TFileFault::Open);
    // The folder is made writable again before the checks, and before the store is removed below,
    // which needs write access to the folder.
    folder.setReadOnly(false);
    QCOMPARE(folder.read(PasswordStoreFileName), before);
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({PasswordStoreFileName}));

    // No store at all: none appears.
    QVERIFY(QFile::remove(folder.file(PasswordStoreFileName)));
    folder.setReadOnly(true);
    VERIFY_FILE_FAULT(WriteStoredPassword(QStringLiteral("NUOVA")), TFileFault::Open);
    folder.setReadOnly(false);
    QVERIFY(!QFile::exists(folder.file(PasswordStoreFileName)));
}

void TestCipher::readOnlyStoreInWritableFolder()
{
    // Changing the file-system user and group to an arbitrary identity takes root's privileges, so
    // other users skip this test.
    if (geteuid() != 0)
        QSKIP("needs root to take another file-system identity");
    TempProgramFolder folder;
    const QByteArray before = "[Accesso]\r\nValore=" + EncryptText("VECCHIA").toLatin1() + "\r\n";
    folder.write(PasswordStoreFileName, before);
    // The other identity is neither owner nor group here, so it can read the store through the
    // last bit but not write it.
    QFile::setPermissions(folder.file(PasswordStoreFileName), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    // As an ordinary user: the folder would take a replacement, the store itself is read-only.
    setfsgid(65534);
    // With a file-system user other than 0, Linux no longer lets the thread override permission
    // bits. Without this step the read-only mark would not be enforced by the system.
    setfsuid(65534);
    std::optional<TFileFault> raised;
    try {
        WriteStoredPassword(QStringLiteral("NUOVA"));
    } catch (const FileError &error) {
        raised = error.fault();
    }
    // The identity is restored before any check. A failed QVERIFY returns at once, and the tests
    // that follow would then run as the other user; hence the fault is kept in a variable.
    setfsuid(0);
    setfsgid(0);
    QVERIFY(raised.has_value());
    QCOMPARE(*raised, TFileFault::Open);
    QCOMPARE(folder.read(PasswordStoreFileName), before);
}

// The process itself could replace the file (root ignores permission bits, and the folder is
// writable): a store marked read-only is still left as it is.
void TestCipher::readOnlyStoreRefusedEvenToRoot()
{
    TempProgramFolder folder;
    const QByteArray before = "[Accesso]\r\nValore=" + EncryptText("VECCHIA").toLatin1() + "\r\n";
    folder.write(PasswordStoreFileName, before);
    QFile::setPermissions(folder.file(PasswordStoreFileName), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    VERIFY_FILE_FAULT(WriteStoredPassword(QStringLiteral("NUOVA")), TFileFault::Open);
    QCOMPARE(folder.read(PasswordStoreFileName), before);
    // The owner's write bit must still be off, which shows that the store was not made writable or
    // replaced by a file with ordinary permissions.
    QCOMPARE(QFileInfo(folder.file(PasswordStoreFileName)).permissions() & QFileDevice::WriteOwner,
             QFileDevice::Permissions());
}

void TestCipher::unreadableStoreIsAnError()
{
    TempProgramFolder folder;
    folder.write(PasswordStoreFileName, "[Accesso]\r\nValore=" + EncryptText("VECCHIA").toLatin1() + "\r\n");
    QFile::setPermissions(folder.file(PasswordStoreFileName), QFileDevice::Permissions());
    // Root could read the file even with no permission bits, so it takes an ordinary identity
    // first. Any other user is already stopped by the empty permissions of its own file.
    if (geteuid() == 0) {
        setfsgid(65534);
        setfsuid(65534);
    }
    bool raised = false;
    try {
        ReadStoredPassword();
    } catch (const FileError &) {
        raised = true;
    }
    if (geteuid() == 0) {
        setfsuid(0);
        setfsgid(0);
    }
    QVERIFY(raised);
}

namespace {
// A store whose folder refuses new files while the store itself may be written.
void LockFolderKeepStoreWritable(const TempProgramFolder &folder)
{
    // In Qt's permission values each hex digit stands for one class of user: 6 is read and write,
    // 5 is read and enter. The store can be written by everyone, but no one may create or rename
    // files in the folder.
    QFile::setPermissions(folder.file(PasswordStoreFileName), QFileDevice::Permissions(0x6666));
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x5555));
    // This comes after the permission changes, since the other identity does not own the files and
    // could not change them. UnlockFolder must follow on the same thread before anything is
    // checked.
    if (geteuid() == 0) {
        setfsgid(65534);
        setfsuid(65534);
    }
}

void UnlockFolder(const TempProgramFolder &folder)
{
    // Undone in reverse order: root's identity has to be back before the folder's permissions can
    // be changed. The owner then has full access again, so the temporary folder can be cleared.
    if (geteuid() == 0) {
        setfsuid(0);
        setfsgid(0);
    }
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7700));
}

QStringList FilesIn(const TempProgramFolder &folder)
{
    // Hidden and system entries are included so that leftovers of a write cannot escape the
    // comparison, whatever their name.
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
} // namespace

void TestCipher::inPlaceRewrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("password");
    // The value grows from 4 digits to 56, so the new content runs past the old end of the file.
    QTest::newRow("longer") << QByteArray("[Accesso]\r\nValore=" + EncryptText("AB").toLatin1() + "\r\n")
                            << "UNA PASSWORD MOLTO PIU LUNGA";
    // The value shrinks from 22 digits to 2. If the file were not cut to its new length, old bytes
    // would remain after the last line.
    QTest::newRow("shorter") << QByteArray("; nota\r\n[Accesso]\r\nValore=" + EncryptText("LUNGHISSIMA").toLatin1()
                                           + "\r\n[Altro]\r\nK=1\r\n")
                             << "X";
}

void TestCipher::inPlaceRewrite()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, password);
    TempProgramFolder folder;
    folder.write(PasswordStoreFileName, before);
    LockFolderKeepStoreWritable(folder);
    bool raised = false;
    try {
        // The folder refuses new files, so writing through a temporary file is not possible and
        // the store's own bytes have to be rewritten.
        WriteStoredPassword(password);
    } catch (const FileError &) {
        raised = true;
    }
    UnlockFolder(folder);
    QVERIFY(!raised);
    // The expected bytes come from IniWriteValue, which has its own table above, so this compares
    // the way of writing and not the INI rules again.
    QCOMPARE(folder.read(PasswordStoreFileName), IniWriteValue(before, "Accesso", "Valore", EncryptText(password)));
    QCOMPARE(ReadStoredPassword(), password);
    QCOMPARE(FilesIn(folder), QStringList({PasswordStoreFileName}));
}

void TestCipher::shortWriteKeepsStore_data()
{
    QTest::addColumn<bool>("inPlace");
    // The two rows reach the same failure by different routes. With a new file the old store is
    // simply left alone; in place, the old content has to be put back after the short write.
    QTest::newRow("replaced through a new file") << false;
    QTest::newRow("rewritten in place") << true;
}

void TestCipher::shortWriteKeepsStore()
{
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    QFETCH(bool, inPlace);
    TempProgramFolder folder;
    const QByteArray before = "[Accesso]\r\nValore=" + EncryptText("VECCHIA").toLatin1() + "\r\n";
    folder.write(PasswordStoreFileName, before);
    if (inPlace)
        LockFolderKeepStoreWritable(folder);
    bool raised = false;
    {
        // Every write past this size comes back short, as on a disk that just ran full.
        const FileSizeLimit limit(before.size() + 4);
        try {
            WriteStoredPassword(QStringLiteral("UNA NUOVA PASSWORD PIU LUNGA"));
        } catch (const FileError &) {
            raised = true;
        }
    }
    if (inPlace)
        UnlockFolder(folder);
    QVERIFY(raised);
    QCOMPARE(folder.read(PasswordStoreFileName), before);
    QCOMPARE(ReadStoredPassword(), QStringLiteral("VECCHIA"));
    QCOMPARE(FilesIn(folder), QStringList({PasswordStoreFileName}));
}

void TestCipher::fullDiskKeepsStore()
{
    SmallDisk disk(64);
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("full-disk test skipped: ") + disk.why()));
    // The store functions work in the current program folder, so it is pointed at the small disk
    // here and set back before the final checks.
    SetProgramFolder(disk.path());
    const QString store = disk.path() + PasswordStoreFileName;
    const QByteArray before = "[Accesso]\r\nValore=" + EncryptText("VECCHIA").toLatin1() + "\r\n";
    {
        QFile f(store);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(before), before.size());
    }
    disk.fill();
    bool raised = false;
    try {
        WriteStoredPassword(QStringLiteral("NUOVA"));
    } catch (const FileError &) {
        raised = true;
    }
    // Content, password and file list are gathered first and compared later, so that a failed
    // comparison does not leave the program folder on the small disk.
    QFile f(store);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    const QString password = ReadStoredPassword();
    const QStringList files = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    SetProgramFolder(QString());
    QVERIFY(raised);
    QCOMPARE(after, before);
    QCOMPARE(password, QStringLiteral("VECCHIA"));
    // Names come sorted from entryList, with the filler file first. A temporary file left by the
    // failed write would make the list longer.
    QCOMPARE(files, QStringList({QStringLiteral("riempitivo"), PasswordStoreFileName}));
}

void TestCipher::deliveredStore()
{
    // The build writes the store beside the program: build/velmora/unins000.dll.
    const QString built = QCoreApplication::applicationDirPath() + "/../velmora/" + PasswordStoreFileName;
    // The path is passed as the message, so a failure tells where the store was looked for.
    QVERIFY2(QFile::exists(built), qPrintable(built));
    TempProgramFolder folder;
    // Works on a copy, because the read goes to the program folder and the built file itself
    // should stay untouched.
    QVERIFY(QFile::copy(built, folder.file(PasswordStoreFileName)));
    QCOMPARE(ReadStoredPassword(), QStringLiteral("GIRASOLEMARINO"));
    // The same password typed in lower case must match after upper-casing, as it would when a user
    // enters it.
    QCOMPARE(ReadStoredPassword(), UpperCaseAZ(QStringLiteral("girasolemarino")));
}

// Starts the tests with a QCoreApplication, which needs no display and gives deliveredStore its
// applicationDirPath. The moc file is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
