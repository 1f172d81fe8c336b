#include "cards/gigabit_card.h"

#include "structure_records.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

namespace chassis_sim {
namespace {

constexpr char kDone[] = "\r\n>>";
constexpr uint32_t kBitsPerByte = 8;
constexpr size_t kTransmitBytes = 106;
constexpr uint16_t kImageVersion = 1234; // version 2.34, release 1
constexpr int64_t kLatencyTickNs = 100;

// Text structure codes the card treats itself; every other code is kept and given back.
enum TextCode : int32_t {
    kTransmit = kGigabitTransmitStructure,
    kTriggerConfig = 18,
    kFillPattern = kGigabitFillPatternStructure,
    kVfd3First = kGigabitVfd3Structure,
    kVfd3Last = 45,
    kClearStats = 49,
    kCardInfo = 50,
    kCounterInfo = 51,
    kRateInfo = 52,
    kImageVersions = 81,
    kProtocolParameters = 23,
    kFindMii = 24,
    kReadMii = 25,
    kWriteMii = 26,
    kProtocolParameterInfo = 151,
};

// Controller message codes of the structures the stream cards take like the classic card.
constexpr uint16_t kTransmitMessage = 0x0250;
constexpr uint16_t kTriggerMessage = 0x0260;
constexpr uint16_t kFillPatternMessage = 0x0280;
constexpr uint16_t kVfd3Message = 0x0290;

// The MII registers of a port are kept under these codes, one a register.
constexpr int32_t kMiiRegisterCodes = 0x1000;
constexpr uint32_t kMiiControlDefault = 0x1140;

void Put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

uint32_t Get16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1]);
}

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    return Get16(bytes, at) << 16 | Get16(bytes, at + 2);
}

bool IsGigabit(const ChassisConfig& config, int32_t hub, int32_t slot) {
    const CardConfig* card = config.FindCard(hub, slot);
    return card != nullptr && card->port_letter == 'G';
}

std::string UploadReply(const GigabitTransfer& transfer, const std::vector<uint8_t>& bytes) {
    char head[32];
    std::snprintf(head, sizeof head, "EUL %02x %02x %02x ", static_cast<unsigned>(transfer.hub),
                  static_cast<unsigned>(transfer.slots.front()),
                  static_cast<unsigned>(transfer.port));
    return head + FormatStructureRecord(transfer.code, bytes) + "\r\n\r\n>>";
}

// Kind 2 transfers: "EUL" with data that the card takes and answers with the prompt.
bool IsAnsweredDownload(int32_t code) {
    return code == kTransmit || code == kWriteMii || (code >= kVfd3First && code <= kVfd3Last);
}

// An MII register write (address, register, value) keeps the value; a read answers it.
void KeepMiiWrite(ChassisState& state, int32_t hub, int32_t slot, int32_t port,
                  const std::vector<uint8_t>& data) {
    if (data.size() >= 6) {
        state.Store(hub, slot, port, kMiiRegisterCodes + static_cast<int32_t>(Get16(data, 2) & 31),
                    {data[4], data[5]});
    }
}

std::vector<uint8_t> MiiReadReply(const ChassisState& state, int32_t hub, int32_t slot,
                                  int32_t port, const std::vector<uint8_t>& request) {
    std::vector<uint8_t> reply(6, 0);
    if (request.size() >= 4) {
        std::copy(request.begin(), request.begin() + 4, reply.begin());
    }
    const uint32_t reg = Get16(reply, 2) & 31;
    const auto kept = state.Load(hub, slot, port, kMiiRegisterCodes + static_cast<int32_t>(reg));
    Put16(reply, 4,
          kept && kept->size() == 2 ? Get16(*kept, 0) : (reg == 0 ? kMiiControlDefault : 0u));
    return reply;
}

// Variable field 1 or 2 of a transmit body at `at`: byte offset, range in bytes, the card's
// mode, cycle count and eight data bytes in frame order.
CountingField GigabitCountingField(const std::vector<uint8_t>& body, size_t at) {
    // The card's modes: static, up, down, random, off.
    constexpr char kModes[] = {'S', 'I', 'D', 'R', 'O'};
    constexpr size_t kRangeAt = 2, kModeAt = 3, kCycleAt = 4, kDataAt = 8;
    CountingField field;
    const uint8_t mode = body[at + kModeAt];
    field.mode = mode < std::size(kModes) ? kModes[mode] : 'O';
    const auto width = static_cast<uint32_t>(field.start.size());
    field.range = std::min<uint32_t>(body[at + kRangeAt], width);
    field.offset_bits = Get16(body, at) * kBitsPerByte;
    field.cycle = Get32(body, at + kCycleAt);
    std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(at + kDataAt), field.range,
                field.start.end() - field.range);
    return field;
}

