// An emulated chassis in virtual time for the programs that run the benchmark library's tests:
// the emulator in-process on a manual clock that the library's waits advance, linked with slots
// 0 and 1 reserved; the port pair and parameters of a one-trial run between those slots, the
// callbacks of a run that prints its messages.
#pragma once

#include "chassis_emulator.h"
#include "host/bench_hooks.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "benchkit.h"
#include "run_folder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace tbx_examples {

// The library's clock on the emulator's: every wait moves virtual time on.
class VirtualClock final : public benchlib::BenchClock {
public:
    explicit VirtualClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / 1000000; }
    void SleepMs(int64_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    chassis_sim::ManualSimClock& clock_;
};

// The emulator of a chassis text, started on a free loopback port with the library's clock on
// its manual clock, linked, slots 0 and 1 reserved. On destruction every link is closed, the
// emulator stopped and the library's own clock put back.
class VirtualChassis {
public:
    // Error() is empty when the chassis is up and linked.
    explicit VirtualChassis(const std::string& text) : clock_(time_) {
        const auto config = chassis_sim::ParseChassisConfig(text, error_);
        if (!config) {
            return;
        }
        emulator_ = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator_->Traffic().SetClock(&time_);
        if (!emulator_->Start(0, error_)) {
            return;
        }
        benchlib::InstallClock(&clock_);
        if (QVSocketLinkRsvNone("127.0.0.1", emulator_->Port()) < 1 || HTSlotReserve(0, 0) < 0 ||
            HTSlotReserve(0, 1) < 0) {
            error_ = "cannot reach the emulated chassis";
        }
    }
    ~VirtualChassis() {
        QVUnLinkAll();
        if (emulator_ != nullptr) {
            emulator_->Stop();
        }
        benchlib::InstallClock(nullptr);
    }
    VirtualChassis(const VirtualChassis&) = delete;
    VirtualChassis& operator=(const VirtualChassis&) = delete;

    const std::string& Error() const { return error_; }

private:
    chassis_sim::ManualSimClock time_;
    VirtualClock clock_;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator_;
    std::string error_;
};

// The pair from hub 1 slot 1 port 1 to hub 1 slot 2 port 1, both 100 Mb/s full duplex.
inline PortPairStruct FastPortPair() {
    PortPairStruct pair{};
    pair.TxPort.iSlot = 0;
    pair.RxPort.iSlot = 1;
    for (PortStructure* port : {&pair.TxPort, &pair.RxPort}) {
        port->iSpeedLevel = 1; // 100 Mb/s
        port->iDuplexLevel = 1;
    }
    return pair;
}

// One one-second trial of `frameSize`-byte frames at full load, learning once; the report and
// the run log at the paths given.
inline TestParamStruct OneTrialParams(int16_t frameSize, const std::filesystem::path& report,
                                      const std::filesystem::path& log) {
    TestParamStruct params{};
    params.FrameSize = frameSize;
    params.TrialLength = 1;
    params.NumberofTrials = 1;
    params.TestRate = 100.0;
    params.LearningMode = 1;
    params.StatusInterval = 1;
    std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s", report.c_str());
    std::snprintf(params.LogFileName, sizeof params.LogFileName, "%s", log.c_str());
    return params;
}

// The caller's answer "ignore" to a message of the run.
inline constexpr int32_t kAnswerIgnore = 5;

// Messages of the run (warnings, questions) are printed and answered "ignore".
inline int32_t PrintMessage(char* text) {
    std::printf("message: %s\n", text);
    return kAnswerIgnore;
}

inline int32_t IgnoreProgress(TestProgressStruct*) { return 0; }

} // namespace tbx_examples
