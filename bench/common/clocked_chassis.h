// An emulated chassis whose traffic runs on a manual clock, for the benchmarks that let ports send
// before they measure: the emulator of the chassis text on a free loopback port, the library
// linked to it without reservations, and the first slots reserved. The program aborts when any of
// it fails.
#pragma once

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "chassis_emulator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace tbx_bench {

struct ClockedChassis {
    chassis_sim::ManualSimClock clock;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// Starts the chassis of `text`, links to it and reserves slots 0 to `slots` - 1.
inline std::unique_ptr<ClockedChassis> StartClockedChassis(const char* text, int32_t slots) {
    auto made = std::make_unique<ClockedChassis>();
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(text, error);
    if (!config) {
        Fail(error);
    }
    made->emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    made->emulator->Traffic().SetClock(&made->clock);
    if (!made->emulator->Start(0, error) ||
        QVSocketLinkRsvNone("127.0.0.1", made->emulator->Port()) < 1) {
        Fail("no emulator: " + error);
    }
    for (int32_t slot = 0; slot < slots; ++slot) {
        HTSlotReserve(0, slot);
    }
    return made;
}

} // namespace tbx_bench
