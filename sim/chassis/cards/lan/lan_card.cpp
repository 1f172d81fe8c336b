/*
 * Turns each message sent to a LAN port into a reply built from that port's stored state and from
 * the attached traffic. Answer takes the lock, finds the port and tries the read-back table, then
 * the kept messages, then the switch on the remaining codes; a code found in none of them gets no
 * answer. Kept bodies and PHY register 0 feed ApplyTraffic, which works out the port's traffic
 * settings again from everything kept so far. Counters and rates flow the other way, from the
 * traffic into fixed big-endian layouts. Without AttachTraffic, runs and clears are accepted
 * without effect and the counters read zero.
 */
#include "cards/lan/lan_card.h"

#include "traffic.h"

#include <algorithm>
#include <iterator>

namespace chassis_sim {
namespace {

// Big-endian read that gives 0 when either byte lies past the end. Handlers may therefore read a
// field before checking the body size, but must still check it, since 0 is also a valid value.
uint16_t Get16(const std::vector<uint8_t>& bytes, size_t at) {
    return at + 1 < bytes.size() ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]) : 0;
}

// The halves are read separately, so a body that ends after the first two bytes yields just the
// high half: 00 01 alone reads as 0x00010000.
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(Get16(bytes, at)) << 16 | Get16(bytes, at + 2);
}

// Unlike Get16 this has no bounds check, so the buffer must already have its full size.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value >> 16);
    Put16(bytes, at + 2, value);
}

constexpr uint16_t kLanCardIds[] = {0x1001, 0x1010, 0x200C};
constexpr uint16_t kSecondLanCardId = 0x200C;

// Read-back messages and the configuration message whose body they give back, with the size
// of the body before any came.
struct ReadBack {
    uint16_t read;
    uint16_t set;
    // A read-back before any configuration gives this many zero bytes; with 0 the reply is empty.
    size_t empty_size;
};
// Each set code here must also stand in kKept, because a body is stored through that list alone
// and the read-back would otherwise keep returning zeros.
constexpr ReadBack kReadBacks[] = {
    {0x0650, 0x0250, 36}, {0x0651, 0x0251, 20}, {0x0655, 0x0255, 48}, {0x0661, 0x0261, 20},
    {0x0662, 0x0262, 20}, {0x0663, 0x0263, 8},  {0x0680, 0x0280, 0},  {0x0690, 0x0290, 0},
};
// Configuration messages the card keeps.
constexpr uint16_t kKept[] = {0x0240, 0x0250, 0x0251, 0x0255, 0x0260, 0x0261, 0x0262,
                              0x0263, 0x0264, 0x0280, 0x0281, 0x0290, 0x0291, 0x0783};

// kTransmit, kPortConfig and kTriggerConfig are also kept codes, so Answer deals with them before
// its switch.
enum : uint16_t {
    kClear = 0x0210,
    kTransmit = 0x0250,
    kPortConfig = 0x0251,
    kTriggerConfig = 0x0260,
    kWriteMii = 0x02A1,
    kCounters = 0x0610,
    kRates = 0x0611,
    kExtended = 0x0613,
    kPhyStatus = 0x0620,
    kEnhancedStatus = 0x0622,
    kCaptureCount = 0x0642,
    kCaptureIndex = 0x0643,
    kCaptureFrame = 0x0644,
    kReadMii = 0x06A1,
    kFindMii = 0x06A2,
    kStop = 0x0810,
    kRun = 0x0811,
    kStep = 0x0812,
    kCaptureStart = 0x0813,
    kCaptureStop = 0x0814,
    kCaptureIndexB = 0x1054,
    kStreamRecord = 0x0748,
};

// PHY control register bits and the port's reset value: 100 Mb, full duplex, auto-negotiation.
constexpr uint16_t kAutoNegotiate = 0x1000, k100Mb = 0x2000, kFullDuplex = 0x100;
constexpr uint16_t kControlReset = 0x3100, kStatusReset = 0x782D;
constexpr uint32_t kStatus100Mb = 0x40, kStatusFullDuplex = 0x100;
// The port's status word reports its link up: the emulated ports are always wired.
constexpr uint32_t kStatusLinkUp = 0x200;
constexpr uint32_t kPortReady = 0x2000;
// Bounds one index reply: at 20 bytes a frame and the 8-byte head it is at most 1928 bytes.
constexpr uint32_t kMaxIndexFrames = 96;

