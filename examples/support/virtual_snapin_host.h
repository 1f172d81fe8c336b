// The examples that run the flow-test snap-in on the host's run thread against an emulated
// chassis in virtual time: the snap-in installed, the emulator in this process on a manual clock
// that the engine's waits advance, the host connected to it.
#pragma once

#include "snapin_host.h"
#include "virtual_flow_chassis.h"

#include "chassis_config.h"
#include "chassis_emulator.h"

#include "api/qvtbxw32.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace tbx_examples {

// Runs `body` on the run-thread host of a demo installation of `program` with the snap-in of
// `module` and the result database `database`, connected to an emulator of `config` whose
// traffic is on the virtual clock; its status, or 1 (said on the standard error) when the
// emulator does not start.
inline int RunOnVirtualChassis(
    const char* program, const chassis_sim::ChassisConfig& config,
    const std::filesystem::path& module, const std::filesystem::path& database,
    const std::function<int(RunThreadSession&, chassis_sim::ChassisEmulator&)>& body) {
    const DemoInstallation installation(program, kSnapInModule);
    InstallSnapIn(installation, module, database);
    chassis_sim::ManualSimClock clock;
    VirtualTime time(clock);
    chassis_sim::ChassisEmulator emulator(config);
    emulator.Traffic().SetClock(&clock);
    std::string error;
    if (!emulator.StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    RillwayApi::InstallTimeSource(&time);
    const int status = RunOnRunThreadHost(
        installation, program, emulator.Port(),
        [&body, &emulator](RunThreadSession& host) { return body(host, emulator); });
    emulator.Stop();
    RillwayApi::InstallTimeSource(nullptr);
    return status;
}

} // namespace tbx_examples
