// The checks of the history query: its fields on leaving them and the request's steps.
#pragma once

#include <QString>

// A day field keeps "01".."31" (trimmed); a month field keeps a month name in any letter case.
bool QueryDayKeeps(const QString &text);
bool QueryMonthKeeps(const QString &text);

enum class TQueryField { None, Anno, GiornoInizio, MeseInizio, GiornoFine, MeseFine };

struct TQueryInput
{
    QString anno, giornoInizio, meseInizio, giornoFine, meseFine, annoInizio, annoFine; // texts as they stand
};

struct TQueryResult
{
    bool passed = false;
    QString dataInizio, dataFine;          // the interval's dates as built by the request (empty when not reached)
    QString message;                       // empty when passed
    bool plainMessage = false;             // warnings (OK, Cancel) otherwise
    TQueryField focus = TQueryField::None; // None: the focus stays where it is
};

TQueryResult CheckHistoryRequest(const TQueryInput &input);
