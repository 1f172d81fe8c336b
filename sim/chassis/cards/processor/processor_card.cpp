#include "cards/processor/processor_card.h"

#include "cards/gigabit_card.h"
#include "cards/processor_lan/processor_lan_card.h"
#include "stream_table.h"
#include "traffic.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace chassis_sim {
namespace {

using Bytes = ProcessorCardSim::Bytes;

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

uint32_t Get32(const Bytes& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

enum : uint16_t {
    kPortTransmit = 0x0250,
    kGigabitTrigger = 0x0260,
    kGigabitFillPattern = 0x0280,
    kGigabitVfd3Table = 0x0290,
    kGigabitCounters = 0x0610,
    kGigabitRates = 0x0611,
    kHardware = 0x0253,
    kCounters = 0x0608,
    kPortTransmitInfo = 0x0650,
    kHardwareInfo = 0x0653,
    kScheduleInfo = 0x1060,
    kSchedule = 0x1061,
    kSonet = 0x4000,
    kSonetInfo = 0x4001,
};

// Read messages that give back the body their set message last carried, with the reply's size
// before any came: the alternate key and its hash, and the IPv6 configuration.
struct ReadBack {
    uint16_t read;
    uint16_t set;
    size_t empty_size;
};
constexpr ReadBack kReadBacks[] = {
    {0x0793, 0x0792, 24},
    {0x0795, 0x0794, 12},
    {0x1093, 0x1092, 56},
};

constexpr size_t kTransmitBody = 60;
// The gigabit transmit record the processor LAN cards take under the same code.
constexpr size_t kGigabitTransmitBody = 106;
constexpr size_t kSonetBody = 60;
constexpr size_t kCounterBody = 228;
constexpr uint32_t kRateBit = 0x10000000;

// The card's transmit modes on the wire: continuous, single burst, continuous multi-burst,
// multi-burst, echo.
constexpr TransmitMode kModes[] = {TransmitMode::kContinuous, TransmitMode::kBurst,
                                   TransmitMode::kRepeatedMultiBurst, TransmitMode::kMultiBurst,
                                   TransmitMode::kEcho};

// The gigabit cards that program their gap in steps of 8 or 16 bit times at 1000 Mb/s, by a
// part of their model name; every other card, and these at a lower speed, takes its gap bit
// by bit.
struct GapStep {
    std::string_view model_part;
    uint32_t bits;
};
constexpr GapStep kGigabitGapSteps[] = {{"170", 8}, {"180", 8}, {"210", 16}, {"220", 16}};
constexpr double kGigabitBitNs = 1.0;
constexpr double kShortestGapBits = 96.0;

// The processor LAN cards whose ports run at 1000 Mb/s from the start, by card id: the models
// 42 and 49 (copper, until their PHY is set to another speed) and 47 and 50 (fixed gigabit).
constexpr uint16_t kGigabitLanCardIds[] = {0x200B, 0x200F, 0x2011, 0x2012};
constexpr uint16_t kCopperLanCardIds[] = {0x200B, 0x2011};

// The PHY control register (register 0): auto-negotiation, and the speed select bits.
constexpr uint32_t kRegisterMask = 0xFFFF;
constexpr uint16_t kControlRegister = 0;
constexpr uint16_t kControlNegotiates = 0x1000, kControl100Mb = 0x2000, kControl1000Mb = 0x0040;
constexpr double kFastEthernetBitNs = 10.0, kEthernetBitNs = 100.0;

double ControlledBitNs(uint16_t control) {
    if ((control & kControlNegotiates) != 0 || (control & kControl1000Mb) != 0) {
        return kGigabitBitNs;
    }
    return (control & kControl100Mb) != 0 ? kFastEthernetBitNs : kEthernetBitNs;
}

template <size_t N> bool HasCardId(const Tbx50CardConfig* card, const uint16_t (&ids)[N]) {
    return card != nullptr &&
           std::find(std::begin(ids), std::end(ids), card->card_id) != std::end(ids);
}

// The port's line speed: the bit time, and the shortest gap at it.
void SetBitTime(TrafficSim& traffic, const PortAddress& port, double bit_ns) {
    std::optional<PortSettings> settings = traffic.Settings(port);
    if (settings) {
        settings->bit_time_ns = bit_ns;
        settings->gap_ps = ToPicoseconds(kShortestGapBits * bit_ns);
        traffic.Update(port, *settings);
    }
}

uint32_t GapStepBits(const ChassisConfig& config, const PortAddress& port, double bit_ns) {
    const Tbx50CardConfig* card = config.FindTbx50Card(port.slot);
    if (card == nullptr || bit_ns != kGigabitBitNs) {
        return 1;
    }
    for (const GapStep& step : kGigabitGapSteps) {
        if (card->type.find(step.model_part) != std::string::npos) {
            return step.bits;
        }
    }
    return 1;
}

// The port's traffic from a transmit record: gaps in bit times (the gap down to the card's
// step), burst counts and the mode.
void ApplyTransmit(TrafficSim& traffic, const ChassisConfig& config, const PortAddress& port,
                   const Bytes& body) {
    std::optional<PortSettings> settings = traffic.Settings(port);
    if (!settings) {
        return;
    }
    const double bit_ns = settings->bit_time_ns;
    const uint32_t step = GapStepBits(config, port, bit_ns);
    settings->mode = body[0] < std::size(kModes) ? kModes[body[0]] : TransmitMode::kContinuous;
    settings->gap_ps = ToPicoseconds(Get32(body, 4) / step * step * bit_ns);
    settings->burst_gap_ps = ToPicoseconds(Get32(body, 8) * bit_ns);
    settings->burst = Get32(body, 12);
    settings->multi_burst = Get32(body, 16);
    settings->random_length = Get32(body, 36) != Get32(body, 40) && body[20] != 0;
    traffic.Update(port, *settings);
}

// The gigabit transmit record of a processor LAN card's port: the frame's length, contents,
// counts and mode as a gigabit card takes them; its gaps in bit times, the frame gap in the
// steps of the card's model.
void ApplyGigabitRecord(TrafficSim& traffic, const ChassisConfig& config, const PortAddress& port,
                        const Bytes& body) {
    const std::optional<PortSettings> settings = traffic.Settings(port);
    if (!settings) {
        return;
    }
    const GigabitGapUnits units{1, GapStepBits(config, port, settings->bit_time_ns)};
    ApplyGigabitTransmit(traffic, port, body, units);
    ApplyGigabitContents(traffic, port, kGigabitTransmitStructure, body);
}

// The gigabit records of a processor LAN card's port that become its traffic's triggers and
// frame bytes as on a gigabit card: its trigger, fill pattern and third variable field's table
// (in one message). False for another code.
bool FollowGigabitRecord(TrafficSim& traffic, const PortAddress& port, uint16_t code,
                         const Bytes& body) {
    switch (code) {
    case kGigabitTrigger:
        ApplyGigabitTrigger(traffic, port, body);
        return true;
    case kGigabitFillPattern:
        ApplyGigabitContents(traffic, port, kGigabitFillPatternStructure, body);
        return true;
    case kGigabitVfd3Table:
        ApplyGigabitContents(traffic, port, kGigabitVfd3Structure, body);
        return true;
    default:
        return false;
    }
}

// A processor LAN card's port reports its counters and rates as a gigabit card, its latency
// words in counts of 100 ns from 0.
std::optional<Bytes> GigabitCounters(TrafficSim* traffic, const PortAddress& port, uint16_t code) {
    constexpr uint32_t kLatencyBase = 0, kCountsPerTick = 1;
    if (code == kGigabitCounters) {
        return GigabitCounterBody(traffic, port, kLatencyBase, kLatencyBase, kCountsPerTick);
    }
    if (code == kGigabitRates) {
        return GigabitRateBody(traffic, port);
    }
    return std::nullopt;
}

// Where the port's counters stand in the counter group's body (0x201 counts, with the rate bit
// rates): transmitted and received frames, received bytes as a high and low word, CRC errors,
// oversize and undersize frames, and received triggers.
struct CounterPlace {
    size_t offset;
    CounterIndex counter;
    bool high_word = false;
};
constexpr CounterPlace kCounterPlaces[] = {
    {20, kTx},  {24, kRx},       {36, kBytes, true}, {40, kBytes},
    {76, kCrc}, {80, kOversize}, {92, kUndersize},   {96, kTrigger},
};
constexpr CounterPlace kRatePlaces[] = {{24, kTx}, {80, kRx}, {40, kBytes}, {32, kCrc}};

} // namespace

void ProcessorCardSim::AttachTraffic(TrafficSim& traffic) {
    std::lock_guard lock(mutex_);
    traffic_ = &traffic;
    for (const Tbx50CardConfig& card : config_.tbx50_cards) {
        // A card line of the slot gives its ports' speed.
        if (!HasCardId(&card, kGigabitLanCardIds) || config_.FindCard(0, card.slot) != nullptr) {
            continue;
        }
        for (int32_t number = 0; number < card.ports; ++number) {
            SetBitTime(traffic, {0, card.slot, number}, kGigabitBitNs);
        }
    }
}

void ProcessorCardSim::FollowPhyWrite(const PortAddress& port, const Bytes& write) {
    constexpr size_t kValueAt = 4, kWriteBytes = 6;
    std::lock_guard lock(mutex_);
    if (traffic_ == nullptr || write.size() < kWriteBytes ||
        (Get32(write, 0) & kRegisterMask) != kControlRegister ||
        !HasCardId(config_.FindTbx50Card(port.slot), kCopperLanCardIds) ||
        config_.FindCard(0, port.slot) != nullptr) {
        return;
    }
    const auto control = static_cast<uint16_t>(write[kValueAt] << 8 | write[kValueAt + 1]);
    SetBitTime(*traffic_, port, ControlledBitNs(control));
}

Bytes ProcessorCardSim::TransmitRecord(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(PortKey(port));
    return found != ports_.end() ? found->second.transmit : Bytes{};
}

Bytes ProcessorCardSim::StreamDefinition(const PortAddress& port, uint32_t stream) const {
    std::lock_guard lock(mutex_);
    return streams_.Reported(PortKey(port), stream);
}

std::vector<StreamExtensionHeader> ProcessorCardSim::StreamExtensionHeaders(const PortAddress& port,
                                                                            uint32_t stream) const {
    std::lock_guard lock(mutex_);
    return streams_.ExtensionHeaders(PortKey(port), stream);
}

void ProcessorCardSim::FollowStreamTable(const PortAddress& port, uint16_t code,
                                         const Bytes& body) {
    constexpr uint16_t kClearStreams = 0x0724, kModifyArray = 0x0728;
    std::lock_guard lock(mutex_);
    if (code == kClearStreams) {
        streams_.Clear(PortKey(port));
    } else if (const auto change = code == kModifyArray ? ParseArrayChange(body) : std::nullopt) {
        for (uint32_t k = 0; k < change->count; ++k) {
            streams_.SetField(PortKey(port), change->first + k, change->field,
                              change->values[k % change->values.size()]);
        }
    }
}

Bytes ProcessorCardSim::CounterBody(const PortAddress& port, uint32_t selector) const {
    Bytes body(kCounterBody);
    if (traffic_ == nullptr || (selector & ~kRateBit) != 0x201) {
        return body;
    }
    const bool rates = (selector & kRateBit) != 0;
    const CounterSet values = rates ? traffic_->Rates(port) : traffic_->Counters(port);
    const auto place = [&](const CounterPlace& at) {
        const uint64_t value = values[at.counter];
        Put32(body, at.offset, static_cast<uint32_t>(at.high_word ? value >> 32 : value));
    };
    if (rates) {
        std::for_each(std::begin(kRatePlaces), std::end(kRatePlaces), place);
    } else {
        std::for_each(std::begin(kCounterPlaces), std::end(kCounterPlaces), place);
    }
    return body;
}

std::optional<Bytes> ProcessorCardSim::Answer(const PortAddress& port, uint16_t code,
                                              const Bytes& body, bool& error) {
    std::lock_guard lock(mutex_);
    if (auto answer = streams_.Answer(PortKey(port), code, body, error)) {
        return answer;
    }
    const bool lan_card = IsProcessorLanCard(config_, port.slot);
    // These records are kept by the message cards' part of the card, which reads them back.
    if (lan_card && traffic_ != nullptr && FollowGigabitRecord(*traffic_, port, code, body)) {
        return std::nullopt;
    }
    if (auto counters = lan_card ? GigabitCounters(traffic_, port, code) : std::nullopt) {
        return counters;
    }
    PortRecords& records = ports_[PortKey(port)];
    for (const ReadBack& pair : kReadBacks) {
        if (code == pair.set) {
            records.kept[code] = body;
            return Bytes{};
        }
        if (code == pair.read) {
            const auto found = records.kept.find(pair.set);
            return found != records.kept.end() ? found->second : Bytes(pair.empty_size);
        }
    }
    switch (code) {
    case kPortTransmit:
        if (body.size() == kGigabitTransmitBody && lan_card) {
            if (traffic_ != nullptr) {
                ApplyGigabitRecord(*traffic_, config_, port, body);
            }
            return Bytes{};
        }
        if (body.size() != kTransmitBody) {
            error = true;
            return Bytes{};
        }
        records.transmit = body;
        if (traffic_ != nullptr) {
            ApplyTransmit(*traffic_, config_, port, body);
        }
        return Bytes{};
    case kPortTransmitInfo:
        return records.transmit.empty() ? Bytes(kTransmitBody) : records.transmit;
    case kHardware:
        if (body.size() != records.hardware.size()) {
            error = true;
            return Bytes{};
        }
        records.hardware = body;
        return Bytes{};
    case kHardwareInfo:
        return records.hardware;
    case kCounters:
        return CounterBody(port, Get32(body, 4));
    case kSchedule:
        records.schedule = body;
        return Bytes{};
    case kScheduleInfo:
        return records.schedule.empty() ? Bytes(4) : records.schedule;
    case kSonet:
        if (body.size() != kSonetBody) {
            error = true;
            return Bytes{};
        }
        records.sonet = body;
        return Bytes{};
    case kSonetInfo:
        return records.sonet;
    default:
        return std::nullopt;
    }
}

} // namespace chassis_sim
