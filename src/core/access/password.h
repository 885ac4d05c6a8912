// The rules of the access password, in one place for the screens, the store maker and both
// engines: how a typed password is compared and stored, and what the store can hold.
#pragma once

#include <QString>

// The cipher counts characters in eight bits: no stored password is longer.
inline constexpr int MaxPasswordLength = 255;

// A typed password as it is compared and stored: letters a-z upper-cased, trimmed.
QString NormalisedPassword(const QString &typed);

// True when every character of the text can pass through the cipher unchanged.
bool FitsPasswordStore(const QString &text);

// Why a new password cannot be stored, if it cannot. Checked in this order.
enum class TPasswordProblem { None, TooLong, Unstorable };
TPasswordProblem CheckNewPassword(const QString &password);

// The value kept for a password, the same in the store file and on the server; raises
// CipherError for a password that CheckNewPassword refuses.
QString StoredPasswordValue(const QString &password);
// The password in clear from a kept value, trimmed; raises CipherError when it is not hexadecimal.
QString PasswordFromStoredValue(const QString &value);
