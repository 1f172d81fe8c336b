// What the flow-engine benchmarks share: the flow-test chassis emulator, started once on a free
// loopback port at first use and kept for the whole run, the library's link to it, the record of
// the port under test, and an error handler that counts every error the engine raises (a run that
// met one is void).
#pragma once

#include "api/qvtbxw32.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/flow_errors.h"
#include "flowengine/flow_records.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace tbx_bench {

// The emulator of the chassis text in `chassisFile` with `extraLines` added; the program aborts
// when it cannot start.
inline std::unique_ptr<chassis_sim::ChassisEmulator>
StartChassisFile(const char* chassisFile, const std::string& extraLines) {
    std::ifstream file(chassisFile);
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(text.str() + extraLines, error);
    if (!config) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    auto started = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    if (!started->Start(0, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return started;
}

// Links the library to `emulator` with ports mapped; false, the run skipped, when it cannot.
inline bool LinkFlowChassis(benchmark::State& state, const chassis_sim::ChassisEmulator& emulator) {
    if (QVSocketLink("127.0.0.1", emulator.Port()) <= 0 || BKSetPortMappingMode(1) < 0) {
        state.SkipWithError("cannot reach the emulator");
        return false;
    }
    return true;
}

// The record of the Ethernet port `name` on `slot`, one frame a burst.
inline FlowPortRecord EthernetPortRecord(const char* name, uint32_t slot) {
    FlowPortRecord record{};
    record.portType = kFlowPortEthernet;
    std::snprintf(record.portName, sizeof record.portName, "%s", name);
    record.slot = slot;
    record.burstSize = 1;
    return record;
}

// How many errors the engine raised since the program began.
inline int& FlowErrors() {
    static int errors = 0;
    return errors;
}

// The engine's error handler of a benchmark: prints the error, counts it and ignores it.
inline int32_t CountFlowError(FlowErrorRecord* record) {
    std::fprintf(stderr, "%s\n", record->text);
    ++FlowErrors();
    return RillwayApi::kAnswerIgnore;
}

} // namespace tbx_bench
