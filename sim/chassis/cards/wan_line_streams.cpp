#include "cards/wan_line_streams.h"

#include "stream_traffic.h"
#include "traffic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chassis_sim {
namespace {

// Text structure codes of the line cards' set-up records and requests.
enum WanLineStreamCode : int32_t {
    kDs3LineConfigCode = 16,
    kLineConfigCode = 32,
    kChannelPhysicalCode = 48,
    kDs3LineStatusCode = 19,
    kLineStatusCode = 40,
    kChannelInfoCode = 69,
    kChannelStatusCode = 70,
    kChannelTransmitCode = 71,
    kStreamExtensionCode = 96,
    kPvcConfigCode = 128,
    kPvcStatusCode = 135,
    kStreamDefinitionCode = 112,
    kStreamDeleteAllCode = 117,
    kPppControlCode = 168,
    kPppStatusCode = 166,
    kHistogramSelectCode = 224,
    kHistogramResetCode = 226,
    kHistogramActiveCode = 228,
    kHistogramInfoCode = 229,
    kHistogramStartCode = 231,
};

// The histograms that keep a record per stream received: the sequence histogram's 20-byte
// records (id, frames, in sequence, duplicated, lost) and the latency-per-stream histogram's
// 100-byte ones (id, latency sum, minimum, maximum, then the same counts), behind a header of
// the type code, 0 and the record count.
constexpr uint32_t kSequenceHistogram = 1, kLatencyPerStreamHistogram = 7;
constexpr size_t kSequenceRecordBytes = 20, kSequenceFrames = 4, kSequenceInSequence = 8;
constexpr size_t kLatencyRecordBytes = 100, kLatencyFrames = 20, kLatencyInSequence = 24;
constexpr size_t kHistogramHeaderBytes = 12, kHistogramCount = 8;
constexpr size_t kHistogramRequestFirst = 4;
constexpr size_t kActiveTestBytes = 8, kActiveTestRecords = 4;
// The stream ids of the line cards leave the port out, as on the card of model code 34.
constexpr int32_t kLineCardModel = 34;
// The emulated line sends at the DS3 rate; a frame carries its flags and CRC beyond its length.
constexpr double kLineBitTimeNs = 1e9 / 44210000.0;
constexpr uint32_t kFrameLineOverhead = 2 + 4;
constexpr double kLineNsPerSecond = 1e9;

// Wire layout of the records.
constexpr size_t kStreamWireBytes = 104;
constexpr size_t kStreamsHeadBytes = 8; // first index, count
constexpr size_t kStreamFrameLength = 4, kStreamDestinationIp = 56, kStreamSourceIp = 60;
constexpr size_t kExtensionFirst = 0, kExtensionCount = 4, kExtensionTarget = 8,
                 kExtensionAddress = 12, kExtensionEncapsulation = 16, kExtensionFrameRate = 24;
constexpr size_t kTransmitAddress = 0, kTransmitMode = 8, kTransmitBurst = 12;
constexpr size_t kPvcDlci = 0, kPvcEnable = 12, kPvcStatusKind = 8;
constexpr size_t kPvcBitmapBytes = 128;
constexpr uint32_t kMostPvcStatusKinds = 3;
constexpr size_t kChannelAddress = 0, kChannelSlots = 8, kChannelSlotCount = 32,
                 kChannelCrcOff = 42, kChannelCrc32 = 43; // behind the minimum flags at 41
constexpr size_t kChannelInfoBytes = 188, kChannelInfoTxFrames = 8, kChannelInfoRxFrames = 12;
// A PPP session's status: its address word, then the session state, 0 while the link is open.
constexpr size_t kPppStatusBytes = 100, kPppStatusState = 8;
constexpr uint32_t kPppSessionClosed = 1;

uint32_t Get16(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes.size() < at + 2 ? 0u : (uint32_t{bytes[at]} << 8) | bytes[at + 1];
}

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes.size() < at + 4 ? 0u : (Get16(bytes, at) << 16) | Get16(bytes, at + 2);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// The line and channel of an address word (line in bits 8 to 15, channel in bits 0 to 7).
uint32_t ChannelKey(uint32_t address) { return address & 0xFFFFu; }
uint32_t ChannelKey(uint32_t line, uint32_t channel) {
    return (line & 0xFFu) << 8 | (channel & 0xFFu);
}

} // namespace

