// Runs the benchmark library's three rate tests on an emulated chassis in virtual time (the
// emulator in-process on a clock that the library's waits advance): one pair of 100 Mb/s ports
// through the chassis's device under test, one one-second trial each. It prints the throughput
// of 64-byte frames, the latency of 1250-byte frames at full load and the frame loss of 64-byte
// frames at full load, as the library hands them back in the pair's port records.
//   bench-rate-tests CHASSIS-FILE
#include "support/virtual_chassis.h"

#include "api/qvtbxw32.h"
#include "benchkit.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using tbx_examples::FileText;

// One call of a test on the pair from hub 1 slot 1 port 1 to hub 1 slot 2 port 1.
int32_t RunTest(int32_t type, int16_t frameSize, PortPairStruct& pair, const fs::path& folder) {
    pair = tbx_examples::FastPortPair();
    TestParamStruct params =
        tbx_examples::OneTrialParams(frameSize, folder / ("report" + std::to_string(type)),
                                     folder / ("run" + std::to_string(type) + ".log"));
    params.MaxRate = 100.0;
    return DE1242RaduRezur(type, &pair, 1, &params, tbx_examples::IgnoreProgress,
                           tbx_examples::PrintMessage);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-rate-tests CHASSIS-FILE\n");
        return 2;
    }
    const tbx_examples::VirtualChassis chassis(FileText(argv[1]));
    if (!chassis.Error().empty()) {
        std::fprintf(stderr, "bench-rate-tests: %s: %s\n", argv[1], chassis.Error().c_str());
        return 1;
    }
    const tbx_examples::RunFolder run("bench-rate-tests");
    const fs::path& folder = run.Path();

    std::printf("Rate tests, hub 1 slot 1 port 1 to hub 1 slot 2 port 1 (virtual time)\n");
    PortPairStruct pair{};
    int32_t failed = 0;
    int32_t result = RunTest(BENCH_THROUGHPUT, 64, pair, folder);
    failed += result < 0 ? 1 : 0;
    std::printf("Throughput, 64-byte frames: %d frames/s, %.2f %% of line rate (result %d)\n",
                pair.TxPort.ThroughputRate, pair.TxPort.ThroughputPercent, result);
    result = RunTest(BENCH_LATENCY, 1250, pair, folder);
    failed += result < 0 ? 1 : 0;
    std::printf("Latency, 1250-byte frames at 100 %%: cut-through %.1f us, store-and-forward "
                "%.1f us (result %d)\n",
                pair.TxPort.LatencyCutThrough, pair.TxPort.LatencyStoreForward * 0.1, result);
    result = RunTest(BENCH_FRAME_LOSS, 64, pair, folder);
    failed += result < 0 ? 1 : 0;
    std::printf("Frame loss, 64-byte frames at 100 %%: %.3f %% (result %d)\n",
                pair.TxPort.FrameLossPercent, result);

    return failed == 0 ? 0 : 1;
}
