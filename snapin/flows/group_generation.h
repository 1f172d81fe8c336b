// The group wizard's flow generation: one new group with a flow per pair of the traffic
// pattern (more with IMIX entries or non-cyclic multiple flows), each flow typed for its
// ports' medium, named after its end points and sized to what its transmitting card sends.
#pragma once

#include <cstdint>
#include <string>

namespace wickmere {

class CFlowData;
class CPortData;
class CSubnetData;

inline constexpr int32_t kGeneratedNameLimit = 79;
inline constexpr const char* kNamesCutWarning =
    "Warning: One or more flow names were longer than 79 characters and were cut.";
inline constexpr const char* kIpv4InsteadWarning = // string 700
    "Since some TX ports do not support IPv6, IPv4 flows are created on those ports instead.";
inline constexpr const char* kNonCyclicInsteadWarning = // string 701
    "Since some TX ports do not support cyclic flow, non-cyclic flows are created on those "
    "ports instead.";
inline constexpr const char* kNoCustomFramesWarning =
    "Some ports selected do not support custom flows";
inline constexpr const char* kFlowCountLimit = // string 699
    "On the current operating system, the maximum number of flows allowed is 32,000. You can "
    "not create flows more than maximum specified limit.";
inline constexpr int32_t kOldPlatformFlowCount = 32000;

// RTP codec types of the generator's calls: the patterns other than Waterfall pass 1.
inline constexpr int32_t kPatternCodecType = 1;
inline constexpr int32_t kWaterfallCodecType = 0;

// A flow's name from the prefix and its two sides' texts: "prefix tx->rx". A name of 80
// characters or more cuts the prefix (to nothing when the sides alone are that long) and then
// the name to 79 characters; `cut` tells when that happened.
std::string GeneratedFlowName(std::string& prefix, const std::string& tx, const std::string& rx,
                              bool& cut);

// The flow type and protocol number for the transmitting port's medium: POS, WAN and ATM types
// replace the Ethernet ones, RTP stays only on the voice cards, and a transmitter whose
// network uses VLANs gets the VLAN type.
void MapFlowTypeToMedium(int32_t& flowType, int32_t& protocol, int32_t portClass,
                         int32_t txCardModel, bool txNetworkTagged);

// What a transmitting port lets a flow be: the largest frame with CRC, the CRC bytes, and
// whether every non-custom flow there is at least 52 bytes long without CRC.
struct FrameBounds {
    int32_t maximum = 0;
    int32_t crc = 0;
    bool ethernetFloor = false;
};
FrameBounds TxFrameBounds(const CPortData& txPort, const CSubnetData& txEnd);
// The least frame without CRC of a flow type between the two cards (a custom flow: its frame).
int32_t MinimumFrameLength(int32_t flowType, int32_t txModel, int32_t rxModel, int32_t codecType,
                           bool frameRelayEnd);
// Sets the flow's frame length (without CRC) and CRC length for a wanted length with CRC;
// true when the wanted length had to be raised or cut.
bool FitFrameLength(CFlowData& flow, int32_t wanted, int32_t minimum, const FrameBounds& bounds);

} // namespace wickmere