uint32_t WanLineStream::FrameLength() const { return Get16(record, kStreamFrameLength); }
uint32_t WanLineStream::SourceIp() const { return Get32(record, kStreamSourceIp); }
uint32_t WanLineStream::DestinationIp() const { return Get32(record, kStreamDestinationIp); }

int64_t WanLinePorts::Key(const PortAddress& port) {
    return (int64_t{port.hub} << 32) | (int64_t{port.slot} << 16) | port.port;
}

void WanLinePorts::Download(const PortAddress& address, int32_t code,
                            const std::vector<uint8_t>& data, TrafficSim& traffic) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Port& port = ports_[Key(address)];
    switch (code) {
    case kStreamDefinitionCode:
        DefineStreams(port, data);
        Pace(address, port, traffic);
        break;
    case kStreamExtensionCode:
        BindStreams(port, data);
        Pace(address, port, traffic);
        break;
    case kChannelPhysicalCode:
        ConfigureChannel(port, data);
        break;
    case kStreamDeleteAllCode:
        port.streams.clear();
        Pace(address, port, traffic);
        break;
    case kHistogramSelectCode:
        port.histogram = Get32(data, 0);
        break;
    case kHistogramResetCode:
    case kHistogramStartCode:
        port.receivedAtStart.clear();
        for (const Received& stream : Arrived(address, traffic, false)) {
            port.receivedAtStart[stream.id] += stream.frames;
        }
        break;
    case kPppControlCode:
        port.pppStarted.insert(ChannelKey(Get32(data, 0)));
        break;
    case kDs3LineConfigCode:
        port.lineConfigs[kDs3Line] = data;
        break;
    case kLineConfigCode:
        port.lineConfigs[Get32(data, 0)] = data;
        break;
    case kPvcConfigCode:
        if (data.size() > kPvcEnable) {
            port.pvcs[Get32(data, kPvcDlci)] = data[kPvcEnable] != 0;
        }
        break;
    case kChannelTransmitCode:
        if (data.size() > kTransmitMode) {
            WanChannelTransmit& transmit =
                port.transmits[ChannelKey(Get32(data, kTransmitAddress))];
            transmit.mode = data[kTransmitMode];
            transmit.burst = Get32(data, kTransmitBurst);
            Pace(address, port, traffic);
        }
        break;
    default:
        break;
    }
}

// A definition from stream 1 gives the port its streams; a modification from a later index
// replaces those it names.
void WanLinePorts::DefineStreams(Port& port, const std::vector<uint8_t>& data) {
    const uint32_t first = Get32(data, 0);
    const size_t records =
        data.size() < kStreamsHeadBytes ? 0 : (data.size() - kStreamsHeadBytes) / kStreamWireBytes;
    if (first == 1) {
        port.streams.clear();
    }
    for (size_t i = 0; i < records; ++i) {
        WanLineStream stream;
        stream.index = first + static_cast<uint32_t>(i);
        const auto from =
            data.begin() + static_cast<std::ptrdiff_t>(kStreamsHeadBytes + i * kStreamWireBytes);
        stream.record.assign(from, from + static_cast<std::ptrdiff_t>(kStreamWireBytes));
        port.streams[stream.index] = stream;
    }
}

void WanLinePorts::BindStreams(Port& port, const std::vector<uint8_t>& data) {
    const uint32_t first = Get32(data, kExtensionFirst);
    const uint32_t count = Get32(data, kExtensionCount);
    const uint32_t address = Get32(data, kExtensionAddress);
    for (uint32_t index = first; index < first + count; ++index) {
        const auto found = port.streams.find(index);
        if (found == port.streams.end()) {
            continue;
        }
        WanLineStream& stream = found->second;
        stream.line = (address >> 8) & 0xFFu;
        stream.channel = address & 0xFFu;
        stream.dlci = Get32(data, kExtensionTarget);
        stream.encapsulation =
            data.size() > kExtensionEncapsulation ? data[kExtensionEncapsulation] : 0;
        stream.frameRate = Get32(data, kExtensionFrameRate);
        stream.bound = true;
    }
}

