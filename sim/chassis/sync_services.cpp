#include "sync_services.h"

#include "command_words.h"
#include "port_commands.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

namespace chassis_sim {
namespace {

constexpr char kPrompt[] = ">>";
constexpr char kNtpGuardText[] = "NTP-MODE";
// The answer to "GPS MODE" of a chassis whose own start starts the chassis cabled to it.
constexpr char kInOutMasterMode[] = "MASTER";

std::string Ok() { return std::string("\r\n") + kPrompt; }

std::tm UtcOf(int64_t utc_seconds) {
    const auto seconds = static_cast<std::time_t>(utc_seconds);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return utc;
}

// "MM/DD/YYYY HH:MM:SS" as UTC seconds since 1970.
std::optional<int64_t> ReadGpsTime(const std::string& date, const std::string& time) {
    std::tm when{};
    char end = 0;
    if (std::sscanf(date.c_str(), "%d/%d/%d%c", &when.tm_mon, &when.tm_mday, &when.tm_year, &end) !=
            3 ||
        std::sscanf(time.c_str(), "%d:%d:%d%c", &when.tm_hour, &when.tm_min, &when.tm_sec, &end) !=
            3) {
        return std::nullopt;
    }
    when.tm_mon -= 1;
    when.tm_year -= 1900;
    return static_cast<int64_t>(timegm(&when));
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v >> 16));
    Put16(out, static_cast<uint16_t>(v));
}
uint32_t Get32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool IsHex(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789ABCDEF,") == std::string::npos;
}

// The ports a hub command names: hub, slot or comma-separated slot list, port (hexadecimal).
std::vector<ChassisState::PortKey> AddressedPorts(const std::vector<std::string>& words) {
    uint32_t hub = 0, port = 0;
    if (words.size() < 4 || !ParseHexWord(words[1], hub) || !ParseHexWord(words[3], port)) {
        return {};
    }
    std::vector<ChassisState::PortKey> ports;
    std::istringstream slots(words[2]);
    for (std::string slot_word; std::getline(slots, slot_word, ',');) {
        uint32_t slot = 0;
        if (!ParseHexWord(slot_word, slot)) {
            return {};
        }
        ports.emplace_back(hub, slot, port);
    }
    return ports;
}

int64_t UtcSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::string GpsDateText(int64_t utc_seconds) {
    const std::tm utc = UtcOf(utc_seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_year + 1900);
    return text;
}

