// The plain definitions the lists' fast forms are held against, shared by the list tests.
#pragma once

#include "core/register/materiallist.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstring>

// The order's definition: folded copies, stable.
inline QStringList ReferenceSort(QStringList lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString &a, const QString &b) { return FoldAZ(a) < FoldAZ(b); });
    return lines;
}

// A field holding exactly `bytes` (not trimmed), with its own length byte.
template <int C>
void SetRaw(ShortText<C> &field, const QByteArray &bytes, int lengthByte = -1)
{
    std::memset(field.bytes, 0, sizeof field.bytes);
    field.bytes[0] = std::uint8_t(lengthByte < 0 ? bytes.size() : lengthByte);
    std::memcpy(field.bytes + 1, bytes.constData(), std::size_t(std::min<qsizetype>(bytes.size(), C)));
}
