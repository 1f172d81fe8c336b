// The Traffic page's rules without its window: the flow type its choices select, the line's CRC
// size, the frame length bounds and the checks of the length and count edits.
#pragma once

#include "flowengine/flow_records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wickmere::flow_editor {

inline constexpr int32_t kProtocolIcmp = 1;
inline constexpr int32_t kProtocolIp = 4;
inline constexpr int32_t kProtocolTcp = 6;
inline constexpr int32_t kProtocolUdp = 17;
inline constexpr int32_t kNoTxClass = 0;

// What the page's controls say about the flow being edited.
struct TypeChoices {
    bool ipv6Flow = false; // the edited flow is an IPv6 flow
    int32_t protocol = kProtocolTcp;
    bool vlanNetwork = false; // an Ethernet transmit port whose network tags
    int32_t txClass = kNoTxClass;
    int32_t txModel = 0;
    bool rtp = false; // a voice-capable card with "RTP voice flow" checked
    bool mpls = false;
};

// The flow type code the choices select.
int32_t FlowTypeFromChoices(const TypeChoices& choices);
// Types whose frames carry TCP or UDP ports.
bool IsTcpUdpType(int32_t type, int32_t protocol);
// A flow without a transmit VLAN tag keeps its plain type where the controls select its tagged
// twin.
int32_t KeepUntaggedType(int32_t currentType, int32_t selectedType, uint16_t txVlanId);

// The CRC size of the transmit line: the port's CRC on a POS port, the chosen channel's on a
// WAN port (0 without one), none on ATM, 4 elsewhere.
int32_t LineCrcSize(int32_t txClass, int32_t posCrcSize, std::optional<int32_t> channelCrcSize);

// The largest frame (with CRC) a transmit port sends.
int32_t MaxFrameLengthFor(int32_t portClass, int32_t model, bool vlan, bool jumbo);
inline constexpr int32_t kNoPortMaxFrameLength = 1518;
// A length of exactly 4 bytes always passes.
inline constexpr int32_t kMarkerFrameLength = 4;
bool FrameLengthPasses(int32_t length, int32_t smallest, int32_t largest);
// The edit shows red for a length outside the bounds (also for 4).
bool FrameLengthMarked(int32_t length, int32_t smallest, int32_t largest);
// While typing a length above the largest becomes the largest.
int32_t TypedFrameLength(int32_t length, int32_t largest);

// A length put back to a bound, with the platform box's text; none when it passes.
struct LengthReset {
    int32_t length = 0;
    std::string message;
};
std::optional<LengthReset> CheckFrameLength(int32_t length, int32_t smallest, int32_t largest);
// The WAN rule: a length without CRC in whole steps of 16 bytes. Answers the proposed length
// and the question, none when the length already fits.
std::optional<LengthReset> WanFrameLength(int32_t length, int32_t crcSize, int32_t smallest,
                                          int32_t largest);

// The count edits of the variable fields.
enum class CountEdit : int32_t {
    Variable,
    SourceVariable,
    DestinationVariable,
    SourceStutter,
    DestinationStutter
};
// The bound while typing: the stutter counts follow the card's cyclic variation.
uint32_t CountTypingMaximum(CountEdit edit, bool cardAllowsCyclic);
uint32_t CountMinimum(CountEdit edit);
const char* CountName(CountEdit edit);
// An edit's text held to a bound: the new text, and the message when a name is given.
struct CountLimit {
    std::string text;
    std::string message;
};
std::optional<CountLimit> LimitCountText(const std::string& text, uint32_t bound, bool maximum,
                                         const char* name);

} // namespace wickmere::flow_editor