// The nine counters of the LAN card's counter reply, in order, and the traffic's counter each
// is; the card counts no collisions of its own beyond what the traffic reports.
constexpr CounterIndex kCounterOrder[] = {kTx,    kRx,  kBytes,   kUndersize, kOversize,
                                          kAlign, kCrc, kTrigger, kCollision};
// Its 8 bytes start at 80, just past the end of the short reply, so it can be written in the long
// format alone.
constexpr size_t kTxBytesCounter = 10; // eleventh counter of the long format
constexpr int64_t kLatencyUnitNs = 100;

// Card transmit mode byte to the traffic's mode.
constexpr TransmitMode kModes[] = {TransmitMode::kContinuous, TransmitMode::kBurst,
                                   TransmitMode::kRepeatedMultiBurst, TransmitMode::kMultiBurst,
                                   TransmitMode::kEcho};

} // namespace

bool IsLanSlot(const ChassisConfig& config, int32_t slot) {
    const Tbx50CardConfig* card = config.FindTbx50Card(slot);
    return card != nullptr && std::find(std::begin(kLanCardIds), std::end(kLanCardIds),
                                        card->card_id) != std::end(kLanCardIds);
}

// Keeps a pointer, so the traffic object must live as long as the card may use it.
void LanCardSim::AttachTraffic(TrafficSim& traffic) {
    std::lock_guard lock(mutex_);
    traffic_ = &traffic;
}

// Creates the port's state on first use; the caller must hold mutex_. The PHY registers get their
// reset values once, and mii_ready stops later calls from undoing what the host wrote.
LanCardSim::PortState& LanCardSim::Port(const PortAddress& port) {
    PortState& state = ports_[Key(port)];
    if (!state.mii_ready) {
        state.mii[0] = kControlReset;
        state.mii[1] = kStatusReset;
        state.mii_ready = true;
    }
    return state;
}

// Looks up without Port, so asking about an unknown port creates no state for it.
std::vector<uint16_t> LanCardSim::Received(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    return found != ports_.end() ? found->second.received : std::vector<uint16_t>{};
}

LanCardSim::Bytes LanCardSim::Kept(const PortAddress& port, uint16_t code) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    if (found == ports_.end()) {
        return {};
    }
    const auto body = found->second.kept.find(code);
    return body != found->second.kept.end() ? body->second : Bytes{};
}

void LanCardSim::AddCapturedFrame(const PortAddress& port, CapturedFrame frame) {
    std::lock_guard lock(mutex_);
    Port(port).capture.push_back(std::move(frame));
}

void LanCardSim::SetExtendedCounters(const PortAddress& port, const std::vector<uint32_t>& words) {
    std::lock_guard lock(mutex_);
    Port(port).extended = words;
}

void LanCardSim::SetProcessorStream(const PortAddress& port, uint32_t stream) {
    std::lock_guard lock(mutex_);
    Port(port).processor_streams.push_back(stream);
}

// A port with no state yet reports the reset value, the same one Port would give it.
uint16_t LanCardSim::PhyControl(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    return found != ports_.end() ? found->second.mii[0] : kControlReset;
}