// The card times the first frame its triggers match, both leaving and arriving: trigger 1, and
// trigger 2 with it when both must match and it continues trigger 1's bytes.
LatencyRegister LatencyOfTriggers(const ReceiveTriggers& triggers) {
    LatencyRegister latency;
    const ReceiveTrigger& first = triggers.triggers[0];
    const ReceiveTrigger& second = triggers.triggers[1];
    if (!first.on) {
        return latency;
    }
    std::vector<uint8_t> bytes(first.pattern.end() - first.range_bytes, first.pattern.end());
    const bool joined = triggers.combination == 'A' && second.on &&
                        second.offset_bits == first.offset_bits + kBitsPerByte * first.range_bytes;
    if (joined) {
        bytes.insert(bytes.end(), second.pattern.end() - second.range_bytes, second.pattern.end());
    }
    latency.on_receive = latency.on_transmit = true;
    latency.offset_bits = first.offset_bits;
    latency.range = static_cast<uint32_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), latency.pattern.end() - latency.range);
    return latency;
}

} // namespace

bool ApplyGigabitContents(TrafficSim& traffic, const PortAddress& port, int32_t code,
                          const std::vector<uint8_t>& body) {
    std::optional<PortSettings> settings = traffic.Settings(port);
    if (!settings) {
        return false;
    }
    FrameContents& contents = settings->contents;
    if (code == kFillPattern) {
        contents.fill = body;
    } else if (code == kVfd3First) {
        contents.vfd3_table = body;
    } else if (code > kVfd3First && code <= kVfd3Last) {
        contents.vfd3_table.insert(contents.vfd3_table.end(), body.begin(), body.end());
    } else if (code == kTransmit && body.size() >= kTransmitBytes) {
        constexpr size_t kVfd1At = 38, kVfd2At = 54, kVfd3OffsetAt = 70, kVfd3RangeAt = 72,
                         kVfd3ModeAt = 78;
        contents.counting = {GigabitCountingField(body, kVfd1At),
                             GigabitCountingField(body, kVfd2At)};
        contents.vfd3_on = body[kVfd3ModeAt] != 0;
        contents.vfd3_offset_bits = Get16(body, kVfd3OffsetAt) * kBitsPerByte;
        contents.vfd3_range = Get16(body, kVfd3RangeAt);
    } else {
        return false;
    }
    return traffic.Update(port, *settings);
}

bool ApplyGigabitTransmit(TrafficSim& traffic, const PortAddress& port,
                          const std::vector<uint8_t>& body, GigabitGapUnits units) {
    std::optional<PortSettings> settings = traffic.Settings(port);
    if (!settings || body.size() < kTransmitBytes) {
        return false;
    }
    // The card's transmit modes: continuous, single burst, continuous multi-burst, multi-burst.
    static const std::map<uint32_t, TransmitMode> kModes = {
        {0, TransmitMode::kContinuous},
        {1, TransmitMode::kBurst},
        {2, TransmitMode::kRepeatedMultiBurst},
        {3, TransmitMode::kMultiBurst},
    };
    const double bit_ns = settings->bit_time_ns;
    if (!settings->length_of_streams) {
        settings->length = Get16(body, 0);
    }
    const uint32_t gap_bits = Get32(body, 4) * units.unit_bits;
    settings->gap_ps = ToPicoseconds(gap_bits / units.step_bits * units.step_bits * bit_ns);
    settings->burst = Get32(body, 80);
    settings->multi_burst = Get32(body, 84);
    settings->burst_gap_ps = ToPicoseconds(Get32(body, 88) * units.unit_bits * bit_ns);
    const auto mode = kModes.find(body[92]);
    settings->mode = body[93] != 0          ? TransmitMode::kEcho
                     : mode != kModes.end() ? mode->second
                                            : TransmitMode::kContinuous;
    settings->random_length = body[97] != 0;
    return traffic.Update(port, *settings);
}

