// The Traffic page's next-protocol choices, the RTP voice frame lengths and the texts of its
// IMIX frame and VLAN tag lists, and the receive and transmit port a flow's lists select.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wickmere::flow_editor {

struct ProtocolName {
    int32_t number;
    const char* keyword;
};
// The IP list: "NONE", then the assigned protocols of 1 to 100 by keyword, case aside.
extern const std::array<ProtocolName, 91> ProtocolNameTable;
// The MPLS list.
extern const std::array<ProtocolName, 3> MplsProtocolTable;

// The list position of a protocol number; none when the list lacks it.
std::optional<size_t> FindProtocol(std::span<const ProtocolName> list, int32_t number);

// The next-protocol edit's text as typed: a number of the IP list selects it; any other text
// that is not empty becomes "0" and selects "NONE". Empty text changes nothing.
struct TypedProtocol {
    std::string text;
    size_t selection = 0;
};
std::optional<TypedProtocol> FollowTypedProtocol(std::string_view text);

// Voice codecs as the cards page numbers them.
inline constexpr int32_t kCodecG711ALaw = 1;
inline constexpr int32_t kCodecG711ULaw = 2;
// The frame length (with a 4-byte CRC) of an RTP voice flow of type 1008 or 1009.
int32_t RtpVoiceFrameLength(int32_t type, int32_t codec);
// The same length over the line's own CRC, as a loaded RTP flow shows it.
int32_t RtpVoiceFrameLength(int32_t type, int32_t codec, int32_t crcSize);

// A frame of an IMIX definition in the "Frame :" list: "F2 (512)", or "F2 (R)" for a random size.
std::string ImixFrameText(size_t position, int32_t frameSize);
// The entries of both VLAN tag lists: "Tag1" to "Tag<n+1>" for a stack of n tags where the
// card varies tags and the flow is tagged; else only "None".
std::vector<std::string> VlanTagEntries(bool cardVariesTags, bool tagged, uint32_t stackCount);
inline constexpr const char* kNoVlanTag = "None";

// The index a port list selects for a flow's port: the flow's own port when listed; else the
// first port, and on the receive side the second when more than one is listed.
enum class Side : int32_t { Receive = 0, Transmit = 1 };
int32_t SelectedPortIndex(int32_t found, int32_t snapInPorts, int32_t listedPorts, Side side);

} // namespace wickmere::flow_editor
