// Runs the benchmark library's ATM call set-up capacity test on an emulated chassis in virtual
// time: ports 1 and 2 each place 100 calls, at 50 a second, to ports 3 and 4 through the
// chassis's switch; then it prints the run's totals and the report file that the library wrote.
//   bench-call-capacity CHASSIS-FILE
#include "support/virtual_chassis.h"

#include "api/qvtbxw32.h"
#include "benchkit_atm.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using tbx_examples::FileText;

// Drives one run from main: the chassis comes up and its slots are reserved, then the port pairs
// and the run parameters go to the library by pointer. Results come back two ways, as totals
// inside the same config object and as a report file whose name is asked for afterwards, so config
// has to outlive the call.
constexpr int16_t kPorts = 4;
// In seconds the three timers are 4, 10 and 120: 400 x 10 ms = 4 s.
constexpr uint32_t kT303 = 400; // 10-ms units
constexpr uint32_t kT310 = 1000;
constexpr uint32_t kT316 = 12000;

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Pairs 1 -> 3 and 2 -> 4, each port with its UNI timers.
std::unique_ptr<SigTestConfig> PairsConfig() {
    auto config = std::make_unique<SigTestConfig>();
    config->iDirection = 1;
    config->iTopology = 0;
    // Source and destination pair up by index: entry 0 gives 1 -> 3, entry 1 gives 2 -> 4.
    config->iSrcPorts[0] = 1;
    config->iSrcPorts[1] = 2;
    config->iDstPorts[0] = 3;
    config->iDstPorts[1] = 4;
    // Entries count from 0 but port IDs from 1, so entry 3 describes port 4.
    for (int16_t k = 0; k < kPorts; ++k) {
        SCConfigureDUT& dut = config->PortEntries[k].ConfigureDUT;
        dut.iPortID = static_cast<int16_t>(k + 1);
        dut.UNI.ulVer = 0x40;
        dut.UNI.ulTmrT303 = kT303;
        dut.UNI.ulTmrT310 = kT310;
        dut.UNI.ulTmrT316 = kT316;
    }
    return config;
}

int32_t IgnoreProgress(TestProgressStruct*, void*) { return 0; }

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-call-capacity CHASSIS-FILE\n");
        return 2;
    }
    const tbx_examples::VirtualChassis chassis(FileText(argv[1]));
    // The slot arguments count from 0: 2 and 3 are the slots the message calls 3 and 4.
    // Reservation is tried only when the chassis reported no error, so an empty Error() below
    // means a reservation failed.
    if (!chassis.Error().empty() || HTSlotReserve(0, 2) < 0 || HTSlotReserve(0, 3) < 0) {
        std::fprintf(stderr, "bench-call-capacity: %s: %s\n", argv[1],
                     chassis.Error().empty() ? "cannot reserve slots 3 and 4"
                                             : chassis.Error().c_str());
        return 1;
    }
    const tbx_examples::RunFolder run("bench-call-capacity");
    const fs::path& folder = run.Path();

    auto config = PairsConfig();
    SigTestParams params{};
    params.uiLinkIndex = 1;
    params.lTrialDuration = 1;
    params.iNumberOfTrials = 1;
    params.lPollInterval = 1;
    params.dMinRate = 1;
    // Holds a count here, not a rate: 100 calls at 50 a second take 2 s to place on each port.
    params.dMaxRate = 100; // calls per source port
    params.dStartRate = 50;
    // snprintf cuts a path too long for the field and still ends it with a null.
    std::snprintf(params.szLogFile, sizeof params.szLogFile, "%s",
                  (folder / "CallSetupCapacity.log").c_str());
    std::snprintf(params.szReportFile, sizeof params.szReportFile, "%s",
                  (folder / "CallSetupCapacity.txt").c_str());
    SigCallbacks callbacks{nullptr, IgnoreProgress, tbx_examples::PrintMessage, nullptr};

    std::printf("Call set-up capacity test, ports 1 -> 3 and 2 -> 4, 100 calls per port at 50 "
                "a second (virtual time)\n");
    const int32_t result =
        BKATMTestStart(SIG_CALL_SETUP_CAPACITY, &callbacks, config.get(), &params);
    // Read after the call, since the run fills the totals in through the config pointer.
    const SigRunTotals totals = config->Totals;
    std::printf("Result %d: %.0f calls attempted, %.0f established in %.3f s, average set-up "
                "latency %.3f s, %f calls a second\n\n",
                result, totals.dAttempted, totals.dEstablished, totals.dTimeToEstablishAll,
                totals.dAverageLatency, totals.dRate);
    char reportName[kSigPathField] = {};
    BKATMGetReportFilename(reportName);
    std::cout << WithoutCarriageReturns(FileText(reportName));
    // Zero counts as failure too; the report is printed before the status is decided.
    return result > 0 ? 0 : 1;
}
