// The NTP status text reader of the TBX-50 link over arbitrary controller texts: the number of
// "name=value" lines, and the records of two 100-byte texts filled for callers that ask for
// fewer, as many or more records than there are lines.
//
// Input: the number of records asked for (byte 0), then the status text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_support.h"
#include "msglink/ntp_status_text.h"

namespace {

using qvtbx::kNtpStatusFieldSize;
using qvtbx::kNtpStatusRecordSize;

constexpr int32_t kBadArgument = -5;

bool FieldTerminated(const uint8_t* field) {
    return std::memchr(field, 0, static_cast<std::size_t>(kNtpStatusFieldSize)) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1 || size > 40000) {
        return 0;
    }
    const int32_t asked = data[0] % 16;
    const auto* text = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<int32_t>(size - 1);
    const int32_t lines = qvtbx::ParseNtpStatusText(text, length, nullptr, 0);
    fuzz::Check(lines >= 0 && lines <= length, "a line count");

    fuzz::ExactBuffer records(static_cast<std::size_t>(asked == 0 ? 1 : asked) *
                              kNtpStatusRecordSize);
    const int32_t filled = qvtbx::ParseNtpStatusText(text, length, records.data(), asked);
    if (asked == 0 || lines == 0) {
        fuzz::Check(filled == kBadArgument, "nothing to fill");
        return 0;
    }
    fuzz::Check(filled == (asked < lines ? asked : lines), "one record per line, at most asked");
    for (int32_t i = 0; i < filled; ++i) {
        const uint8_t* record = records.data() + i * kNtpStatusRecordSize;
        fuzz::Check(FieldTerminated(record) && FieldTerminated(record + kNtpStatusFieldSize),
                    "name and value end inside their fields");
        const std::string_view name(reinterpret_cast<const char*>(record));
        fuzz::Check(name.find('\n') == std::string_view::npos &&
                        name.find('=') == std::string_view::npos,
                    "a name is one line before the first '='");
    }
    return 0;
}