// The transmit and port configuration the card was given become the port's traffic: a tick
// of the card's clock is four bit times.
void LanCardSim::ApplyTraffic(const PortAddress& port, PortState& state) {
    // Runs under the lock Answer holds. It reads the kept bodies instead of the message that just
    // came, so the configuration messages may arrive in any order and the result is the same.
    if (traffic_ == nullptr) {
        return;
    }
    // Starts from the present settings, so fields not assigned below keep their values in the
    // Update at the end. A port without settings in the traffic is left alone.
    std::optional<PortSettings> settings = traffic_->Settings(port);
    if (!settings) {
        return;
    }
    const uint16_t control = state.mii[0];
    bool fast = (control & kAutoNegotiate) != 0 || (control & k100Mb) != 0;
    const auto config = state.kept.find(kPortConfig);
    // Byte 0 of the port configuration, when 0 to 3, overrides the speed from the PHY: even values
    // run at 100 Mb, odd ones at 10 Mb. A larger value leaves the PHY's choice.
    if (config != state.kept.end() && !config->second.empty() && config->second[0] <= 3) {
        fast = config->second[0] % 2 == 0;
    }
    settings->bit_time_ns = fast ? 10.0 : 100.0;
    const double tick_ns = 4 * settings->bit_time_ns;
    // The gap when no usable transmit body is kept: 96 bit times, which is 960 ns at 100 Mb and
    // 9600 ns at 10 Mb.
    settings->gap_ps = ToPicoseconds(96 * settings->bit_time_ns);
    const auto transmit = state.kept.find(kTransmit);
    if (transmit != state.kept.end() && transmit->second.size() >= 36) {
        const Bytes& body = transmit->second;
        const uint16_t data_length = Get16(body, 0);
        // When the streams decide the frame length, the length in the transmit body must not
        // overwrite it.
        if (!settings->length_of_streams) {
            settings->length = data_length;
        }
        // A mode byte past the table runs as continuous.
        settings->mode = body[2] < std::size(kModes) ? kModes[body[2]] : TransmitMode::kContinuous;
        // With byte 20 zero the gap is a count of clock ticks: 24 ticks of 40 ns give 960 ns at
        // 100 Mb. Otherwise byte 26 shortens the 96-bit gap by 8 bits a unit, and 255 keeps the
        // gap set above.
        if (body[20] == 0) {
            settings->gap_ps = ToPicoseconds(Get32(body, 4) * tick_ns);
        } else if (body[26] != 255) {
            // A value of 4 leaves 64 bits, 640 ns at 100 Mb; from 12 upwards the gap is 0 and
            // cannot go negative.
            const int32_t bits = std::max(0, 96 - 8 * body[26]);
            settings->gap_ps = ToPicoseconds(bits * settings->bit_time_ns);
        }
        settings->burst_gap_ps = ToPicoseconds(Get32(body, 8) * tick_ns);
        settings->burst = Get32(body, 12);
        settings->multi_burst = Get32(body, 16);
        settings->crc_errors = body[21] != 0;
        settings->align_errors = body[24] != 0;
        settings->random_length = body[25] != 0 && data_length != 0;
    }
    // The collision setting needs the full 20-byte body, while the speed above is taken from any
    // body that is not empty.
    if (config != state.kept.end() && config->second.size() >= 20) {
        settings->collisions = config->second[9] != 0;
    }
    const auto trigger = state.kept.find(kTriggerConfig);
    // Without a trigger body of at least 20 bytes, or with byte 19 zero, counting every frame is
    // switched off again.
    settings->triggers.CountEveryFrame(trigger != state.kept.end() &&
                                       trigger->second.size() >= 20 && trigger->second[19] != 0);
    traffic_->Update(port, *settings);
}

