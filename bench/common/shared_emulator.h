// The chassis emulator of a benchmark program: the default chassis, started once on a free
// loopback port at first use and kept for the whole run. The program aborts when it cannot start.
#pragma once

#include "chassis_emulator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace tbx_bench {

inline chassis_sim::ChassisEmulator& SharedEmulator() {
    static std::unique_ptr<chassis_sim::ChassisEmulator> emulator = [] {
        auto started = std::make_unique<chassis_sim::ChassisEmulator>();
        std::string error;
        if (!started->Start(0, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return started;
    }();
    return *emulator;
}

} // namespace tbx_bench
