// Runs the flow engine's throughput test (binary search, 0 to 100 %, start 50 %, scale 0.5,
// resolution 1 %) through its exports between two ports of the flow-test chassis's Gigaloft card
// in slot 2, wired through a device under test that passes at most 62.0 % of the port's full frame
// rate (it refuses 62.5 % and passes 61.72 %).
// The emulator runs in-process on a clock that the engine's waits advance; the program prints the
// last throughput line of the test's report.
#include "support/run_folder.h"
#include "support/virtual_flow_chassis.h"

#include "chassis_config.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_records.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int32_t kGigaloftSlot = 2;
constexpr double kDevicePercent = 62.0;
constexpr int32_t kSpeed1Gb = 64;

// The slot's two ports through the device: 10.0.0.1 sends, 10.0.0.2 receives.
void FillPort(FlowPortRecord& port, FlowIPv4NetworkEntry& network, const char* name,
              uint32_t number) {
    tbx_examples::FillEthernetPort(port, network, name, kGigaloftSlot, number, kSpeed1Gb);
}

// The last throughput line of the report.
std::string LastThroughputLine(const std::filesystem::path& path) {
    std::string last;
    std::ifstream report(path);
    for (std::string line; std::getline(report, line);) {
        if (line.starts_with("Throughput = ")) {
            last = line;
        }
    }
    return last;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    auto config = tbx_examples::ChassisArgument("flow-throughput", argc, argv, status);
    if (!config) {
        return status;
    }
    for (chassis_sim::DutWireConfig& wire : config->dut_wires) {
        if (wire.a.slot == kGigaloftSlot) {
            wire.dut.capacity_fps = 0.0;
            wire.capacity_percent_ab = wire.capacity_percent_ba = kDevicePercent;
        }
    }
    int32_t result = -1;
    std::string last;
    {
        // The engine writes some of its files to the working folder: the run's own.
        const tbx_examples::RunFolder folder("flow-throughput");
        tbx_examples::VirtualFlowChassis chassis(*config);
        std::string error;
        if (!chassis.Start(error)) {
            std::fprintf(stderr, "flow-throughput: %s\n", error.c_str());
            return 1;
        }
        if (chassis.Link()) {
            FlowPortRecord ports[2]{};
            FlowIPv4NetworkEntry networks[2]{};
            FillPort(ports[0], networks[0], "P1", 2);
            FillPort(ports[1], networks[1], "P2", 3);

            FlowFlowRecord flow{};
            char rxNames[1][kFlowPortNameSize] = {"P2"};
            tbx_examples::FillIpFlow(flow, kFlowIp, "F1", "P1", rxNames, 0x0A000001, 0x0A000002);
            flow.protocol.ethernetIPv4.ipProtocol = 0xFF;

            const char groupFlows[1][kFlowGroupNameSize] = {"F1"};
            FlowGroupRecord group{};
            std::snprintf(group.groupName, sizeof group.groupName, "G1");
            group.flowNameCount = 1;
            group.flowNames = groupFlows;

            FlowThroughputSetupRecord setup{};
            FlowSetupRecord& common = setup.common;
            tbx_examples::FillRunSetup(common, kFlowTestThroughput, folder.Path());
            common.reportGroupRecords = 1;
            setup.throughput.searchMode = 1;
            setup.throughput.frameLossFlags = 1;
            setup.throughput.startLoad = 50.0;
            setup.throughput.maxLoad = 100.0;
            setup.throughput.resolution = 1.0;
            setup.throughput.scale = 0.5F;

            FlowClear();
            if (FlowAddPort(&ports[0]) == 1 && FlowAddPort(&ports[1]) == 1 &&
                FlowAddFlow(&flow) == 1 && FlowAddGroup(&group) == 1 &&
                FlowAddSetup(&common) == 1) {
                result = FlowRunTest();
            }
            FlowClear();
        }
        last = LastThroughputLine(folder.Path() / "report.txt");
    }
    std::printf("Flow engine throughput test, mode 1, device at %.1f %% (virtual time): %s\n",
                kDevicePercent, last.empty() ? "(no throughput line)" : last.c_str());
    return result == 1 && !last.empty() ? 0 : 1;
}