std::optional<LanCardSim::Bytes> LanCardSim::Answer(const PortAddress& port, uint16_t code,
                                                    uint8_t sub_address, const Bytes& body,
                                                    bool& error) {
    // Held for the whole answer, including the calls into the traffic. The helpers below must not
    // lock again, as the mutex is not recursive. The error flag is set on a bad request but never
    // cleared here, so the caller must start it at false.
    std::lock_guard lock(mutex_);
    PortState& state = Port(port);
    // Recorded before the code is looked at, so Received also lists messages that fail or get no
    // answer.
    state.received.push_back(code);
    for (const ReadBack& pair : kReadBacks) {
        if (pair.read == code) {
            const auto found = state.kept.find(pair.set);
            return found != state.kept.end() ? found->second : Bytes(pair.empty_size);
        }
    }
    if (std::find(std::begin(kKept), std::end(kKept), code) != std::end(kKept)) {
        // Replaces the earlier body whatever its size; ApplyTraffic checks the sizes when it uses
        // the bodies.
        state.kept[code] = body;
        if (code == kTransmit || code == kPortConfig || code == kTriggerConfig) {
            ApplyTraffic(port, state);
        }
        return Bytes{};
    }
    switch (code) {
    case kRun:
    case kStep:
    case kStop:
        if (traffic_ != nullptr) {
            code == kRun    ? traffic_->Start(port)
            : code == kStep ? traffic_->Step(port)
                            : traffic_->Stop(port);
        }
        return Bytes{};
    case kClear:
        if (traffic_ != nullptr) {
            traffic_->Clear(port);
        }
        return Bytes{};
    case kWriteMii: {
        const uint16_t reg = Get16(body, 2);
        // A short body makes Get16 return register 0, so without the size check it would overwrite
        // the control register.
        if (body.size() < 6 || reg >= state.mii.size()) {
            error = true;
            return Bytes{};
        }
        state.mii[reg] = Get16(body, 4);
        // Of the registers, the control register alone enters the traffic settings, through its
        // speed bits.
        if (reg == 0) {
            ApplyTraffic(port, state);
        }
        return Bytes{};
    }
    case kReadMii: {
        const uint16_t reg = Get16(body, 2);
        if (body.size() < 4 || reg >= state.mii.size()) {
            error = true;
            return Bytes{};
        }
        Bytes reply(8);
        Put16(reply, 0, Get16(body, 0));
        Put16(reply, 2, reg);
        Put16(reply, 4, state.mii[reg]);
        return reply;
    }
    case kFindMii: {
        Bytes reply(8);
        Put16(reply, 4, state.mii[0]);
        return reply;
    }
    case kPhyStatus: {
        const uint16_t control = state.mii[0];
        const bool autoneg = (control & kAutoNegotiate) != 0;
        Bytes reply(4);
        // Worked out from the control register at each read. Auto-negotiation reports 100 Mb and
        // full duplex whatever the other bits say: the reset value gives 0x340, a control register
        // of 0 gives 0x200.
        Put32(reply, 0,
              kStatusLinkUp | (autoneg || (control & k100Mb) != 0 ? kStatus100Mb : 0) |
                  (autoneg || (control & kFullDuplex) != 0 ? kStatusFullDuplex : 0));
        return reply;
    }
    case kEnhancedStatus: {
        Bytes reply(4);
        Put32(reply, 0, kPortReady);
        return reply;
    }
    case kCounters:
        return Counters(port, sub_address == 1);
    case kRates:
        return Rates(port, sub_address == 1);
    case kExtended:
        return ExtendedCounters(port, state);
    case kCaptureStart:
        state.capturing = true;
        return Bytes{};
    case kCaptureStop:
        state.capturing = false;
        return Bytes{};
    case kCaptureCount: {
        Bytes reply(4);
        Put32(reply, 0, static_cast<uint32_t>(state.capture.size()));
        return reply;
    }
    case kCaptureIndex:
    case kCaptureIndexB: {
        if (body.size() < 8) {
            error = true;
            return Bytes{};
        }
        // The second card's index has an 8-byte head and 20 bytes a frame.
        const bool second = code == kCaptureIndexB;
        // The head is left zero. Both entries hold the index at 0, the length at 4 and the time at
        // 12; the status is at 8 in the 16-byte entry and at 16 in the 20-byte one, where bytes 8
        // to 11 stay zero.
        const size_t head = second ? 8 : 0, entry = second ? 20 : 16;
        const uint32_t first = Get32(body, 0);
        const uint32_t count = std::min(Get32(body, 4), kMaxIndexFrames);
        Bytes reply(head);
        // Stops at the end of the buffer, so a request that begins past it gets no entries and no
        // error.
        for (uint32_t i = 0; i < count && first + i < state.capture.size(); ++i) {
            const CapturedFrame& frame = state.capture[first + i];
            const size_t at = reply.size();
            reply.resize(at + entry);
            Put32(reply, at, first + i);
            Put32(reply, at + 4, static_cast<uint32_t>(frame.bytes.size()));
            Put32(reply, at + 12, frame.time);
            Put32(reply, at + (second ? 16 : 8), frame.status);
        }
        return reply;
    }
    case kStreamRecord: {
        if (body.size() < 4) {
            error = true;
            return Bytes{};
        }
        const uint32_t stream = Get32(body, 0);
        const auto& streams = state.processor_streams;
        Bytes reply(20);
        Put32(reply, 0, stream);
        // The second word is 1 for a stream set through SetProcessorStream and 0 for others; the
        // remaining 12 bytes stay zero.
        Put32(reply, 4, std::find(streams.begin(), streams.end(), stream) != streams.end() ? 1 : 0);
        return reply;
    }
    case kCaptureFrame: {
        const uint32_t index = Get32(body, 0);
        if (body.size() < 4 || index >= state.capture.size()) {
            error = true;
            return Bytes{};
        }
        const Bytes& frame = state.capture[index].bytes;
        Bytes reply(4);
        Put32(reply, 0, index);
        reply.insert(reply.end(), frame.begin(), frame.end());
        return reply;
    }
    default:
        return std::nullopt;
    }
}

