// The texts of the flows' messages and of the chassis calls they make, word for word as the
// snap-in shows them and the logs keep them. Pieces are joined with the flow's name, its ports'
// names and numbers where the operations put them.
#pragma once

#include <string_view>

namespace RillwayApi::flowtext {

// ----- creating and configuring a flow -----
inline constexpr std::string_view kOneFlowOnly =
    "This version cannot make more than one flow object";
inline constexpr std::string_view kOneGroupOnly =
    "This version can not make more than one group object";
inline constexpr std::string_view kInitialisationError = "Internal error (flow initialization):\n";
inline constexpr std::string_view kContactSupport =
    "Please save your configuration file and contact technical support";
inline constexpr std::string_view kCheckResources = "Check your system resources.";
inline constexpr std::string_view kReservedMulticast = " is a reserved multicast address";
inline constexpr std::string_view kDestinationOfFlow = "The destination IP address of Flow ";
inline constexpr std::string_view kMixedCasting = "Mixed casting type is found in Flow ";
inline constexpr std::string_view kMixedCastingTail = "This is currently not supported.";

// ----- the flow's description -----
inline constexpr std::string_view kRule = "================================";
inline constexpr std::string_view kFlowNameLabel = "Flow Name: ";
inline constexpr std::string_view kFlowTypeLabel = "Flow Type: ";
inline constexpr std::string_view kCastTypeLabel = "Cast Type: ";
inline constexpr std::string_view kHighDensityLabel = "High Density: ";
inline constexpr std::string_view kVariableCountLabel = "Variable Count: ";
inline constexpr std::string_view kSecondVariableCountLabel = "Second Variable Count: ";
inline constexpr std::string_view kStepLabel = "Variable Step Step: ";
inline constexpr std::string_view kWeightLabel = "Weight: ";
inline constexpr std::string_view kLengthLabel = "Length: ";
inline constexpr std::string_view kTxPortLabel = "Tx Port: ";
inline constexpr std::string_view kRxPortCountLabel = "Rx Port Count: ";

// ----- checks of a flow -----
inline constexpr std::string_view kIPv6CyclicNotSupported =
    "IPv6 Cyclic flows are not supported for the port: ";
inline constexpr std::string_view kValidationError = "Internal error (flow validation):\n";
inline constexpr std::string_view kIsUnicast = " is a unicast flow.  ";
inline constexpr std::string_view kMultipleReceivers =
    "Having multiple receiving ports is currently not supported.";
inline constexpr std::string_view kIsMulticast = " is a multicast flow.  ";
inline constexpr std::string_view kNeedsReceiver = "It should have at least one receiving port.";
inline constexpr std::string_view kSetUdp = "Please set the protocol type to be UDP.";
inline constexpr std::string_view kIsMulticastShort = " is a multicast flow.";
inline constexpr std::string_view kReceivingPort = "However, its receiving port ";
inline constexpr std::string_view kNoIgmp = " does not support IGMP.";
inline constexpr std::string_view kMulticastVaried = "Destination IP of Multicast flow(";
inline constexpr std::string_view kMulticastVariedMiddle = ") is varied";
inline constexpr std::string_view kMulticastVariedTail = "out of Multicast group address range.";
inline constexpr std::string_view kSameMacChange =
    "Change of dest. IP address requires the same change of dest. MAC address.";
inline constexpr std::string_view kStutterCard = "Gigaloft based Card ";
inline constexpr std::string_view kStutterLimit =
    " supports a stutter count of up to 4095 per flow.";
inline constexpr std::string_view kPacketLengthValidation = "Packet length validation: \n";
inline constexpr std::string_view kItsFrameLength = "Its frame length: ";
inline constexpr std::string_view kBelowMinimum =
    " bytes (without CRC), is less than minimum allowable frame length: ";
inline constexpr std::string_view kWithoutCrc = " (without CRC)";
inline constexpr std::string_view kItsFrameLengthComma = "Its frame length, ";
inline constexpr std::string_view kAboveMaximum =
    " bytes (without CRC), is greater than maximum allowable frame length: ";
inline constexpr std::string_view kHasFrameLength = "has frame length, ";
inline constexpr std::string_view kIntegrityBelowMinimum =
    "  bytes (without CRC), is less than minimum allowable frame length: ";
inline constexpr std::string_view kWithoutCrcComma = " (without CRC),";
inline constexpr std::string_view kWhenIntegrity = "when data integrity is enabled.";
inline constexpr std::string_view kHasFrameLengthColon = " has frame length: ";
inline constexpr std::string_view kBytesWithoutCrc = " bytes (without CRC) ";
inline constexpr std::string_view kBelowEthernetMinimum =
    " which is less than the minimum allowed of 60 bytes (without CRC) on Ethernet.";
inline constexpr std::string_view kMayNotBeTracked =
    "It may not be successfully tracked at the Rx. Port.\n";
inline constexpr std::string_view kShownOnce =
    "Chose 'Ignore/Retry' to continue running the test. (This message is shown once for all such "
    "flows).";
inline constexpr std::string_view kRandomSizeFlow = "Random frame size configured Flow: ";
inline constexpr std::string_view kMinimumSetTo = " has minimum frame length set to: ";
inline constexpr std::string_view kBytesBelowMinimum =
    " bytes (without CRC) which is less than minimum allowable frame length: ";
inline constexpr std::string_view kCannotBeTracked =
    "It can not be successfully tracked at the Rx. Port.";
inline constexpr std::string_view kOnlyGigaloftTracks =
    "Only Gigaloft-based cards at the Rx. side support tracking of such frames.";
inline constexpr std::string_view kVlanIdStep =
    " has VLAN Id set to vary at an illegal step value.";
inline constexpr std::string_view kVlanIdStepTail =
    "The step size should not exceed the maximum VLAN Id value of ";
inline constexpr std::string_view kVlanPriorityStep =
    " has VLAN Priority set to vary at an illegal step value.";
inline constexpr std::string_view kVlanPriorityStepTail =
    "The step size should not exceed the maximum VLAN Priority value of ";
inline constexpr std::string_view kBurstRounding =
    "The packet count for each stream cannot be honored with the burst size specified for the "
    "port: ";
inline constexpr std::string_view kBurstRoundOff =
    " 'Ignore' to round off the packet count to nearby value of: ";
inline constexpr std::string_view kBurstOriginal = "  per stream from the original value of:";
inline constexpr std::string_view kBurstSatisfied =
    " .This packet count will satisfy the burst size specified.";
inline constexpr std::string_view kDhcpWithRange =
    " has DHCP turned on for the IP address which has variable count specified. This is not "
    "allowed.\n";
inline constexpr std::string_view kDhcpSingleAddress =
    "DHCP can only be done on a single source or destination IP address per flow.";
inline constexpr std::string_view kDhcpMulticast =
    " is multicast. It can only have DHCP on the source IP address.\n";
inline constexpr std::string_view kDhcpMulticastTail =
    "DHCP on multicast IP address is not allowed.";
inline constexpr std::string_view kTtlBelowTwo = " has a TTL less than two";

// ----- cyclic flows -----
inline constexpr std::string_view kCyclicArpSourceMac =
    "When using cyclic ARP requests if source MAC is varied ";
inline constexpr std::string_view kCyclicArpSourceIp = "then source IP must also be varied.";
inline constexpr std::string_view kCyclicArpDestinationMac =
    "When using cyclic ARP requests if destination MAC is varied ";
inline constexpr std::string_view kCyclicArpDestinationIp =
    "then destination IP must also be varied.";
inline constexpr std::string_view kIllegalCombination =
    "Illegal IP/MAC address combination for cyclic flow ";
inline constexpr std::string_view kWasFoundOnFlow = "was found on flow ";
inline constexpr std::string_view kCyclicNotSupported =
    "Cyclic flows are not currently supported on Tx port ";
inline constexpr std::string_view kOfFlow = " of flow ";
inline constexpr std::string_view kModeNotSupported =
    "Cyclic flows: Selected IP/MAC manipulation mode is ";
inline constexpr std::string_view kNotSupportedOnTxPort = "not supported on Tx port ";
inline constexpr std::string_view kBitOffsetNotSupported =
    "Cyclic flows: Step bit offset field is not currently ";
inline constexpr std::string_view kSupportedOnPort = "supported on port ";
inline constexpr std::string_view kStepsMustMatch =
    "Cyclic flows: Variable steps in all the fields that are ";
inline constexpr std::string_view kStepsMustMatchTail =
    "going to be manipulated must be the same on Tx port ";
inline constexpr std::string_view kStepTooLarge = "Cyclic flows: Variable step of Flow ";
inline constexpr std::string_view kIsLargerThan = " is larger than ";

// ----- networks and receiving flows -----
inline constexpr std::string_view kSourceIpOfFlow = "Source IP of Flow: ";
inline constexpr std::string_view kNotInPortNetwork =
    " does not belong to any network defined for Port: ";
inline constexpr std::string_view kNotInThisPortNetwork =
    " does not belong to any network defined for this port";
inline constexpr std::string_view kInvalidSourceBase = " has an invalid source base IP address";
inline constexpr std::string_view kSomeAddressesOfFlow = "Some IP addresses in Flow: ";
inline constexpr std::string_view kOutsideSource = " are outside the source network";
inline constexpr std::string_view kDestinationIpOfFlow = "Destination IP of Flow: ";
inline constexpr std::string_view kInvalidDestinationBase =
    " has a invalid destination base IP address";
inline constexpr std::string_view kOutsideDestination = " are outside the destination network";
inline constexpr std::string_view kForFlow = "For Flow:";
inline constexpr std::string_view kDestinationIsGateway =
    " destination IP address is same as the destination gateway address.";
inline constexpr std::string_view kSourceIsGateway =
    " source IP address is same as the source gateway address.";
inline constexpr std::string_view kDestinationRangeHitsGateway =
    "One of the destination IP addresses in the range for flow:";
inline constexpr std::string_view kDestinationRangeHitsGatewayTail =
    " is same as destination gateway address.";
inline constexpr std::string_view kCheckDestinationRange =
    "Please check the range of destination IP address for this flow.";
inline constexpr std::string_view kSourceRangeHitsGateway =
    "One of the source IP addresses in the range for flow:";
inline constexpr std::string_view kSourceRangeHitsGatewayTail =
    " is same as source gateway address.";
inline constexpr std::string_view kCheckSourceRange =
    "Please check the range of source IP address for this flow.";
inline constexpr std::string_view kRxFlowsFormation = "Internal Error: Rx flows formation";
inline constexpr std::string_view kDutType = "DUT type: ";
inline constexpr std::string_view kNotCurrentlySupported = " is not currently supported";

// ----- the flow list -----
inline constexpr std::string_view kExceedsMaxStreams =
    "Exceeds the max streams allowed on the port (";
inline constexpr const char* kProbeCall =
    "HTSetStructure(L3_MOD_IPV6_STREAM, index, 0, 0, &blueprint, sizeof(StreamIPv6), "
    "rxport->Hub(), rxport->Slot(), rxport->Port())";
inline constexpr const char* kProbeTransmitModeCall =
    "HTTransmitMode(SINGLE_BURST_MODE, (*port)->Hub(), (*port)->Slot(), (*port)->Port())";
inline constexpr const char* kProbeBurstCountCall =
    "HTBurstCount(1, (*port)->Hub(), (*port)->Slot(), (*port)->Port())";
inline constexpr const char* kProbeRunCall =
    "HTRun(HTRUN, (*port)->Hub(), (*port)->Slot(), (*port)->Port())";
inline constexpr const char* kProbeStopCall =
    "HTRun(HTSTOP, (*port)->Hub(), (*port)->Slot(), (*port)->Port())";

} // namespace RillwayApi::flowtext
