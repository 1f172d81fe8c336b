// The QV-10 single-port controller: numbered settings ("mode" and a two-digit hexadecimal code,
// with a value to set one), the switch and counter reads, the capture buffer with its packet
// reads, the variable field download and the flash loader with its two guard codes.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

struct Qv10Packet {
    std::vector<uint8_t> bytes;
    uint32_t flags = 0;
};

class Qv10Controller {
public:
    Qv10Controller(std::string erase_code, std::string load_code);

    // The answer to a command line (as received, without CR LF); none when the command is not
    // one of the QV-10's.
    std::optional<std::string> Answer(const std::string& line);
    // The rate "mode a4" asked for, once.
    std::optional<int32_t> TakeBaudChange();

    // The value of a numbered setting as the controller reports it (8 characters).
    std::string Setting(const std::string& code) const;
    // What a test sets and reads while the serial line is being served: each under the lock.
    void SetSetting(const std::string& code, const std::string& value);
    void SetCapture(std::vector<Qv10Packet> packets);
    void SetCounters(std::vector<uint32_t> values);
    std::vector<std::string> VariableFieldRecords() const;
    bool FlashErased() const;
    bool FlashLoaded() const;

private:
    std::string SettingOf(const std::string& code) const;
    std::string Mode(const std::vector<std::string>& words);
    std::string Switch() const;
    std::string Counters() const;
    std::optional<std::string> Capture(const std::vector<std::string>& words);
    std::optional<std::string> Flash(const std::string& line,
                                     const std::vector<std::string>& words);

    // The serial line's thread answers while the test thread looks on.
    mutable std::mutex mutex_;
    std::string erase_code_;
    std::string load_code_;
    std::map<std::string, std::string> settings_;
    std::optional<int32_t> baud_change_;
    uint32_t gap_ = 96, data_ = 60;
    bool running_ = false;
    int32_t selection_ = 0;
    std::vector<uint32_t> counters_;
    std::vector<Qv10Packet> packets_;
    bool vfd_download_ = false;
    std::vector<std::string> vfd_records_;
    bool flash_erased_ = false;
    bool flash_awaiting_code_ = false;
    bool flash_loaded_ = false;
};

} // namespace chassis_sim