void WanLinePorts::ConfigureChannel(Port& port, const std::vector<uint8_t>& data) {
    if (data.size() <= kChannelCrc32) {
        return;
    }
    WanLineChannel channel;
    for (size_t slot = 0; slot < kChannelSlotCount; ++slot) {
        if (data[kChannelSlots + slot] != 0) {
            channel.timeSlots.push_back(static_cast<uint8_t>(slot));
        }
    }
    channel.crcOff = data[kChannelCrcOff] != 0;
    channel.crc32 = data[kChannelCrc32] != 0;
    port.channels[ChannelKey(Get32(data, kChannelAddress))] = channel;
}

// Wire replies of a line or channel that is down.
constexpr size_t kDs3StatusBytes = 12, kDs3StatusState = 8, kLineStatusBytes = 16,
                 kChannelStatusBytes = 8, kChannelStatusState = 4;
constexpr uint8_t kDs3LineDown = 1, kChannelDown = 1;

std::optional<std::vector<uint8_t>> WanLinePorts::Upload(const PortAddress& address, int32_t code,
                                                         const std::vector<uint8_t>& request,
                                                         const TrafficSim& traffic) const {
    switch (code) {
    case kDs3LineStatusCode:
    case kLineStatusCode:
    case kChannelStatusCode:
        return DownStatus(address, code, request);
    case kPvcStatusCode:
        return PvcStatus(address, request);
    case kPppStatusCode:
        return PppStatus(address, request);
    case kChannelInfoCode: {
        const std::lock_guard<std::mutex> lock(mutex_);
        return ChannelInfo(address, request, traffic);
    }
    case kHistogramActiveCode: {
        const std::lock_guard<std::mutex> lock(mutex_);
        return HistogramCount(address, traffic);
    }
    case kHistogramInfoCode: {
        const std::lock_guard<std::mutex> lock(mutex_);
        return HistogramRecords(address, request, traffic);
    }
    default:
        return std::nullopt;
    }
}

std::map<uint32_t, uint64_t> WanLinePorts::Shares(const Port& port, uint64_t frames) {
    double total = 0.0;
    for (const auto& [index, stream] : port.streams) {
        total += stream.bound ? stream.frameRate : 0.0;
    }
    std::map<uint32_t, uint64_t> shares;
    if (total <= 0.0) {
        return shares;
    }
    uint64_t given = 0;
    for (const auto& [index, stream] : port.streams) {
        if (stream.bound && stream.frameRate != 0) {
            const auto share = static_cast<uint64_t>(
                std::floor(static_cast<double>(frames) * stream.frameRate / total));
            shares[index] = share;
            given += share;
        }
    }
    for (auto& [index, share] : shares) {
        if (given >= frames) {
            break;
        }
        ++share;
        ++given;
    }
    return shares;
}

void WanLinePorts::Pace(const PortAddress& address, const Port& port, TrafficSim& traffic) const {
    std::optional<PortSettings> settings = traffic.Settings(address);
    if (!settings) {
        return;
    }
    double rate = 0.0;
    double bytes = 0.0;
    std::set<uint32_t> sending; // the channels of the streams that send
    for (const auto& [index, stream] : port.streams) {
        if (stream.bound && stream.frameRate != 0) {
            rate += stream.frameRate;
            bytes += static_cast<double>(stream.frameRate) * stream.FrameLength();
            sending.insert(ChannelKey(stream.line, stream.channel));
        }
    }
    uint64_t burst = 0;
    for (const uint32_t channel : sending) {
        const auto transmit = port.transmits.find(channel);
        if (transmit == port.transmits.end() ||
            transmit->second.mode != WanChannelTransmit::kSingleBurst) {
            burst = 0;
            break;
        }
        burst += transmit->second.burst;
    }
    settings->no_active_stream = rate == 0.0;
    if (rate != 0.0) {
        settings->length = static_cast<uint32_t>(std::lround(bytes / rate));
    }
    traffic.Update(address, *settings);
    if (rate == 0.0) {
        traffic.SetPacing(address, std::nullopt);
        return;
    }
    const double frameNs = (settings->length + kFrameLineOverhead) * 8.0 * kLineBitTimeNs;
    TrafficSim::Pacing pacing;
    pacing.mode = burst != 0 ? TransmitMode::kBurst : TransmitMode::kContinuous;
    pacing.burst =
        static_cast<uint32_t>(std::clamp<uint64_t>(burst, 1, std::numeric_limits<uint32_t>::max()));
    pacing.bit_time_ns = kLineBitTimeNs;
    pacing.gap_ps = ToPicoseconds(std::max(0.0, kLineNsPerSecond / rate - frameNs));
    traffic.SetPacing(address, pacing);
}

