// GPS time and synchronised start on a text link: the GPS date, time and status queries, the
// timed GPS actions, the arming of in/out slaves, and the action time a caller sets in advance.
#include "base/date_time.h"
#include "base/result_codes.h"
#include "base/text_helpers.h"
#include "link/host_hooks.h"
#include "link/link_clock.h"
#include "link/link_port.h"
#include "link/reply_reader.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kSecondsField = 0, kMinutesField = 1, kHoursField = 2, kDayField = 3,
                  kMonthField = 4, kYearField = 5;
constexpr int32_t kGpsNotReady = -37, kNotSyncCapable = -31;
constexpr char kNotReadyText[] = "GPS_NOT_READY";
constexpr char kAlreadyInUse[] = "GPS ALREADY IN USE";

struct StatusText {
    const char* text;
    int32_t code;
};
constexpr StatusText kStatusTexts[] = {
    {"GPS_OK", 1}, {"GPS_NOT_READY", 2}, {"GPS_NOT_CONNECTED", 3}};

constexpr const char* kSyncActionFormats[] = {
    "GPS SYNC STOP %02d/%02d/%04d %02d:%02d:%02d\r\n",
    "GPS SYNC STEP %02d/%02d/%04d %02d:%02d:%02d\r\n",
    "GPS SYNC START %02d/%02d/%04d %02d:%02d:%02d\r\n",
};

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool ValidDate(int32_t month, int32_t day, int32_t year) {
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1900 && year <= 9999;
}

bool ValidTime(int32_t hour, int32_t minute, int32_t second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Copies the reply up to its first CR into a 20-byte text.
void CopyReplyLine(const char* reply, char* text) {
    const size_t length = std::min<size_t>(std::strcspn(reply, "\r"), 19);
    std::memcpy(text, reply, length);
    text[length] = '\0';
}

// The two GPS queries: the command, the separator of the reply's three numbers ("%d/%d/%d",
// "%d:%d:%d") and the record fields they fill.
struct GpsQuery {
    const char* command;
    const char* separator;
    int32_t first, second, third;
};
constexpr GpsQuery kGpsQueries[] = {{"GPS DATE", "/", kMonthField, kDayField, kYearField},
                                    {"GPS TIME", ":", kHoursField, kMinutesField, kSecondsField}};

// The reply's three numbers in the query's form; false when it has not all of them.
bool ReadThreeNumbers(const char* reply, const GpsQuery& query, std::array<int32_t, 3>& numbers) {
    ReplyReader reader(reply);
    return reader.ScanSigned(numbers[0]) && reader.ScanLiteral(query.separator) &&
           reader.ScanSigned(numbers[1]) && reader.ScanLiteral(query.separator) &&
           reader.ScanSigned(numbers[2]);
}

} // namespace

int32_t LinkPort::ReadGPSReply(const char* reply, int32_t which, GpsTime* record) {
    const GpsQuery& query = kGpsQueries[which == 0 ? 0 : 1];
    if (StartsWith(reply + std::strspn(reply, "\r\n "), kNotReadyText)) {
        return kGpsNotReady;
    }
    std::array<int32_t, 3> numbers{};
    if (!ReadThreeNumbers(reply, query, numbers)) {
        return rc::kBadReply;
    }
    (*record)[static_cast<size_t>(query.first)] = numbers[0];
    (*record)[static_cast<size_t>(query.second)] = numbers[1];
    (*record)[static_cast<size_t>(query.third)] = numbers[2];
    return 0;
}

int32_t LinkPort::CopyGPSReply(const char* reply, int32_t which, char* text) {
    const GpsQuery& query = kGpsQueries[which == 0 ? 0 : 1];
    std::array<int32_t, 3> numbers{};
    if (!ReadThreeNumbers(reply, query, numbers)) {
        return rc::kBadReply;
    }
    CopyReplyLine(reply + std::strspn(reply, "\r\n"), text);
    return 0;
}

