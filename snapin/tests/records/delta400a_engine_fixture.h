// Two Delta-400A ports of the snap-in object, IPv6 on, named D400-0 and D400-1 for the flow
// engine, and a download of their flows through the real engine into the emulated flow-test
// chassis in virtual time.
#pragma once

#include "core/flow_data.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "support/snapin_records_run.h"
#include "support/virtual_flow_chassis.h"
#include "test_paths.h"

#include "chassis_config.h"
#include "chassis_emulator.h"
#include "flowengine/flow_exports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wickmere_test {

class Delta400AEngineTest : public RecordsTest {
protected:
    static constexpr int32_t kDelta400AModel = 47;
    static constexpr uint32_t kDelta400ASlot = 2;
    static constexpr chassis_sim::PortAddress kTxAddress{0, kDelta400ASlot, 0};
    static constexpr int32_t kSpeed1Gb = 64;

    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        for (uint32_t p = 0; p < 2; ++p) {
            auto& port = AddPort({kDelta400AModel,
                                  0,
                                  int32_t(kDelta400ASlot),
                                  int32_t(p),
                                  {10, 0, 0, uint8_t(p + 1)}});
            FlowPortRecord& r = port.engine;
            std::snprintf(r.portName, sizeof r.portName, "D400-%u", p);
            r.startLoad = 10.0;
            r.burstSize = 1;
            r.loadMode = -1;
            r.speed = kSpeed1Gb;
            r.ipv6Enable = 1;
        }
        Object().GetSetup().Ports().active = {1, 1};
    }
    void TearDown() override {
        FlowClear();
        RecordsTest::TearDown();
    }

    // The ports, `flow` and a one-step frame-loss set-up (with the snap-in's custom frame table
    // when `customFrames`) go to the engine, which defines the streams on the emulated chassis;
    // the transmit port's streams. Each step that fails, and each error the engine reports, fails
    // the test.
    std::vector<chassis_sim::StreamEntry> Download(wickmere::CFlowData& flow, bool customFrames) {
        std::ifstream in(FLOWTEST_CHASSIS);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(text.str(), error);
        EXPECT_TRUE(config) << error;
        if (!config) {
            return {};
        }
        tbx_examples::VirtualFlowChassis chassis(*config);
        EXPECT_TRUE(chassis.Start(error)) << error;
        EXPECT_TRUE(chassis.Link());
        FlowClear();
        EngineErrors().clear();
        FlowSetErrorCallBack(KeepError);
        for (auto& port : Object().GetSetup().Ports().entries) {
            EXPECT_EQ(FlowAddPort(port->GetEnginePort()), 1);
        }
        EXPECT_EQ(FlowAddFlow(flow.GetApiRecord()), 1);
        const std::filesystem::path folder = dir_ / "run";
        std::filesystem::create_directories(folder);
        FlowLatencySetupRecord setup{};
        tbx_examples::FillRunSetup(setup.common, kFlowTestFrameLoss, folder);
        if (customFrames) {
            EXPECT_TRUE(Object().BuildCustomFrameTable(setup.common.customFrames));
        }
        EXPECT_EQ(FlowAddSetup(&setup.common), 1);
        if (customFrames) {
            Object().FreeCustomFrameTable(setup.common.customFrames);
        }
        EXPECT_EQ(FlowSetupPort(), 1);
        EXPECT_EQ(FlowSetupFlow(), 1);
        EXPECT_TRUE(EngineErrors().empty()) << ::testing::PrintToString(EngineErrors());
        return chassis.Emulator().Tbx50().StreamTraffic().Streams(kTxAddress);
    }

    // The errors the engine reported in the last download.
    static std::vector<std::string>& EngineErrors() {
        static std::vector<std::string> errors;
        return errors;
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;

private:
    static int32_t KeepError(FlowErrorRecord* record) {
        EngineErrors().emplace_back(record->text);
        return 1;
    }
};

} // namespace wickmere_test
