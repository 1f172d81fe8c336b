// The texts of the POS flows' messages and chassis calls.
#pragma once

#include <string_view>

namespace RillwayApi::postext {

inline constexpr std::string_view kPortWord = "Port ";
inline constexpr std::string_view kNoPosFlows = " does not support POS flows";

inline constexpr std::string_view kPacketCountOfFlow = "Packet count for flow: ";
inline constexpr std::string_view kPacketCountLimit = " is more than maximum allowed count: ";
inline constexpr std::string_view kLargestPacketCount = "18446744073709551614";
inline constexpr std::string_view kReduceDuration = " Please reduce the testing duration or load";
inline constexpr std::string_view kGapTooLarge =
    "Interburst gap (per stream) is larger than maximum allowed gap: ";
inline constexpr std::string_view kLargestGap = "4100";
inline constexpr std::string_view kGapUnit = " usec";
inline constexpr std::string_view kLoadMayDiffer =
    " The load may not be the same as you intended for the port: ";
inline constexpr std::string_view kGapCalculation =
    "Internal Error: Interburst interval calculation";

inline constexpr std::string_view kCallExtension =
    "HTSetStructure(type, idx, 0, 0, &extension, sizeof(L3StreamExtension), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiExtension =
    "HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, idx, GetVariableCount(), 0, &extension, "
    "sizeof(L3StreamExtension), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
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