bool ApplyGigabitTrigger(TrafficSim& traffic, const PortAddress& port,
                         const std::vector<uint8_t>& body) {
    // Two 20-byte halves (mode, range, byte offset, eight data and eight mask bytes in frame
    // order), then the combination: trigger 2 only, trigger 1 only, both, either or off.
    constexpr size_t kHalfBytes = 20, kDataAt = 4, kMaskAt = 12, kCombinationAt = 40;
    constexpr char kCombinations[] = {'2', '1', 'A', 'O'};
    std::optional<PortSettings> settings = traffic.Settings(port);
    if (!settings || body.size() <= kCombinationAt) {
        return false;
    }
    ReceiveTriggers triggers;
    for (size_t half = 0; half < triggers.triggers.size(); ++half) {
        const size_t at = half * kHalfBytes;
        ReceiveTrigger& trigger = triggers.triggers[half];
        const uint32_t pattern_bytes = static_cast<uint32_t>(trigger.pattern.size());
        trigger.range_bytes = std::min<uint32_t>(body[at + 1], pattern_bytes);
        // A trigger that compares no byte is off.
        trigger.on = trigger.range_bytes > 0;
        trigger.offset_bits = Get16(body, at + 2) * kBitsPerByte;
        const size_t skipped = pattern_bytes - trigger.range_bytes;
        for (size_t i = 0; i < trigger.range_bytes; ++i) {
            trigger.pattern[skipped + i] = body[at + kDataAt + i];
            trigger.mask[skipped + i] = body[at + kMaskAt + i];
        }
    }
    // Any other mode (4, the card's "off") leaves both triggers off, whatever their ranges.
    const uint8_t combination = body[kCombinationAt];
    if (combination < std::size(kCombinations)) {
        triggers.combination = kCombinations[combination];
    } else {
        for (ReceiveTrigger& trigger : triggers.triggers) {
            trigger.on = false;
        }
    }
    settings->triggers = triggers;
    settings->latency = LatencyOfTriggers(triggers);
    return traffic.Update(port, *settings);
}

std::vector<uint8_t> GigabitCounterBody(TrafficSim* traffic, const PortAddress& port,
                                        uint32_t rx_latency_base, uint32_t tx_latency_base,
                                        uint32_t counts_per_tick) {
    std::vector<uint8_t> body(80, 0);
    if (traffic == nullptr) {
        return body;
    }
    const CounterSet counts = traffic->Counters(port);
    // Counter word of each of the emulator's counters (collisions and alignment: none).
    const std::pair<size_t, CounterIndex> words[] = {{1, kTx},        {8, kRx},   {10, kBytes},
                                                     {12, kTrigger},  {15, kCrc}, {17, kOversize},
                                                     {19, kUndersize}};
    for (const auto& [word, index] : words) {
        Put32(body, 4 * word, static_cast<uint32_t>(counts[index]));
    }
    // A card whose triggers are set times the matching frame (in 100 ns counts from its last
    // clear or run); otherwise it gives the device's latency of the last frame it received.
    const std::optional<int64_t> timed = traffic->LatencyCount(port);
    const auto ticks =
        static_cast<uint32_t>(timed ? *timed : traffic->LastLatencyNs(port) / kLatencyTickNs);
    Put32(body, 4 * 13, rx_latency_base + counts_per_tick * ticks);
    Put32(body, 4 * 6, tx_latency_base + counts_per_tick * ticks);
    return body;
}

std::vector<uint8_t> GigabitRateBody(TrafficSim* traffic, const PortAddress& port) {
    std::vector<uint8_t> body(36, 0);
    if (traffic == nullptr) {
        return body;
    }
    const CounterSet rates = traffic->Rates(port);
    const std::pair<size_t, CounterIndex> words[] = {
        {0, kTx}, {3, kRx}, {4, kBytes}, {5, kTrigger}, {6, kCrc}, {7, kOversize}, {8, kUndersize}};
    for (const auto& [word, index] : words) {
        Put32(body, 4 * word, static_cast<uint32_t>(rates[index]));
    }
    return body;
}

std::vector<uint8_t> GigabitImageVersions(const CardVersionsConfig& versions) {
    if (versions.read_fails) {
        return {}; // a record without data: the read fails
    }
    std::vector<uint8_t> body(44, 0);
    for (size_t i = 0; i < 9; ++i) {
        const uint32_t word = i < versions.words.size() ? static_cast<uint16_t>(versions.words[i])
                                                        : kImageVersion + static_cast<uint32_t>(i);
        Put16(body, 2 * i, word);
    }
    return body;
}

std::vector<uint8_t> GigabitImageVersions() { return GigabitImageVersions(CardVersionsConfig{}); }

