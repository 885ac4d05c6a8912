// The history grid's order: a quicksort whose handling of equal keys is part of what the
// user sees, run on collation keys computed once per row.
#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>
#include <vector>

// The quicksort of the results grid, run over the values in `a` in place, with
// `compare(x, y)` < 0 when value x sorts before value y.
template <class T, class Compare>
void QuickSortValues(std::vector<T> &a, Compare compare)
{
    const int n = int(a.size());
    if (n < 2)
        return;
    struct Sorter
    {
        std::vector<T> &a;
        Compare &compare;
        void run(int L, int R)
        {
            int I;
            do {
                I = L;
                int J = R;
                int P = (L + R) / 2;
                do {
                    while (compare(a[std::size_t(I)], a[std::size_t(P)]) < 0)
                        ++I;
                    while (compare(a[std::size_t(J)], a[std::size_t(P)]) > 0)
                        --J;
                    if (I <= J) {
                        if (I != J)
                            std::swap(a[std::size_t(I)], a[std::size_t(J)]);
                        // P follows the pivot wherever the exchange put it.
                        if (P == I)
                            P = J;
                        else if (P == J)
                            P = I;
                        ++I;
                        --J;
                    }
                } while (I <= J);
                if (L < J)
                    run(L, J);
                L = I;
            } while (I < R);
        }
    } sorter{a, compare};
    sorter.run(0, n - 1);
}

// The same over positions 0..n-1, with `compare(a, b)` < 0 when row a sorts before row b.
// Returns the rows in their new order (order[k] = old row index).
template <class Compare>
std::vector<int> QuickSortOrder(int n, Compare compare)
{
    std::vector<int> a(std::size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
        a[std::size_t(i)] = i;
    QuickSortValues(a, compare);
    return a;
}

// The system locale's comparison with letter case ignored.
QCollator HistoryCollator();

// The rank of each text among `texts` in the history order: texts the collator finds equal share
// a rank. Ranked with QCollator::compare() (a sort key may order otherwise on some systems).
std::vector<int> CollationRanks(const QStringList &texts);
// The quicksort's order of rows whose keys have these ranks (one per row, top to bottom).
std::vector<int> SortOrderByRanks(const std::vector<int> &rowRanks);

// Rank of each text under the system locale's comparison with case ignored: a lower rank sorts
// first, texts that compare equal share a rank.
std::vector<int> TextRanks(const std::vector<QStringView> &texts);

// How a results column compares when the clerk sorts by it.
enum class TSortKey { Number, Date, Time, Text };
// Rank of each text under the key, as TextRanks. Under Number, Date and Time the texts that are
// no number, date (d/m/yyyy) or time (h:mm) sort after those that are, among themselves as texts.
std::vector<int> SortRanks(const std::vector<QStringView> &texts, TSortKey key);

// Order of rows sorted by these key texts (one per row, top to bottom).
std::vector<int> SortOrderByKeys(const QStringList &keys);
// The same over views of the texts (no copies of the rows' keys).
std::vector<int> SortOrderByKeys(const std::vector<QStringView> &keys);
