#include "cards/wan_card.h"

#include "traffic.h"

#include <algorithm>
#include <string>

namespace chassis_sim {
namespace {

// Text structure codes of the requests.
enum WanCode : int32_t {
    kPvcCode = 3,
    kStreamDefineCode = 9,
    kStreamInfoCode = 14,
    kVersionCode = 15,
    kStreamCountCode = 24,
    kPppConfigCode = 27,
    kLinkInfoCode = 31,
    kPvcInfoCode = 32,
    kLmiInfoCode = 37,
    kPvcStatusCode = 38,
    kLinkStatusCode = 39,
    kIntervalCode = 40,
    kHistogramSelectCode = 61,
    kHistogramInfoCode = 64,
    kHistogramTypeCode = 65,
    kSummaryCode = 66,
    kT1E1InfoCode = 81,
    kPppStatsCode = 90,
    kPppStatusCode = 91,
};

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

uint32_t Get16(const Bytes& bytes, size_t at) {
    return bytes.size() < at + 2 ? 0u : (uint32_t{bytes[at]} << 8) | bytes[at + 1];
}

uint32_t Get32(const Bytes& bytes, size_t at) {
    return bytes.size() < at + 4 ? 0u : (Get16(bytes, at) << 16) | Get16(bytes, at + 2);
}

// A run of counters: word n holds base + n.
Bytes Counters(size_t bytes, uint32_t base) {
    Bytes reply(bytes, 0);
    for (size_t at = 0; at + 4 <= bytes; at += 4) {
        Put32(reply, at, base + static_cast<uint32_t>(at / 4));
    }
    return reply;
}

// Wire bytes of one histogram element of a type code (0 for a code without elements).
size_t ElementBytes(uint32_t type) {
    constexpr size_t kSizes[] = {0, 20, 12, 14, 68, 16, 20, 100};
    if (type == 17) {
        return 40;
    }
    return type < std::size(kSizes) ? kSizes[type] : 0;
}

// Elements whose words count up from the type code times 100.
Bytes HistogramElements(uint32_t type) {
    return Counters(ElementBytes(type) * kWanHistogramElements, type * 100);
}

Bytes PvcInfo(const ChassisState& state, int32_t hub, int32_t slot, int32_t port,
              const Bytes& request) {
    const Bytes pvc = state.Load(hub, slot, port, kPvcCode).value_or(Bytes{});
    Bytes reply = Counters(84, 500);
    Put16(reply, 0, Get16(pvc, 4)); // the DLCI of the PVC set up on the port
    Put16(reply, 2, Get16(request, 0));
    Put32(reply, 4, Get32(pvc, 0)); // its committed rate
    return reply;
}

Bytes StreamInfo(const ChassisState& state, int32_t hub, int32_t slot, int32_t port,
                 const Bytes& request) {
    const Bytes stream = state.Load(hub, slot, port, kStreamDefineCode).value_or(Bytes{});
    if (stream.size() == 2 + 104 && Get16(stream, 0) == Get16(request, 0)) {
        return Bytes(stream.begin() + 2, stream.end());
    }
    return Bytes(104, 0);
}

Bytes HistogramInfo(const ChassisState& state, int32_t hub, int32_t slot, int32_t port,
                    const Bytes& request) {
    if (request.empty()) { // the data type of the selected histogram
        Bytes reply(12, 0);
        const Bytes select = state.Load(hub, slot, port, kHistogramSelectCode).value_or(Bytes{});
        Put32(reply, 0, Get32(select, 0));
        Put32(reply, 4, 1);
        Put32(reply, 8, kWanHistogramElements);
        return reply;
    }
    const uint32_t type = Get32(request, 0);
    Bytes reply(12, 0);
    Put32(reply, 0, type);
    Put32(reply, 8, ElementBytes(type) != 0 ? kWanHistogramElements : 0);
    const Bytes elements = HistogramElements(type);
    reply.insert(reply.end(), elements.begin(), elements.end());
    return reply;
}

Bytes PppStatus(const ChassisState& state, int32_t hub, int32_t slot, int32_t port) {
    const Bytes config = state.Load(hub, slot, port, kPppConfigCode).value_or(Bytes{});
    Bytes reply = Counters(100, 0x100);
    Put32(reply, 0, Get32(config, 0)); // the session instance of the configuration
    return reply;
}

// Text structure codes of the line cards' requests.
enum WanLineCode : int32_t {
    kCapabilityCode = 0,
    kDs3LineStatusCode = 19,
    kPortInfoCode = 21,
    kLineStatusCode = 40,
    kChannelInfoCode = 69,
    kChannelStatusCode = 70,
    kPvcStatusLineCode = 135,
    kPppLineConfigCode = 160,
    kPppLineStatusCode = 166,
    kPppLineStatsCode = 167,
    kLmiLineInfoCode = 183,
    kHistogramLineSelectCode = 224,
    kHistogramLineActiveCode = 228,
    kHistogramLineInfoCode = 229,
};

std::optional<Bytes> AnswerLineCardUpload(const ChassisState& state, int32_t hub, int32_t slot,
                                          int32_t port, int32_t code, const Bytes& request) {
    switch (code) {
    case kVersionCode: {
        Bytes reply(6, 0);
        for (size_t i = 0; i < 3; ++i) {
            Put16(reply, 2 * i, kWanVersionWords[i]);
        }
        return reply;
    }
    case kCapabilityCode:
        return Counters(36, 40);
    case kPortInfoCode: {
        Bytes reply = Counters(188, 2000 + static_cast<uint32_t>(port));
        Put32(reply, 4, 1); // one port's information
        return reply;
    }
    case kLineStatusCode: {
        Bytes reply(16, 0);
        Put32(reply, 0, Get32(request, 0)); // the line asked for
        Put32(reply, 4, 1);
        reply[8] = 1; // in frame sync, no alarm
        return reply;
    }
    case kDs3LineStatusCode: {
        Bytes reply(12, 0); // the line up (state 0)
        Put32(reply, 4, Get32(request, 0));
        return reply;
    }
    case kChannelStatusCode: {
        Bytes reply(8, 0);
        Put32(reply, 0, Get32(request, 0)); // the line and channel asked for
        reply[4] = 2;                       // the channel up
        return reply;
    }
    case kChannelInfoCode: {
        Bytes reply = Counters(188, 3000);
        Put32(reply, 0, Get32(request, 0)); // the line and channel asked for
        return reply;
    }
    case kPvcStatusLineCode: {
        const uint32_t kind = Get32(request, 8);
        return Counters(kind >= 1 && kind <= 3 ? 128 * kind : 0, 0x40 * kind);
    }
    case kPppLineStatusCode: {
        const Bytes config = state.Load(hub, slot, port, kPppLineConfigCode).value_or(Bytes{});
        Bytes reply = Counters(100, 0x100);
        Put32(reply, 0, Get32(config, 0)); // the session's line and channel address
        return reply;
    }
    case kPppLineStatsCode:
        return Counters(268, 0x200);
    case kLmiLineInfoCode: {
        Bytes reply = Counters(92, 300);
        Put32(reply, 0, Get32(request, 0));
        Put32(reply, 4, 1);
        return reply;
    }
    case kHistogramLineActiveCode: {
        // The selected histogram and, until the port's streams say more, no records.
        Bytes reply(8, 0);
        const Bytes select =
            state.Load(hub, slot, port, kHistogramLineSelectCode).value_or(Bytes{});
        Put32(reply, 0, Get32(select, 0));
        return reply;
    }
    case kHistogramLineInfoCode:
        return HistogramInfo(state, hub, slot, port, request);
    default:
        return std::nullopt;
    }
}

} // namespace

namespace {

// The version record: the words the chassis file gives in place of the built-in ones; empty for
// a card whose version read fails.
Bytes VersionRecord(const CardVersionsConfig& versions) {
    if (versions.read_fails) {
        return {};
    }
    Bytes reply(6, 0);
    for (size_t i = 0; i < 3; ++i) {
        Put16(reply, 2 * i,
              i < versions.words.size() ? static_cast<uint16_t>(versions.words[i])
                                        : kWanVersionWords[i]);
    }
    return reply;
}

// Where the link information holds the port's traffic counts.
constexpr size_t kLinkInfoBytes = 280;
constexpr size_t kLinkRxFrames = 36;
constexpr size_t kLinkTxTime = 40;
constexpr size_t kLinkRxTriggers = 48;
constexpr size_t kLinkRxStamp = 88;
constexpr size_t kLinkTxFrames = 140;
constexpr size_t kLinkTxStamp = 172;
// Bytes of a frame's CRC and of what the emulated line sends in front of it.
constexpr double kFrameOverheadBytes = 4 + 8;
constexpr double kNsPerTimeCount = 100.0;

// The time the port took to send its frames since the last clear, in 100 ns counts.
uint32_t TransmitTime(const TrafficSim& traffic, const PortAddress& port, uint64_t frames) {
    const std::optional<PortSettings> settings = traffic.Settings(port);
    if (!settings || frames == 0) {
        return 0;
    }
    const double periodNs = (settings->length + kFrameOverheadBytes) * 8.0 * settings->bit_time_ns +
                            static_cast<double>(settings->gap_ps) / kPsPerNs;
    return static_cast<uint32_t>(static_cast<double>(frames) * periodNs / kNsPerTimeCount);
}

// The latency stamps of a sender's middle frame, in 100 ns counts from the start of its frames:
// when it left, and when it arrived at the far end of a straight line.
uint32_t DepartureStamp(const PortSettings& sender) {
    const double periodNs = (sender.length + kFrameOverheadBytes) * 8.0 * sender.bit_time_ns +
                            static_cast<double>(sender.gap_ps) / kPsPerNs;
    return static_cast<uint32_t>((sender.burst / 2) * periodNs / kNsPerTimeCount);
}

uint32_t ArrivalStamp(const PortSettings& sender) {
    const double frameNs = (sender.length + 4.0) * 8.0 * sender.bit_time_ns;
    return DepartureStamp(sender) + static_cast<uint32_t>(frameNs / kNsPerTimeCount);
}

// The link information: the card's earlier counts until the port's counters are first cleared,
// then the port's traffic since the last clear (every other count 0): frames, triggers, the
// transmit time and the latency stamps of the middle frame sent and received.
Bytes LinkInfo(const TrafficSim* traffic, const PortAddress& port) {
    if (traffic == nullptr || !traffic->WasCleared(port)) {
        return Counters(kLinkInfoBytes, 1000 + static_cast<uint32_t>(port.port));
    }
    Bytes reply(kLinkInfoBytes, 0);
    const CounterSet counts = traffic->Counters(port);
    Put32(reply, kLinkRxFrames, static_cast<uint32_t>(counts[kRx]));
    Put32(reply, kLinkTxTime, TransmitTime(*traffic, port, counts[kTx]));
    Put32(reply, kLinkRxTriggers, static_cast<uint32_t>(counts[kTrigger]));
    Put32(reply, kLinkTxFrames, static_cast<uint32_t>(counts[kTx]));
    const std::optional<PortSettings> own = traffic->Settings(port);
    if (own && counts[kTx] > own->burst / 2) {
        Put32(reply, kLinkTxStamp, DepartureStamp(*own));
    }
    for (const TrafficSim::Arrival& arrival : traffic->Arrivals(port)) {
        const std::optional<PortSettings> sender = traffic->Settings(arrival.from);
        if (sender && counts[kRx] > sender->burst / 2) {
            Put32(reply, kLinkRxStamp, ArrivalStamp(*sender));
        }
    }
    return reply;
}

} // namespace

bool IsWanLineCard(const CardConfig& card) {
    return card.hardware_id == "Lambda-630A" || card.hardware_id == "Lambda-620A" ||
           card.hardware_id == "Lambda-610A";
}

bool IsWanCard(const CardConfig& card) {
    return card.hardware_id == "Lambda-580" || card.hardware_id == "Lambda-590" ||
           card.hardware_id == "Lambda-600";
}

std::optional<std::vector<uint8_t>> AnswerWanUpload(const ChassisConfig& config,
                                                    const ChassisState& state, int32_t hub,
                                                    int32_t slot, int32_t port, int32_t code,
                                                    const std::vector<uint8_t>& request,
                                                    const TrafficSim* traffic) {
    const CardConfig* card = config.FindCard(hub, slot);
    if (card != nullptr && IsWanLineCard(*card)) {
        return AnswerLineCardUpload(state, hub, slot, port, code, request);
    }
    if (card == nullptr || !IsWanCard(*card)) {
        return std::nullopt;
    }
    switch (code) {
    case kVersionCode:
        return VersionRecord(config.FindCardVersions(hub, slot));
    case kLinkInfoCode:
        return LinkInfo(traffic, {hub, slot, port});
    case kPvcInfoCode:
        return PvcInfo(state, hub, slot, port, request);
    case kLmiInfoCode:
        return Counters(92, 300);
    case kPvcStatusCode: {
        constexpr size_t kSizes[] = {0, 128, 256, 1152};
        const uint32_t kind = Get16(request, 0);
        return Counters(kind < std::size(kSizes) ? kSizes[kind] : 0, 0x10 * kind);
    }
    case kLinkStatusCode:
        return Counters(80, 1);
    case kIntervalCode:
        return Counters(16, 60);
    case kT1E1InfoCode:
        return Counters(44, 700);
    case kStreamCountCode: {
        Bytes reply(4, 0);
        Put32(reply, 0, state.Load(hub, slot, port, kStreamDefineCode) ? 1 : 0);
        return reply;
    }
    case kStreamInfoCode:
        return StreamInfo(state, hub, slot, port, request);
    case kHistogramInfoCode:
        return HistogramInfo(state, hub, slot, port, request);
    case kHistogramTypeCode: {
        Bytes reply(8, 0);
        const Bytes select = state.Load(hub, slot, port, kHistogramSelectCode).value_or(Bytes{});
        Put32(reply, 0, Get32(select, 0));
        Put32(reply, 4, 1);
        return reply;
    }
    case kSummaryCode:
        return HistogramElements(Get32(request, 0));
    case kPppStatsCode:
        return Counters(268, 0x200);
    case kPppStatusCode:
        return PppStatus(state, hub, slot, port);
    default:
        return std::nullopt;
    }
}

} // namespace chassis_sim
