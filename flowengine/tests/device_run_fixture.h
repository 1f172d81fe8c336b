// A two-port run on the emulated flow-test chassis whose slot-2 device the test words itself: the
// chassis file is copied with the device line replaced, the run's reports go to the working
// folder, and the copy is removed after the test.
#pragma once

#include "two_port_run_fixture.h"

#include "test_paths.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace run_test {

class DeviceRunTest : public TwoPortRunTest {
protected:
    static constexpr uint32_t kGigaloftSlot = 2;
    static constexpr char kDeviceLine[] =
        "dut 0 2 2  0 2 3  capacity 100000 latency-us 40 jitter-us 4 buffer 64";
    // The chassis file's device between ports 2 and 3 of the card in the slot (0 to 4).
    static std::string DeviceLineOf(uint32_t slot) {
        const std::string port = "0 " + std::to_string(slot) + " ";
        return "dut " + port + "2  " + port +
               "3  capacity 100000 latency-us 40 jitter-us 4 buffer 64";
    }

    // Each test starts the emulator with its own device (StartWithDeviceLine).
    void SetUp() override {}
    void TearDown() override {
        TwoPortRunTest::TearDown();
        std::filesystem::remove(chassisPath);
    }
    // Starts the emulator on the flow-test chassis with that device line in place of the usual
    // one (the slot-2 device unless another is named); the copy is named after the stem.
    void StartWithDeviceLine(const std::string& device, const std::string& stem,
                             const std::string& replaced = kDeviceLine) {
        std::ifstream file(FLOWTEST_CHASSIS);
        std::stringstream text;
        text << file.rdbuf();
        std::string chassis = text.str();
        const size_t at = chassis.find(replaced);
        ASSERT_NE(at, std::string::npos);
        chassis.replace(at, replaced.size(), device);
        chassisPath = std::filesystem::temp_directory_path() /
                      (stem + "_" + std::to_string(::getpid()) + ".chassis");
        std::ofstream(chassisPath) << chassis;
        chassisFile = chassisPath.string();
        SetUpWith(nullptr);
    }
    // The set-up of a one-second run of the test type that reports overall, per group and per
    // flow into report.txt and test.log of the test's directory.
    void FillCommon(FlowSetupRecord& common, int32_t testType) const {
        common = *setup;
        common.TestType = testType;
        common.Duration = 1000;
        common.reportOverall = 1;
        common.reportGroupRecords = 1;
        common.reportFlowRecords = 1;
        std::snprintf(common.LogReportFileName, sizeof common.LogReportFileName, "report.txt");
        std::snprintf(common.LogFileName, sizeof common.LogFileName, "test.log");
        std::snprintf(common.resultsDirectory, sizeof common.resultsDirectory, "%s",
                      directory.c_str());
    }

    std::filesystem::path chassisPath;
};

} // namespace run_test
