// Messages and chassis-call texts of the MPLS flows.
#pragma once

#include <string_view>

namespace RillwayApi::flowtext {

inline constexpr std::string_view kNoMplsFeature = " does not support MPLS feature";
inline constexpr std::string_view kMulticastMpls = "Multicast MPLS flow is not supported";

inline constexpr std::string_view kCallLabelList =
    "HTSetStructure(type, idx, 0, 0, &mplsList, sizeof(BKMPLSList), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallCopyLabelList =
    "HTSetStructure(type, idx + (index + 1), 0, 0, &mplsList, sizeof(BKMPLSList), "
    "mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallLabelHeaders =
    "BKCreateProtocolHeader(&pHeaderInfo, list, (pHeaderInfo.uiCount) * "
    "sizeof(BKMPLSHeaderList))";

} // namespace RillwayApi::flowtext
