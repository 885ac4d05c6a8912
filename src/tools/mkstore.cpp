// Build-time generator of the delivered password store: mkstore <path> <password>.
#include "core/access/password.h"
#include "core/storage/passwordstore.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_mkstore <store file> <password>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // Stored as the change screen stores a typed password, or not at all.
    const QString password = NormalisedPassword(QString::fromLocal8Bit(argv[2]));
    if (CheckNewPassword(password) != TPasswordProblem::None) {
        std::fprintf(stderr, "velmora_mkstore: the password is longer than %d characters or has characters "
                             "the store cannot hold\n", MaxPasswordLength);
        return 2;
    }
    QFile::remove(path);
    try {
        WriteStoredPasswordTo(path, password);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora_mkstore: %s\n", e.what());
        return 1;
    }
    return 0;
}
