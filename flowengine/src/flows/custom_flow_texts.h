// The texts of the custom-frame flow's messages and chassis calls, word for word as the snap-in
// shows them and the logs keep them.
#pragma once

#include <string_view>

namespace RillwayApi::customtext {

// ----- configuration -----
inline constexpr std::string_view kOffsetOutsideHeader =
    " The offset of the field must be within the range of protocol header in in cyclic flow  ";
inline constexpr std::string_view kWidthRange =
    " The range of the offset must be between 0 to 6 in in cyclic flow  ";
inline constexpr std::string_view kFieldsOverlap = " Variable fields 1 and 2 overlap on flow  ";
inline constexpr std::string_view kContinueQuestion = ". Do you want to continue?";
inline constexpr std::string_view kHeaderRangeLimit =
    " The range of the protocol header must be between 0 and 128 bytes in flow ";

// ----- limits and checks by port -----
inline constexpr std::string_view kThePort = " The port ";
inline constexpr std::string_view kNoCyclicCustom =
    " does not support cyclic custom flow, continue?";
inline constexpr std::string_view kPosFirstBytes =
    " The first two bytes of custom frame header on custom flow ";
inline constexpr std::string_view kAtPosPort = " at POS port ";
inline constexpr std::string_view kCannotBeVaried = " cannot be varied. ";
inline constexpr std::string_view kDoYouContinue = " Do you want to continue?";
inline constexpr std::string_view kCustomFlow = "Custom flow ";
inline constexpr std::string_view kNotOnThisPort = " is not currently supported on this port ";
inline constexpr std::string_view kNoLongHeader = " does not support 128 bytes custom frame header";
inline constexpr std::string_view kEncapsulationMismatch =
    " The encapsulation bytes in custom frame  ";
inline constexpr std::string_view kEncapsulationMismatchTail =
    " does not match that of its associated POS port.";
inline constexpr std::string_view kDoYouContinueSpaced = " Do you want to continue? ";
inline constexpr std::string_view kPosRandomBackground =
    " Gigaloft POS card does not support random background for custom frames.";
inline constexpr std::string_view kAtmRandomBackground =
    " Gigaloft ATM card does not support random background for custom frames.";
inline constexpr std::string_view kAtmCardModel = "ATM Card model ";
inline constexpr std::string_view kNotCurrentlySupported = " is not currently supported.";
inline constexpr std::string_view kLongFrames =
    "Transmitted flows with frame sizes beyond 10000 (with CRC) will be counted as lost frames on "
    "receiving ports.";
inline constexpr std::string_view kContinueTest = "Do you wish to continue the test?";
inline constexpr std::string_view kThisFrameLength = "This frame length (";
inline constexpr std::string_view kUnreliableLatency = ") will cause an unreliable latency ";
inline constexpr std::string_view kResult = "result. ";
inline constexpr std::string_view kLatencyGuideline = " Please check ATM latency guideline.";

// ----- streams -----
inline constexpr std::string_view kLongHeaderLabel = "128 bytes StreamTarnbox Header: ";
inline constexpr std::string_view kShortHeaderLabel = "64 bytes StreamTarnbox Header: ";
inline constexpr std::string_view kCallLongStream =
    "HTSetStructure(type, idx, 0, 0, (void*)&sr, sizeof(StreamTarnbox128), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallShortStream =
    "HTSetStructure(type, idx, 0, 0, (void*)&sr, sizeof(StreamTarnbox), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallCustomHeader =
    "BKCreateProtocolHeader(&pHeaderInfo, &customHeader, sizeof(BKCustomHeader))";
inline constexpr std::string_view kCustomStream = "Custom stream ";
inline constexpr std::string_view kNoVariedFields = " does not support varied fields on card ";

// ----- load -----
inline constexpr std::string_view kPacketCountOfFlow = "Packet count for flow: ";
inline constexpr std::string_view kPosPacketCountOfFlow = "Packet count for Flow ";
inline constexpr std::string_view kPacketCountLimit = " is more than maximum allowed count: ";
inline constexpr std::string_view kLargestPacketCount = "18446744073709551614";
inline constexpr std::string_view kReduceDuration = " Please reduce the testing duration or load";
inline constexpr std::string_view kPosReduceDuration = "Please reduce the testing duration or load";
inline constexpr std::string_view kPosGapTooLarge =
    "Interburst gap is larger than maximum allowed gap: ";
inline constexpr std::string_view kLargestGap = "4100";
inline constexpr std::string_view kGapUnit = " usec";
inline constexpr std::string_view kIncreaseLoad =
    "Please increase port load or reduce stream count for Port ";
inline constexpr std::string_view kSpeedNotSupported = "This speed is not supported";
inline constexpr std::string_view kCallPosExtension =
    "HTSetStructure(type, idx, 0, 0, &ext, sizeof(L3StreamExtension), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallPosMultiExtension =
    "HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, idx, GetVariableCount(), 0, &ext, "
    "sizeof(L3StreamExtension), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";

} // namespace RillwayApi::customtext
