// Reversible cipher of the stored password (rolling 16-bit key, hexadecimal text).
#pragma once

#include <QString>
#include <stdexcept>

class CipherError : public std::runtime_error
{
public:
    explicit CipherError(const std::string &what) : std::runtime_error(what) {}
};

// Two upper-case hexadecimal digits per character (low eight bits of each code).
QString EncryptText(const QString &text);
// Inverse of EncryptText; an odd last digit is ignored; raises CipherError on a non-hex pair.
QString DecryptText(const QString &hex);

// Upper-cases the letters a-z only, as stored passwords and typed ones are compared.
QString UpperCaseAZ(const QString &text);
