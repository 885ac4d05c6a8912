// Export files compared whole with the expected files in tests/data.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// The expected bytes of tests/data/<name>. With VELMORA_WRITE_FIXTURES=1 in the environment
// the actual bytes are written there instead (to be reviewed before they are committed).
inline QByteArray ExpectedFile(const QString &name, const QByteArray &actual)
{
    const QString path = QStringLiteral(VELMORA_TEST_DATA) + name;
    if (qEnvironmentVariableIntValue("VELMORA_WRITE_FIXTURES") == 1) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(actual);
    }
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("missing fixture " + path.toUtf8());
}
