#include "qv10_controller.h"

#include "command_words.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace chassis_sim {
namespace {

constexpr char kPrompt[] = "\r\n>>";

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool Decimal(const std::string& word, uint32_t& value) {
    if (word.empty() || word.size() > 9 ||
        word.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = static_cast<uint32_t>(std::stoul(word));
    return true;
}

std::string Format(const char* format, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The rate digit of "mode a4".
struct RateDigit {
    char digit;
    int32_t baud;
};
constexpr RateDigit kRateDigits[] = {
    {'4', 2400}, {'5', 4800}, {'0', 9600}, {'1', 19200}, {'2', 38400},
};

std::vector<Qv10Packet> DefaultCapture() {
    Qv10Packet first;
    for (int i = 0; i < 64; ++i) {
        first.bytes.push_back(static_cast<uint8_t>(i));
    }
    first.flags = 0x02;
    return {first, Qv10Packet{}};
}

} // namespace

Qv10Controller::Qv10Controller(std::string erase_code, std::string load_code)
    : erase_code_(std::move(erase_code)), load_code_(std::move(load_code)),
      packets_(DefaultCapture()) {
    for (uint32_t i = 0; i < 34; ++i) {
        counters_.push_back(0x100 + i);
    }
    counters_[32] = 0x12345678;
    counters_[33] = 0x9ABCDEF0;
}

std::optional<int32_t> Qv10Controller::TakeBaudChange() {
    std::lock_guard lock(mutex_);
    std::optional<int32_t> change = baud_change_;
    baud_change_.reset();
    return change;
}

std::string Qv10Controller::Setting(const std::string& code) const {
    std::lock_guard lock(mutex_);
    return SettingOf(code);
}

void Qv10Controller::SetSetting(const std::string& code, const std::string& value) {
    std::lock_guard lock(mutex_);
    settings_[Lower(code)] = value;
}

void Qv10Controller::SetCapture(std::vector<Qv10Packet> packets) {
    std::lock_guard lock(mutex_);
    packets_ = std::move(packets);
}

void Qv10Controller::SetCounters(std::vector<uint32_t> values) {
    std::lock_guard lock(mutex_);
    counters_ = std::move(values);
}

std::vector<std::string> Qv10Controller::VariableFieldRecords() const {
    std::lock_guard lock(mutex_);
    return vfd_records_;
}

bool Qv10Controller::FlashErased() const {
    std::lock_guard lock(mutex_);
    return flash_erased_;
}

bool Qv10Controller::FlashLoaded() const {
    std::lock_guard lock(mutex_);
    return flash_loaded_;
}

std::string Qv10Controller::SettingOf(const std::string& code) const {
    const auto found = settings_.find(Lower(code));
    const std::string value = found != settings_.end() ? found->second : "0";
    return std::string(value.size() < 8 ? 8 - value.size() : 0, '0') + value;
}

std::optional<std::string> Qv10Controller::Answer(const std::string& line) {
    std::lock_guard lock(mutex_);
    const std::string lower = Lower(line);
    const std::vector<std::string> words = SplitWords(lower);
    if (std::optional<std::string> flash = Flash(line, words)) {
        return flash;
    }
    if (words.empty()) {
        return std::nullopt;
    }
    const std::string& head = words[0];
    uint32_t value = 0;
    if (head == "mode" && (words.size() == 2 || words.size() == 3) && words[1].size() == 2) {
        return Mode(words);
    }
    if (lower == "sw") {
        return Switch();
    }
    if (lower == "n") {
        return Counters();
    }
    if (lower == "c") {
        std::fill(counters_.begin(), counters_.begin() + 32, 0u);
        return kPrompt;
    }
    if ((head == "data" || head == "gap") && words.size() == 2 && Decimal(words[1], value)) {
        (head == "data" ? data_ : gap_) = value;
        return kPrompt;
    }
    if (lower == "run on" || lower == "run off" || lower == "step") {
        running_ = lower == "run on";
        return kPrompt;
    }
    if (head == "sel" && words.size() == 2) {
        constexpr const char* kSelections[] = {"a", "b", "ab"};
        for (int32_t i = 0; i < 3; ++i) {
            if (words[1] == kSelections[i]) {
                selection_ = i;
                return kPrompt;
            }
        }
    }
    if (head == "diag" && words.size() == 2 && words[1] == "reset") {
        return kPrompt;
    }
    if (head == "vfen" && words.size() == 2) {
        settings_["f0"] = words[1] == "1" ? "1" : "0";
        return kPrompt;
    }
    if (head == "vfof" || head == "vfrn" || head == "vf00" || head == "vfgn") {
        return kPrompt;
    }
    if (head == "vfst" || head == "vfin") {
        vfd_download_ = true;
        return std::string();
    }
    if (head[0] == ':' && vfd_download_) {
        if (lower == ":00000001ff") {
            vfd_download_ = false;
            return kPrompt;
        }
        vfd_records_.push_back(line);
        return std::string();
    }
    return Capture(words);
}

std::string Qv10Controller::Mode(const std::vector<std::string>& words) {
    const std::string& code = words[1];
    if (words.size() == 2) {
        return "\r\n" + SettingOf(code) + kPrompt;
    }
    std::string value = words[2];
    for (char& c : value) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (code == "a4") {
        for (const RateDigit& rate : kRateDigits) {
            if (value.size() == 1 && value[0] == rate.digit) {
                baud_change_ = rate.baud;
            }
        }
    }
    if (code == "a1" && value == "0") {
        // Back to the defaults, 9600 baud among them.
        settings_.clear();
        baud_change_ = 9600;
    }
    settings_[code] = value;
    return kPrompt;
}

std::string Qv10Controller::Switch() const {
    constexpr const char* kSelections[] = {"0A", "0B", "AB"};
    return Format("\r\nGAP = %06u DATA= %06u DISP= 00 MODE= 00 RUN= %s SEL = %s\r\n>>", gap_, data_,
                  running_ ? "01" : "00", kSelections[selection_]);
}

std::string Qv10Controller::Counters() const {
    std::string reply = "\r\n";
    for (size_t i = 0; i + 1 < counters_.size(); i += 2) {
        reply += Format("%08X %08X\n", counters_[i], counters_[i + 1]);
    }
    return reply + ">>";
}

std::optional<std::string> Qv10Controller::Capture(const std::vector<std::string>& words) {
    if (words.size() < 2 || words[0] != "qv") {
        return std::nullopt;
    }
    const std::string& what = words[1];
    uint32_t index = 0;
    if (what == "cpm" || what == "cle" || what == "cap" || what == "rxf") {
        return kPrompt;
    }
    if (what == "rxc") {
        return Format("pkc %X\r\n>>", static_cast<uint32_t>(packets_.size()));
    }
    if ((what == "rxi" || what == "rxg") && words.size() == 3 && ParseHexWord(words[2], index)) {
        if (index >= packets_.size()) {
            return std::string("\r\nNO PACKET") + kPrompt;
        }
        const Qv10Packet& packet = packets_[index];
        if (what == "rxi") {
            return Format("Pkt %04X B %06X F %02X T 01 02:03:04:0005:0006\r\n>>", index,
                          static_cast<uint32_t>(packet.bytes.size()), packet.flags);
        }
        std::string reply = Format("pkd %04X ", index);
        for (const uint8_t byte : packet.bytes) {
            reply += Format("%02X", byte);
        }
        return reply + ">>";
    }
    return std::nullopt;
}

std::optional<std::string> Qv10Controller::Flash(const std::string& line,
                                                 const std::vector<std::string>& words) {
    if (flash_awaiting_code_) {
        flash_awaiting_code_ = false;
        flash_loaded_ = flash_erased_ && line == load_code_;
        return std::string(flash_loaded_ ? "\r\nPROGRAMMED" : "\r\nLOAD REFUSED") + kPrompt;
    }
    if (words.size() >= 2 && words[0] == "load" && words[1] == "er") {
        flash_erased_ = words.size() == 3 && line.substr(line.size() - 8) == erase_code_;
        return std::string(flash_erased_ ? "\r\nERASED" : "\r\nERASE REFUSED") + kPrompt;
    }
    if (!vfd_download_ && !line.empty() && line[0] == ':') {
        if (Lower(line) == ":00000001ff") {
            flash_awaiting_code_ = true;
            return std::string("\r\nEnter program number");
        }
        return std::string();
    }
    return std::nullopt;
}

} // namespace chassis_sim
