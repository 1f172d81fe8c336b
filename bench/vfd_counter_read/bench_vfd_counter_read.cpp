// The emulator's counter read after a long burst: two wired pairs have each sent a burst of
// 10 million frames, one sender with a 320-entry table of variable field 3 (every frame addressed
// and signed differently), the other without. The receivers' triggers count a part of the
// table's entries, so the read works through the table. Reads of both receivers alternate in
// blocks; the figure ratio_median (read with the table over read without) should stay within 2.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "block_ratio.h"
#include "catalogue/qvtbx_constants.h"
#include "clocked_chassis.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr char kChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
card 0 0 F Eta660    00000100
card 0 1 F Eta660    00000100
card 0 2 F Eta660    00000100
card 0 3 F Eta660    00000100
wire 0 0 0 0 1 0
wire 0 2 0 0 3 0
)";

constexpr int32_t kPlainSender = 0;
constexpr int32_t kPlainReceiver = 1;
constexpr int32_t kTableSender = 2;
constexpr int32_t kTableReceiver = 3;
constexpr int32_t kBurst = 10'000'000;
constexpr int32_t kEntries = 320;
constexpr int32_t kEntryBytes = 6;
constexpr int32_t kDataLength = 60;
constexpr int32_t kSlots = 4;
constexpr int kPairs = 15;
constexpr int kReadsPerBlock = 20;

void Send(int32_t slot, bool withTable) {
    std::vector<int32_t> fill(kDataLength, 0x55);
    HTDataLength(kDataLength, 0, slot, 0);
    HTFillPattern(kDataLength, fill.data(), 0, slot, 0);
    HTTransmitMode(SINGLE_BURST_MODE, 0, slot, 0);
    HTBurst(kBurst, 0, slot, 0);
    if (withTable) {
        // Entry k: destination 02 00 00 00 k/256 k%256.
        std::vector<int32_t> table(static_cast<size_t>(kEntries * kEntryBytes), 0);
        for (int32_t k = 0; k < kEntries; ++k) {
            table[static_cast<size_t>(k * kEntryBytes)] = 0x02;
            table[static_cast<size_t>(k * kEntryBytes + 4)] = k / 256;
            table[static_cast<size_t>(k * kEntryBytes + 5)] = k % 256;
        }
        HTVfdArgs record{HVFD_ENABLED, kEntryBytes, 0, table.data(), kEntries * kEntryBytes};
        HTVFD(HVFD_3, &record, 0, slot, 0);
    }
    HTRun(HTRUN, 0, slot, 0);
}

// Triggers that count the frames whose destination ends in a zero byte.
void Arm(int32_t slot) {
    HTTriggerArgs trigger{};
    trigger.offset = 40;
    trigger.range = 1;
    trigger.pattern[0] = 0x00;
    HTTrigger(HTTRIGGER_1, HTTRIGGER_ON, &trigger, 0, slot, 0);
}

tbx_bench::ClockedChassis& Sent() {
    static std::unique_ptr<tbx_bench::ClockedChassis> chassis = [] {
        auto made = tbx_bench::StartClockedChassis(kChassis, kSlots);
        Arm(kPlainReceiver);
        Arm(kTableReceiver);
        Send(kPlainSender, false);
        Send(kTableSender, true);
        // 10 million 64-byte frames at 100 Mbit/s take about 67 seconds.
        made->clock.AdvanceMs(100'000);
        return made;
    }();
    return *chassis;
}

bool Read(int32_t slot, uint32_t expected) {
    HTCountStructure counters{};
    return HTGetCounters(&counters, 0, slot, 0) >= 0 && counters.RcvPkt == expected;
}

void BM_CounterReadWithTable(benchmark::State& state) {
    Sent();
    tbx_bench::BlockRatios ratios(kPairs);
    bool good = true;
    for (auto _ : state) {
        ratios.Measure(
            kPairs, kReadsPerBlock, [] { return Read(kPlainReceiver, kBurst); },
            [] { return Read(kTableReceiver, kBurst); }, good);
    }
    if (!good || ratios.Pairs() == 0) {
        state.SkipWithError("a counter read failed or missed frames");
        return;
    }
    ratios.Report(state, "table");
}
BENCHMARK(BM_CounterReadWithTable)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
