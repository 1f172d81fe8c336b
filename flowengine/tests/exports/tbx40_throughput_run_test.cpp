// The throughput test through the exports on the emulated TBX-40 flow-test chassis, whose
// Kappa-430 multi-layer cards (model 23) count what they receive in the sequence histogram:
// slots 0 and 1 wired back to back pass every load; slots 2 and 3 are joined by a device of
// 100 000 frames a second with a 64-frame buffer.
#include "device_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowtests/throughput_test.h"
#include "ports/port_set.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr double kDeviceFramesPerSecond = 100000.0;
constexpr double kDeviceBuffer = 64.0;
constexpr double kLineBitsPerSecond = 1e8;
// The shortest frames, whose line rate (148 809 a second) the device cannot forward, and the bits
// each takes on the wire: the frame and its check sequence, preamble and the shortest gap.
constexpr int16_t kShortestLength = 60;
constexpr double kFrameBits = (kShortestLength + 4 + 8 + 12) * 8.0;

class Tbx40ThroughputRun : public run_test::DeviceRunTest {
protected:
    void SetUp() override {
        chassisFile = FLOWTEST40_CHASSIS;
        SetUpWith(nullptr);
        FillCommon(record.common, kFlowTestThroughput);
        record.throughput.frameLossFlags = kOverallLossLimit;
        record.throughput.resolution = 1.0;
        record.throughput.scale = 0.5F;
    }
    // P1 and P2 at port 0 of the two slots, the flow between them and the run.
    int32_t Run(uint32_t firstSlot) {
        FillPorts(0);
        ports[0].slot = firstSlot;
        ports[1].slot = firstSlot + 1;
        ports[1].port = 0;
        EXPECT_EQ(FlowAddPort(&ports[0]), 1);
        EXPECT_EQ(FlowAddPort(&ports[1]), 1);
        flow.record.automationMode = 1;
        EXPECT_EQ(FlowAddFlow(&flow.record), 1);
        EXPECT_EQ(AddGroup(), 1);
        EXPECT_EQ(FlowAddSetup(&record.common), 1);
        const int32_t result = FlowRunTest();
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
        return result;
    }
    std::vector<std::string> ThroughputLines() const {
        std::ifstream report(directory / "report.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(report, line);) {
            if (line.starts_with("Throughput = ")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    FlowThroughputSetupRecord record{};
};

TEST_F(Tbx40ThroughputRun, EveryStepPassesBackToBack) {
    record.throughput.searchMode = kThroughputStepSearch;
    record.throughput.startLoad = 30.0;
    record.throughput.stepLoad = 30.0;
    record.throughput.stepCount = 3;
    ASSERT_EQ(Run(0), 1);
    EXPECT_EQ(ThroughputLines(),
              (std::vector<std::string>{"Throughput = 30.000", "Throughput = 60.000",
                                        "Throughput = 90.000"}));
    // The cards' per-port layer-3 mode goes with the ports: the next set-up starts without it.
    EXPECT_TRUE(PortSet::Instance().PerPortL3Mode());
    FlowClear();
    EXPECT_FALSE(PortSet::Instance().PerPortL3Mode());
}

// The search ends within its resolution of the load whose frames the device forwards in the
// trial's second with what its buffer holds.
TEST_F(Tbx40ThroughputRun, BinarySearchFindsTheDevicesCapacity) {
    record.throughput.searchMode = kThroughputBinarySearch;
    record.throughput.startLoad = 50.0;
    record.throughput.maxLoad = 100.0;
    flow.record.frameLength = kShortestLength;
    ASSERT_EQ(Run(2), 1);
    const std::vector<std::string> lines = ThroughputLines();
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(lines.back().ends_with("Status: FOUND")) << lines.back();
    const double found = std::stod(lines.back().substr(std::string("Throughput = ").size()));
    const double capacity =
        100.0 * (kDeviceFramesPerSecond + kDeviceBuffer) * kFrameBits / kLineBitsPerSecond;
    EXPECT_LE(found, capacity);
    EXPECT_GT(found, capacity - record.throughput.resolution) << "capacity " << capacity;
}

} // namespace
