#include "core/access/password.h"

#include "core/access/cipher.h"
#include "core/text/fieldtext.h"

QString NormalisedPassword(const QString &typed)
{
    return TrimControls(UpperCaseAZ(typed));
}

bool FitsPasswordStore(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 255)
            return false;
    }
    return true;
}

TPasswordProblem CheckNewPassword(const QString &password)
{
    // Refused as a whole rather than cut: a cut password would not match what the clerk types.
    if (password.size() > MaxPasswordLength)
        return TPasswordProblem::TooLong;
    // A character the store cannot represent would make the password impossible to type again.
    if (!FitsPasswordStore(password))
        return TPasswordProblem::Unstorable;
    return TPasswordProblem::None;
}

QString StoredPasswordValue(const QString &password)
{
    if (CheckNewPassword(password) != TPasswordProblem::None)
        throw CipherError("the password does not fit the store");
    return EncryptText(password).trimmed();
}

QString PasswordFromStoredValue(const QString &value)
{
    return TrimControls(DecryptText(value));
}
