// Calendar arithmetic of the GPS action times: dates and times of day as a day number with the
// time of day as a fraction (the Julian day number of the Gregorian date plus seconds / 86400).
#pragma once

#include <cstdint>

namespace qvtbx {

struct DateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

double DayNumberFromDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second);
// The fraction is rounded to the nearest second, so that every second comes back as it went in.
DateTime DateFromDayNumber(double day_number);
// Moves the date forward by the seconds (backward for a negative count).
void AddSecondsToDate(int64_t seconds, DateTime& date);
// first - second in whole seconds.
int64_t DateDifferenceInSeconds(const DateTime& first, const DateTime& second);
// The six leading fields of a GPS time record (seconds, minutes, hours, day, month, year).
DateTime DateFromGpsFields(const int32_t* fields);
void GpsFieldsFromDate(const DateTime& date, int32_t* fields);
int32_t SecondsOfDay(int32_t hour, int32_t minute, int32_t second);
void SplitSecondsOfDay(int32_t seconds, int32_t* hour, int32_t* minute, int32_t* second);

} // namespace qvtbx
