// Labels, messages and chassis-call texts of the VLAN-tagged flows.
#pragma once

#include <string_view>

namespace RillwayApi::flowtext {

inline constexpr std::string_view kVlanPriorityLabel = "VLan priority: ";
inline constexpr std::string_view kVlanCfiLabel = "VLan CFI: ";
inline constexpr std::string_view kVlanIdLabel = "VLan Id: ";

inline constexpr std::string_view kFlowWord = "Flow ";
inline constexpr std::string_view kInvalidVlanId = " has an invalid Vlan Id ";
// The IP and TCP flows' wording; the UDP and RTP flows' lacks the leading blank.
inline constexpr std::string_view kCannotBeTagged = " cannot be tagged";
inline constexpr std::string_view kCannotBeTaggedNoBlank = "cannot be tagged";

inline constexpr std::string_view kDutNotSupported = "DUT type is not supported";

inline constexpr std::string_view kCallMultiUdpVlanStream =
    "HTSetStructure(L3_DEFINE_MULTI_UDP_STREAM_VLAN, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamUDPVLAN), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiTcpVlanStream =
    "HTSetStructure(L3_DEFINE_MULTI_TCP_STREAM_VLAN, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamTCPVLAN), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiRtpVlanStream =
    "HTSetStructure(L3_DEFINE_MULTI_RTP_STREAM_VLAN, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamRTPVLAN), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
// The VLAN TCP flow names its record's type in the first stream's call.
inline constexpr std::string_view kCallTcpVlanStream =
    "HTSetStructure(type, idx, 0, 0, (void*)&mBaseStream, sizeof(StreamTCPVLAN), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";

inline constexpr std::string_view kCallMultiIpVlanStream =
    "HTSetStructure(L3_DEFINE_MULTI_IP_STREAM_VLAN, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamIPVLAN), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";

} // namespace RillwayApi::flowtext
