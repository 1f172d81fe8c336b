// The records an ICMP flow hands to the chassis library, checked against the layout the flow
// writes them in: the untagged and the tagged typed stream and the ICMP header object.
#pragma once

#include "api/stream_config_exports.h"
#include "catalogue/structs/typed_structures.h"

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

static_assert(sizeof(StreamICMP) == 108);
static_assert(offsetof(StreamICMP, Gateway) == 72 && offsetof(StreamICMP, ucType) == 76 &&
              offsetof(StreamICMP, ucCode) == 77 && offsetof(StreamICMP, uiIdentifier) == 78 &&
              offsetof(StreamICMP, ulARPOut) == 96 && offsetof(StreamICMP, ulARPGap) == 104);

static_assert(sizeof(StreamICMPVLAN) == 124);
static_assert(offsetof(StreamICMPVLAN, Gateway) == 72 && offsetof(StreamICMPVLAN, VLAN_Pri) == 76 &&
              offsetof(StreamICMPVLAN, VLAN_Cfi) == 78 &&
              offsetof(StreamICMPVLAN, VLAN_Vid) == 80 && offsetof(StreamICMPVLAN, ucType) == 82 &&
              offsetof(StreamICMPVLAN, ucCode) == 83 &&
              offsetof(StreamICMPVLAN, uiIdentifier) == 84 &&
              offsetof(StreamICMPVLAN, ulARPOut) == 88 &&
              offsetof(StreamICMPVLAN, ucReserved) == 100);

static_assert(sizeof(BKICMPHeader) == 20 && offsetof(BKICMPHeader, ucCode) == 1 &&
              offsetof(BKICMPHeader, uiIdentifier) == 2);
static_assert(sizeof(BKVLANHeaderList) == 468 && offsetof(BKVLANHeaderList, Tags) == 2 &&
              sizeof(BKVLANTag) == 14 && offsetof(BKVLANTag, ucPRI) == 2 &&
              offsetof(BKVLANTag, ucCFI) == 3 && offsetof(BKVLANTag, uiVID) == 4);

// The stream kind of both ICMP records.
inline constexpr uint8_t kStreamProtocolIcmp = 9;

} // namespace RillwayApi
