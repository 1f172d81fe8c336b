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

inline constexpr std::string_view kRtpSyncSourceLabel = "RTP Synch Source Id:\t";
inline constexpr std::string_view kRtpPayloadTypeLabel = "RTP Payload Type:\t";

inline constexpr std::string_view kNoVoipTest = " does not support VoIP Test";
inline constexpr std::string_view kOddSourcePort =
    "Please use an even UDP source port number for RTP Flow ";
inline constexpr std::string_view kOddDestinationPort =
    "Please use an even UDP destination port number for RTP Flow ";
inline constexpr std::string_view kOddSourcePortStep =
    "Please use an even variable step size for UDP source port number for RTP Flow ";
inline constexpr std::string_view kOddDestinationPortStep =
    "Please use an even variable step size for UDP destination port number for RTP Flow ";

inline constexpr std::string_view kCallMultiRtpStream =
    "HTSetStructure(L3_DEFINE_MULTI_RTP_STREAM, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamRTP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallStreamsArray =
    "HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &sa, sizeof(Layer3ModifyStreamArray), "
    "mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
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
