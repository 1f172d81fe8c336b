// The texts of the POS flows' messages and chassis calls.
#pragma once

#include "flows/ethernet_flow_texts.h"

#include <string_view>

namespace RillwayApi::postext {

// The wordings the POS flows share with the Ethernet flows.
using flowtext::kGapCalculation;
using flowtext::kGapTooLarge;
using flowtext::kGapUnit;
using flowtext::kLargestGap;
using flowtext::kLargestPacketCount;
using flowtext::kLoadMayDiffer;
using flowtext::kPacketCountLimit;
using flowtext::kPacketCountOfFlow;
using flowtext::kPortWord;
using flowtext::kReduceDuration;

inline constexpr std::string_view kNoPosFlows = " does not support POS flows";

inline constexpr std::string_view kCallCreateStream = "BKCreateStream(&pStream)";
inline constexpr std::string_view kCallPppHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &pppHeader, sizeof(BKPPPHeader))";
inline constexpr std::string_view kCallIpv4Header =
    "BKCreateProtocolHeader(&pHeaderInfo, &ipHeader, sizeof(BKIPv4Header))";
inline constexpr std::string_view kCallUdpHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &udpHeader, sizeof(BKUDPHeader))";
inline constexpr std::string_view kCallTcpHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &tcpHeader, sizeof(BKTCPHeader))";
inline constexpr std::string_view kCallIcmpHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &icmpHeader, sizeof(BKICMPHeader))";
inline constexpr std::string_view kCallTxConfig =
    "BKUpdateTxConfig(&pUpdate, &pTxConfigData, sizeof(BKTxConfig))";
inline constexpr std::string_view kCallCopyStream = "BKCopyStream(&pCopyStream)";
inline constexpr std::string_view kCallCopyPppHeader = "BKCopyProtocolHeader(&pCopy, &pppHeader)";
inline constexpr std::string_view kCallCopyIpv4Header = "BKCopyProtocolHeader(&pCopy, &ipHeader)";
inline constexpr std::string_view kCallCopyUdpHeader = "BKCopyProtocolHeader(&pCopy, &udpHeader)";
inline constexpr std::string_view kCallCopyTcpHeader = "BKCopyProtocolHeader(&pCopy, &tcpHeader)";
inline constexpr std::string_view kCallCopyIcmpHeader = "BKCopyProtocolHeader(&pCopy, &icmpHeader)";
inline constexpr std::string_view kCallCopyTxConfig = "BKCopyTxConfig(&pTxCopy, &pTxConfigData)";
inline constexpr std::string_view kCallStream =
    "HTSetStructure(type, idx, 0, 0, (void*)&mBaseStream, sizeof(mBaseStream), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiStream =
    "HTSetStructure(multiType, idx, GetVariableCount(), 0, (void*)&tmp, sizeof(tmp), "
    "mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallFirstExtension =
    "HTSetStructure(tp, idx, 0, 0, (void*)&se, sizeof(L3StreamExtension), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallCopiesExtension =
    "HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, idx, GetVariableCount(), 0, (void*) &se, "
    "sizeof(L3StreamExtension), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";

} // namespace RillwayApi::postext
