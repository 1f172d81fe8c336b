#include "flow_editor/traffic_protocols.h"

#include "core/imix.h"
#include "flowengine/flow_records.h"

#include <charconv>
#include <cstdio>

namespace wickmere::flow_editor {
namespace {

constexpr int32_t kNotFound = -1;
constexpr int32_t kVoiceCrc = 4;

struct VoiceLength {
    int32_t type;
    int32_t g711;
    int32_t other;
};
// Without CRC.
constexpr std::array<VoiceLength, 2> kVoiceLengths = {
    {{kFlowRtp, 214, 74}, {kFlowVlanRtp, 218, 78}}};

bool IsG711(int32_t codec) { return codec == kCodecG711ALaw || codec == kCodecG711ULaw; }

} // namespace

// clang-format off
const std::array<ProtocolName, 91> ProtocolNameTable = {{
    {0, "NONE"},
    {34, "3PC"},
    {13, "ARGUS"},
    {93, "AX.25"},
    {10, "BBN-RCC-MON"},
    {49, "BNA"},
    {76, "BR-SAT-MON"},
    {62, "CFTP"},
    {16, "CHAOS"},
    {73, "CPHB"},
    {72, "CPNX"},
    {19, "DCN-MEAS"},
    {37, "DDP"},
    {86, "DGP"},
    {8, "EGP"},
    {14, "EMCON"},
    {98, "ENCAP"},
    {97, "ETHERIP"},
    {3, "GGP"},
    {100, "GMTP"},
    {47, "GRE"},
    {20, "HMP"},
    {52, "I-NLSP"},
    {1, "ICMP"},
    {35, "IDPR"},
    {38, "IDPR-CMTP"},
    {45, "IDRP"},
    {2, "IGMP"},
    {9, "IGP"},
    {88, "IGRP"},
    {40, "IL"},
    {4, "IP"},
    {71, "IPCV"},
    {94, "IPIP"},
    {67, "IPPC"},
    {28, "IRTP"},
    {80, "ISO-IP"},
    {29, "ISO-TP4"},
    {65, "KRYPTOLAN"},
    {91, "LARP"},
    {25, "LEAF-1"},
    {26, "LEAF-2"},
    {32, "MERIT-INP"},
    {31, "MFE-NSP"},
    {48, "MHRP"},
    {95, "MICP"},
    {92, "MTP"},
    {18, "MUX"},
    {30, "NETBLT"},
    {54, "NHRP"},
    {85, "NSFNET-IGP"},
    {11, "NVP-II"},
    {89, "OSPFIGP"},
    {21, "PRM"},
    {12, "PUP"},
    {75, "PVP"},
    {27, "RDP"},
    {46, "RSVP"},
    {66, "RVD"},
    {64, "SAT-EXPAK"},
    {69, "SAT-MON"},
    {96, "SCC-SP"},
    {42, "SDRP"},
    {82, "SECURE-VMTP"},
    {33, "SEP"},
    {41, "SIP"},
    {44, "SIP-FRAG"},
    {43, "SIP-SR"},
    {51, "SIPP-AH"},
    {50, "SIPP-ESP"},
    {90, "Sprite-RPC"},
    {5, "ST"},
    {77, "SUN-ND"},
    {53, "SWIPE"},
    {87, "TCF"},
    {6, "TCP"},
    {39, "TP++"},
    {23, "TRUNK-1"},
    {24, "TRUNK-2"},
    {84, "TTP"},
    {7, "UCL"},
    {17, "UDP"},
    {83, "VINES"},
    {70, "VISA"},
    {81, "VMTP"},
    {79, "WB-EXPAK"},
    {78, "WB-MON"},
    {74, "WSN"},
    {15, "XNET"},
    {22, "XNS-IDP"},
    {36, "XTP"},
}};
// clang-format on

const std::array<ProtocolName, 3> MplsProtocolTable = {{{0, "NONE"}, {4, "IP"}, {17, "UDP"}}};

std::optional<size_t> FindProtocol(std::span<const ProtocolName> list, int32_t number) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].number == number) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<TypedProtocol> FollowTypedProtocol(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, number);
    if (parsed.ec == std::errc{} && parsed.ptr == end) {
        if (const auto found = FindProtocol(ProtocolNameTable, number)) {
            return TypedProtocol{std::string(text), *found};
        }
    }
    return TypedProtocol{"0", 0};
}

int32_t RtpVoiceFrameLength(int32_t type, int32_t codec, int32_t crcSize) {
    for (const VoiceLength& row : kVoiceLengths) {
        if (row.type == type) {
            return crcSize + (IsG711(codec) ? row.g711 : row.other);
        }
    }
    return kNotFound;
}

int32_t RtpVoiceFrameLength(int32_t type, int32_t codec) {
    return RtpVoiceFrameLength(type, codec, kVoiceCrc);
}

std::string ImixFrameText(size_t position, int32_t frameSize) {
    std::array<char, 32> text{};
    if (frameSize == kRandomFrameSize) {
        std::snprintf(text.data(), text.size(), "F%zu (R)", position);
    } else {
        std::snprintf(text.data(), text.size(), "F%zu (%d)", position, frameSize);
    }
    return text.data();
}

std::vector<std::string> VlanTagEntries(bool cardVariesTags, bool tagged, uint32_t stackCount) {
    if (!cardVariesTags || !tagged) {
        return {kNoVlanTag};
    }
    std::vector<std::string> entries;
    entries.reserve(stackCount + 1);
    for (uint32_t tag = 1; tag <= stackCount + 1; ++tag) {
        entries.push_back("Tag" + std::to_string(tag));
    }
    return entries;
}

int32_t SelectedPortIndex(int32_t found, int32_t snapInPorts, int32_t listedPorts, Side side) {
    if (found >= 0 || snapInPorts == 0) {
        return found;
    }
    return side == Side::Receive && listedPorts > 1 ? 1 : 0;
}

} // namespace wickmere::flow_editor
