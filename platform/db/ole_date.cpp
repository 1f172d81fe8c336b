/*
 * Converts between calendar fields and the day number with fraction that OleDate holds. Both
 * directions go through a whole number of days since 1970-01-01, shifted by kOleEpoch, and treat
 * the time of day apart from it as seconds. fromParts() checks its fields first, while toParts()
 * takes the value as it is.
 */
#include "db/ole_date.h"

#include <cmath>

namespace tbx::db {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March here, so the leap day comes last and January and February
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Works out to -25569, so 1970-01-01 is stored as 25569.0.
constexpr int64_t kOleEpoch = daysFromCivil(1899, 12, 30);

constexpr bool isLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int32_t daysInMonth(int32_t y, int32_t m) {
    constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && isLeap(y)) ? 29 : kDays[m - 1];
}

DateParts civilFromDays(int64_t z) {
    z += 719468;
    // Subtracting 146096 first makes the division round down for negative days, which keeps doe
    // within 0..146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    DateParts parts;
    parts.year = static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    parts.month = static_cast<int32_t>(m);
    parts.day = static_cast<int32_t>(d);
    return parts;
}

} // namespace

bool OleDate::fromParts(const DateParts& p, OleDate& out) {
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > daysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
        p.minute > 59 || p.second < 0 || p.second > 59) {
        return false;
    }
    const int64_t days = daysFromCivil(p.year, p.month, p.day) - kOleEpoch;
    const double fraction =
        static_cast<double>(p.hour * 3600 + p.minute * 60 + p.second) / kSecondsPerDay;
    // Before the epoch the fraction moves the value away from zero: 1899-12-29 06:00 is day -1
    // with fraction 0.25, stored as -1.25.
    out.value =
        days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    return true;
}

DateParts OleDate::toParts() const {
    const double whole = std::trunc(value);
    int64_t days = static_cast<int64_t>(whole);
    int64_t seconds = std::llround(std::fabs(value - whole) * kSecondsPerDay);
    if (seconds >= kSecondsPerDay) { // rounding reached the next day
        seconds -= kSecondsPerDay;
        days += 1; // the time of day counts forward on either side of the epoch
    }
    DateParts parts = civilFromDays(days + kOleEpoch);
    parts.hour = static_cast<int32_t>(seconds / 3600);
    parts.minute = static_cast<int32_t>(seconds / 60 % 60);
    parts.second = static_cast<int32_t>(seconds % 60);
    return parts;
}

} // namespace tbx::db