std::vector<WanLinePorts::Received> WanLinePorts::Arrived(const PortAddress& address,
                                                          const TrafficSim& traffic,
                                                          bool sinceClear) const {
    const std::vector<TrafficSim::Arrival> arrivals = traffic.Arrivals(address);
    uint64_t all = 0;
    for (const TrafficSim::Arrival& arrival : arrivals) {
        all += arrival.frames;
    }
    const uint64_t sinceCleared = traffic.Counters(address)[kRx];
    std::vector<Received> received;
    for (const TrafficSim::Arrival& arrival : arrivals) {
        const auto sender = ports_.find(Key(arrival.from));
        if (sender == ports_.end() || arrival.frames == 0) {
            continue;
        }
        // What came since the clear, shared among the senders by what each delivered.
        const uint64_t frames =
            sinceClear ? static_cast<uint64_t>(std::llround(static_cast<double>(sinceCleared) *
                                                            static_cast<double>(arrival.frames) /
                                                            static_cast<double>(all)))
                       : arrival.frames;
        for (const auto& [index, share] : Shares(sender->second, frames)) {
            const WanLineStream& stream = sender->second.streams.at(index);
            received.push_back({MakeStreamId(arrival.from.hub, arrival.from.slot, arrival.from.port,
                                             index, kLineCardModel),
                                ChannelKey(stream.line, stream.channel), share});
        }
    }
    return received;
}

std::vector<uint8_t> WanLinePorts::ChannelInfo(const PortAddress& address,
                                               const std::vector<uint8_t>& request,
                                               const TrafficSim& traffic) const {
    std::vector<uint8_t> reply(kChannelInfoBytes, 0);
    const uint32_t channelAddress = Get32(request, 0);
    const uint32_t key = ChannelKey(channelAddress);
    Put32(reply, 0, channelAddress);
    uint64_t sent = 0;
    if (const auto port = ports_.find(Key(address)); port != ports_.end()) {
        for (const auto& [index, frames] : Shares(port->second, traffic.Counters(address)[kTx])) {
            const WanLineStream& stream = port->second.streams.at(index);
            sent += ChannelKey(stream.line, stream.channel) == key ? frames : 0;
        }
        if (const auto set = port->second.txFrames.find(key); set != port->second.txFrames.end()) {
            sent = set->second;
        }
    }
    uint64_t received = 0;
    for (const Received& stream : Arrived(address, traffic, true)) {
        received += stream.channelKey == key ? stream.frames : 0;
    }
    Put32(reply, kChannelInfoTxFrames, static_cast<uint32_t>(sent));
    Put32(reply, kChannelInfoRxFrames, static_cast<uint32_t>(received));
    return reply;
}

std::map<uint32_t, uint64_t> WanLinePorts::SinceHistogramStart(const PortAddress& address,
                                                               const TrafficSim& traffic) const {
    std::map<uint32_t, uint64_t> counted;
    const auto port = ports_.find(Key(address));
    for (const Received& stream : Arrived(address, traffic, false)) {
        counted[stream.id] += stream.frames;
    }
    for (auto it = counted.begin(); it != counted.end();) {
        if (port != ports_.end()) {
            if (const auto start = port->second.receivedAtStart.find(it->first);
                start != port->second.receivedAtStart.end()) {
                it->second -= std::min(it->second, start->second);
            }
        }
        it = it->second == 0 ? counted.erase(it) : std::next(it);
    }
    return counted;
}

std::vector<uint8_t> WanLinePorts::HistogramCount(const PortAddress& address,
                                                  const TrafficSim& traffic) const {
    std::vector<uint8_t> reply(kActiveTestBytes, 0);
    const auto port = ports_.find(Key(address));
    const uint32_t type = port != ports_.end() ? port->second.histogram : 0;
    Put32(reply, 0, type);
    if (type == kSequenceHistogram || type == kLatencyPerStreamHistogram) {
        Put32(reply, kActiveTestRecords,
              static_cast<uint32_t>(SinceHistogramStart(address, traffic).size()));
    }
    return reply;
}

