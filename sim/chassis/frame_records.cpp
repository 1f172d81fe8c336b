#include "frame_records.h"

#include <charconv>
#include <cstdint>

namespace chassis_sim {
namespace {

constexpr uint8_t kDataRecord = 0x00;
constexpr size_t kRecordHead = 9;      // ':', length, address and type
constexpr size_t kMaxDownload = 65536; // bytes a port keeps of one download

bool HexValue(const std::string& word, size_t at, size_t digits, uint32_t& value) {
    if (at + digits > word.size()) {
        return false;
    }
    const char* begin = word.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + digits, value, 16);
    return error == std::errc() && end == begin + digits;
}

bool ReadValue(const std::vector<std::string>& words, uint32_t& value) {
    return words.size() == 5 && HexValue(words[4], 0, words[4].size(), value) &&
           !words[4].empty() && words[4].size() <= 8;
}

} // namespace

bool FrameRecords::Command(const std::vector<std::string>& words,
                           const std::vector<PortAddress>& ports) {
    const std::string& command = words[0];
    uint32_t value = 0;
    const bool has_value = ReadValue(words, value);
    const auto change = [&](auto&& edit) {
        for (const PortAddress& port : ports) {
            if (std::optional<PortSettings> settings = traffic_.Settings(port)) {
                edit(settings->contents);
                traffic_.Update(port, *settings);
            }
        }
    };
    if ((command == "DFILL" || command == "V3BUF") && has_value && value <= kMaxDownload) {
        target_ = command == "DFILL" ? Target::kFill : Target::kTable;
        ports_ = ports;
        change([&](FrameContents& contents) {
            (target_ == Target::kFill ? contents.fill : contents.vfd3_table).assign(value, 0);
        });
        return true;
    }
    if (command == "DFM" && has_value) {
        target_ = Target::kFillChange;
        ports_ = ports;
        return true;
    }
    if (command == "V3LEN" && has_value) {
        change([&](FrameContents& contents) { contents.vfd3_range = value; });
        return true;
    }
    if (command == "V3OFF" && has_value) {
        change([&](FrameContents& contents) { contents.vfd3_offset_bits = value; });
        return true;
    }
    if ((command.rfind("V1", 0) == 0 || command.rfind("V2", 0) == 0) && command != "V1" &&
        command != "V2") {
        const size_t field = command[1] == '1' ? 0 : 1;
        const std::string part = command.substr(2);
        const std::vector<std::string> values(words.begin() + 4, words.end());
        if (CountingField checked; words.size() < 5 || !checked.Command(part, values)) {
            return false;
        }
        change([&](FrameContents& contents) { contents.counting[field].Command(part, values); });
        return true;
    }
    if (command == "V3CONF" && words.size() == 5 && (words[4] == "E" || words[4] == "D")) {
        change([&](FrameContents& contents) { contents.vfd3_on = words[4] == "E"; });
        return true;
    }
    return false;
}

void FrameRecords::Record(const std::string& word) {
    uint32_t length = 0, address = 0, type = 0;
    if (word.size() < kRecordHead || word[0] != ':' || !HexValue(word, 1, 2, length) ||
        !HexValue(word, 3, 4, address) || !HexValue(word, 7, 2, type)) {
        return;
    }
    if (type != kDataRecord) {
        target_ = Target::kNone; // the end record
        return;
    }
    std::vector<uint8_t> data(length);
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t byte = 0;
        if (!HexValue(word, kRecordHead + 2 * i, 2, byte)) {
            return;
        }
        data[i] = static_cast<uint8_t>(byte);
    }
    Store(address, data);
}

void FrameRecords::Store(uint32_t address, const std::vector<uint8_t>& data) {
    if (target_ == Target::kNone || address + data.size() > kMaxDownload) {
        return;
    }
    for (const PortAddress& port : ports_) {
        std::optional<PortSettings> settings = traffic_.Settings(port);
        if (!settings) {
            continue;
        }
        std::vector<uint8_t>& bytes =
            target_ == Target::kTable ? settings->contents.vfd3_table : settings->contents.fill;
        if (target_ == Target::kFillChange && bytes.size() < address + data.size()) {
            bytes.resize(address + data.size());
        }
        for (size_t i = 0; i < data.size() && address + i < bytes.size(); ++i) {
            bytes[address + i] = data[i];
        }
        traffic_.Update(port, *settings);
    }
}

} // namespace chassis_sim
