// Labels, messages and chassis-call texts of the flows sent over an ATM port's VCs.
#pragma once

#include <string_view>

namespace RillwayApi::flowtext {

inline constexpr std::string_view kVpiVciLabel = "VPI/VCI:\t";
inline constexpr std::string_view kCellLossPriorityLabel = "Cell Loss Priority :";

inline constexpr std::string_view kNoAtmFlows = " does not support ATM flows";
inline constexpr std::string_view kSetFrameLength = "Please set its frame length, ";
inline constexpr std::string_view kToMultipleOf = " (without CRC), to a multiple of ";
inline constexpr std::string_view kThisFrameLength = "This frame length (";
inline constexpr std::string_view kUnreliableLatency = ") will cause an unreliable latency ";
inline constexpr std::string_view kLatencyResult = "result. ";
inline constexpr std::string_view kLatencyGuideline = " Please check ATM latency guideline.";
// The ATM cards take no ICMP stream: without this the flow would seem defined and send nothing.
inline constexpr std::string_view kAtmIcmpFlow = "Flow ";
inline constexpr std::string_view kAtmIcmpStreams = ": ICMP streams are not supported on ATM port ";
inline constexpr std::string_view kObtainingLearningData =
    "Internal Error: Obtaining learning data";

inline constexpr std::string_view kCallAtmStream =
    "HTSetStructure(type, idx, 0, 0, (void*)&mBaseStream, sizeof(mBaseStream), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallAtmFirstExtension =
    "HTSetStructure(tp, idx, 0, 0, (void*)&se, sizeof(L3StreamExtension), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallAtmMultiExtension =
    "HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, idx, GetVariableCount(), 0, (void*) &se, "
    "sizeof(L3StreamExtension), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallAtmRateExtension =
    "HTSetStructure(type, idx, 0, 0, &extension, sizeof(L3StreamExtension), mTxPort->Hub(), "
    "mTxPort->Slot(), mTxPort->Port())";
inline constexpr std::string_view kCallAtmMultiRateExtension =
    "HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, idx, GetVariableCount(), 0, &extension, "
    "sizeof(L3StreamExtension), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())";

} // namespace RillwayApi::flowtext