std::optional<std::string> AnswerGigabitTransfer(const ChassisConfig& config, ChassisState& state,
                                                 TrafficSim* traffic,
                                                 const GigabitTransfer& transfer) {
    for (const int32_t slot : transfer.slots) {
        if (!IsGigabit(config, transfer.hub, slot)) {
            return std::nullopt;
        }
    }
    const std::vector<uint8_t>& data = *transfer.data;
    if (!transfer.upload || IsAnsweredDownload(transfer.code)) {
        for (const int32_t slot : transfer.slots) {
            const PortAddress port{transfer.hub, slot, transfer.port};
            state.Store(transfer.hub, slot, transfer.port, transfer.code, data);
            if (traffic != nullptr && transfer.code == kTransmit) {
                ApplyGigabitTransmit(*traffic, port, data);
            }
            if (traffic != nullptr && transfer.code == kTriggerConfig) {
                ApplyGigabitTrigger(*traffic, port, data);
            }
            if (traffic != nullptr) {
                ApplyGigabitContents(*traffic, port, transfer.code, data);
            }
            if (traffic != nullptr && transfer.code == kClearStats) {
                traffic->Clear(port);
            }
            if (transfer.code == kWriteMii) {
                KeepMiiWrite(state, transfer.hub, slot, transfer.port, data);
            }
        }
        return std::string(kDone);
    }
    const PortAddress port{transfer.hub, transfer.slots.front(), transfer.port};
    switch (transfer.code) {
    case kCounterInfo:
        return UploadReply(transfer, GigabitCounterBody(traffic, port, kGigabitRxLatencyBase, 0));
    case kRateInfo:
        return UploadReply(transfer, GigabitRateBody(traffic, port));
    case kImageVersions:
        return UploadReply(transfer,
                           GigabitImageVersions(config.FindCardVersions(transfer.hub, port.slot)));
    case kFindMii:
        return UploadReply(transfer, {0, 1, 0, 0, 0x11, 0x40});
    case kReadMii:
        return UploadReply(transfer,
                           MiiReadReply(state, transfer.hub, port.slot, transfer.port, data));
    case kProtocolParameterInfo:
        return UploadReply(transfer,
                           state.Load(transfer.hub, port.slot, transfer.port, kProtocolParameters)
                               .value_or(std::vector<uint8_t>(48, 0)));
    case kCardInfo: {
        std::vector<uint8_t> info(64, 0);
        Put16(info, 0, 1);
        Put32(info, 2, 450);
        return UploadReply(transfer, info);
    }
    default:
        return UploadReply(transfer,
                           state.Load(transfer.hub, port.slot, transfer.port, transfer.code)
                               .value_or(std::vector<uint8_t>{}));
    }
}

bool IsGigabitSlot(const ChassisConfig& config, int32_t slot) { return IsGigabit(config, 0, slot); }

bool TakesMessageCardStructures(const ChassisConfig& config, int32_t slot) {
    const Tbx50CardConfig* card = config.FindTbx50Card(slot);
    return IsGigabit(config, 0, slot) && card != nullptr &&
           (card->card_id == 0x2003 || card->card_id == 0x2008);
}

std::optional<std::vector<uint8_t>> AnswerGigabitMessage(const ChassisConfig& config,
                                                         TrafficSim* traffic, int32_t slot,
                                                         uint16_t mask, uint16_t code,
                                                         const std::vector<uint8_t>& data) {
    constexpr uint32_t kRxLatencyBase = 18, kTxLatencyBase = 3;
    if (traffic == nullptr || mask == 0 || !IsGigabit(config, 0, slot)) {
        return std::nullopt;
    }
    int32_t number = 0;
    while ((mask & (1u << number)) == 0) {
        ++number;
    }
    const PortAddress port{0, slot, number};
    // The message bodies of the transmit, trigger, fill and third variable field structures
    // are the classic card's records; each is kept as well.
    switch (code) {
    case kTransmitMessage:
        ApplyGigabitTransmit(*traffic, port, data);
        ApplyGigabitContents(*traffic, port, kTransmit, data);
        return std::nullopt;
    case kTriggerMessage:
        ApplyGigabitTrigger(*traffic, port, data);
        return std::nullopt;
    case kFillPatternMessage:
        ApplyGigabitContents(*traffic, port, kFillPattern, data);
        return std::nullopt;
    case kVfd3Message: // the whole table in one message
        ApplyGigabitContents(*traffic, port, kVfd3First, data);
        return std::nullopt;
    case 0x0210:
        traffic->Clear(port);
        return std::vector<uint8_t>{};
    case 0x0610:
        return GigabitCounterBody(traffic, port, kRxLatencyBase, kTxLatencyBase);
    case 0x0611:
        return GigabitRateBody(traffic, port);
    case 0x0810:
        traffic->Stop(port);
        return std::vector<uint8_t>{};
    case 0x0811:
        traffic->Start(port);
        return std::vector<uint8_t>{};
    case 0x0812:
        traffic->Step(port);
        return std::vector<uint8_t>{};
    case 0x0620: {
        // The port's status word: the emulated ports are wired, so their link is up.
        constexpr uint32_t kLinkUp = 0x200;
        std::vector<uint8_t> word(4, 0);
        Put32(word, 0, kLinkUp);
        return word;
    }
    case 0x0622: {
        if (!TakesMessageCardStructures(config, slot)) {
            return std::nullopt;
        }
        std::vector<uint8_t> word(4, 0);
        Put32(word, 0, config.FindCard(0, slot)->status);
        return word;
    }
    default:
        return std::nullopt;
    }
}

} // namespace chassis_sim
