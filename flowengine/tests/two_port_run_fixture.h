// The test kit's two-port configuration on the emulated flow-test chassis, for the tests that run
// a flow test through the exports: ports P1 and P2 (the Delta-110's ports 0 and 1, wired back to
// back) on the network 10.0.0.0/8 at 100 Mb/s, an IPv4 flow F1 of fixed length from P1 to P2,
// optionally a group G1 holding it, and a set-up record of the test type with training method 1.
// Each test installs a test class for the type, usually `EngineRunTest`.
#pragma once

#include "ip_flow_fixture.h"

#include "core/flow_settings.h"
#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "kit/minimal_test.h"
#include "ports/ethernet_line.h"
#include "testcore/object_factories.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include <unistd.h>

namespace run_test {

using namespace RillwayApi;

constexpr int32_t kTestType = kFlowTestFrameLoss;

// The kit's minimal test with the engine's own run and set-up; the report database counts its
// rows from the run's flows and groups.
class EngineRunTest : public flowkit::MinimalTest {
public:
    void EndRun() override {
        flowkit::MinimalTest::EndRun();
        CTestCore::EndRun();
    }
    void Setup(FlowSetupRecord* record) override {
        flowkit::MinimalTest::Setup(record);
        CTestCore::Setup(record);
    }
    static std::unique_ptr<CTestCore> Create() { return std::make_unique<EngineRunTest>(); }
};

class TwoPortRunTest : public port_test::PortEmulatorTest {
protected:
    // Starts with no configuration; the test's class serves the test type.
    void SetUpWith(TestCreator create) {
        PortEmulatorTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        InstallTestClass(kTestType, create);
        FlowClear();
        setup = flowkit::MakeSetupRecord(kTestType);
        setup->stepCount = 1;
        setup->TrainingMethod = 1;
        setup->reportGroupRecords = 1;
        setup->reportFlowRecords = 1;
        // The run's report files (the MPLS labels report among them) go to the test's directory.
        std::snprintf(setup->resultsDirectory, sizeof setup->resultsDirectory, "%s",
                      directory.c_str());
    }
    void TearDown() override {
        FlowClear();
        InstallTestClass(kTestType, nullptr);
        FlowOptions() = FlowCoreOptions{};
        // The run's clean-up lowers the process-wide limit; later tests start from the load's.
        SetTrackableStreamLimit(kTrackableStreamLimitAtLoad);
        PortEmulatorTest::TearDown();
        if (!chassisCopy.empty()) {
            std::filesystem::remove(chassisCopy);
        }
    }
    // Before SetUpWith: the chassis of `text`, in a file of its own named after `stem` that
    // TearDown removes.
    void UseChassisText(const std::string& text, const std::string& stem) {
        chassisCopy = std::filesystem::temp_directory_path() /
                      (stem + "_" + std::to_string(::getpid()) + ".chassis");
        std::ofstream(chassisCopy) << text;
        chassisFile = chassisCopy.string();
    }
    // Before SetUpWith: the flow-test chassis with the device under test between ports 2 and 3
    // of slot 0 losing 0.1 % of what it forwards.
    void UseLossyDevice(const std::string& stem) {
        UseChassisText(std::regex_replace(ReadFile(FLOWTEST_CHASSIS),
                                          std::regex("dut 0 0 2  0 0 3  ([^\n]*)"),
                                          "dut 0 0 2  0 0 3  $1 loss 0.001"),
                       stem);
    }
    // The two ports, the flow, the group when asked for, then the set-up.
    void Configure(bool withGroup = false) {
        FillPorts(0);
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        flow.record.automationMode = 1; // a fixed frame length
        ASSERT_EQ(FlowAddFlow(&flow.record), 1);
        if (withGroup) {
            ASSERT_EQ(AddGroup(), 1);
        }
        ASSERT_EQ(FlowAddSetup(setup.get()), 1);
    }
    // Adds the group G1 holding F1; what FlowAddGroup answers.
    int32_t AddGroup() {
        FlowGroupRecord group{};
        std::snprintf(group.groupName, sizeof group.groupName, "G1");
        group.flowNameCount = 1;
        group.flowNames = groupFlows;
        return FlowAddGroup(&group);
    }
    // Fills the records of P1 and P2, at the chassis's ports firstPort and firstPort + 1 of slot 0,
    // with their addresses 10.0.0.1 and 10.0.0.2 on the network.
    void FillPorts(uint32_t firstPort, uint32_t slot = 0) {
        ports[0] = PortRecord("P1", slot, firstPort);
        ports[1] = PortRecord("P2", slot, firstPort + 1);
        for (int i = 0; i < 2; ++i) {
            const uint8_t address[4] = {10, 0, 0, static_cast<uint8_t>(i + 1)};
            std::memcpy(networks[i].network, kNetwork, 4);
            std::memcpy(networks[i].mask, kMask, 4);
            std::memcpy(networks[i].gateway, kGateway, 4);
            std::memcpy(networks[i].address, address, 4);
            std::memcpy(ports[i].ipAddress, address, 4);
            ports[i].ipv4Networks = &networks[i];
            ports[i].ipv4NetworkCount = 1;
            ports[i].speed = kSpeed100Mb;
            ports[i].startLoad = 10.0;
            ports[i].loadStep = 10.0;
            ports[i].dutType = dutType;
        }
    }

    // Fills the record of P3 at `port` of P2's card, 10.0.0.3 on P2's network kept in `network`.
    void FillThirdPort(FlowPortRecord& third, FlowIPv4NetworkEntry& network, uint32_t port = 0) {
        third = ports[1];
        network = networks[1];
        std::snprintf(third.portName, sizeof third.portName, "P3");
        third.port = port;
        network.address[3] = 3;
        std::memcpy(third.ipAddress, network.address, 4);
        third.ipv4Networks = &network;
    }

    std::unique_ptr<FlowSetupRecord> setup;
    int32_t dutType = 0; // of both ports
    static constexpr uint8_t kNetwork[4] = {10, 0, 0, 0};
    static constexpr uint8_t kMask[4] = {255, 0, 0, 0};
    static constexpr uint8_t kGateway[4] = {10, 0, 0, 254};
    FlowIPv4NetworkEntry networks[2]{};
    FlowPortRecord ports[2]{};
    ip_flow_test::IpFlowRecord flow{"F1", "P1", "P2", ip_flow_test::Ip(10, 0, 0, 2), 0};
    const char groupFlows[1][kFlowGroupNameSize]{"F1"};
    std::filesystem::path chassisCopy; // written by UseChassisText
};

} // namespace run_test
