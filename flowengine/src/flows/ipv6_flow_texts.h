// The messages and chassis call texts of the IPv6 flows, as the engine shows them.
#pragma once

#include <string_view>

namespace RillwayApi::ipv6text {

// ----- the flow and its header chain -----
inline constexpr std::string_view kStackedMulticast =
    "Multicast is currently not supported for flows wtih stacked VLANs.";
inline constexpr std::string_view kUpperLayerFirst =
    "Upper layer protocol header cannot be placed before extension headers.";
inline constexpr std::string_view kMemory =
    "Memory allocation error in CIPv6FLow::BuildVaseFrame()";
inline constexpr std::string_view kUnsupportedNextHeader = "Unsupported Next Header";
inline constexpr std::string_view kNullNext = "Next Header Pointer is NULL";
inline constexpr std::string_view kChainTooLong = "IPv6 header chain has more than 16 headers.";
inline constexpr std::string_view kNoTcpHeader =
    "Failed to build base stream.\nUnable to find TCP header in IPv6 header list.";
inline constexpr std::string_view kNoUdpHeader =
    "Failed to build base stream.\nUnable to find UDP header in IPv6 header list.";
inline constexpr std::string_view kAddressLength = " has an IPv6 address length of ";
inline constexpr std::string_view kAddressLengthTail = " bytes; only 16 is supported.";
inline constexpr std::string_view kNonEthernet =
    "Internal Error: Ethernet IPv6 flow function called for non-Ethernet port.\n";
inline constexpr std::string_view kBelowMinimum = "Its frame length: ";
inline constexpr std::string_view kBelowMinimumMiddle =
    " bytes (without CRC), is less than minimum allowable frame length: ";
inline constexpr std::string_view kAboveMaximum = "Its frame length, ";
inline constexpr std::string_view kAboveMaximumMiddle =
    " bytes (without CRC), is greater than maximum allowable frame length: ";
inline constexpr std::string_view kWithoutCrc = " (without CRC)";

// ----- networks and checks -----
inline constexpr std::string_view kTheFlow = "The flow: ";
inline constexpr std::string_view kNoSourceNetwork =
    " does not belong to any network defined for this port.";
inline constexpr std::string_view kSourceIpOfFlow = "Source IP of flow: ";
inline constexpr std::string_view kDoYouWantToContinue = " Do you want to continue?";
inline constexpr std::string_view kDestinationIpOfFlow = "Destination IP of flow: ";
inline constexpr std::string_view kNoDestinationNetwork =
    " does not belong to any network defined for the Rx port.";
inline constexpr std::string_view kNoEmbeddedIPv6 =
    ": cannot generate VLAN flow without embedded IPv6 support";
inline constexpr std::string_view kTooManyTags = "VLAN Stacking Layer contains more than 8 tags (";
inline constexpr std::string_view kOnTheFlow = ") on the flow :";
inline constexpr std::string_view kForFlow = "For flow: ";
inline constexpr std::string_view kDestinationIsRouter =
    " destination IP address is the same as the destination Router address.";
inline constexpr std::string_view kSourceIsRouter =
    " source IP address is the same as the source Router address.";
inline constexpr std::string_view kDestinationRangeLead =
    "One of the destination IP addresses in the range for flow: ";
inline constexpr std::string_view kDestinationRangeTail =
    " is the same as destination gateway address.";
inline constexpr std::string_view kDestinationRangeCheck =
    "Please check the range of destination IP address for this flow.";
inline constexpr std::string_view kSourceRangeLead =
    "One of the source IP addresses in the range for flow: ";
inline constexpr std::string_view kSourceRangeTail = " is the same as source gateway address.";
inline constexpr std::string_view kSourceRangeCheck =
    "Please check the range of source IP address for this flow.";
inline constexpr std::string_view kNoPrefixForVlan =
    "Internal Error: No IPv6 Prefix was found while validating VLAN Id";
inline constexpr std::string_view kInvalidVlanId = " has an invalid VLAN Id ";
inline constexpr std::string_view kDutType = "DUT type ";
inline constexpr std::string_view kNotSupported = " is not currently supported.";

// ----- cyclic flows -----
inline constexpr std::string_view kSkipSubnet =
    "Skip subnet & broadcast feature only work with IPv4 cyclic.";
inline constexpr std::string_view kSkipSubnetFlow = "Flow :";
inline constexpr std::string_view kSkipSubnetTail = "is a IPv6 cyclic flow.";
inline constexpr std::string_view kDecrement =
    "Decrement on the IPv6/MAC/Port address is illegal. Flow:";
inline constexpr std::string_view kDecrementTail = "has the decrement mode turned on.";
inline constexpr std::string_view kIllegalCombination =
    "Illegal IP/MAC address combination for cyclic flow ";
inline constexpr std::string_view kWasFound = "was found on flow ";
inline constexpr std::string_view kWassFound = "wass found on flow ";
inline constexpr std::string_view kOnlyTwoFields = "Only 2 fields can be varied at the same time";
inline constexpr std::string_view kIllegalOffset = "Illegal offset value for flow:";
inline constexpr std::string_view kIllegalBitOffset = "Illegal offset value for flow: ";
inline constexpr std::string_view kIllegalBitOffsetTail =
    " .May need to reduce the MPLS Labels or VLAN tags if used.";
inline constexpr std::string_view kStepTooLarge = "Cyclic flows: Variable step of Flow ";
inline constexpr std::string_view kStepTooLargeTail = " is larger than 255";
inline constexpr std::string_view kCorrupted = " has corrupted data.";
inline constexpr std::string_view kNoNetworkDefined = " does not belong to any network defined.";
inline constexpr std::string_view kNetworkIncrement =
    "Some Flows have cycle count large enough to cause increment of network address apart from "
    "the increment of host address. Do you want to continue? (Please note that this error is "
    "shown only once during the test)";
inline constexpr std::string_view kMulticastCyclic = " is a multicast flow.  ";
inline constexpr std::string_view kCyclicNotSupported =
    "Cyclic flows option is currently not supported.";
inline constexpr std::string_view kOutOfRange = "Out of Range for this variant of IPv6 (Step :";
inline constexpr std::string_view kCounter = " Counter :";
inline constexpr std::string_view kAddrWide = " IPv6 Addr : ";
inline constexpr std::string_view kAddrNarrow = " IPv6 Addr :";

// ----- chassis calls -----
inline constexpr std::string_view kCallFirst[2][3] = {
    {"HTSetStructure(L3_MOD_IPV6_STREAM, index, 0, 0, &mBaseStream.statefulRec, "
     "sizeof(mBaseStream.statefulRec), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "HTSetStructure(L3_MOD_TCP_IPV6_STREAM, index, 0, 0, &mBaseStream.statefulTCP, "
     "sizeof(mBaseStream.statefulTCP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "HTSetStructure(L3_MOD_UDP_IPV6_STREAM, index, 0, 0, &mBaseStream.statefulUDP, "
     "sizeof(mBaseStream.statefulUDP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())"},
    {"HTSetStructure(L3_MOD_IPV6_STREAM_VLAN, index, 0, 0, &mBaseStream.statefulIpVlan, "
     "sizeof(mBaseStream.statefulIpVlan), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "HTSetStructure(L3_MOD_TCP_IPV6_STREAM_VLAN, index, 0, 0, &mBaseStream.statefulTcpVlan, "
     "sizeof(mBaseStream.statefulTcpVlan), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "HTSetStructure(L3_MOD_UDP_IPV6_STREAM_VLAN, index, 0, 0, &mBaseStream.statefulUdpVlan, "
     "sizeof(mBaseStream.statefulUdpVlan), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())"}};
inline constexpr std::string_view kCallFirstExtension =
    "HTSetStructure(tp, index, 0, 0, (void*)&se, sizeof(L3StreamExtension), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMulti[2][3] = {
    {"HTSetStructure(L3_DEFINE_MULTI_IPV6_STREAM, index, GetVariableCount(), 0, &blueprintIP, "
     "sizeof(StreamIPv6), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "HTSetStructure(L3_DEFINE_MULTI_TCP_IPV6_STREAM, index, GetVariableCount(), 0, "
     "&blueprintTCP, sizeof(StreamTCPIPv6), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "HTSetStructure(L3_DEFINE_MULTI_UDP_IPV6_STREAM, index, GetVariableCount(), 0, "
     "&blueprintUDP, sizeof(StreamUDPIPv6), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())"},
    {"HTSetStructure(L3_DEFINE_MULTI_IPV6_STREAM_VLAN, index, GetVariableCount(), 0, &blueprint, "
     "sizeof(blueprint), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "HTSetStructure(L3_DEFINE_MULTI_TCP_IPV6_STREAM_VLAN, index, GetVariableCount(), 0, "
     "&blueprint, sizeof(blueprint), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
     "HTSetStructure(L3_DEFINE_MULTI_UDP_IPV6_STREAM_VLAN, index, GetVariableCount(), 0, "
     "&blueprint, sizeof(blueprint), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())"}};
inline constexpr std::string_view kCallMultiExtension =
    "HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, index, GetVariableCount(), 0, (void*) &se, "
    "sizeof(L3StreamExtension), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallVlanList =
    "BKCreateProtocolHeader(&pHeaderInfo, &vlanHeaderList, sizeof(BKVLANHeaderList))";
inline constexpr std::string_view kCallIPv6Header =
    "BKCreateProtocolHeader(&pHeaderInfo, &ipHeader, sizeof(BKIPv6Header))";
inline constexpr std::string_view kCallUdpHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &udpHeader, sizeof(BKUDPHeader))";
inline constexpr std::string_view kCallTcpHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &tcpHeader, sizeof(BKTCPHeader))";
inline constexpr std::string_view kCallCopyVlanList =
    "BKCopyProtocolHeader(&pCopy, &vlanHeaderList)";
inline constexpr std::string_view kCallCopyIPv6Header = "BKCopyProtocolHeader(&pCopy, &ipHeader)";
inline constexpr std::string_view kCallCopyUdpHeader = "BKCopyProtocolHeader(&pCopy, &udpHeader)";
inline constexpr std::string_view kCallCopyTcpHeader = "BKCopyProtocolHeader(&pCopy, &tcpHeader)";

} // namespace RillwayApi::ipv6text
