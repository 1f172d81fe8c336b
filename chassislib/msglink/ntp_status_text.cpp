#include "msglink/ntp_status_text.h"

#include "base/result_codes.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {

std::vector<std::string> NtpStatusLines(const char* text, int32_t length) {
    std::vector<std::string> lines;
    std::string line;
    for (int32_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == '\n' || text[i] == '\0') {
            if (!line.empty()) {
                lines.push_back(line);
            }
            line.clear();
            if (i < length && text[i] == '\0') {
                break;
            }
            continue;
        }
        line += text[i];
    }
    return lines;
}

void FillNtpStatusRecord(const std::string& line, uint8_t* record) {
    std::memset(record, 0, kNtpStatusRecordSize);
    const size_t equals = line.find('=');
    const std::string name = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
    std::memcpy(record, name.data(), std::min<size_t>(name.size(), kNtpStatusFieldSize - 1));
    std::memcpy(record + kNtpStatusFieldSize, value.data(),
                std::min<size_t>(value.size(), kNtpStatusFieldSize - 1));
}

int32_t ParseNtpStatusText(const char* text, int32_t length, void* records, int32_t count) {
    const std::vector<std::string> lines = NtpStatusLines(text, length);
    if (records == nullptr) {
        return static_cast<int32_t>(lines.size());
    }
    if (count <= 0 || lines.empty()) {
        return rc::kBadArgument;
    }
    const int32_t filled = std::min(count, static_cast<int32_t>(lines.size()));
    for (int32_t i = 0; i < filled; ++i) {
        FillNtpStatusRecord(lines[static_cast<size_t>(i)],
                            static_cast<uint8_t*>(records) + i * kNtpStatusRecordSize);
    }
    return filled;
}

} // namespace qvtbx
