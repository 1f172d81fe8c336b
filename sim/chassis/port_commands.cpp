#include "port_commands.h"

#include "cards/phy.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

namespace chassis_sim {
namespace {

constexpr char kDone[] = "\r\n>>";
// What a card reads for a counter it lacks.
constexpr uint64_t kNotCounted = 0xFFFFFFFF;
// The CRC errors among the standard counters of an enhanced read.
constexpr uint32_t kStandardCrcBit = 6;
// The PHY register with the link partner's abilities.
constexpr size_t kPartnerRegister = 5;
constexpr char kRefused[] = "\r\nUNKNOWN COMMAND\r\n>>";

bool ReadHex(const std::string& word, uint32_t& value) {
    if (word.empty() || word.size() > 8 ||
        word.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        return false;
    }
    value = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
    return true;
}

// The ports of "CMD hub slots port": one slot, or a comma-separated list of a group cell.
bool ReadPorts(const std::vector<std::string>& words, std::vector<PortAddress>& ports) {
    uint32_t hub = 0, number = 0;
    if (words.size() < 4 || !ReadHex(words[1], hub) || !ReadHex(words[3], number)) {
        return false;
    }
    std::istringstream slots(words[2]);
    for (std::string text; std::getline(slots, text, ',');) {
        uint32_t slot = 0;
        if (!ReadHex(text, slot)) {
            return false;
        }
        ports.push_back(
            {static_cast<int32_t>(hub), static_cast<int32_t>(slot), static_cast<int32_t>(number)});
    }
    return !ports.empty();
}

// A setting that takes one hexadecimal value after the address.
using Setter = void (*)(PortSettings&, uint32_t);
const std::map<std::string, Setter>& ValueSetters() {
    static const std::map<std::string, Setter> setters = {
        {"BURST", [](PortSettings& s, uint32_t v) { s.burst = v; }},
        {"MBC", [](PortSettings& s, uint32_t v) { s.multi_burst = v; }},
        {"LENGTH", [](PortSettings& s, uint32_t v) { s.length = v; }},
        {"ALG", [](PortSettings& s, uint32_t v) { s.align_errors = v != 0; }},
    };
    return setters;
}

// A setting that takes one letter after the address, and the letters that switch it on.
struct LetterSetting {
    const char* command;
    const char* on_letters;
    const char* all_letters;
    bool PortSettings::*field;
};
constexpr LetterSetting kLetterSettings[] = {
    {"CRC", "YO", "YON", &PortSettings::crc_errors},
    {"COL", "E", "ED", &PortSettings::collisions},
    {"RLEN", "Y", "YN", &PortSettings::random_length},
};

const std::map<char, TransmitMode>& ModeLetters() {
    static const std::map<char, TransmitMode> letters = {
        {'C', TransmitMode::kContinuous}, {'B', TransmitMode::kBurst},
        {'M', TransmitMode::kMultiBurst}, {'N', TransmitMode::kRepeatedMultiBurst},
        {'E', TransmitMode::kEcho},
    };
    return letters;
}

// Commands the controller takes for a present port without the emulator modelling them.
constexpr const char* kAccepted[] = {"DRB", "SYM",   "RDA",   "GLI",    "DPM",  "LNM", "CBA",
                                     "CLD", "TXMUX", "TMK",   "V3CONF", "TRC",  "TRH", "TRI",
                                     "TRA", "TRE",   "TRL",   "TRM",    "TRS",  "VEM", "VPP",
                                     "VET", "DTC",   "RXMUX", "HDIS",   "HENB", "MDL", "RGAP"};

// The commands of the latency register.
constexpr const char* kLatencyCommands[] = {"LRD", "LTD", "LXD", "MFC"};

// The receive trigger commands.
constexpr const char* kTriggerCommands[] = {"T1CONF", "T1DATA", "T1OFF", "T2CONF",
                                            "T2DATA", "T2OFF",  "TCMODE"};

// Commands after which hexadecimal data records follow; the end record is answered.
constexpr const char* kRecordsFollow[] = {"DFILL", "DFM", "V3BUF"};

// Scale of the unit word of "GAP ... gap unit [mode]" and "IBG ... gap unit".
uint32_t ToNanoseconds(uint32_t value, const std::string& unit) {
    if (unit == "2") {
        return value * 1000u;
    }
    return unit == "3" ? value * 1000000u : value;
}

std::string Format(const char* format, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string CounterReply(const char* word, const PortAddress& port, const CounterSet& values) {
    std::string reply = Format("%s %X %X %X", word, port.hub, port.slot, port.port);
    for (uint64_t value : values) {
        reply += Format(" %X", static_cast<uint32_t>(value));
    }
    return reply + "\r\n>>";
}

// The card's enhanced counter positions (one per mask bit) of the standard counters: transmitted
// frames, bytes and triggers, received frames, bytes and triggers, then CRC, alignment,
// undersize, oversize and collision errors. The positions the port does not count read 0.
constexpr std::array<std::optional<CounterIndex>, 11> kEnhancedStandardCounters = {
    kTx,  std::nullopt, std::nullopt, kRx,       kBytes,    kTrigger,
    kCrc, kAlign,       kUndersize,   kOversize, kCollision};

uint32_t EnhancedValue(const CounterSet& values, uint32_t position) {
    if (position >= kEnhancedStandardCounters.size() || !kEnhancedStandardCounters[position]) {
        return 0;
    }
    return static_cast<uint32_t>(values[*kEnhancedStandardCounters[position]]);
}

bool Contains(const char* const* words, size_t count, const std::string& word) {
    for (size_t i = 0; i < count; ++i) {
        if (word == words[i]) {
            return true;
        }
    }
    return false;
}

int32_t PortKey(const PortAddress& port) { return (port.hub * 32 + port.slot) * 16 + port.port; }

} // namespace

std::array<uint16_t, 32> PortCommands::FreshPhy(const PortAddress& port) const {
    PhyRegisters registers = InitialPhyRegisters();
    for (const PhyConfig& phy : phys_) {
        if (phy.port == port) {
            registers[kPartnerRegister] = phy.partner.value_or(registers[kPartnerRegister]);
            NegotiatePhy(registers, !phy.never_completes);
        }
    }
    return registers;
}

bool PortCommands::NegotiationCompletes(const PortAddress& port) const {
    return std::none_of(phys_.begin(), phys_.end(), [&](const PhyConfig& phy) {
        return phy.port == port && phy.never_completes;
    });
}

void PortCommands::FollowPhy(const PortAddress& port, const std::array<uint16_t, 32>& registers) {
    const bool fast =
        std::any_of(fast_cards_.begin(), fast_cards_.end(), [&](const PortAddress& card) {
            return card.hub == port.hub && card.slot == port.slot;
        });
    if (!fast) {
        return;
    }
    constexpr uint32_t kBitNs100 = 10, kBitNs10 = 100;
    traffic_.Change(
        port, [](PortSettings& s, uint32_t bit_ns) { s.bit_time_ns = bit_ns; },
        FastLinkAt100(registers) ? kBitNs100 : kBitNs10);
}

CounterSet PortCommands::AsCounted(const PortAddress& port, CounterSet values) const {
    for (const UncountedConfig& uncounted : uncounted_) {
        if (uncounted.port != port) {
            continue;
        }
        for (size_t i = 0; i < values.size(); ++i) {
            if ((uncounted.counters & (1u << i)) != 0) {
                values[i] = kNotCounted;
            }
        }
    }
    return values;
}

std::string PortCommands::EnhancedCounters(const std::string& command, const PortAddress& port,
                                           const uint32_t (&masks)[2]) const {
    const bool counts = command == "MCO";
    const CounterSet values =
        AsCounted(port, counts ? traffic_.Counters(port) : traffic_.Rates(port));
    const bool ring = rings_.Has(port);
    std::string reply = Format("%s %X %X %X %X %X", command.c_str(), port.hub, port.slot, port.port,
                               masks[0], masks[1]);
    for (uint32_t bit = 0; bit < 64; ++bit) {
        if ((masks[bit / 32] & (1u << (bit % 32))) == 0) {
            continue;
        }
        uint64_t value = 0;
        if (bit >= 32) {
            value = ring && counts ? rings_.Counter(port, bit - 32) : 0;
        } else if (ring && counts && bit == kStandardCrcBit) {
            value = rings_.FcsErrors(port);
        } else {
            value = EnhancedValue(values, bit);
        }
        reply += Format(" %X", static_cast<uint32_t>(value));
    }
    return reply + "\r\n>>";
}

std::optional<uint32_t> PortCommands::TokenRingStatus(const PortAddress& port, uint32_t base) {
    if (!rings_.Has(port)) {
        return std::nullopt;
    }
    return rings_.Status(port, base, traffic_.IsSending(port));
}

uint16_t PortCommands::MiiRegister(const PortAddress& port, uint32_t reg) {
    std::lock_guard lock(mii_mutex_);
    const auto found = mii_.find(PortKey(port));
    if (found != mii_.end()) {
        return found->second[reg & 31];
    }
    return FreshPhy(port)[reg & 31];
}

std::optional<std::string> PortCommands::Answer(const std::vector<std::string>& words) {
    if (!words.empty() && !words[0].empty() && words[0][0] == ':') {
        // Records the link sends one after the other arrive on one line, parted by CRs.
        for (const std::string& word : words) {
            std::istringstream records(word);
            for (std::string record; std::getline(records, record, '\r');) {
                records_.Record(record);
            }
        }
        return kDone; // the end of a run of hexadecimal data records
    }
    if (std::optional<std::string> group = groups_.Answer(words)) {
        return group;
    }
    uint32_t hub = 0, slot = 0;
    if (words.size() == 4 && words[0] == "LRD" && words[3].size() == 24 && ReadHex(words[1], hub) &&
        ReadHex(words[2], slot)) {
        // The latency test's receive set-up names the slot and the pattern, not a port.
        return traffic_.HasPort({static_cast<int32_t>(hub), static_cast<int32_t>(slot), 0})
                   ? std::optional<std::string>(kDone)
                   : std::nullopt;
    }
    std::vector<PortAddress> ports;
    if (!ReadPorts(words, ports)) {
        return std::nullopt;
    }
    for (const PortAddress& port : ports) {
        if (!traffic_.HasPort(port)) {
            return std::nullopt;
        }
    }
    if (ports.size() == 1) {
        if (std::optional<std::string> answer = AnswerOnePort(words, ports.front())) {
            return answer;
        }
    }
    return AnswerPorts(words, ports);
}

std::optional<std::string> PortCommands::AnswerOnePort(const std::vector<std::string>& words,
                                                       const PortAddress& port) {
    const std::string& command = words[0];
    if (words.size() == 4 && (command == "COUNT" || command == "RATE")) {
        return CounterReply(
            command == "COUNT" ? "coun" : "rate", port,
            AsCounted(port, command == "COUNT" ? traffic_.Counters(port) : traffic_.Rates(port)));
    }
    if ((command == "MCO" || command == "MRA") && words.size() == 6) {
        uint32_t masks[2] = {};
        if (!ReadHex(words[4], masks[0]) || !ReadHex(words[5], masks[1])) {
            return kRefused;
        }
        return EnhancedCounters(command, port, masks);
    }
    if (command == "TRC" && rings_.Has(port)) {
        return rings_.Configure(port, std::vector<std::string>(words.begin() + 4, words.end()))
                   ? kDone
                   : kRefused;
    }
    if (command == "MIF" && words.size() == 4) {
        return Format("mif %X %X %X %X 0 %X\r\n>>", port.hub, port.slot, port.port, port.port,
                      MiiRegister(port, 0));
    }
    uint32_t address = 0, reg = 0;
    if (command == "MIR" && words.size() == 6 && ReadHex(words[4], address) &&
        ReadHex(words[5], reg) && reg < 32) {
        const uint16_t value =
            address == static_cast<uint32_t>(port.port) ? MiiRegister(port, reg) : uint16_t{0xFFFF};
        return Format("mir %X %X %X %X %X %X\r\n>>", port.hub, port.slot, port.port, address, reg,
                      value);
    }
    if (command == "MAG" && words.size() == 5 && words[4] == "D") {
        return Format("mag %X %X %X 0010940%01X%02X%02X\r\n>>", port.hub, port.slot, port.port,
                      port.hub, port.slot, port.port);
    }
    return std::nullopt;
}

std::optional<std::string> PortCommands::AnswerPorts(const std::vector<std::string>& words,
                                                     const std::vector<PortAddress>& ports) {
    const std::string& command = words[0];
    if (Contains(kRecordsFollow, std::size(kRecordsFollow), command)) {
        records_.Command(words, ports);
        return std::string(); // the data records follow; the end record is answered
    }
    if (records_.Command(words, ports)) {
        return kDone;
    }
    uint32_t value = 0;
    const bool has_value = words.size() >= 5 && ReadHex(words[4], value);
    const auto change = [&](Setter setter, uint32_t v) {
        for (const PortAddress& port : ports) {
            traffic_.Change(port, setter, v);
        }
    };
    if (const auto setter = ValueSetters().find(command); setter != ValueSetters().end()) {
        if (!has_value) {
            return kRefused;
        }
        change(setter->second, value);
        return kDone;
    }
    for (const LetterSetting& setting : kLetterSettings) {
        if (command != setting.command) {
            continue;
        }
        const std::string all = setting.all_letters;
        if (words.size() != 5 || words[4].size() != 1 ||
            all.find(words[4][0]) == std::string::npos) {
            return kRefused;
        }
        const bool on = std::string(setting.on_letters).find(words[4][0]) != std::string::npos;
        for (const PortAddress& port : ports) {
            std::optional<PortSettings> settings = traffic_.Settings(port);
            (*settings).*setting.field = on;
            traffic_.Update(port, *settings);
        }
        return kDone;
    }
    if ((command == "GAP" || command == "IBG") && has_value && words.size() >= 6) {
        change(command == "GAP"
                   ? Setter{[](PortSettings& s, uint32_t v) { s.gap_ps = uint64_t{v} * kPsPerNs; }}
                   : Setter{[](PortSettings& s, uint32_t v) {
                         s.burst_gap_ps = uint64_t{v} * kPsPerNs;
                     }},
               ToNanoseconds(value, words[5]));
        return kDone;
    }
    if (command == "MODE" && words.size() == 5 && words[4].size() == 1 &&
        ModeLetters().count(words[4][0]) != 0) {
        change([](PortSettings& s, uint32_t v) { s.mode = static_cast<TransmitMode>(v); },
               static_cast<uint32_t>(ModeLetters().at(words[4][0])));
        return kDone;
    }
    uint32_t reg = 0, word = 0;
    if (command == "MIW" && words.size() == 7 && ReadHex(words[5], reg) && reg < 32 &&
        ReadHex(words[6], word)) {
        std::lock_guard lock(mii_mutex_);
        for (const PortAddress& port : ports) {
            auto [entry, made] = mii_.try_emplace(PortKey(port));
            if (made) {
                entry->second = FreshPhy(port);
            }
            entry->second[reg] = static_cast<uint16_t>(word);
            if (reg != 1) {
                NegotiatePhy(entry->second, NegotiationCompletes(port));
            }
            FollowPhy(port, entry->second);
        }
        return kDone;
    }
    static const std::map<std::string, void (TrafficSim::*)(const PortAddress&)> kActions = {
        {"START", &TrafficSim::Start},
        {"STEP", &TrafficSim::Step},
        {"STOP", &TrafficSim::Stop},
        {"CLEAR", &TrafficSim::Clear}};
    if (const auto action = kActions.find(command); action != kActions.end() && words.size() == 4) {
        for (const PortAddress& port : ports) {
            (traffic_.*action->second)(port);
        }
        return kDone;
    }
    if (Contains(kTriggerCommands, std::size(kTriggerCommands), command)) {
        const std::vector<std::string> values(words.begin() + 4, words.end());
        for (const PortAddress& port : ports) {
            std::optional<PortSettings> settings = traffic_.Settings(port);
            if (!settings->triggers.Command(command, values)) {
                return kRefused;
            }
            traffic_.Update(port, *settings);
        }
        return kDone;
    }
    if (Contains(kLatencyCommands, std::size(kLatencyCommands), command)) {
        const std::vector<std::string> values(words.begin() + 4, words.end());
        for (const PortAddress& port : ports) {
            std::optional<PortSettings> settings = traffic_.Settings(port);
            if (!settings->latency.Command(command, values)) {
                return kRefused;
            }
            traffic_.Update(port, *settings);
        }
        return kDone;
    }
    if (Contains(kAccepted, std::size(kAccepted), command)) {
        return kDone;
    }
    return std::nullopt;
}

} // namespace chassis_sim
