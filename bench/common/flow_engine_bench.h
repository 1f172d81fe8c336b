// What the flow-engine benchmarks share: the flow-test chassis emulator, started once on a free
// loopback port at first use and kept for the whole run, and an error handler that counts every
// error the engine raises (a run that met one is void).
#pragma once

#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/flow_errors.h"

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
