// What every VLAN-tagged IPv4 flow reads and checks of its tags: the stacked tags of its record,
// its own tag's VLAN id against the source network's VLANs and against the valid ids, the limit
// of 8 tags, and the devices its receiving records can be formed for.
#pragma once

#include "flowengine/flow_records.h"
#include "flows/ethernet_flow.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace RillwayApi {

// The record's stacked tags, outermost first; a multicast flow with stacked tags raises
// "Multicast is currently not supported for flows wtih stacked VLANs." and keeps them.
std::vector<VlanStackTag> ReadVlanStackTags(const FlowVlanIPv4Part& part, uint32_t castType);

// The own tag's id must be one of the VLANs of the network holding the source address, when that
// network lists VLANs.
void CheckSourceVlan(const std::string& flowName,
                     const std::vector<FlowIPv4NetworkEntry*>& txNetworks, const uint8_t* sourceIp,
                     uint16_t vlanId);

// At most 7 stacked tags (8 tags with the own one).
void CheckStackedTagLimit(const std::string& flowName, size_t stackedTags);

// "Flow <name> cannot be tagged" for an own id outside 1 to 4095; `wording` is the class's text
// behind the name (with or without its leading blank).
void CheckTaggable(const std::string& flowName, uint16_t vlanId, std::string_view wording);

// A layer-2 switch or a layer-3 device; any other raises "DUT type is not supported".
bool SupportsVlanDut(int32_t dutType);

} // namespace RillwayApi
