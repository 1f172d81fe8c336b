#include "cards/wan_line_streams.h"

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
};

// Wire layout of the records.
constexpr size_t kStreamWireBytes = 104;
constexpr size_t kStreamsHeadBytes = 8; // first index, count
constexpr size_t kStreamFrameLength = 4, kStreamDestinationIp = 56, kStreamSourceIp = 60;
constexpr size_t kExtensionFirst = 0, kExtensionCount = 4, kExtensionTarget = 8,
                 kExtensionAddress = 12, kExtensionEncapsulation = 16, kExtensionFrameRate = 24;
constexpr size_t kTransmitAddress = 0, kTransmitMode = 8;
constexpr size_t kPvcDlci = 0, kPvcEnable = 12, kPvcStatusKind = 8;
constexpr size_t kPvcBitmapBytes = 128;
constexpr uint32_t kMostPvcStatusKinds = 3;
constexpr size_t kChannelAddress = 0, kChannelSlots = 8, kChannelSlotCount = 32,
                 kChannelCrcOff = 42, kChannelCrc32 = 43; // behind the minimum flags at 41
constexpr size_t kChannelInfoBytes = 188, kChannelInfoTxFrames = 8;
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
                            const std::vector<uint8_t>& data) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Port& port = ports_[Key(address)];
    switch (code) {
    case kStreamDefinitionCode:
        DefineStreams(port, data);
        break;
    case kStreamExtensionCode:
        BindStreams(port, data);
        break;
    case kChannelPhysicalCode:
        ConfigureChannel(port, data);
        break;
    case kStreamDeleteAllCode:
        port.streams.clear();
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
            port.transmitModes[ChannelKey(Get32(data, kTransmitAddress))] = data[kTransmitMode];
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

std::optional<std::vector<uint8_t>>
WanLinePorts::Upload(const PortAddress& address, int32_t code,
                     const std::vector<uint8_t>& request) const {
    if (code == kDs3LineStatusCode || code == kLineStatusCode || code == kChannelStatusCode) {
        return DownStatus(address, code, request);
    }
    if (code == kPvcStatusCode) {
        return PvcStatus(address, request);
    }
    if (code == kPppStatusCode) {
        return PppStatus(address, request);
    }
    if (code != kChannelInfoCode) {
        return std::nullopt;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint8_t> reply(kChannelInfoBytes, 0);
    const uint32_t channelAddress = Get32(request, 0);
    Put32(reply, 0, channelAddress);
    const auto port = ports_.find(Key(address));
    if (port != ports_.end()) {
        const auto frames = port->second.txFrames.find(ChannelKey(channelAddress));
        if (frames != port->second.txFrames.end()) {
            Put32(reply, kChannelInfoTxFrames, frames->second);
        }
    }
    return reply;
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

std::optional<uint8_t> WanLinePorts::ChannelTransmitMode(const PortAddress& address, uint32_t line,
                                                         uint32_t channel) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto port = ports_.find(Key(address));
    if (port == ports_.end()) {
        return std::nullopt;
    }
    const auto found = port->second.transmitModes.find(ChannelKey(line, channel));
    if (found == port->second.transmitModes.end()) {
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
