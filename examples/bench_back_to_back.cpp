// Runs the benchmark library's back-to-back test on an emulated chassis in virtual time: the
// emulator runs in-process on a clock that the library's waits advance, so a run of many
// repetitions takes a moment. One pair of 100 Mb/s ports through the chassis's device under
// test, 64-byte frames, a one-second trial at full load; then it prints the report file that
// the library wrote.
//   bench-back-to-back CHASSIS-FILE
#include "support/virtual_chassis.h"

#include "api/qvtbxw32.h"
#include "benchkit.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

using tbx_examples::FileText;

// The report as a reader sees it: the file's carriage returns left out.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-back-to-back CHASSIS-FILE\n");
        return 2;
    }
    const tbx_examples::VirtualChassis chassis(FileText(argv[1]));
    if (!chassis.Error().empty()) {
        std::fprintf(stderr, "bench-back-to-back: %s: %s\n", argv[1], chassis.Error().c_str());
        return 1;
    }

    const tbx_examples::RunFolder run("bench-back-to-back");
    const fs::path& folder = run.Path();

    PortPairStruct pair = tbx_examples::FastPortPair();
    TestParamStruct params =
        tbx_examples::OneTrialParams(64, folder / "Back-to-back", folder / "Back-to-back.log");

    std::printf("Back-to-back test, 64-byte frames, hub 1 slot 1 port 1 to hub 1 slot 2 port 1 "
                "(virtual time)\n");
    const int32_t result =
        DE1242RaduRezur(BENCH_BACK_TO_BACK, &pair, 1, &params, tbx_examples::IgnoreProgress,
                        tbx_examples::PrintMessage);
    char reportName[kBenchPathSize] = {};
    RE1242GetReportFilename(reportName);
    std::printf("Result %d; largest burst without loss %d frames; report %s:\n\n", result,
                pair.TxPort.ThroughputRate, fs::path(reportName).filename().c_str());
    std::cout << WithoutCarriageReturns(FileText(reportName));

    return result >= 0 ? 0 : 1;
}
