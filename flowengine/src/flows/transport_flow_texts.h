// Labels and chassis-call texts of the UDP and TCP flows.
#pragma once

#include <string_view>

namespace RillwayApi::flowtext {

inline constexpr std::string_view kSourcePortLabel = "Source Port:\t";
inline constexpr std::string_view kDestinationPortLabel = "Destination Port:\t";
inline constexpr std::string_view kUdpLengthLabel = "UDP Length:\t\t";
inline constexpr std::string_view kTcpSequenceLabel = "TCP Sequence:\t";
inline constexpr std::string_view kTcpWindowLabel = "TCP Window:\t\t";
inline constexpr std::string_view kTcpFlagsLabel = "TCP Flags:\t\t";

inline constexpr std::string_view kCallMultiUdpStream =
    "HTSetStructure(L3_DEFINE_MULTI_UDP_STREAM, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamUDP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiTcpStream =
    "HTSetStructure(L3_DEFINE_MULTI_TCP_STREAM, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamTCP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallUdpHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &udpHeader, sizeof(BKUDPHeader))";
inline constexpr std::string_view kCallTcpHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &tcpHeader, sizeof(BKTCPHeader))";
inline constexpr std::string_view kCallCopyUdpHeader = "BKCopyProtocolHeader(&pCopy, &udpHeader)";
inline constexpr std::string_view kCallCopyTcpHeader = "BKCopyProtocolHeader(&pCopy, &tcpHeader)";

} // namespace RillwayApi::flowtext
