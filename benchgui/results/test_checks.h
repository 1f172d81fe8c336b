// The checks made before a benchmark test starts: whether the configured pairs can run the
// chosen test, with the message that tells the user why not.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include <cstdint>

namespace benchgui {

inline constexpr char kFlowControlBidirectional[] =
    "Please turn off the Flow Control to run bi-directional test.";
inline constexpr char kNoOneToManyLatency[] =
    "Throughput or Latency tests can not run 1 to Many mode!";
inline constexpr char kTestNotAvailable[] = "Test is not available!";
inline constexpr char kWrongRouterProtocol[] =
    "You have wrong protocol selections for router test!";
inline constexpr char kFillPatternToCs[] =
    "Please change Tx fill pattern to \"All 0s\" - \"All Cs\" and run the test.";
inline constexpr char kFillPatternToIp[] =
    "Please change Tx fill pattern to \"All 0s\" - \"IP\" and run the test.";
inline constexpr char kReceiversSameProtocol[] = "The receiving ports must have same protocol!";
inline constexpr char kTransmittersSameProtocol[] =
    "The transmitting ports must have same protocol!";
// The library refuses larger runs before it sends a word; the program says so first.
inline constexpr char kLibraryLimits[] =
    "The benchmark library runs at most 320 pairs and 60 trials.";
inline constexpr int32_t kLibraryMaxPairs = 320;
inline constexpr int32_t kLibraryMaxTrials = 60;

// Card type codes and protocol codes the checks look at.
inline constexpr int16_t kCardGigabit = 8;
inline constexpr int16_t kCardAtmSignaling = 9;
inline constexpr int16_t kProtocolIp = 5;
inline constexpr int16_t kProtocolUdp = 6;

// A port of the port list that can run flow control.
bool IsFlowControlCapable(const PortInfo& port);

// True (-1) when test `setup.TestType` may run on the pair block; false (0) after the message that
// says why not. Sets `run.BidirectionalRun`.
int16_t CheckTestAllowed(const TestSetup& setup, const PortSetup& portSetup, RunState& run,
                         const MessagePrompt& prompt, const PortInfoList& ports);

} // namespace benchgui