std::optional<std::vector<uint8_t>>
WanLinePorts::HistogramRecords(const PortAddress& address, const std::vector<uint8_t>& request,
                               const TrafficSim& traffic) const {
    const uint32_t type = Get32(request, 0);
    if (type != kSequenceHistogram && type != kLatencyPerStreamHistogram) {
        return std::nullopt;
    }
    const bool sequence = type == kSequenceHistogram;
    const size_t size = sequence ? kSequenceRecordBytes : kLatencyRecordBytes;
    const size_t framesAt = sequence ? kSequenceFrames : kLatencyFrames;
    const size_t inSequenceAt = sequence ? kSequenceInSequence : kLatencyInSequence;
    const uint32_t first = Get32(request, kHistogramRequestFirst);
    std::vector<uint8_t> reply(kHistogramHeaderBytes, 0);
    Put32(reply, 0, type);
    uint32_t index = 0;
    uint32_t count = 0;
    for (const auto& [id, frames] : SinceHistogramStart(address, traffic)) {
        if (index++ < first) {
            continue;
        }
        std::vector<uint8_t> record(size, 0);
        Put32(record, 0, id);
        Put32(record, framesAt, static_cast<uint32_t>(frames));
        Put32(record, inSequenceAt, static_cast<uint32_t>(frames));
        reply.insert(reply.end(), record.begin(), record.end());
        ++count;
    }
    Put32(reply, kHistogramCount, count);
    return reply;
}

std::map<uint32_t, uint64_t> WanLinePorts::TransmittedPerStream(const PortAddress& address,
                                                                const TrafficSim& traffic) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto port = ports_.find(Key(address));
    return port != ports_.end() ? Shares(port->second, traffic.Counters(address)[kTx])
                                : std::map<uint32_t, uint64_t>{};
}

std::map<uint32_t, uint64_t> WanLinePorts::ReceivedPerStream(const PortAddress& address,
                                                             const TrafficSim& traffic) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::map<uint32_t, uint64_t> received;
    for (const Received& stream : Arrived(address, traffic, true)) {
        received[stream.id] += stream.frames;
    }
    return received;
}

std::optional<std::vector<uint8_t>>
WanLinePorts::DownStatus(const PortAddress& address, int32_t code,
                         const std::vector<uint8_t>& request) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto port = ports_.find(Key(address));
    if (port == ports_.end()) {
        return std::nullopt;
    }
    const Port& state = port->second;
    const uint32_t asked = Get32(request, 0);
    if (code == kDs3LineStatusCode && state.linesDown.contains(kDs3Line)) {
        std::vector<uint8_t> reply(kDs3StatusBytes, 0);
        Put32(reply, 4, asked);
        reply[kDs3StatusState] = kDs3LineDown;
        return reply;
    }
    if (code == kLineStatusCode && state.linesDown.contains(asked)) {
        std::vector<uint8_t> reply(kLineStatusBytes, 0); // out of frame sync
        Put32(reply, 0, asked);
        Put32(reply, 4, 1);
        return reply;
    }
    if (code == kChannelStatusCode && state.channelsDown.contains(ChannelKey(asked))) {
        std::vector<uint8_t> reply(kChannelStatusBytes, 0);
        Put32(reply, 0, asked);
        reply[kChannelStatusState] = kChannelDown;
        return reply;
    }
    return std::nullopt;
}

// The bitmaps of the kinds asked for (1 active, 2 also configured, 3 also enabled), DLCI d at
// byte d / 8, bit 0x80 >> (d % 8); none for a port without PVCs.
std::optional<std::vector<uint8_t>>
WanLinePorts::PvcStatus(const PortAddress& address, const std::vector<uint8_t>& request) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto port = ports_.find(Key(address));
    const uint32_t kind = Get32(request, kPvcStatusKind);
    if (port == ports_.end() || port->second.pvcs.empty() || kind == 0 ||
        kind > kMostPvcStatusKinds) {
        return std::nullopt;
    }
    std::vector<uint8_t> reply(kPvcBitmapBytes * kind, 0);
    const auto mark = [&reply](size_t bitmap, uint32_t dlci) {
        if (dlci / 8 < kPvcBitmapBytes) {
            reply[bitmap * kPvcBitmapBytes + dlci / 8] |= static_cast<uint8_t>(0x80u >> (dlci % 8));
        }
    };
    for (const auto& [dlci, enabled] : port->second.pvcs) {
        if (enabled && !port->second.pvcsInactive.contains(dlci)) {
            mark(0, dlci);
        }
        if (kind >= 2) {
            mark(1, dlci);
        }
        if (kind >= 3 && enabled) {
            mark(2, dlci);
        }
    }
    return reply;
}

