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

inline constexpr std::string_view kDutNotSupported = "DUT type is not supported";

inline constexpr std::string_view kCallMultiIpVlanStream =
    "HTSetStructure(L3_DEFINE_MULTI_IP_STREAM_VLAN, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamIPVLAN), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";

} // namespace RillwayApi::flowtext
