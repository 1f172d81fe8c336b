// A two-port run on the emulated flow-test chassis whose slot-2 device the test words itself: the
// chassis file is copied with the device line replaced (the copy removed after the test), and
// the run's reports go to the working folder.
#pragma once

#include "two_port_run_fixture.h"

#include "test_paths.h"

#include <cstdio>
#include <cstring>
#include <string>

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
    // Starts the emulator on the flow-test chassis with that device line in place of the usual
    // one (the slot-2 device unless another is named); the copy is named after the stem.
    void StartWithDeviceLine(const std::string& device, const std::string& stem,
                             const std::string& replaced = kDeviceLine) {
        std::string chassis = ReadFile(FLOWTEST_CHASSIS);
        const size_t at = chassis.find(replaced);
        ASSERT_NE(at, std::string::npos);
        chassis.replace(at, replaced.size(), device);
        UseChassisText(chassis, stem);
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
    // The usual slot-2 device, and a fixed-time run of the frame-loss test (the emulated ports
    // really send) that reports no stream records.
    void StartFixedTimeRun(const std::string& stem, FlowSetupRecord& record) {
        StartWithDeviceLine(kDeviceLine, stem);
        FillCommon(record, kTestType);
        record.offeredLoad = 1;
        record.reportStreamRecords = 0;
    }
    // P1 and P2 at ports 2 and 3 of the Gigaloft card at 1 Gb/s, F1 between them, the set-up;
    // then the run, which must raise no error.
    void RunOnTheGigaloftCard(const FlowSetupRecord& record) {
        FillPorts(2, kGigaloftSlot);
        for (auto& port : ports) {
            port.speed = kSpeed1Gb;
        }
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        flow.record.automationMode = 1;
        ASSERT_EQ(FlowAddFlow(&flow.record), 1);
        FlowSetupRecord added = record;
        ASSERT_EQ(FlowAddSetup(&added), 1);
        EXPECT_EQ(FlowRunTest(), 1);
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
    }
    // A counter of a port of the Gigaloft card.
    uint64_t GigaloftCount(uint32_t port, chassis_sim::CounterIndex counter) const {
        const chassis_sim::PortAddress address{0, static_cast<int32_t>(kGigaloftSlot),
                                               static_cast<int32_t>(port)};
        return emulator->Traffic().Counters(address)[counter];
    }
};

} // namespace run_test
