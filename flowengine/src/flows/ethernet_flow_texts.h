// The texts of the Ethernet and IPv4 flows' messages and chassis calls, word for word as the
// snap-in shows them and the logs keep them.
#pragma once

#include <string_view>

namespace RillwayApi::flowtext {

// ----- the stream extension and the load of an Ethernet flow -----
inline constexpr std::string_view kCallExtension =
    "HTSetStructure(type, idx, 0, 0, &extension, sizeof(L3StreamExtension), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiExtension =
    "HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, idx, GetVariableCount(), 0, &extension, "
    "sizeof(L3StreamExtension), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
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

// ----- checks of an Ethernet flow -----
inline constexpr std::string_view kPortWord = "Port ";
inline constexpr std::string_view kNoEthernetFlows = " does not support ethernet flows";
inline constexpr std::string_view kNonGigaloftPort = "Non-Gigaloft-based port ";
inline constexpr std::string_view kNoStackedVlans = " does not support flows with stacked VLANs.";
inline constexpr std::string_view kFlowColon = "Flow: ";
inline constexpr std::string_view kSourceMacPosition =
    "Variable byte position of source mac is greater than 3";
inline constexpr std::string_view kDestinationMacPosition =
    "Variable byte position of destination mac is greater than 3";
inline constexpr std::string_view kCyclicFlow = "Cyclic Flow: ";
inline constexpr std::string_view kCyclicArpCount =
    "Variable count (which includes base stream) should not exceed 8000 when cyclic ARP requests "
    "are used.";
inline constexpr std::string_view kCyclicCount = "Variable count should not exceed 65536";
inline constexpr std::string_view kTransmitWord = "Transmit ";
inline constexpr std::string_view kReceiveWord = "Receive ";
inline constexpr std::string_view kNoStutter = " does not support the stutter feature";
inline constexpr std::string_view kLongFrames =
    "Transmitted flows with frame sizes beyond 10000 (with crc and no VLAN) or";
inline constexpr std::string_view kLongTaggedFrames =
    " beyond 10004 (with CRC and VLAN) will be counted as lost frames on receiving ports.";
inline constexpr std::string_view kContinueTest = "Do you wish to continue the test?";
inline constexpr std::string_view kCyclicFlowsExample = "At least one of the cyclic flows";
inline constexpr std::string_view kForExampleFlow = ", for example flow ";
inline constexpr std::string_view kKappa430Origin =
    " originating from a Kappa_430 port has a frame size that is smaller than ";
inline constexpr std::string_view kKappa430Minimum = "144";
inline constexpr std::string_view kKappa430Tail =
    " bytes (without CRC), which is the recommended minimum size for cyclic flows on Kappa-430.";
inline constexpr std::string_view kUtilisation =
    "The card may not be able to run at the requested utilization.";
inline constexpr std::string_view kFlowsExample = "At least one of the flows";
inline constexpr std::string_view kForExampleFlowCapital = ", for example Flow ";
inline constexpr std::string_view kLanOrigin =
    " originating from a LAN port has a frame size that is smaller than ";
inline constexpr std::string_view kLanMinimum = "60";
inline constexpr std::string_view kLanTail =
    " bytes (without CRC), which is the recommended minimum size.  ";
inline constexpr std::string_view kUtilisationTwoStops =
    "The card may not be able to run at the requested utilization..";
inline constexpr std::string_view kTrafficOption =
    "Please consider changing your test setup to use the \"Rillways\\Traffic option\".";
inline constexpr std::string_view kTheFlow = "The flow:";
inline constexpr std::string_view kIllegalVlanStep =
    " has illegal step size for VLAN ID. The step size is: ";
inline constexpr std::string_view kLegalVlanStep = "The legal step size should be less than 4095.";

// ----- the IPv4 flow's description -----
inline constexpr std::string_view kSourceMacLabel = "Source MAC Addr:\t";
inline constexpr std::string_view kDestinationMacLabel = "Destination MAC Addr:\t";
inline constexpr std::string_view kTosLabel = "Tos:\t\t";
inline constexpr std::string_view kTtlLabel = "TTL:\t\t";
inline constexpr std::string_view kSourceIpLabel = "Source IP Address: ";
inline constexpr std::string_view kDestinationIpLabel = "Destination IP Address: ";
inline constexpr std::string_view kProtocolLabel = "Protocol:\t";

// ----- the IPv4 flow's chassis calls -----
inline constexpr std::string_view kCallIpStream =
    "HTSetStructure(type, idx, 0, 0, (void*)&mBaseStream, sizeof(mBaseStream), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallIpExtension =
    "HTSetStructure(tp, idx, 0, 0, (void*)&se, sizeof(L3StreamExtension), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiIpStream =
    "HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, idx, GetVariableCount(), 0, (void*)&tmp, "
    "sizeof(StreamIP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallMultiIpExtension =
    "HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, idx, GetVariableCount(), 0, (void*) &se, "
    "sizeof(L3StreamExtension), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallCreateStream = "BKCreateStream(&pStream)";
inline constexpr std::string_view kCallEthernetHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &etherHeader, sizeof(BKEthernetHeader))";
inline constexpr std::string_view kCallIpv4Header =
    "BKCreateProtocolHeader(&pHeaderInfo, &ipHeader, sizeof(BKIPv4Header))";
inline constexpr std::string_view kCallTxConfig =
    "BKUpdateTxConfig(&pUpdate, &pTxConfigData, sizeof(BKTxConfig))";
inline constexpr std::string_view kCallCopyStream = "BKCopyStream(&pCopyStream)";
inline constexpr std::string_view kCallCopyEthernetHeader =
    "BKCopyProtocolHeader(&pCopy, &etherHeader)";
inline constexpr std::string_view kCallCopyIpv4Header = "BKCopyProtocolHeader(&pCopy, &ipHeader)";
inline constexpr std::string_view kCallCopyTxConfig = "BKCopyTxConfig(&pTxCopy, &pTxConfigData)";

} // namespace RillwayApi::flowtext
