// Ports against the emulated flow-test chassis: the emulator started in-process on a loopback
// port with the library linked to it, its traffic on a clock that the engine's sleeps move on.
#pragma once

#include "core_test_support.h"
#include "port_test_support.h"

#include "api/qvtbxw32.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "test_paths.h"
#include "traffic.h"

#include <cstdio>
#include <memory>
#include <string>

namespace port_test {

class PortEmulatorTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(ReadFile(chassisFile), error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&emulatorClock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        ASSERT_GE(BKSetPortMappingMode(1), 0);
        time.onSleep = [this](uint32_t ms) { emulatorClock.AdvanceMs(ms); };
        RillwayApi::ClearPortFamilyFlags();
    }
    void TearDown() override {
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        RillwayApi::ClearPortFamilyFlags();
        EngineCoreTest::TearDown();
    }

    // An Ethernet port record of the name at the card slot and port.
    static FlowPortRecord PortRecord(const char* name, uint32_t slot, uint32_t port) {
        FlowPortRecord record{};
        record.portType = kFlowPortEthernet;
        std::snprintf(record.portName, sizeof record.portName, "%s", name);
        record.slot = slot;
        record.port = port;
        record.burstSize = 1;
        return record;
    }

    // Commands the controller has had so far, binary requests and text lines.
    size_t RequestCount() const {
        return emulator->Tbx50().Requests().size() + emulator->ReceivedLines().size();
    }

    // The chassis file the emulator starts with; a test may choose another before SetUp.
    std::string chassisFile = FLOWTEST_CHASSIS;
    chassis_sim::ManualSimClock emulatorClock;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

} // namespace port_test
