// Minimal INI reader and writer that keeps every other line of the file as it was.
#pragma once

#include <QByteArray>
#include <QString>

// Value of key in section (names without regard to case, value trimmed), or the default.
QString IniReadValue(const QByteArray &content, const QString &section, const QString &key,
                     const QString &defaultValue = QString());
// Content with key in section set to value; creates section or key when missing.
QByteArray IniWriteValue(const QByteArray &content, const QString &section, const QString &key, const QString &value);
