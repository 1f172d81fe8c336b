#include "port_commands.h"

#include <cstdio>
#include <map>

namespace chassis_sim {
namespace {

constexpr char kDone[] = "\r\n>>";
constexpr char kRefused[] = "\r\nUNKNOWN COMMAND\r\n>>";

bool ReadHex(const std::string& word, uint32_t& value) {
    if (word.empty() || word.size() > 8 ||
        word.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        return false;
    }
    value = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
    return true;
}

bool ReadPort(const std::vector<std::string>& words, PortAddress& port) {
    uint32_t hub = 0, slot = 0, number = 0;
    if (words.size() < 4 || !ReadHex(words[1], hub) || !ReadHex(words[2], slot) ||
        !ReadHex(words[3], number)) {
        return false;
    }
    port = {static_cast<int32_t>(hub), static_cast<int32_t>(slot), static_cast<int32_t>(number)};
    return true;
}

// A setting that takes one hexadecimal value after the address.
using Setter = void (*)(PortSettings&, uint32_t);
const std::map<std::string, Setter>& ValueSetters() {
    static const std::map<std::string, Setter> setters = {
        {"BURST", [](PortSettings& s, uint32_t v) { s.burst = v; }},
        {"MBC", [](PortSettings& s, uint32_t v) { s.multi_burst = v; }},
        {"LENGTH", [](PortSettings& s, uint32_t v) { s.length = v; }},
    };
    return setters;
}

const std::map<char, TransmitMode>& ModeLetters() {
    static const std::map<char, TransmitMode> letters = {
        {'C', TransmitMode::kContinuous}, {'B', TransmitMode::kBurst},
        {'M', TransmitMode::kMultiBurst}, {'N', TransmitMode::kRepeatedMultiBurst},
        {'E', TransmitMode::kEcho},
    };
    return letters;
}

// Commands the controller takes for a present port without the emulator modelling them.
constexpr const char* kAccepted[] = {
    "ALG",    "CRC",    "DRB",   "SYM",    "RDA",    "DFILL", "DFM",    "GLI",
    "DPM",    "LNM",    "CBA",   "COL",    "CLD",    "TXMUX", "MIW",    "TMK",
    "T1CONF", "T1DATA", "T1OFF", "T2CONF", "T2DATA", "T2OFF", "TCMODE", "V1CONF",
    "V1DATA", "V1OFF",  "V1R",   "V2CONF", "V2DATA", "V2OFF", "V2R",    "V3CONF",
    "MFC",    "LRD",    "LTD",   "LXD",    "TRC",    "TRH",   "TRI",    "TRA",
    "TRE",    "TRL",    "TRM",   "TRS",    "VEM",    "VPP",   "VET",    "DTC"};

// Scale of the unit word of "GAP ... gap unit [mode]" and "IBG ... gap unit".
uint32_t ToNanoseconds(uint32_t value, const std::string& unit) {
    if (unit == "2") {
        return value * 1000u;
    }
    return unit == "3" ? value * 1000000u : value;
}

std::string CounterReply(const char* word, const PortAddress& port, const CounterSet& values) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %X %X %X", word, port.hub, port.slot, port.port);
    std::string reply = text;
    for (uint64_t value : values) {
        std::snprintf(text, sizeof text, " %X", static_cast<uint32_t>(value));
        reply += text;
    }
    return reply + "\r\n>>";
}

} // namespace

std::optional<std::string> PortCommands::Answer(const std::vector<std::string>& words) {
    if (!words.empty() && !words[0].empty() && words[0][0] == ':') {
        return kDone; // the end of a run of hexadecimal data records
    }
    PortAddress port;
    if (!ReadPort(words, port) || !traffic_.HasPort(port)) {
        return std::nullopt;
    }
    const std::string& command = words[0];
    if (command == "DFILL" || command == "DFM") {
        return std::string(); // the data records follow; the end record is answered
    }
    uint32_t value = 0;
    const bool has_value = words.size() >= 5 && ReadHex(words[4], value);
    if (const auto setter = ValueSetters().find(command); setter != ValueSetters().end()) {
        return has_value && traffic_.Change(port, setter->second, value) ? kDone : kRefused;
    }
    if ((command == "GAP" || command == "IBG") && has_value && words.size() >= 6) {
        const uint32_t ns = ToNanoseconds(value, words[5]);
        traffic_.Change(port,
                        command == "GAP"
                            ? Setter{[](PortSettings& s, uint32_t v) { s.gap_ns = v; }}
                            : Setter{[](PortSettings& s, uint32_t v) { s.burst_gap_ns = v; }},
                        ns);
        return kDone;
    }
    if (command == "MODE" && words.size() == 5 && words[4].size() == 1 &&
        ModeLetters().count(words[4][0]) != 0) {
        traffic_.Change(
            port, [](PortSettings& s, uint32_t v) { s.mode = static_cast<TransmitMode>(v); },
            static_cast<uint32_t>(ModeLetters().at(words[4][0])));
        return kDone;
    }
    if ((command == "RLEN" || command == "RGAP") && words.size() == 5) {
        if (command == "RLEN") {
            traffic_.Change(
                port, [](PortSettings& s, uint32_t v) { s.random_length = v != 0; },
                words[4] == "Y" ? 1u : 0u);
        }
        return kDone;
    }
    if (words.size() == 4) {
        if (command == "START") {
            traffic_.Start(port);
        } else if (command == "STEP") {
            traffic_.Step(port);
        } else if (command == "STOP") {
            traffic_.Stop(port);
        } else if (command == "CLEAR") {
            traffic_.Clear(port);
        } else if (command == "COUNT") {
            return CounterReply("coun", port, traffic_.Counters(port));
        } else if (command == "RATE") {
            return CounterReply("rate", port, traffic_.Rates(port));
        }
        if (command == "START" || command == "STEP" || command == "STOP" || command == "CLEAR") {
            return kDone;
        }
    }
    for (const char* accepted : kAccepted) {
        if (command == accepted) {
            return kDone;
        }
    }
    return std::nullopt;
}

} // namespace chassis_sim
