/*
 * Formats the stored date and time as they stand, without shifting the time zone.
 */
#include "host/results/local_time_text.h"

#include <ctime>

namespace host {

std::string LocalTimeText(const tbx::db::OleDate& date) {
    const tbx::db::DateParts p = date.toParts();
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    ::timegm(&tm); // fills the day of the week
    char text[64];
    const size_t n = std::strftime(text, sizeof text, "%c", &tm);
    return std::string(text, n);
}

} // namespace host