std::string GpsTimeText(int64_t utc_seconds) {
    const std::tm utc = UtcOf(utc_seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string GpsDateText() { return GpsDateText(UtcSecondsNow()); }

std::string GpsTimeText() { return GpsTimeText(UtcSecondsNow()); }

std::optional<std::string> AnswerSyncCommand(const ChassisConfig& config, ChassisState& state,
                                             const std::vector<std::string>& words,
                                             PortCommands* chassis_ports) {
    const bool gps = config.gps_mode == "GPS MASTER";
    if (words.size() == 2 && words[0] == "GPS") {
        if (words[1] == "DATE" || words[1] == "TIME") {
            if (!gps) {
                return "\r\nGPS_NOT_READY\r\n" + std::string(kPrompt);
            }
            const int64_t now =
                chassis_ports != nullptr ? chassis_ports->Traffic().UtcSeconds() : UtcSecondsNow();
            return "\r\n" + (words[1] == "DATE" ? GpsDateText(now) : GpsTimeText(now)) + "\r\n" +
                   kPrompt;
        }
        if (words[1] == "STATUS") {
            return std::string(gps ? "\r\nGPS_OK\r\n" : "\r\nGPS_NOT_CONNECTED\r\n") + kPrompt;
        }
    }
    // GPS SYNC START|STEP|STOP date time; GPS SLAVE START|STOP; SYNC START|STOP. The group
    // commands time a fixed run ("tmr seconds").
    if (words.size() == 5 && words[0] == "GPS" && words[1] == "SYNC") {
        // A GPS master runs its groups when its GPS clock reaches the time.
        const std::optional<int64_t> at = ReadGpsTime(words[3], words[4]);
        if (gps && chassis_ports != nullptr && at) {
            chassis_ports->Groups().ArmTimedAction(words[2], *at);
        }
        return Ok();
    }
    // An in/out master's own "SYNC START" or "SYNC STOP" starts or stops its groups (and would
    // start its slaves through the cabling); on a slave it arms the run its master starts.
    if (words.size() == 2 && words[0] == "SYNC" && config.gps_mode == kInOutMasterMode &&
        chassis_ports != nullptr) {
        return chassis_ports->Groups().Answer(words);
    }
    if ((words.size() == 3 && words[0] == "GPS" && words[1] == "SLAVE") ||
        (words.size() == 2 && words[0] == "SYNC")) {
        return Ok();
    }
    // Hub commands: hclr hub; hled address colour; RXMUX address [OFF]; hrcv address.
    if (words.size() == 2 && words[0] == "HCLR" && IsHex(words[1])) {
        return Ok();
    }
    const std::vector<ChassisState::PortKey> ports = AddressedPorts(words);
    if (words.size() == 5 && words[0] == "HLED" && words[4].size() == 1 &&
        std::string("CRGB").find(words[4]) != std::string::npos && !ports.empty()) {
        for (const auto& [hub, slot, port] : ports) {
            state.SetLed(hub, slot, port, words[4][0]);
        }
        return Ok();
    }
    const bool off = words.size() == 5 && words[4] == "OFF";
    if ((words.size() == 4 || off) && words[0] == "RXMUX" && ports.size() == 1) {
        state.SetReceivePort(off ? std::nullopt : std::optional(ports.front()));
        return Ok();
    }
    if (words.size() == 4 && words[0] == "HRCV" && ports.size() == 1) {
        state.SetReceivePort(ports.front());
        return Ok();
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>>
ControllerServices::Answer(uint16_t code, const std::vector<uint8_t>& data, bool& error) {
    std::lock_guard lock(mutex_);
    switch (code) {
    case 0x860C:
        return Ntp(data, error);
    case 0x8831:
        error = data.size() != 8 || std::memcmp(data.data(), kNtpGuardText, 8) != 0;
        ntp_mode_ = !error;
        return std::vector<uint8_t>{};
    case 0x8832:
        ntp_mode_ = false;
        return std::vector<uint8_t>{};
    case 0x880D:
    case 0x880E:
        error = data.size() != 4;
        return std::vector<uint8_t>{};
    case 0x8610: {
        // The first word is 1 while an armed timed action waits for its time.
        std::vector<uint8_t> reply;
        Put32(reply, timed_action_ && UtcSecondsLocked() < timed_action_->utc_seconds ? 1u : 0u);
        reply.resize(64);
        return reply;
    }
    case 0x880F:
        return std::vector<uint8_t>{};
    case 0x860E:
        error = data.size() != 4;
        return std::vector<uint8_t>{};
    case 0x8824:
        error = data.empty() || data.size() != 4 + 36u * data[0];
        if (!error) {
            ip_table_ = data;
        }
        return std::vector<uint8_t>{};
    case 0x8825:
        return ip_table_;
    default:
        return std::nullopt;
    }
}

std::vector<uint8_t> ControllerServices::Ntp(const std::vector<uint8_t>& data, bool& error) {
    if (data.size() < 4) {
        error = true;
        return {};
    }
    const uint16_t sub = static_cast<uint16_t>(data[0] << 8 | data[1]);
    const uint32_t value = data.size() >= 8 ? Get32(data.data() + 4) : 0;
    std::vector<uint8_t> reply;
    Put16(reply, sub);
    Put16(reply, 0);
    const auto text = [&reply](const char* lines) {
        reply.insert(reply.end(), lines, lines + std::strlen(lines));
    };
    switch (sub) {
    case 16:
        Put32(reply, static_cast<uint32_t>(client_mode_));
        return reply;
    case 17:
        client_mode_ = static_cast<int32_t>(value);
        return {};
    case 18:
        text("offset=12\nstate=locked\n");
        return reply;
    case 19:
        for (uint32_t figure = 1; figure <= 5; ++figure) {
            Put32(reply, figure);
        }
        return reply;
    case 20:
        ffom_limit_ = static_cast<int32_t>(value);
        return {};
    case 21:
        tfom_limit_ = static_cast<int32_t>(value);
        return {};
    case 33:
        peers_.push_back(value);
        return {};
    case 34:
        std::erase(peers_, value);
        return {};
    case 35:
        peers_.clear();
        return {};
    case 36:
        Put32(reply, static_cast<uint32_t>(peers_.size()));
        for (size_t i = 0; i < peers_.size() && i < 5; ++i) {
            Put32(reply, peers_[i]);
        }
        return reply;
    case 37:
        Put32(reply, value);
        text("reach=377\n\ndelay=1\nname=peer\n");
        return reply;
    default:
        error = true;
        return {};
    }
}

void ControllerServices::NoteGpsText(const std::string& text) {
    std::tm when{};
    char action[8] = {};
    if (std::sscanf(text.c_str(), "SYNC %7s %d/%d/%d %d:%d:%d", action, &when.tm_mon, &when.tm_mday,
                    &when.tm_year, &when.tm_hour, &when.tm_min, &when.tm_sec) != 7) {
        return;
    }
    const std::string word = action;
    if (word != "START" && word != "STEP" && word != "STOP") {
        return;
    }
    when.tm_mon -= 1;
    when.tm_year -= 1900;
    std::lock_guard lock(mutex_);
    timed_action_ = TimedAction{word, static_cast<int64_t>(timegm(&when))};
}

void ControllerServices::AttachTraffic(TrafficSim& traffic) {
    std::lock_guard lock(mutex_);
    traffic_ = &traffic;
}

int64_t ControllerServices::UtcSeconds() const {
    std::lock_guard lock(mutex_);
    return UtcSecondsLocked();
}

int64_t ControllerServices::UtcSecondsLocked() const {
    return traffic_ != nullptr ? traffic_->UtcSeconds() : UtcSecondsNow();
}

std::optional<ControllerServices::DueAction> ControllerServices::TakeDueAction() {
    std::lock_guard lock(mutex_);
    if (traffic_ == nullptr || !timed_action_) {
        return std::nullopt;
    }
    const int64_t at = traffic_->InstantOfUtc(timed_action_->utc_seconds);
    if (at > traffic_->Clock().NowNs()) {
        return std::nullopt;
    }
    DueAction due{timed_action_->action, at};
    timed_action_.reset();
    return due;
}

std::vector<uint32_t> ControllerServices::Peers() const {
    std::lock_guard lock(mutex_);
    return peers_;
}

int32_t ControllerServices::ClientMode() const {
    std::lock_guard lock(mutex_);
    return client_mode_;
}

bool ControllerServices::InNtpMode() const {
    std::lock_guard lock(mutex_);
    return ntp_mode_;
}

} // namespace chassis_sim
