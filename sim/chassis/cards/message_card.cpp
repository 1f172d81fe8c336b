#include "cards/message_card.h"

#include "cards/gigabit_card.h"
#include "traffic.h"

#include <algorithm>

namespace chassis_sim {
namespace {

void PutWord(MessageCardSim::Bytes& bytes, size_t word, uint32_t value) {
    if (bytes.size() < 4 * word + 4) {
        bytes.resize(4 * word + 4);
    }
    for (int i = 0; i < 4; ++i) {
        bytes[4 * word + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

uint32_t GetWord(const MessageCardSim::Bytes& bytes, size_t word) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && 4 * word + i < bytes.size(); ++i) {
        value = value << 8 | bytes[4 * word + i];
    }
    return value;
}

uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

// Read messages answered with the record the set message of the other code left.
struct ReadBack {
    uint16_t read;
    uint16_t set;
};
constexpr ReadBack kReadBacks[] = {
    {0x070C, 0x0702}, // layer-3 address
    {0x0743, 0x0742}, // IPv6 address
    {0x072C, 0x073D}, // DHCP configuration
    {0x074F, 0x0750}, // ARP configuration
    {0x3003, 0x3002}, // data check
};

// Set messages whose record the card keeps.
constexpr uint16_t kKept[] = {0x0702, 0x0742, 0x073D, 0x0750, 0x3002, 0x0260,
                              0x0716, 0x1058, 0x0744, 0x0745, 0x0746, 0x072B};

enum : uint16_t {
    kClearCounters = 0x0210,
    kStop = 0x0810,
    kRun = 0x0811,
    kStep = 0x0812,
    kClearStreams = 0x0724,
    kDefineStream = 0x071D,
    kStreamCount = 0x070B,
    kL2Counters = 0x0610,
    kL2Rates = 0x0611,
    kL3Counters = 0x0613,
    kWriteBackground = 0x1014,
    kReadBackground = 0x1015,
    kTrackTransmit = 0x1010,
    kTrackReceive = 0x1030,
    kTransmitCounters = 0x1016,
    kReceiveCounters = 0x1042,
    kCaptureCount = 0x1053,
    kImageVersions = 0x0630, // the Gigabit cards' image versions, read as the card is set up
};

} // namespace

std::optional<PortAddress> MessagePort(uint16_t slot_field, uint16_t port_mask) {
    for (int32_t port = 0; port < 16; ++port) {
        if ((port_mask >> port & 1) != 0) {
            return PortAddress{slot_field / 32, slot_field % 32, port};
        }
    }
    return std::nullopt;
}

void MessageCardSim::AttachTraffic(TrafficSim& traffic) {
    std::lock_guard lock(mutex_);
    traffic_ = &traffic;
}

std::vector<uint16_t> MessageCardSim::Received(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    return found != ports_.end() ? found->second.received : std::vector<uint16_t>{};
}

std::optional<MessageCardSim::Bytes> MessageCardSim::Answer(const PortAddress& port, uint16_t code,
                                                            const Bytes& body, bool& error) {
    std::lock_guard lock(mutex_);
    PortRecords& records = ports_[Key(port)];
    records.received.push_back(code);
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
    case kClearCounters:
        if (traffic_ != nullptr) {
            traffic_->Clear(port);
        }
        return Bytes{};
    case kClearStreams:
        records.streams = 0;
        return Bytes{};
    case kDefineStream:
        ++records.streams;
        return Bytes{};
    case kStreamCount: {
        Bytes reply;
        PutWord(reply, 0, records.streams);
        return reply;
    }
    case kL2Counters:
        return Counters(port);
    case kL2Rates:
        return Rates(port);
    case kL3Counters:
        return Bytes(96);
    case kCaptureCount:
        return Bytes(8);
    case kImageVersions:
        return GigabitImageVersions();
    case kWriteBackground:
        if (body.size() != 68) {
            error = true;
            return Bytes{};
        }
        records.backgrounds[GetWord(body, 0)] = body;
        return Bytes{};
    case kReadBackground: {
        const auto found = records.backgrounds.find(GetWord(body, 0));
        if (found == records.backgrounds.end()) {
            error = true;
            return Bytes{};
        }
        return found->second;
    }
    case kTrackTransmit:
    case kTrackReceive: {
        const uint32_t count = GetWord(body, 0);
        if (count < 1 || count > 64 || body.size() != 4 + 4 * size_t{count}) {
            error = true;
            return Bytes{};
        }
        std::vector<uint32_t>& streams = records.tracked[code == kTrackTransmit ? 0 : 1];
        streams.clear();
        for (uint32_t i = 0; i < count; ++i) {
            streams.push_back(GetWord(body, 1 + i));
        }
        return Bytes{};
    }
    case kTransmitCounters:
    case kReceiveCounters:
        return Tracking(port, records, code == kTransmitCounters);
    default:
        break;
    }
    for (const ReadBack& pair : kReadBacks) {
        if (pair.read == code) {
            const auto found = records.records.find(pair.set);
            return found != records.records.end() ? found->second : Bytes{};
        }
    }
    if (std::find(std::begin(kKept), std::end(kKept), code) != std::end(kKept)) {
        records.records[code] = body;
        return Bytes{};
    }
    return std::nullopt;
}

namespace {

struct CounterWord {
    size_t word;
    CounterIndex counter;
};

// L2StatsInfo: transmitted frames in word 1, received frames, bytes and triggers in words 8, 10
// and 12, CRC errors, oversize and undersize frames in words 15, 17 and 19.
constexpr CounterWord kCountWords[] = {{1, kTx},   {8, kRx},        {10, kBytes},    {12, kTrigger},
                                       {15, kCrc}, {17, kOversize}, {19, kUndersize}};
// L2RateInfo: transmit rate in word 0, receive rate, byte rate and trigger rate in words 3 to 5,
// CRC error, oversize and undersize rates in words 6 to 8.
constexpr CounterWord kRateWords[] = {{0, kTx},  {3, kRx},       {4, kBytes},    {5, kTrigger},
                                      {6, kCrc}, {7, kOversize}, {8, kUndersize}};

template <size_t N>
MessageCardSim::Bytes CounterReply(size_t bytes, const CounterSet& values,
                                   const CounterWord (&words)[N]) {
    MessageCardSim::Bytes reply(bytes);
    for (const CounterWord& word : words) {
        PutWord(reply, word.word, Low(values[word.counter]));
    }
    return reply;
}

} // namespace

MessageCardSim::Bytes MessageCardSim::Counters(const PortAddress& port) const {
    return CounterReply(80, traffic_ != nullptr ? traffic_->Counters(port) : CounterSet{},
                        kCountWords);
}

MessageCardSim::Bytes MessageCardSim::Rates(const PortAddress& port) const {
    return CounterReply(36, traffic_ != nullptr ? traffic_->Rates(port) : CounterSet{}, kRateWords);
}

// The tracked streams share the port's transmitted (or received) frames evenly, the first ones
// taking what does not divide; the time stamp counts whole seconds of the traffic's clock.
MessageCardSim::Bytes MessageCardSim::Tracking(const PortAddress& port, const PortRecords& records,
                                               bool transmit) const {
    const std::vector<uint32_t>& streams = records.tracked[transmit ? 0 : 1];
    uint64_t frames = 0;
    uint64_t seconds = 0;
    if (traffic_ != nullptr) {
        frames = traffic_->Counters(port)[transmit ? kTx : kRx];
        seconds = static_cast<uint64_t>(traffic_->Clock().NowNs() / 1000000000);
    }
    Bytes reply(28 * (streams.size() + 1));
    PutWord(reply, 0, static_cast<uint32_t>(streams.size()));
    PutWord(reply, 1, static_cast<uint32_t>(seconds >> 32));
    PutWord(reply, 2, Low(seconds));
    const uint64_t n = streams.size();
    for (size_t i = 0; i < streams.size(); ++i) {
        const uint64_t share = frames / n + (i < frames % n ? 1 : 0);
        PutWord(reply, 7 * (i + 1), streams[i]);
        PutWord(reply, 7 * (i + 1) + 1, static_cast<uint32_t>(share >> 32));
        PutWord(reply, 7 * (i + 1) + 2, Low(share));
    }
    return reply;
}

} // namespace chassis_sim
