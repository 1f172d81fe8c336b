// Date-time values as the result tables store them: days since 1899-12-30 as a double, the
// fraction giving the time of day (for days before that date the fraction still counts forward).
#pragma once

#include <cstdint>

namespace tbx::db {

struct DateParts {
    int32_t year = 1899;
    int32_t month = 12; // 1..12
    int32_t day = 30;   // 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

struct OleDate {
    double value = 0.0;

    // False (and value untouched) for a field out of its range or a date before year 100.
    static bool fromParts(const DateParts& parts, OleDate& out);
    // Broken-down date and time, rounded to the nearest second.
    DateParts toParts() const;

    friend bool operator==(const OleDate&, const OleDate&) = default;
};
static_assert(sizeof(OleDate) == sizeof(double));

} // namespace tbx::db
