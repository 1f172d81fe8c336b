// The flow type codes as the snap-in uses them: each code's medium and the parts of its engine
// record, as one table.
#pragma once

#include "flowengine/flow_records.h"

#include <array>
#include <cstdint>
#include <optional>

namespace wickmere {

enum class Medium : int32_t { None = 0, Ethernet = 1, Pos = 2, Wan = 3, Atm = 4 };

// Parts of a flow's engine record behind the common part.
enum FlowPart : uint32_t {
    kPartMac = 1u << 0,
    kPartIPv4 = 1u << 1,
    kPartUdp = 1u << 2,
    kPartTcp = 1u << 3,
    kPartRtp = 1u << 4,
    kPartIcmp = 1u << 5,
    kPartVlan = 1u << 6,
    kPartMpls = 1u << 7,
    kPartIPv6 = 1u << 8,
    kPartWan = 1u << 9,
    kPartAtm = 1u << 10,
    kPartCustom = 1u << 11,
};

struct FlowTypeInfo {
    int32_t code;
    Medium medium;
    uint32_t parts;
};

inline constexpr std::array<FlowTypeInfo, 26> kFlowTypes = {{
    {kFlowIp, Medium::Ethernet, kPartMac | kPartIPv4},
    {kFlowUdp, Medium::Ethernet, kPartMac | kPartIPv4 | kPartUdp},
    {kFlowTcp, Medium::Ethernet, kPartMac | kPartIPv4 | kPartTcp},
    {kFlowVlanIp, Medium::Ethernet, kPartMac | kPartVlan | kPartIPv4},
    {kFlowVlanUdp, Medium::Ethernet, kPartMac | kPartVlan | kPartIPv4 | kPartUdp},
    {kFlowVlanTcp, Medium::Ethernet, kPartMac | kPartVlan | kPartIPv4 | kPartTcp},
    {kFlowRtp, Medium::Ethernet, kPartMac | kPartIPv4 | kPartUdp | kPartRtp},
    {kFlowVlanRtp, Medium::Ethernet, kPartMac | kPartVlan | kPartIPv4 | kPartUdp | kPartRtp},
    {kFlowIcmp, Medium::Ethernet, kPartMac | kPartIPv4 | kPartIcmp | kPartVlan},
    {kFlowMplsIp, Medium::Ethernet, kPartMac | kPartIPv4 | kPartMpls},
    {kFlowMplsUdp, Medium::Ethernet, kPartMac | kPartIPv4 | kPartUdp | kPartMpls},
    {kFlowIPv6, Medium::Ethernet, kPartMac | kPartIPv6},
    {kFlowPosIp, Medium::Pos, kPartIPv4},
    {kFlowPosUdp, Medium::Pos, kPartIPv4 | kPartUdp},
    {kFlowPosTcp, Medium::Pos, kPartIPv4 | kPartTcp},
    {kFlowPosMplsIp, Medium::Pos, kPartIPv4 | kPartMpls},
    {kFlowPosIcmp, Medium::Pos, kPartIPv4 | kPartIcmp},
    {kFlowPosMplsUdp, Medium::Pos, kPartIPv4 | kPartUdp | kPartMpls},
    {kFlowPosIPv6, Medium::Pos, kPartIPv6},
    {kFlowWanIp, Medium::Wan, kPartIPv4 | kPartWan},
    {kFlowWanUdp, Medium::Wan, kPartIPv4 | kPartUdp | kPartWan},
    {kFlowAtmIp, Medium::Atm, kPartMac | kPartIPv4 | kPartAtm},
    {kFlowAtmUdp, Medium::Atm, kPartMac | kPartIPv4 | kPartUdp | kPartAtm},
    {kFlowAtmTcp, Medium::Atm, kPartMac | kPartIPv4 | kPartTcp | kPartAtm},
    {kFlowAtmIcmp, Medium::Atm, kPartMac | kPartIPv4 | kPartIcmp | kPartAtm},
    {kFlowCustomFrame, Medium::None, kPartCustom},
}};

constexpr const FlowTypeInfo* FindFlowType(int32_t code) {
    for (const auto& t : kFlowTypes) {
        if (t.code == code) {
            return &t;
        }
    }
    return nullptr;
}

constexpr Medium FlowTypeMedium(int32_t code) {
    const FlowTypeInfo* t = FindFlowType(code);
    return t != nullptr ? t->medium : Medium::None;
}

constexpr bool HasPart(int32_t code, FlowPart part) {
    const FlowTypeInfo* t = FindFlowType(code);
    return t != nullptr && (t->parts & part) != 0;
}

constexpr bool IsIPv6Type(int32_t code) { return code == kFlowIPv6 || code == kFlowPosIPv6; }
constexpr bool IsMplsType(int32_t code) {
    return code == kFlowMplsIp || code == kFlowMplsUdp || code == kFlowPosMplsIp ||
           code == kFlowPosMplsUdp;
}
constexpr bool IsRtpType(int32_t code) { return code == kFlowRtp || code == kFlowVlanRtp; }
constexpr bool IsVlanPartType(int32_t code) {
    return code == kFlowVlanIp || code == kFlowVlanUdp || code == kFlowVlanTcp ||
           code == kFlowVlanRtp;
}

} // namespace wickmere
