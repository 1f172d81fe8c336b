// The texts of the script export's message boxes.
#pragma once

namespace wickmere::ksc {

// Holds the message texts as compile-time constants, inline so that the source files including the
// header share one definition. Texts beginning with "Error" and those beginning with "Warning"
// differ in that first word alone; the constants carry no severity of their own. Long texts are
// split into adjacent literals, which the language joins without adding anything, so the space at
// the end of a piece must stay.
inline constexpr const char* kCorruptSetup =
    "Error. Unable to create file. Please make sure that the configuration being exported "
    "matches the chassis you are connected to. Configuration file may be corrupted.";
// The closing space separates whatever is appended directly after it.
inline constexpr const char* kUnableToCreate = "Error. Unable to create file. ";
// Has a space at both ends, so it can stand between two other texts.
inline constexpr const char* kWithPath = " Unable to create file: ";
// Also ends in a space, ready for text to follow.
inline constexpr const char* kFileSaved = "File Saved ";
inline constexpr const char* kNoTestChosen = "Error - No Test Type Selected. ";
inline constexpr const char* kPathfinchWithRsvpTe =
    "Error. Pathfinch Test cannot be exported with multicast flows.";
inline constexpr const char* kAsymmetricWithMpls =
    "Error. Asymmetric Throughput Test cannot be exported with MPLS flows.";
inline constexpr const char* kAtmPathfinch =
    "Error. ATM test flows are not supported for the Pathfinch test.";
inline constexpr const char* kMplsWithoutRsvpTe =
    "Error. KSC Export not possible for MPLS-enabled flows without turning on the RSVP-TE on "
    "that port.";
inline constexpr const char* kMplsMulticast =
    "Error. KSC Export not possible when a flow is both Multicast and MPLS enabled.";
inline constexpr const char* kNoActiveFlows = "Error. There are no active flows in the test.";
inline constexpr const char* kWanPorts =
    "Error. WAN port(s) are active in the test. KSC Export for WAN cards not supported.";
inline constexpr const char* kBgpTest = "Error. KSC Export for BGP Test not supported.";
inline constexpr const char* kNoActivePorts = "Error. No active ports in the configuration.";
inline constexpr const char* kAtmWithMpls =
    "Error. ATM ports can not be enabled when MPLS is enabled";
inline constexpr const char* kDicWarning =
    "Warning. DIC option per port not exportable for test configurations with MPLS flows.";
inline constexpr const char* kAsymmetricPause =
    "Error. KSC Export of asymmetric pause control advertisement not supported for test "
    "configurations with multicast or MPLS flows.";
inline constexpr const char* kEmptyGroup =
    "Warning. One of the groups is assigned no flows. KSC Export could be incorrect if the "
    "configuration file is corrupt. In such a case please recreate the flows.";
// The two line feeds put an empty line between the warning and its consequence.
inline constexpr const char* kNoConnection =
    "Warning: No connection specified!\n\nExported script may contain errors.";

} // namespace wickmere::ksc
