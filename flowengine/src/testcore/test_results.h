// What the engine's interface and test core use of the concrete tests' result objects: the result
// object of every test, the report database and the stray-stream database each test owns (their
// bodies are the flow tests' own), and the stray-stream entry.
#pragma once

#include "flowengine/flow_records.h"
#include "results/database_interface.h"
#include "results/result.h"
#include "results/rogue_database.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace RillwayApi {

class CFlow;
class RW_CPort;

// One stray stream as the test core describes it.
struct StrayStreamEntry {
    uint32_t streamId = 0;
    char flowName[kFlowNameSize] = {};
    char txPortName[kFlowPortNameSize] = {};
    int16_t hub = 0;
    int16_t slot = 0;
    int16_t port = 0;
    int32_t frameLength = 0;
    int32_t crcLength = 0;
    uint16_t ipAddressLength = 0; // 4, or 16 for IPv6 flows
    uint8_t sourceAddress[16] = {};
    uint8_t destinationAddress[16] = {};
};

// True when the port's card type is 23, 40 or 68.
bool IsVoiceCapableCard(RW_CPort* port);

} // namespace RillwayApi
