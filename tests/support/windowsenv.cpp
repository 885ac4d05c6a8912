// Linked into every test program of the Windows build. Wine hides the QT_* variables from Windows
// programs, so the Windows test runner passes each as VELMORA_ENV_QT_*; they are set here, before
// the test's application object reads them.
#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

namespace {
const bool g_environmentSet = [] {
    const QString prefix = QStringLiteral("VELMORA_ENV_");
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            qputenv(name.mid(prefix.size()).toUpper().toLocal8Bit(), environment.value(name).toLocal8Bit());
    return true;
}();
} // namespace
