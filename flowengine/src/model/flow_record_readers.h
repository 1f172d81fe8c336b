// The readers and checks that the flow classes run while they take a flow or group record: names,
// variable counts, IMIX sizes, the rate per flow, MPLS label stacks, the IPv6 header chain and
// addresses, stacked VLANs and the variable fields of custom frames. Every check raises its
// message through the engine's error callback; an abort answer unwinds with CStopOnError, any
// other answer lets the reader go on as stated beside it.
#pragma once

#include "flowengine/flow_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace RillwayApi {

// A NUL-terminated text of a fixed-size record field, never read past the field.
std::string ReadRecordText(const char* field, size_t fieldSize);

// Rx port names of a flow record (count entries of 80 characters; none for a count below 1).
std::vector<std::string> ReadRxPortNames(const FlowFlowRecord& record);

// The frame length as the POS IPv6 flows read it: bytes 252 to 255 of the old layout (the 16-bit
// length and the two bytes behind it, which the caller keeps 0) as one little-endian 32-bit value.
uint32_t ReadWideFrameLength(const FlowFlowRecord& record);

// The count a flow keeps of the first (second = false) or second variable field: the record's
// number of values less one, 0 when the record gives none. Above 65536 values raises the range
// message for the source (first) or destination (second) side and keeps the count.
uint32_t ReadVariableCount(int32_t values, bool second, const std::string& flowName);

// IMIX random sizes: a negative bound raises " Illegal random frame size settings for IMIX Flow ",
// then a maximum below the minimum raises " Minimum frame size for random frame size is more
// than maximum frame size for IMIX Flow " (both -504, severity 1).
void CheckImixSizes(int16_t minimum, int16_t maximum, const std::string& flowName);

// What the record's load (rate per flow) selects.
struct FlowLoadSetting {
    bool ratePerFlow = false; // any value but -1
    bool rest = false;        // -2: an equal share of what the explicit rates leave
    int32_t imixTable = -1;   // -10 or less: table -10 - load; else -1
};
FlowLoadSetting ReadFlowLoad(float load);

// VLAN ids 1 to 4095 tag a flow's frames.
bool IsTaggingVlanId(uint16_t vlanId);

// A flow's copy of its MPLS label stack: the record's count, and at most 32 entries.
struct MplsLabelStackCopy {
    uint32_t labelCount = 0;
    std::vector<FlowMplsLabelEntry> labels;
    // Each label adds 4 bytes to the flow's header.
    uint32_t HeaderBytes() const { return 4 * static_cast<uint32_t>(labels.size()); }
};
MplsLabelStackCopy ReadMplsLabels(const FlowMplsLabelStack& stack);
// At stream definition: more than 32 labels raise "Internal Error: only supports 32 labels"
// (-501, severity 1). False when the stack was refused.
bool CheckMplsLabelLimit(uint32_t labelCount);

// The IPv6 header chain as a flow copies it.
struct IPv6HeaderCopy {
    uint8_t nextHeader = 0;
    std::vector<uint8_t> data;
};
struct IPv6HeaderChainCopy {
    uint8_t trafficClass = 0;
    uint32_t flowLabel = 0;
    uint8_t hopLimit = 0;
    uint8_t firstNextHeader = 0;
    std::vector<IPv6HeaderCopy> headers; // in chain order, the end node (59) not included
    // 1016 with a TCP header in the chain, 1017 with a UDP header, else the flow's own type.
    int32_t upperLayerFlowType = 0;
    bool complete = false; // the chain reached its end node without an error
};
// The most headers a chain may hold before its end node.
inline constexpr size_t kIPv6HeaderChainLimit = 16;
// Size of a header's data by next-header code; -1 for codes the chain does not take.
int32_t IPv6HeaderDataSize(uint8_t nextHeader);
// Follows the chain from the block's first node to the node with code 59 and copies every node
// and its data. An extension header after an upper-layer header raises "Upper layer protocol
// header cannot be placed before extension headers."; any other unknown code "Unsupported Next
// Header"; a chain of more than 16 headers (a cyclic one too) "IPv6 header chain has more than 16
// headers."; all -504, severity 1, and the copy stops there. A failed allocation raises "Memory
// allocation error in CIPv6FLow::BuildVaseFrame()" (-510, severity 1).
IPv6HeaderChainCopy ReadIPv6HeaderChain(const IPv6HeaderBlock& block, int32_t flowType);

// An IPv6 flow's copy of one of its addresses: as many bytes as the length says, at most 16.
struct IPv6AddressCopy {
    std::array<uint8_t, 16> bytes{};
    uint8_t length = 0;
};
IPv6AddressCopy ReadIPv6Address(const uint8_t* address, uint8_t length);

// Stacked VLANs of an Ethernet IPv6 flow: read only when its VLAN id tags it; a multicast flow
// with stacked VLANs raises "Multicast is currently not supported for flows wtih stacked VLANs."
// (-504, severity 1) and keeps the entries.
std::vector<FlowStackedVlanEntry> ReadStackedVlans(const FlowEthernetIPv6Part& part,
                                                   uint32_t castType);

// Variable fields of a custom frame as the flow keeps them (fields that are off count 0).
struct CustomFieldSetting {
    uint16_t firstOffset = 0;
    uint16_t firstWidth = 0;
    uint16_t secondOffset = 0;
    uint16_t secondWidth = 0;
    uint32_t firstStart = 0;
    uint32_t secondStart = 0;
};
// Takes the fields and runs the checks in order: each field within the header length, each
// width at most 6, the overlap question (severity 6) when both are on and overlap, the third
// field's range at most 128 (-504, severity 1 unless said otherwise).
CustomFieldSetting ReadCustomFields(const FlowCustomPart& part, bool highDensity,
                                    const std::string& flowName);

// What a group takes from its record.
struct GroupRecordCopy {
    std::string name;
    std::vector<std::string> flowNames;
    uint64_t value = 0;
};
GroupRecordCopy ReadGroupRecord(const FlowGroupRecord& record);

// A multicast receiver as the receiver table keeps it.
struct MulticastRxEntry {
    uint32_t groupAddress = 0; // host order
    std::string portName;
    uint16_t vlanId = 0;
};
MulticastRxEntry ReadMulticastRxInfo(const tagMulticastRxInfo& info);

} // namespace RillwayApi
