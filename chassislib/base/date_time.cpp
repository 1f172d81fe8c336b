#include "base/date_time.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qvtbx {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// The Julian day number of a Gregorian date (integer divisions truncating toward zero).
int64_t JulianDay(int64_t year, int64_t month, int64_t day) {
    const int64_t g = (month - 14) / 12;
    return (year + g + 4800) * 1461 / 4 + (month - 2 - 12 * g) * 367 / 12 -
           (year + g + 4900) / 100 * 3 / 4 + day - 32075;
}

void DateOfJulianDay(int64_t jdn, DateTime& date) {
    int64_t l = jdn + 68569;
    const int64_t n = 4 * l / 146097;
    l -= (146097 * n + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t j = 80 * l / 2447;
    date.day = static_cast<int32_t>(l - 2447 * j / 80);
    l = j / 11;
    date.month = static_cast<int32_t>(j + 2 - 12 * l);
    date.year = static_cast<int32_t>(100 * (n - 49) + i + l);
}

// Seconds since the start of Julian day 0, kept whole.
int64_t AbsoluteSeconds(const DateTime& date) {
    return JulianDay(date.year, date.month, date.day) * kSecondsPerDay +
           SecondsOfDay(date.hour, date.minute, date.second);
}

DateTime FromAbsoluteSeconds(int64_t seconds) {
    int64_t jdn = seconds / kSecondsPerDay;
    int64_t of_day = seconds % kSecondsPerDay;
    if (of_day < 0) {
        of_day += kSecondsPerDay;
        --jdn;
    }
    DateTime date;
    DateOfJulianDay(jdn, date);
    SplitSecondsOfDay(static_cast<int32_t>(of_day), &date.hour, &date.minute, &date.second);
    return date;
}

} // namespace

DateTime DateFromGpsFields(const int32_t* fields) {
    return {fields[5], fields[4], fields[3], fields[2], fields[1], fields[0]};
}

void GpsFieldsFromDate(const DateTime& date, int32_t* fields) {
    const int32_t values[] = {date.second, date.minute, date.hour, date.day, date.month, date.year};
    std::copy(std::begin(values), std::end(values), fields);
}

int32_t SecondsOfDay(int32_t hour, int32_t minute, int32_t second) {
    return hour * 3600 + minute * 60 + second;
}

void SplitSecondsOfDay(int32_t seconds, int32_t* hour, int32_t* minute, int32_t* second) {
    *hour = seconds / 3600;
    *minute = (seconds / 60) % 60;
    *second = seconds % 60;
}

double DayNumberFromDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second) {
    return static_cast<double>(JulianDay(year, month, day)) +
           static_cast<double>(SecondsOfDay(hour, minute, second)) /
               static_cast<double>(kSecondsPerDay);
}

DateTime DateFromDayNumber(double day_number) {
    const double whole = std::floor(day_number);
    const auto of_day = std::llround((day_number - whole) * static_cast<double>(kSecondsPerDay));
    return FromAbsoluteSeconds(static_cast<int64_t>(whole) * kSecondsPerDay + of_day);
}

void AddSecondsToDate(int64_t seconds, DateTime& date) {
    date = FromAbsoluteSeconds(AbsoluteSeconds(date) + seconds);
}

int64_t DateDifferenceInSeconds(const DateTime& first, const DateTime& second) {
    return AbsoluteSeconds(first) - AbsoluteSeconds(second);
}

} // namespace qvtbx