int32_t LinkPort::GetGPSDateTime(GpsTime* record) {
    if (GetSyncCapability() != 1) {
        return kNotSyncCapable;
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    record->fill(0);
    for (int32_t which = 0; which < 2; ++which) {
        int32_t result = SendLine("%s", kGpsQueries[which].command);
        if (result >= 0) {
            result = ReadGPSReply(ReplyText(), which, record);
        }
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

int32_t LinkPort::GetGPSTime(char* date, char* time) {
    if (GetSyncCapability() != 1) {
        return kNotSyncCapable;
    }
    if (date == nullptr || time == nullptr) {
        return rc::kBadArgument;
    }
    char* texts[] = {date, time};
    for (int32_t which = 0; which < 2; ++which) {
        int32_t result = SendLine("%s", kGpsQueries[which].command);
        if (result >= 0) {
            result = CopyGPSReply(ReplyText(), which, texts[which]);
        }
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

int32_t LinkPort::ParseGPSStatus(const char* text) {
    if (text == nullptr) {
        return rc::kNoMemory;
    }
    std::string copy(text);
    TrimWhitespace(copy.data());
    for (const StatusText& status : kStatusTexts) {
        if (std::strcmp(copy.c_str(), status.text) == 0) {
            return status.code;
        }
    }
    return 0;
}

int32_t LinkPort::GetGPSStatus() {
    const int32_t sent = SendLine("GPS STATUS");
    return sent < 0 ? sent : ParseGPSStatus(ReplyText());
}

int32_t LinkPort::SyncStart(int32_t action, int32_t gps_master_present, uint32_t timer_seconds) {
    if (timer_seconds != 0) {
        return SendLine("tmr %lu", static_cast<unsigned long>(timer_seconds));
    }
    if (action != 0 && action != 2) {
        return rc::kBadArgument;
    }
    const bool start = action == 2;
    int32_t result = 0;
    if (gps_master_present == 1 && GetMultiUserCapability() != 0) {
        result = SendLine("%s", start ? "GPS SLAVE START\r\n" : "GPS SLAVE STOP\r\n");
        if (result >= 0 &&
            StartsWith(ReplyText() + std::strspn(ReplyText(), "\r\n"), kAlreadyInUse)) {
            return kGpsNotReady;
        }
    } else {
        result = SendLine("%s", start ? "SYNC START\r\n" : "SYNC STOP\r\n");
    }
    return result < 0 ? result : 0;
}

int32_t LinkPort::GPSSyncAction(int32_t action, const GpsTime* record) {
    if (action < 0 || action > 2 || record == nullptr) {
        return rc::kBadArgument;
    }
    const GpsTime& r = *record;
    const int32_t result =
        SendLine(kSyncActionFormats[action], r[kMonthField], r[kDayField], r[kYearField],
                 r[kHoursField], r[kMinutesField], r[kSecondsField]);
    if (result < 0) {
        return result;
    }
    return StartsWith(ReplyText() + std::strspn(ReplyText(), "\r\n"), kAlreadyInUse) ? kGpsNotReady
                                                                                     : 0;
}

int32_t LinkPort::PumpMessages(int32_t milliseconds) {
    if (in_message_pump_.exchange(true)) {
        return 0;
    }
    // The wait runs on the link clock so that tests can move it; between its steps the calling
    // program's pending window events are dispatched. A request to end the wait (from one of
    // those events) ends it after the step.
    constexpr int32_t kStepMs = 50;
    std::mutex pump_mutex;
    std::condition_variable never;
    std::unique_lock lock(pump_mutex);
    const int64_t start = GetLinkClock().NowMs();
    const uint64_t aborts = WaitAbortCount();
    while (ElapsedMs(start) < milliseconds && WaitAbortCount() == aborts) {
        const int64_t left = milliseconds - ElapsedMs(start);
        GetLinkClock().WaitCondition(never, lock,
                                     static_cast<int32_t>(std::min<int64_t>(left, kStepMs)));
        RunMessagePump();
    }
    in_message_pump_ = false;
    return 0;
}

int32_t LinkPort::SetGPSDelay(int32_t seconds) {
    gps_delay_ = seconds;
    gps_armed_ = 0;
    return 0;
}

int32_t LinkPort::ParseGPSTime(const char* date, const char* time, GpsTime* record) {
    if (date == nullptr || time == nullptr || record == nullptr) {
        return rc::kBadArgument;
    }
    GpsTime parsed{};
    if (std::sscanf(date, "%d/%d/%d", &parsed[kMonthField], &parsed[kDayField],
                    &parsed[kYearField]) != 3 ||
        std::sscanf(time, "%d:%d:%d", &parsed[kHoursField], &parsed[kMinutesField],
                    &parsed[kSecondsField]) != 3) {
        return rc::kBadArgument;
    }
    *record = parsed;
    return 0;
}

int32_t LinkPort::FormatGPSTime(const GpsTime* record, char* date, char* time) {
    const auto part = [record](int32_t field, uint32_t limit) {
        return static_cast<unsigned>(static_cast<uint32_t>((*record)[static_cast<size_t>(field)]) %
                                     limit);
    };
    std::snprintf(date, 11, "%02u/%02u/%04u", part(kMonthField, 100), part(kDayField, 100),
                  part(kYearField, 10000));
    std::snprintf(time, 9, "%02u:%02u:%02u", part(kHoursField, 100), part(kMinutesField, 100),
                  part(kSecondsField, 100));
    return 0;
}

int32_t LinkPort::SetGPSActionTime(const char* date, const char* time) {
    GpsTime record{};
    if (ParseGPSTime(date, time, &record) < 0 ||
        !ValidDate(record[kMonthField], record[kDayField], record[kYearField]) ||
        !ValidTime(record[kHoursField], record[kMinutesField], record[kSecondsField]) ||
        std::strlen(date) >= gps_date_.size() || std::strlen(time) >= gps_time_.size()) {
        return rc::kBadArgument;
    }
    std::snprintf(gps_date_.data(), gps_date_.size(), "%s", date);
    std::snprintf(gps_time_.data(), gps_time_.size(), "%s", time);
    gps_armed_ = 1;
    return 0;
}

int32_t LinkPort::SetGPSActionTimeWithDelay(char* date, char* time, int32_t delay_seconds) {
    GpsTime record{};
    if (ParseGPSTime(date, time, &record) < 0 ||
        !ValidDate(record[kMonthField], record[kDayField], record[kYearField]) ||
        !ValidTime(record[kHoursField], record[kMinutesField], record[kSecondsField])) {
        return rc::kBadArgument;
    }
    DateTime moved = DateFromGpsFields(record.data());
    AddSecondsToDate(delay_seconds, moved);
    GpsFieldsFromDate(moved, record.data());
    FormatGPSTime(&record, date, time);
    return SetGPSActionTime(date, time);
}

int32_t LinkPort::ArmGPSActionTime(int32_t flag) {
    const int32_t previous = gps_armed_;
    gps_armed_ = flag;
    return previous;
}

int32_t LinkPort::GetGPSActionTime(GpsTime* record) const {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return ParseGPSTime(gps_date_.data(), gps_time_.data(), record);
}

int32_t LinkPort::GetControllerFWVersionText(char* text) const {
    const char* f = GetFirmwareVersion();
    if (text == nullptr) {
        return rc::kBadArgument;
    }
    if (std::strlen(f) < 8) {
        return -1;
    }
    const char version[] = {f[5], '.', f[6], f[7], '.', '0', f[3], f[4], '\0'};
    std::memcpy(text, version, sizeof version);
    return 0;
}

} // namespace qvtbx
