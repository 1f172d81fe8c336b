// Runs the benchmark library's ATM PVC load test on an emulated chassis in virtual time: four
// permanent connections from port 1 to port 2 for ten seconds; then it prints what each
// connection sent, received and triggered, and the report file that the library wrote.
//   bench-pvc-load CHASSIS-FILE
#include "support/virtual_chassis.h"

#include "api/qvtbxw32.h"
#include "benchkit_atm.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

using tbx_examples::FileText;

constexpr uint16_t kConnections = 4;
constexpr int32_t kSeconds = 10;
// Each connection's frames sent, received and triggered, 16 bytes a connection.
constexpr size_t kResultBytes = 16;

struct ConnectionResult {
    uint32_t sent;
    uint32_t received;
    uint32_t triggered;
};

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

int32_t IgnoreProgress(TestProgressStruct*, void*) { return 0; }

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-pvc-load CHASSIS-FILE\n");
        return 2;
    }
    const tbx_examples::VirtualChassis chassis(FileText(argv[1]));
    if (!chassis.Error().empty()) {
        std::fprintf(stderr, "bench-pvc-load: %s: %s\n", argv[1], chassis.Error().c_str());
        return 1;
    }
    const tbx_examples::RunFolder run("bench-pvc-load");

    // Port 1 sends to port 2.
    auto config = std::make_unique<SigTestConfig>();
    config->iDirection = 1;
    config->iTopology = 0;
    config->iSrcPorts[0] = 1;
    config->iDstPorts[0] = 2;
    for (int16_t k = 0; k < 2; ++k) {
        config->PortEntries[k].ConfigureDUT.iPortID = static_cast<int16_t>(k + 1);
    }
    VcTestParams params{};
    params.uiLinkIndex = 1;
    params.lTrialDuration = kSeconds;
    params.iNumberOfTrials = 1;
    params.lPollInterval = 1;
    params.uiConnectionsPerPort = kConnections;
    std::snprintf(params.szReportFile, sizeof params.szReportFile, "%s",
                  (run.Path() / "PvcLoad.txt").c_str());
    SigCallbacks callbacks{nullptr, IgnoreProgress, tbx_examples::PrintMessage, nullptr};

    const int32_t link = BKATMVCTestStart(SIG_PVC_LOAD, &callbacks, config.get(), &params);
    std::printf("PVC load test, %u connections from port 1 to port 2 for %d s (virtual time): "
                "result %d\n",
                kConnections, kSeconds, config->iResult);
    for (size_t c = 0; c < kConnections; ++c) {
        ConnectionResult result{};
        std::memcpy(&result, config->VcResults + c * kResultBytes, sizeof result);
        std::printf("PVC %zu: %u frames sent, %u received, %u triggered\n", c, result.sent,
                    result.received, result.triggered);
    }
    std::printf("\n");
    char reportName[kSigPathField] = {};
    BKATMVCGetReportFilename(reportName);
    std::cout << WithoutCarriageReturns(FileText(reportName));
    return link > 0 && config->iResult == 0 ? 0 : 1;
}
