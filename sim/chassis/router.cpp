#include "router.h"

#include <algorithm>

namespace chassis_sim {
namespace {

// Ethernet and the headers behind it, by byte offset in the frame.
constexpr size_t kTypeAt = 12;
constexpr uint16_t kTypeIp = 0x0800;
constexpr uint16_t kTypeArp = 0x0806;
constexpr size_t kArpOperationAt = 20;
constexpr uint16_t kArpRequest = 1;
constexpr uint16_t kArpReply = 2;
constexpr size_t kArpSenderMacAt = 22;
constexpr size_t kArpSenderIpAt = 28;
constexpr size_t kArpTargetIpAt = 38;
constexpr size_t kIpProtocolAt = 23;
constexpr uint8_t kProtocolUdp = 17;
constexpr size_t kIpDestinationAt = 30;
constexpr size_t kUdpDestinationPortAt = 36;
constexpr uint16_t kRipPort = 520;
constexpr size_t kRipCommandAt = 42;
constexpr uint8_t kRipResponse = 2;
constexpr size_t kRipEntriesAt = 46;
constexpr size_t kRipEntryBytes = 20;
constexpr size_t kRipAddressInEntry = 4;
constexpr size_t kRipMaxEntries = 25;
constexpr size_t kMinFrameBytes = 60;
// The station address of the router's interface n: 02 52 54 00 00 n+1.
constexpr MacAddress kInterfaceMac = {0x02, 0x52, 0x54, 0x00, 0x00, 0x00};

uint16_t Get16(const FrameContents& contents, size_t at) {
    return static_cast<uint16_t>(contents.Byte(0, at) << 8 | contents.Byte(0, at + 1));
}

uint32_t Get32(const FrameContents& contents, size_t at) {
    return uint32_t{Get16(contents, at)} << 16 | Get16(contents, at + 2);
}

void Put16(std::vector<uint8_t>& frame, size_t at, uint16_t value) {
    frame[at] = static_cast<uint8_t>(value >> 8);
    frame[at + 1] = static_cast<uint8_t>(value);
}

void Put32(std::vector<uint8_t>& frame, size_t at, uint32_t value) {
    Put16(frame, at, static_cast<uint16_t>(value >> 16));
    Put16(frame, at + 2, static_cast<uint16_t>(value));
}

// A broadcast "who has `address`" from the interface.
std::vector<uint8_t> ArpRequest(int32_t interface, uint32_t address) {
    std::vector<uint8_t> frame(kMinFrameBytes, 0);
    std::fill_n(frame.begin(), 6, 0xFF);
    MacAddress own = kInterfaceMac;
    own[5] = static_cast<uint8_t>(interface + 1);
    std::copy(own.begin(), own.end(), frame.begin() + 6);
    Put16(frame, kTypeAt, kTypeArp);
    Put16(frame, 14, 1);       // Ethernet hardware
    Put16(frame, 16, kTypeIp); // IP addresses
    frame[18] = 6;
    frame[19] = 4;
    Put16(frame, kArpOperationAt, kArpRequest);
    std::copy(own.begin(), own.end(), frame.begin() + kArpSenderMacAt);
    Put32(frame, kArpTargetIpAt, address);
    return frame;
}

} // namespace

bool EmulatedRouter::Joins(const PortAddress& port) const { return Interface(port) >= 0; }

int32_t EmulatedRouter::Interface(const PortAddress& port) const {
    const auto found = std::find(config_.ports.begin(), config_.ports.end(), port);
    return found == config_.ports.end() ? -1 : static_cast<int32_t>(found - config_.ports.begin());
}

std::vector<EmulatedRouter::Request> EmulatedRouter::Receive(const PortAddress& from,
                                                             const FrameContents& contents) {
    const uint16_t type = Get16(contents, kTypeAt);
    if (type == kTypeArp) {
        LearnArp(from, contents);
        return {};
    }
    if (type != kTypeIp) {
        return {};
    }
    if (contents.Byte(0, kIpProtocolAt) == kProtocolUdp &&
        Get16(contents, kUdpDestinationPortAt) == kRipPort &&
        contents.Byte(0, kRipCommandAt) == kRipResponse) {
        LearnRoutes(from, contents);
        return {};
    }
    const uint32_t destination = Get32(contents, kIpDestinationAt);
    return arp_.count(destination) != 0 ? std::vector<Request>{} : Ask(from, destination);
}

void EmulatedRouter::LearnArp(const PortAddress& from, const FrameContents& contents) {
    const uint16_t operation = Get16(contents, kArpOperationAt);
    if (operation != kArpRequest && operation != kArpReply) {
        return;
    }
    MacAddress station{};
    for (size_t i = 0; i < station.size(); ++i) {
        station[i] = contents.Byte(0, kArpSenderMacAt + i);
    }
    arp_[Get32(contents, kArpSenderIpAt)] = station;
    if (operation == kArpReply) {
        ++replies_[Interface(from)];
    }
}

void EmulatedRouter::LearnRoutes(const PortAddress& from, const FrameContents& contents) {
    const size_t length = contents.fill.size();
    std::vector<uint32_t>& known = networks_[Interface(from)];
    for (size_t entry = 0; entry < kRipMaxEntries; ++entry) {
        const size_t at = kRipEntriesAt + entry * kRipEntryBytes;
        if (at + kRipEntryBytes > length) {
            break;
        }
        const uint32_t network = Get32(contents, at + kRipAddressInEntry);
        if (network != 0 && std::find(known.begin(), known.end(), network) == known.end()) {
            known.push_back(network);
        }
    }
}

std::vector<EmulatedRouter::Request> EmulatedRouter::Ask(const PortAddress& from,
                                                         uint32_t address) const {
    std::vector<Request> requests;
    for (size_t i = 0; i < config_.ports.size(); ++i) {
        if (!(config_.ports[i] == from)) {
            requests.push_back({config_.ports[i], ArpRequest(static_cast<int32_t>(i), address)});
        }
    }
    return requests;
}

std::optional<MacAddress> EmulatedRouter::Resolve(uint32_t address) const {
    const auto found = arp_.find(address);
    return found != arp_.end() ? std::optional(found->second) : std::nullopt;
}

std::vector<uint32_t> EmulatedRouter::Networks(const PortAddress& port) const {
    const auto found = networks_.find(Interface(port));
    return found != networks_.end() ? found->second : std::vector<uint32_t>{};
}

uint32_t EmulatedRouter::Replies(const PortAddress& port) const {
    const auto found = replies_.find(Interface(port));
    return found != replies_.end() ? found->second : 0;
}

} // namespace chassis_sim
