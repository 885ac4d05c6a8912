// Build-time generator of the delivered password store: mkstore <path> <password>.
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
    QFile::remove(path);
    try {
        // Stored passwords keep their letters a-z upper-cased, as the change screen does.
        WriteStoredPasswordTo(path, UpperCaseAZ(QString::fromLocal8Bit(argv[2])));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora_mkstore: %s\n", e.what());
        return 1;
    }
    return 0;
}