LanCardSim::Bytes LanCardSim::Counters(const PortAddress& port, bool long_format) const {
    // The short reply is nine 64-bit counters and two latency words, 72 + 8 bytes; the long one
    // has room for 19 counters, and those not written below stay zero.
    Bytes reply(long_format ? 152 : 80);
    if (traffic_ == nullptr) {
        return reply;
    }
    const CounterSet counts = traffic_->Counters(port);
    for (size_t i = 0; i < std::size(kCounterOrder); ++i) {
        const uint64_t value = counts[kCounterOrder[i]];
        Put32(reply, 8 * i, static_cast<uint32_t>(value >> 32));
        Put32(reply, 8 * i + 4, static_cast<uint32_t>(value));
    }
    if (long_format) {
        const std::optional<PortSettings> settings = traffic_->Settings(port);
        // Counts four bytes a frame beyond the configured length: 1000 frames of length 60 give
        // 64000 bytes. Without settings a frame counts as 64 bytes.
        const uint64_t length = settings ? settings->length + 4 : 64;
        const uint64_t bytes = counts[kTx] * length;
        Put32(reply, 8 * kTxBytesCounter, static_cast<uint32_t>(bytes >> 32));
        Put32(reply, 8 * kTxBytesCounter + 4, static_cast<uint32_t>(bytes));
    } else {
        const auto latency = static_cast<uint32_t>(traffic_->LastLatencyNs(port) / kLatencyUnitNs);
        Put32(reply, 72, latency);
        Put32(reply, 76, latency);
    }
    return reply;
}

LanCardSim::Bytes LanCardSim::Rates(const PortAddress& port, bool long_format) const {
    // Nine 32-bit rates fill the short reply; the last three words of the long one stay zero.
    Bytes reply(long_format ? 48 : 36);
    if (traffic_ == nullptr) {
        return reply;
    }
    const CounterSet rates = traffic_->Rates(port);
    for (size_t i = 0; i < std::size(kCounterOrder); ++i) {
        Put32(reply, 4 * i, static_cast<uint32_t>(rates[kCounterOrder[i]]));
    }
    return reply;
}

// Words the tests set; the second card answers as its message card does (24 words).
LanCardSim::Bytes LanCardSim::ExtendedCounters(const PortAddress& port,
                                               const PortState& state) const {
    const Tbx50CardConfig* card = config_.FindTbx50Card(port.slot);
    const size_t words = card != nullptr && card->card_id == kSecondLanCardId ? 24 : 14;
    Bytes reply(4 * words);
    // Missing words stay zero and words beyond the card's record are dropped.
    for (size_t i = 0; i < std::min(words, state.extended.size()); ++i) {
        Put32(reply, 4 * i, state.extended[i]);
    }
    return reply;
}

} // namespace chassis_sim
