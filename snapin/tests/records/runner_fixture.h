// A run of one test through the snap-in object against the emulated flow-test chassis in
// virtual time: ports 2 and 3 of the Delta-110 in slot 0 through the device, flow F1 (2 → 3) in
// group Up, 64-byte frames, trials of 2 s; and the blocks the host received.
#pragma once

#include "recording_host.h"
#include "records_fixture.h"
#include "support/device_network.h"
#include "support/virtual_flow_chassis.h"
#include "test_paths.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "core/group_data.h"
#include "ibenchkit/packet_rate_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace wickmere_test {

inline constexpr int32_t kDelta110 = 40;
inline constexpr int32_t kSpeed100Mb = 8;
inline constexpr const char* kDeviceLine = "dut 0 0 2  0 0 3  capacity 100000 latency-us 40";

inline std::string ChassisText(const std::string& device) {
    std::string text = tbx_examples::FileText(FLOWTEST_CHASSIS);
    const size_t at = text.find(kDeviceLine);
    if (at != std::string::npos) {
        text.replace(at, std::strlen(kDeviceLine), device);
    }
    return text;
}

class RunnerTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (const std::string program = HostProgram(); program != "rillwy") {
            object_ = MakeObject(program);
        }
        AddEthernetPort("D110-2", 2, 1);
        AddEthernetPort("D110-3", 3, 2);
        AddFlow("F1", 0, 1);
        AddGroup("Up", 0);
        Object().GetSetup().Parameters().test.duration = 2;
        Object().GetSetup().Parameters().fastMode = 0;
        BindHost(Object(), host_, hostPorts_);
    }

    // The base name of the host program that loads the snap-in: its edition.
    virtual std::string HostProgram() const { return "rillwy"; }

    void AddEthernetPort(const char* name, int32_t number, uint8_t lastOctet) {
        auto vanta = std::make_unique<wickmere::VANTAPORT>();
        vanta->nPort = number;
        vanta->nCardModel = kDelta110;
        vanta->nPortIndex = int32_t(Object().GetSetup().Ports().records.size());
        auto port = std::make_unique<wickmere::CPortData>(kDelta110);
        FlowPortRecord& r = port->engine;
        std::snprintf(r.portName, sizeof r.portName, "%s", name);
        r.port = uint32_t(number);
        r.speed = kSpeed100Mb;
        r.loadMode = -1;
        tbx_examples::PutDeviceNetwork(*port, lastOctet);
        Object().GetSetup().Ports().records.push_back(vanta.get());
        Object().GetSetup().Ports().entries.push_back(std::move(port));
        Object().GetSetup().Ports().state.push_back(1);
        vantas_.push_back(std::move(vanta));
    }
    void AddFlow(const char* name, int32_t tx, int32_t rx) {
        auto flow = std::make_unique<wickmere::CFlowData>(name, kFlowIp, tx, rx);
        flow->GetFlowRecord()->frameLength = 60;
        flow->crcLength = 4;
        Object().GetSetup().Flows().AddFlow(std::move(flow));
    }
    void AddGroup(const char* name, int32_t flow) {
        auto group = std::make_unique<wickmere::CGroupData>(name);
        group->AddFlow(flow, true);
        Object().GetSetup().Groups().push_back(std::move(group));
    }

    // The emulator of the chassis text, linked, the host's port records under its controller.
    std::unique_ptr<tbx_examples::VirtualFlowChassis> Connect(const std::string& chassis) {
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(chassis, error);
        EXPECT_TRUE(config) << error;
        auto emulator = std::make_unique<tbx_examples::VirtualFlowChassis>(*config);
        EXPECT_TRUE(emulator->Start(error)) << error;
        EXPECT_EQ(BKSocketLink("127.0.0.1", emulator->Emulator().Port(), 0), 1);
        EXPECT_GE(BKSetPortMappingMode(1), 0);
        for (auto& vanta : vantas_) {
            vanta->nController = QVGetController();
        }
        return emulator;
    }
    // Prepares and runs the test on the emulator of the chassis text; the prepare's error flag.
    int32_t PrepareAndRun(int16_t test, const std::string& chassis) {
        const auto emulator = Connect(chassis);
        int32_t failed = 0;
        Object().PrepareForRun(test, &failed);
        if (failed == 0) {
            Object().Run(test);
        }
        return failed;
    }

    // The rows of every block of the test and kind, in the order they came.
    template <class Row>
    std::vector<std::vector<const Row*>>
    Blocks(int32_t test, ibenchkit::ResultKind kind = ibenchkit::ResultKind::Results) const {
        std::vector<std::vector<const Row*>> out;
        for (const auto& block : host_.blocks) {
            if (block->test == test && block->kind == int32_t(kind)) {
                auto& rows = out.emplace_back();
                for (void* row : block->rows) {
                    rows.push_back(static_cast<const Row*>(row));
                }
            }
        }
        return out;
    }
    // Frees the rows of the test's blocks of the kind.
    template <class Row> void FreeRows(int32_t test, ibenchkit::ResultKind kind) {
        for (auto& block : host_.blocks) {
            if (block->test == test && block->kind == int32_t(kind)) {
                for (void* row : block->rows) {
                    auto* typed = static_cast<Row*>(row);
                    if constexpr (std::is_same_v<Row, ibenchkit::PacketRateRecord>) {
                        delete[] typed->entries; // as the host frees a packet-rate row
                    }
                    delete typed;
                }
                block->rows.clear();
            }
        }
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray hostPorts_;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas_;
};

} // namespace wickmere_test
