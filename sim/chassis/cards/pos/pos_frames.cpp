#include "cards/pos/pos_frames.h"

#include <algorithm>
#include <iterator>

namespace chassis_sim {
namespace {

// The protocol numbers of a network header: in a PPP frame, and as an EtherType.
struct LinkProtocol {
    uint16_t kind;
    uint16_t ppp;
    uint16_t ether_type;
};
constexpr LinkProtocol kLinkProtocols[] = {
    {kHeaderIpv4, 0x0021, 0x0800},
    {kHeaderIpv6, 0x0057, 0x86DD},
    {kHeaderMpls, 0x0281, 0x8847},
};

constexpr uint8_t kPppAddress = 0xFF, kPppControl = 0x03;
constexpr uint8_t kHdlcAddress = 0x0F, kHdlcControl = 0x00;

} // namespace

std::vector<uint8_t> PosFrameStart(const StreamEntry& stream, uint8_t encapsulation) {
    if (stream.headers.size() < 2 || stream.headers.front() != kHeaderPpp) {
        return {};
    }
    const uint16_t network = stream.headers[1];
    const auto* row =
        std::find_if(std::begin(kLinkProtocols), std::end(kLinkProtocols),
                     [network](const LinkProtocol& protocol) { return protocol.kind == network; });
    const uint16_t ppp = row != std::end(kLinkProtocols) ? row->ppp : 0;
    const uint16_t etherType = row != std::end(kLinkProtocols) ? row->ether_type : 0;
    switch (encapsulation) {
    case kPosEncapsulationPpp:
        return {kPppAddress, kPppControl, static_cast<uint8_t>(ppp >> 8),
                static_cast<uint8_t>(ppp)};
    case kPosEncapsulationHdlc:
        return {kHdlcAddress, kHdlcControl, static_cast<uint8_t>(etherType >> 8),
                static_cast<uint8_t>(etherType)};
    default:
        return {};
    }
}

} // namespace chassis_sim
