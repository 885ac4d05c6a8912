// Checks that an expression raises FileError with a given cause.
#pragma once

#include "core/base/fileerror.h"

#include <QTest>

#include <optional>

// Gives Qt Test a readable name for a TFileFault, so that a mismatch in VERIFY_FILE_FAULT prints a
// word such as Write instead of a number. Qt Test finds this overload by the argument's type and
// frees the result with delete[], hence the copy made with qstrdup.
inline char *toString(TFileFault fault)
{
    // Indexed by the enumerator's value without a range check: value 3 gives Write. The order here
    // must follow that of TFileFault, and a new cause needs its name at the matching place.
    static const char *const names[] = {"Open", "Seek", "Read", "Write", "Lock", "Close"};
    return qstrdup(names[int(fault)]);
}

// Like QVERIFY_THROWS_EXCEPTION(FileError, expr), and the cause must be `cause`.
#define VERIFY_FILE_FAULT(expr, cause)                                                                                 \
    do {                                                                                                               \
        std::optional<TFileFault> raised_;                                                                             \
        try {                                                                                                          \
            expr;                                                                                                      \
        } catch (const FileError &error_) {                                                                            \
            raised_ = error_.fault();                                                                                  \
        }                                                                                                              \
        QVERIFY2(raised_.has_value(), "no FileError from " #expr);                                                     \
        QCOMPARE(*raised_, cause);                                                                                     \
    } while (false)
