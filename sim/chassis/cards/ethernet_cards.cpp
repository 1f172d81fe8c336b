#include "cards/ethernet_cards.h"

#include "structure_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace chassis_sim {
namespace {

constexpr char kDone[] = "\r\n>>";
// The version word every Ethernet card of the emulator reports.
constexpr uint32_t kCardVersion = 0x0315;
// Frames a capture buffer holds.
constexpr uint32_t kCaptureCapacity = 2048;
// Structure codes of the capture uploads: entries and frame data, and the multi-layer code.
constexpr int32_t kEntriesCode = 0x41, kFrameCode = 0x42, kMultiLayerCode = 0xA1;
constexpr size_t kDumpWords = 154;

// Identification words of the multi-layer cards, whose register dump is laid out differently.
const std::set<std::string> kMultiLayerIds = {"KAPPA-430", "KAPPA-420A", "THETA-780", "PI-1050"};

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool ReadHex(const std::string& word, uint32_t& value) {
    if (word.empty() || word.size() > 8 ||
        word.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        return false;
    }
    value = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
    return true;
}

std::string Format(const char* format, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

void PutU32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The mode letters of "V1CONF" and "V2CONF" and the modes they stand for.
uint32_t VfdModeOf(const std::string& letter) {
    static const std::map<std::string, uint32_t> modes = {
        {"O", 0}, {"R", 1}, {"I", 2}, {"D", 3}, {"S", 5}};
    const auto found = modes.find(letter);
    return found != modes.end() ? found->second : 0;
}

// Register dump words of variable fields 1 and 2.
struct VfdWords {
    size_t mode, offset, range, cycle, block, high, low;
};
constexpr VfdWords kVfdWords[] = {{65, 66, 70, 71, 72, 73, 74}, {80, 81, 84, 85, 86, 87, 88}};

// Transmit modes of the traffic in the order of the "MODE" letters C, B, M, N, E.
uint32_t ModeNumber(TransmitMode mode) { return static_cast<uint32_t>(mode); }

} // namespace

int32_t EthernetCardSim::ModelOf(const PortAddress& port) const {
    const CardConfig* card = config_.FindCard(port.hub, port.slot);
    if (card == nullptr || (card->port_letter != 'A' && card->port_letter != 'F')) {
        return 0;
    }
    return kMultiLayerIds.count(Upper(card->hardware_id)) != 0 ? 2 : 1;
}

EthernetPortState EthernetCardSim::Port(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find({port.hub, port.slot, port.port});
    return found != ports_.end() ? found->second : EthernetPortState{};
}

std::optional<std::string> EthernetCardSim::Answer(const std::vector<std::string>& words) {
    if (words.empty()) {
        return std::nullopt;
    }
    if (words[0][0] == ':') {
        return TakeRecords(words);
    }
    std::vector<uint32_t> values;
    for (size_t i = 1; i < words.size(); ++i) {
        uint32_t value = 0;
        values.push_back(ReadHex(words[i], value) ? value : 0);
    }
    if (values.size() < 3) {
        return std::nullopt;
    }
    const PortAddress port{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                           static_cast<int32_t>(values[2])};
    if (ModelOf(port) == 0 || !traffic_.HasPort(port)) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    return AnswerPort(words[0], port, values, words);
}

std::optional<std::string> EthernetCardSim::AnswerPort(const std::string& command,
                                                       const PortAddress& port,
                                                       const std::vector<uint32_t>& values,
                                                       const std::vector<std::string>& words) {
    EthernetPortState& state = ports_[{port.hub, port.slot, port.port}];
    const size_t n = values.size();
    const auto at = [&values](size_t i) { return i < values.size() ? values[i] : 0u; };
    const std::string last = words.back();
    // Settings that the plain port commands also take: kept here for the register dump, then
    // answered by the port commands.
    if (command == "CRC" && n == 4) {
        state.crc = last == "N" ? 0u : last == "O" ? 2u : 1u;
    } else if (command == "ALG" && n == 4) {
        state.align = at(3);
    } else if (command == "DRB" && n == 4) {
        state.dribble = at(3);
    } else if (command == "SYM" && n == 4) {
        state.symbol = last == "Y" ? 1u : 0u;
    } else if (command == "RDA" && n == 4) {
        state.random_background = last == "Y" ? 1u : 0u;
    } else if (command == "CBA") {
        state.backoff = at(3);
    } else if (command == "DPM" && n == 4) {
        state.full_duplex = last == "F";
    } else if ((command == "V1CONF" || command == "V2CONF") && n == 5) {
        EthernetPortState::Vfd& vfd = state.vfd[command[1] == '1' ? 0 : 1];
        vfd.mode = VfdModeOf(last);
        vfd.range = at(3) >= 0x8000 ? -static_cast<int32_t>(at(3) - 0x8000)
                                    : static_cast<int32_t>(vfd.mode == 0 ? 0 : at(3));
    } else if ((command == "V1DATA" || command == "V2DATA") && n == 4 && last.size() == 12) {
        EthernetPortState::Vfd& vfd = state.vfd[command[1] == '1' ? 0 : 1];
        for (size_t i = 0; i < 6; ++i) {
            vfd.pattern[i] = static_cast<uint8_t>(std::stoul(last.substr(2 * i, 2), nullptr, 16));
        }
    } else if ((command == "V1OFF" || command == "V2OFF") && n == 4) {
        state.vfd[command[1] == '1' ? 0 : 1].offset = at(3);
    } else if ((command == "V1R" || command == "V2R") && n == 4) {
        state.vfd[command[1] == '1' ? 0 : 1].count = at(3);
    } else if (command == "V3CONF" && n == 4) {
        state.vfd3_enabled = last == "E";
    } else if (command == "V3LEN" && n == 4) {
        state.vfd3_range = at(3);
    } else if (command == "V3OFF" && n == 4) {
        state.vfd3_offset = at(3);
    }
    // Commands of this family alone.
    if (command == "VER" && n == 3) {
        return Format("VER %X %X %X %X", port.hub, port.slot, port.port, kCardVersion) + kDone;
    }
    if (command == "MDL" && n == 9 && at(3) == 0 && at(4) == 0 && at(5) == 8) {
        state.block_counts = {at(6), at(7), at(8)};
        return kDone;
    }
    if (command == "RDP" && n == 3) {
        return TransmitDump(port, state) + kDone;
    }
    if (command == "VLA" && n == 5) {
        state.vlan_mode = at(3);
        return kDone;
    }
    if (command == "V3L" && n == 4) {
        state.vfd3_length = at(3);
        return kDone;
    }
    if ((command == "V3B" || command == "DFA") && n == 4) {
        records_port_ = port;
        records_target_ = command == "V3B" ? &state.vfd3_buffer : &state.alternate_frame;
        records_target_->clear();
        return kDone;
    }
    if (command == "FLO" && n == 4) {
        state.flow_control = last == "E";
        return kDone;
    }
    if (command == "PRB" && n == 4) {
        state.preamble = at(3);
        return kDone;
    }
    if (command == "ALT" && n == 5) {
        state.alternate_flags = at(3);
        return kDone;
    }
    if (command == "ALC" && n == 4) {
        state.alternate_count = at(3);
        return kDone;
    }
    if (command == "CCL" && n == 4) {
        state.capture_flags = at(3);
        return kDone;
    }
    if (command == "CST" && n == 4) {
        if (last == "E") {
            state.capturing = true;
            state.capture_start = traffic_.Counters(port)[kRx];
        } else {
            state.captured = CapturedFrames(port, state);
            state.capturing = false;
        }
        return kDone;
    }
    if (command == "CCT" && n == 3) {
        return Format("CCT %02x %02x %02x %X", port.hub, port.slot, port.port,
                      CapturedFrames(port, state)) +
               kDone;
    }
    if (command == "CFF" && n == 5) {
        return CaptureEntries(port, at(3), at(4));
    }
    if (command == "CDT" && n == 4) {
        return CaptureFrame(port, at(3));
    }
    return std::nullopt;
}

std::optional<std::string> EthernetCardSim::TakeRecords(const std::vector<std::string>& words) {
    std::lock_guard lock(mutex_);
    if (records_target_ == nullptr) {
        return std::nullopt;
    }
    for (const std::string& record : words) {
        uint32_t count = 0, type = 0;
        if (record.size() < 11 || !ReadHex(record.substr(1, 2), count) ||
            !ReadHex(record.substr(7, 2), type) || record.size() < 11 + 2 * count) {
            continue;
        }
        for (uint32_t i = 0; type == 0 && i < count; ++i) {
            uint32_t byte = 0;
            ReadHex(record.substr(9 + 2 * i, 2), byte);
            records_target_->push_back(static_cast<uint8_t>(byte));
        }
        if (type == 1) {
            records_target_ = nullptr;
            records_port_.reset();
        }
    }
    return std::string(kDone);
}

uint32_t EthernetCardSim::CapturedFrames(const PortAddress& port, EthernetPortState& state) const {
    if (!state.capturing) {
        return state.captured;
    }
    const uint64_t received = traffic_.Counters(port)[kRx] - state.capture_start;
    return static_cast<uint32_t>(std::min<uint64_t>(received, kCaptureCapacity));
}

std::string EthernetCardSim::TransmitDump(const PortAddress& port,
                                          const EthernetPortState& state) const {
    std::array<uint32_t, kDumpWords> w{};
    const PortSettings s = traffic_.Settings(port).value_or(PortSettings{});
    const bool layered = ModelOf(port) == 2;
    const uint32_t mode = ModeNumber(s.mode);
    const double bit_time = s.bit_time_ns > 0 ? s.bit_time_ns : 10.0;
    w[12] = s.multi_burst;
    w[13] = static_cast<uint32_t>(static_cast<double>(s.burst_gap_ps) / kPsPerNs / bit_time) / 4;
    w[15] = s.burst;
    w[20] = state.backoff;
    w[21] = state.crc == 1 ? 1 : 0;
    w[22] = state.crc == 2 ? 1 : 0;
    w[23] = state.random_background;
    w[24] = state.dribble;
    w[25] = state.full_duplex ? 1 : 0;
    w[27] = static_cast<uint32_t>(static_cast<double>(s.gap_ps) / kPsPerNs / bit_time) / 4;
    w[38] = s.random_length ? 1 : 0;
    w[51] = state.symbol;
    for (size_t i = 0; i < 2; ++i) {
        const EthernetPortState::Vfd& vfd = state.vfd[i];
        const VfdWords& at = kVfdWords[i];
        const auto& p = vfd.pattern;
        w[at.cycle] = vfd.count;
        w[at.block] = state.block_counts[i];
        if (layered) {
            w[at.mode] = vfd.mode == 5 ? 4 : vfd.mode;
            w[at.offset] = vfd.offset;
            w[at.range] = static_cast<uint32_t>(vfd.range) & 0xFFFF;
            w[at.high] = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
            w[at.low] = uint32_t{p[4]} << 8 | p[5];
        } else {
            static constexpr uint32_t kModeWords[] = {0, 0x8000, 16, 17, 0, 0};
            w[at.mode] = kModeWords[std::min<uint32_t>(vfd.mode, 5)];
            w[at.offset] = vfd.offset / 4;
            w[at.range] = vfd.range > 0 ? static_cast<uint32_t>(vfd.range) * 2 : 0;
            w[at.high] =
                uint32_t{p[2]} | uint32_t{p[3]} << 8 | uint32_t{p[4]} << 16 | uint32_t{p[5]} << 24;
            w[at.low] = uint32_t{p[0]} | uint32_t{p[1]} << 8;
        }
    }
    if (layered) {
        static constexpr uint32_t kModeWords[] = {0, 1, 3, 2, 4};
        w[53] = kModeWords[std::min<uint32_t>(mode, 4)];
        w[34] = s.length;
        w[1] = state.align;
        w[94] = state.vfd3_enabled ? 1 : 0;
        w[95] = state.vfd3_offset;
        w[97] = state.vfd3_range;
    } else {
        w[26] = s.mode == TransmitMode::kEcho ? 1 : 0;
        w[53] = mode == 0 || mode == 3 ? 1 : 0;
        w[14] = mode == 2 || mode == 3 ? 1 : 0;
        w[34] = ~(s.length << 1) & 0xFFFF;
        w[1] = state.align != 0 ? 0 : 1;
        w[95] = state.vfd3_offset / 4;
        w[96] = state.vfd3_enabled ? state.vfd3_range * 2 : 0;
    }
    std::string dump = Format("\r\nrdp %02X %02X %02X", port.hub, port.slot, port.port);
    for (size_t i = 0; i < kDumpWords; ++i) {
        dump += Format(i % 16 == 0 ? "\r\n%X" : " %X", w[i]);
    }
    return dump;
}

std::string EthernetCardSim::CaptureEntries(const PortAddress& port, uint32_t first, uint32_t end) {
    EthernetPortState& state = ports_[{port.hub, port.slot, port.port}];
    const uint32_t count = CapturedFrames(port, state);
    const PortSettings s = traffic_.Settings(port).value_or(PortSettings{});
    std::vector<uint8_t> body;
    for (uint32_t frame = first; frame < std::min(end, count); ++frame) {
        PutU32(body, frame);
        body.push_back(0);                                   // status
        body.push_back(0);                                   // reserved
        body.push_back(static_cast<uint8_t>(s.length >> 8)); // length
        body.push_back(static_cast<uint8_t>(s.length));
        PutU32(body, frame * 100); // time stamp
    }
    const int32_t code = ModelOf(port) == 2 ? kMultiLayerCode : kEntriesCode;
    return Format("EUL %02x %02x %02x ", port.hub, port.slot, port.port) +
           FormatStructureRecord(code, body) + "\r\n\r\n>>";
}

std::string EthernetCardSim::CaptureFrame(const PortAddress& port, uint32_t frame) {
    const PortSettings s = traffic_.Settings(port).value_or(PortSettings{});
    std::vector<uint8_t> body;
    PutU32(body, frame);
    for (uint32_t i = 0; i < std::min<uint32_t>(s.length, 2048); ++i) {
        body.push_back(static_cast<uint8_t>(frame + i));
    }
    const int32_t code = ModelOf(port) == 2 ? kMultiLayerCode : kFrameCode;
    return Format("EUL %02x %02x %02x ", port.hub, port.slot, port.port) +
           FormatStructureRecord(code, body) + "\r\n\r\n>>";
}

} // namespace chassis_sim