std::optional<std::vector<uint8_t>> WanLinePorts::LineConfig(const PortAddress& address,
                                                             uint32_t line) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto port = ports_.find(Key(address));
    if (port == ports_.end()) {
        return std::nullopt;
    }
    const auto found = port->second.lineConfigs.find(line);
    if (found == port->second.lineConfigs.end()) {
        return std::nullopt;
    }
    return found->second;
}

void WanLinePorts::SetPvcInactive(const PortAddress& address, uint32_t dlci) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ports_[Key(address)].pvcsInactive.insert(dlci);
}

std::vector<uint32_t> WanLinePorts::Pvcs(const PortAddress& address) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint32_t> dlcis;
    if (const auto port = ports_.find(Key(address)); port != ports_.end()) {
        for (const auto& [dlci, enabled] : port->second.pvcs) {
            dlcis.push_back(dlci);
        }
    }
    return dlcis;
}

void WanLinePorts::SetLineDown(const PortAddress& address, uint32_t line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ports_[Key(address)].linesDown.insert(line);
}

void WanLinePorts::BringUp(const PortAddress& address) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Port& port = ports_[Key(address)];
    port.linesDown.clear();
    port.channelsDown.clear();
    port.pvcsInactive.clear();
    port.pppDown.clear();
}

void WanLinePorts::SetPppDown(const PortAddress& address, uint32_t line, uint32_t channel) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ports_[Key(address)].pppDown.insert(ChannelKey(line, channel));
}

// A session is open once its control started it, unless it is held down.
std::optional<std::vector<uint8_t>>
WanLinePorts::PppStatus(const PortAddress& address, const std::vector<uint8_t>& request) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t session = ChannelKey(Get32(request, 0));
    const auto port = ports_.find(Key(address));
    const bool open = port != ports_.end() && port->second.pppStarted.contains(session) &&
                      !port->second.pppDown.contains(session);
    std::vector<uint8_t> reply(kPppStatusBytes, 0);
    Put32(reply, 0, Get32(request, 0));
    Put32(reply, kPppStatusState, open ? 0 : kPppSessionClosed);
    return reply;
}

void WanLinePorts::SetChannelDown(const PortAddress& address, uint32_t line, uint32_t channel) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ports_[Key(address)].channelsDown.insert(ChannelKey(line, channel));
}

std::vector<WanLineStream> WanLinePorts::Streams(const PortAddress& address) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<WanLineStream> streams;
    if (const auto port = ports_.find(Key(address)); port != ports_.end()) {
        for (const auto& [index, stream] : port->second.streams) {
            streams.push_back(stream);
        }
    }
    return streams;
}

std::optional<WanLineChannel> WanLinePorts::Channel(const PortAddress& address, uint32_t line,
                                                    uint32_t channel) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto port = ports_.find(Key(address));
    if (port == ports_.end()) {
        return std::nullopt;
    }
    const auto found = port->second.channels.find(ChannelKey(line, channel));
    if (found == port->second.channels.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<WanChannelTransmit>
WanLinePorts::ChannelTransmit(const PortAddress& address, uint32_t line, uint32_t channel) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto port = ports_.find(Key(address));
    if (port == ports_.end()) {
        return std::nullopt;
    }
    const auto found = port->second.transmits.find(ChannelKey(line, channel));
    if (found == port->second.transmits.end()) {
        return std::nullopt;
    }
    return found->second;
}

void WanLinePorts::SetChannelTxFrames(const PortAddress& address, uint32_t line, uint32_t channel,
                                      uint32_t frames) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ports_[Key(address)].txFrames[ChannelKey(line, channel)] = frames;
}

} // namespace chassis_sim
