// Labels, messages and chassis-call texts of the ICMP flow.
#pragma once

#include <string_view>

namespace RillwayApi::flowtext {

inline constexpr std::string_view kIcmpTypeLabel = "ICMP Type Number: ";
inline constexpr std::string_view kIcmpCodeLabel = "ICMP Code Field: ";

inline constexpr std::string_view kStackedMulticast =
    "Multicast is currently not supported for flows wtih stacked VLANs.\n";
inline constexpr std::string_view kIcmpNotSupported =
    "ICMP flow is currently not supported on Port ";
inline constexpr std::string_view kIcmpVlanNotSupported =
    "ICMP VLAN flow is currently not supported on Port ";
inline constexpr std::string_view kSomeIcmpTypes = "Some ICMP types in Flow ";
inline constexpr std::string_view kSomeIcmpCodes = "Some ICMP codes in Flow ";
inline constexpr std::string_view kOutsideValidRange = " are outside the valid range";
inline constexpr std::string_view kTooManyTags = "VLAN Stacking Layer contains more than 8 tags (";
inline constexpr std::string_view kTagsOnFlow = ") on the flow :";

inline constexpr std::string_view kCallIcmpStream =
    "HTSetStructure(type, idx, 0, 0, (void*)&(mBaseStream.strIcmp), sizeof(mBaseStream.strIcmp), "
    "mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallIcmpVlanStream =
    "HTSetStructure(type, idx, 0, 0, (void*)&(mBaseStream.strIcmpVlan), "
    "sizeof(mBaseStream.strIcmpVlan), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiIcmpStream =
    "HTSetStructure(L3_DEFINE_MULTI_ICMP_STREAM, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamICMP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiIcmpVlanStream =
    "HTSetStructure(L3_DEFINE_MULTI_ICMP_STREAM_VLAN, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamICMPVLAN), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallVlanHeaderList =
    "BKCreateProtocolHeader(&pHeaderInfo, &vlanHeaderList, sizeof(BKVLANHeaderList))";
inline constexpr std::string_view kCallIcmpHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &icmpHeader, sizeof(BKICMPHeader))";
inline constexpr std::string_view kCallCopyVlanHeaderList =
    "BKCopyProtocolHeader(&pCopy, &vlanHeaderList)";
inline constexpr std::string_view kCallCopyIcmpHeader = "BKCopyProtocolHeader(&pCopy, &icmpHeader)";

} // namespace RillwayApi::flowtext
