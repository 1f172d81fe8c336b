// The GPS reply readers of a link over arbitrary controller texts: the status reply, the date and
// time replies read into a GPS time record and copied as texts, and the caller's date and time
// texts of an action time, moved by a delay and written back into buffers of 11 and 9 bytes.
//
// Input: the delay in seconds (bytes 0 to 3, little-endian, signed), then up to three texts
// separated by zero bytes: a status or date reply, a time reply, and a spare used as status.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "fuzz_support.h"
#include "link/link_port.h"

namespace {

using qvtbx::LinkPort;

constexpr int32_t kGpsNotReady = -37, kBadReply = -7, kBadArgument = -5;

std::vector<std::string> Parts(std::string_view input) {
    std::vector<std::string> parts;
    while (parts.size() < 3) {
        const std::size_t end = input.find('\0');
        parts.emplace_back(input.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        input.remove_prefix(end + 1);
    }
    parts.resize(3);
    return parts;
}

void CheckStatus(const std::string& reply) {
    const int32_t status = LinkPort::ParseGPSStatus(reply.c_str());
    fuzz::Check(status >= 0 && status <= 3, "a GPS status code");
}

// Each reply read as a date or a time into a record and as a text.
void CheckReply(const std::string& reply) {
    for (int32_t which = 0; which < 2; ++which) {
        LinkPort::GpsTime record{};
        const int32_t read = LinkPort::ReadGPSReply(reply.c_str(), which, &record);
        fuzz::Check(read == 0 || read == kGpsNotReady || read == kBadReply, "a GPS reply read");
        fuzz::Check(record[6] == 0 && record[7] == 0 && record[8] == 0,
                    "the last three fields stay 0");
        fuzz::ExactBuffer text(20);
        const int32_t copied = LinkPort::CopyGPSReply(reply.c_str(), which, text.chars());
        fuzz::Check(copied == 0 || copied == kBadReply, "a GPS reply copy");
        if (copied == 0) {
            fuzz::Check(text.Terminated() && std::strchr(text.chars(), '\r') == nullptr,
                        "a copied reply is one line inside its text");
        }
    }
}

// The two texts as a caller's action time: read, moved by the delay and written back.
void CheckActionTime(const std::string& date, const std::string& time, int32_t delay) {
    LinkPort::GpsTime record{};
    if (LinkPort::ParseGPSTime(date.c_str(), time.c_str(), &record) != 0) {
        return;
    }
    const bool valid = record[4] >= 1 && record[4] <= 12 && record[3] >= 1 && record[3] <= 31 &&
                       record[5] >= 1900 && record[5] <= 9999 && record[2] >= 0 &&
                       record[2] <= 23 && record[1] >= 0 && record[1] <= 59 && record[0] >= 0 &&
                       record[0] <= 59;
    if (!valid) {
        return;
    }
    qvtbx::DateTime moved = qvtbx::DateFromGpsFields(record.data());
    qvtbx::AddSecondsToDate(delay, moved);
    qvtbx::DateTime back = moved;
    qvtbx::AddSecondsToDate(-static_cast<int64_t>(delay), back);
    fuzz::Check(qvtbx::DateDifferenceInSeconds(back, qvtbx::DateFromGpsFields(record.data())) == 0,
                "a delay and its negation cancel");
    qvtbx::GpsFieldsFromDate(moved, record.data());
    fuzz::ExactBuffer date_text(11), time_text(9);
    LinkPort::FormatGPSTime(&record, date_text.chars(), time_text.chars());
    fuzz::Check(date_text.Terminated() && time_text.Terminated(), "the texts fit 11 and 9 bytes");
    LinkPort::GpsTime reread{};
    fuzz::Check(LinkPort::ParseGPSTime(date_text.chars(), time_text.chars(), &reread) == 0,
                "a written action time reads again");
    if (moved.year >= 0 && moved.year <= 9999) {
        fuzz::Check(reread == record, "a written action time reads as it was");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    int32_t delay = 0;
    std::memcpy(&delay, data, 4);
    const std::vector<std::string> parts =
        Parts(std::string_view(reinterpret_cast<const char*>(data + 4), size - 4));
    for (const std::string& part : parts) {
        CheckStatus(part);
        CheckReply(part);
    }
    CheckActionTime(parts[0], parts[1], delay);
    fuzz::Check(LinkPort::ParseGPSTime(nullptr, parts[1].c_str(), nullptr) == kBadArgument,
                "a missing text");
    return 0;
}
