// The lists' order: A to Z folded, the comparison and the sort of lines, the ranks of the bytes.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// Lower-cases the letters A to Z only; accented capitals stay as they are.
QString FoldAZ(const QString &text);

// The lists' order: ascending text, ignoring the case of A to Z (FoldAZ(a) < FoldAZ(b));
// equal texts keep their order. Sorts once, on keys made once per line, without folded copies.
void SortListLines(QStringList &lines);
bool ListLineLess(const QString &a, const QString &b);

// The order of the lists for each byte of the code page: bytes of equal rank are equal letters
// once A to Z are folded, and a lower rank is a lower character code (0x80, the euro sign,
// ranks above every Latin-1 letter).
const std::array<std::uint8_t, 256> &ListByteRanks();
