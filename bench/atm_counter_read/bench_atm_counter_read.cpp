// The counter read of an ATM signalling port as the benchmark tests make it (card capability,
// the stream's connection, its VCC counts and the trigger counts) on a port carrying 2,048
// connected streams against one carrying a single stream, both sending over their wires. Reads of
// both ports alternate in blocks; the figure ratio_median (2,048 connections over one) should
// stay within 2.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "block_ratio.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"
#include "clocked_chassis.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr char kChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
card 0 0 S Zeta520 00000000
card 0 1 S Zeta520 00000000
card 0 2 S Zeta520 00000000
card 0 3 S Zeta520 00000000
wire 0 0 0 0 1 0
wire 0 2 0 0 3 0
)";

constexpr int32_t kSingleSender = 0;
constexpr int32_t kManySender = 2;
constexpr uint32_t kManyStreams = 2048;
constexpr uint32_t kCellRate = 353207;
constexpr int32_t kSlots = 4;
constexpr int kPairs = 15;
constexpr int kReadsPerBlock = 20;
constexpr int32_t kDetailSize = 49156, kVccSize = 32804, kCapabilitySize = 28;
constexpr size_t kDetailState = 12, kConnectionAt = 6;

// Defines, fills and connects `streams` permanent streams of 64-byte frames sharing the line.
void Connect(int32_t slot, uint32_t streams) {
    for (uint32_t index = 0; index < streams; ++index) {
        ATMStream stream{};
        stream.uiIndex = static_cast<uint16_t>(index);
        stream.ucGenRateClass = 2;
        stream.ulGenPCR = kCellRate / streams;
        stream.ulCellHeader = (65536 + 32 + index) * 16;
        ATMFrameDefinition frame{};
        frame.uiStreamIndex = static_cast<uint16_t>(index);
        frame.uiFrameLength = 64;
        frame.uiDataLength = 64;
        ATMStreamControl control{};
        control.ucAction = 1;
        control.ulStreamIndex = index;
        control.ulStreamCount = 1;
        if (HTSetStructure(ATM_STREAM, 0, 0, 0, &stream, sizeof stream, 0, slot, 0) < 0 ||
            HTSetStructure(ATM_FRAME_DEF, 0, 0, 0, &frame, sizeof frame, 0, slot, 0) < 0 ||
            HTSetStructure(ATM_STREAM_CONTROL, 0, 0, 0, &control, sizeof control, 0, slot, 0) < 0) {
            tbx_bench::Fail("stream set-up refused");
        }
    }
}

tbx_bench::ClockedChassis& Sending() {
    static std::unique_ptr<tbx_bench::ClockedChassis> chassis = [] {
        auto made = tbx_bench::StartClockedChassis(kChassis, kSlots);
        Connect(kSingleSender, 1);
        Connect(kManySender, kManyStreams);
        made->clock.AdvanceMs(1000);
        HTRun(HTRUN, 0, kSingleSender, 0);
        HTRun(HTRUN, 0, kManySender, 0);
        made->clock.AdvanceMs(10'000);
        return made;
    }();
    return *chassis;
}

// One counter read of stream `index`: true when the stream is connected and sent frames.
bool Read(int32_t slot, uint16_t index) {
    std::vector<uint8_t> capability(kCapabilitySize), detail(kDetailSize), vcc(kVccSize);
    uint32_t triggers[2] = {};
    const uint16_t request[] = {index, 1};
    std::memcpy(detail.data(), request, sizeof request);
    if (HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, capability.data(), kCapabilitySize, 0, slot,
                       0) < 0 ||
        HTGetStructure(ATM_STREAM_DETAIL_INFO, index, 1, 0, detail.data(), kDetailSize, 0, slot,
                       0) < 0 ||
        detail[kDetailState] != 5) {
        return false;
    }
    uint16_t connection = 0;
    std::memcpy(&connection, detail.data() + kConnectionAt, sizeof connection);
    if (HTGetStructure(ATM_VCC_INFO, connection, 1, 0, vcc.data(), kVccSize, 0, slot, 0) < 0 ||
        HTGetStructure(ATM_TRIGGER_INFO, 0, 0, 0, triggers, sizeof triggers, 0, slot, 0) < 0) {
        return false;
    }
    uint32_t sent = 0;
    std::memcpy(&sent, vcc.data() + 12, sizeof sent);
    return sent > 0;
}

void BM_AtmCounterReadOf2048Connections(benchmark::State& state) {
    Sending();
    tbx_bench::BlockRatios ratios(kPairs);
    bool good = true;
    for (auto _ : state) {
        ratios.Measure(
            kPairs, kReadsPerBlock, [] { return Read(kSingleSender, 0); },
            [] { return Read(kManySender, 1500); }, good);
    }
    if (!good || ratios.Pairs() == 0) {
        state.SkipWithError("a counter read failed or found nothing sent");
        return;
    }
    ratios.Report(state, "connections_2048");
}
BENCHMARK(BM_AtmCounterReadOf2048Connections)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
