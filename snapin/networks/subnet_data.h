// One place on one port where a flow starts or ends: an IPv4 network (or one VLAN of it), an
// IPv6 network, a PPP, frame-relay or HDLC link of a WAN port, or an ATM VC. The record points
// into the snap-in object's port data and reads names and addresses from there when asked.
#pragma once

#include <cstdint>
#include <string>

namespace wickmere {

class CChannel;
class CFRDefn;

enum SubnetKind : int32_t {
    kSubnetIPv4 = 1,
    kSubnetPpp = 2,
    kSubnetFrameRelay = 3,
    kSubnetHdlc = 4,
    kSubnetAtmVc = 5,
    kSubnetIPv6 = 6,
};

// The VLAN ID of an untagged endpoint.
inline constexpr int32_t kNoVlanTag = 4096;

class CSubnetData {
public:
    CSubnetData(int32_t portIndex, int32_t networkIndex, int32_t kind, CChannel* channel,
                CFRDefn* pvc);
    // An ATM VC (kind 5).
    CSubnetData(int32_t portIndex, uint16_t vpi, uint16_t vci, int32_t kind);
    virtual ~CSubnetData() = default;
    CSubnetData(const CSubnetData&) = default;
    CSubnetData& operator=(const CSubnetData&) = default;

    // The long name (the port's display name with its alias); answers the text written.
    const std::string& GetDisplayName(std::string& text) const;
    // The short name (the chassis position alone; the chassis number in front with two or
    // more chassis).
    const std::string& GetShortDisplayName(std::string& text, int32_t chassisCount) const;
    // Same addressing: network, gateway, mask and the VLAN ID lists as sets of IDs.
    bool IsSameSubnet(const CSubnetData& other) const;
    // WAN kinds: the first IPv4 network's wizard address (first octet most significant), 0
    // without one; other kinds leave value alone.
    void GetWanAddress(uint32_t& value) const;
    int32_t GetDlci() const;
    bool IsRoutedKind() const;

    int32_t portIndex;
    int32_t networkIndex;
    int32_t kind;
    CChannel* channel;
    CFRDefn* pvc;
    int32_t vpi = -1;
    int32_t vci = -1;
    int32_t vlanId = kNoVlanTag;

private:
    std::string NameWithPort(const std::string& portPart, bool shortForm) const;
};

} // namespace wickmere
