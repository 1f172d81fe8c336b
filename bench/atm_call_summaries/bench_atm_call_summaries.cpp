// A 20,000-call run of two emulated ATM signalling ports (10,000 calls each, one every 2 ms
// through a switch serving 500 SETUPs a second) whose connection summaries are read every
// virtual second, against the same run read once at its end. Runs of both kinds alternate; the
// figure ratio_median (read every second over read once) should stay within 2.
#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "block_ratio.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"
#include "clocked_chassis.h"

#include <benchmark/benchmark.h>

#include <array>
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
atm-switch 0 0 0 call-rate 500
atm-switch 0 1 0 call-rate 500
)";

constexpr int32_t kSlots = 4;
constexpr int32_t kCallers[] = {0, 1}; // calling ports 3 and 4
constexpr uint32_t kCallsPerPort = 10000;
constexpr int64_t kRunSeconds = 21;
constexpr int kPairs = 7;
constexpr size_t kAddressBlockSize = 2564, kAddressBytes = 20;
constexpr size_t kEstablishedAt = 12, kSummarySize = 92;

uint8_t AddressByte(int32_t slot) { return static_cast<uint8_t>(slot + 1); }

// Registers each port's address, brings SAAL up, gives every port the address list and defines
// each caller's connection.
void SetUp(tbx_bench::ClockedChassis& chassis) {
    std::vector<uint8_t> block(kAddressBlockSize, 0);
    const uint16_t header[] = {0, kSlots};
    std::memcpy(block.data(), header, sizeof header);
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        uint8_t address[kAddressBytes] = {0x39, 0x84, 0x0F};
        address[kAddressBytes - 1] = AddressByte(slot);
        std::memcpy(block.data() + 4 + kAddressBytes * static_cast<size_t>(slot), address,
                    kAddressBytes);
        if (HTSetStructure(ATM_ILMI_STATIC_REGISTER, 0, 0, 0, address, sizeof address, 0, slot, 0) <
                0 ||
            HTSetCommand(ATM_SAAL_ESTABLISH, 0, 0, 0, nullptr, 0, slot, 0) < 0) {
            tbx_bench::Fail("port set-up refused");
        }
    }
    chassis.clock.AdvanceMs(3000);
    for (const int32_t slot : kCallers) {
        ATMConnection connection{};
        connection.ucType = ATM_CONN_TYPE_SVC;
        connection.uiAddressIndex = static_cast<uint16_t>(slot + 2);
        connection.ucCallLengthType = ATM_CALL_LENGTH_FOREVER_FREE;
        connection.ucStopOnError = 1;
        connection.ulCallCountLimit = kCallsPerPort;
        connection.ulCallLength = 1000;
        connection.ulInterCallGap = 1000;
        if (HTSetStructure(ATM_CALL_ADDR_LIST, 0, 0, 0, block.data(),
                           static_cast<int32_t>(block.size()), 0, slot, 0) < 0 ||
            HTSetStructure(ATM_CONNECTION, 0, 0, 0, &connection, sizeof connection, 0, slot, 0) <
                0) {
            tbx_bench::Fail("connection set-up refused");
        }
    }
}

tbx_bench::ClockedChassis& Chassis() {
    static std::unique_ptr<tbx_bench::ClockedChassis> chassis = [] {
        auto made = tbx_bench::StartClockedChassis(kChassis, kSlots);
        SetUp(*made);
        return made;
    }();
    return *chassis;
}

// The calls established at the caller's port as its summary reads now.
uint32_t Established(int32_t slot) {
    std::array<uint8_t, kSummarySize> summary{};
    if (HTGetStructure(ATM_CONN_64_INFO_SUMMARY, 0, 1, 0, summary.data(),
                       static_cast<int32_t>(summary.size()), 0, slot, 0) < 0) {
        return 0;
    }
    uint32_t established = 0;
    std::memcpy(&established, summary.data() + kEstablishedAt, sizeof established);
    return established;
}

// One run of both callers, their summaries read every `readEvery` virtual seconds and at the
// end; true when every call was established.
bool Run(int64_t readEvery) {
    tbx_bench::ClockedChassis& chassis = Chassis();
    if (HGSetGroup(nullptr) < 0 || HGAddtoGroup(0, kCallers[0], 0) < 0 ||
        HGAddtoGroup(0, kCallers[1], 0) < 0 || HGRun(HTRUN) < 0) {
        return false;
    }
    for (int64_t second = 0; second < kRunSeconds; second += readEvery) {
        chassis.clock.AdvanceMs(readEvery * 1000);
        for (const int32_t slot : kCallers) {
            Established(slot);
        }
    }
    bool all = true;
    for (const int32_t slot : kCallers) {
        all = all && Established(slot) == kCallsPerPort;
    }
    return all && HGRun(HTSTOP) >= 0;
}

void BM_AtmCallSummariesEverySecond(benchmark::State& state) {
    Chassis();
    tbx_bench::BlockRatios ratios(kPairs);
    bool good = true;
    for (auto _ : state) {
        ratios.Measure(
            kPairs, 1, [] { return Run(kRunSeconds); }, [] { return Run(1); }, good);
    }
    if (!good || ratios.Pairs() == 0) {
        state.SkipWithError("a run did not establish all its calls");
        return;
    }
    ratios.Report(state, "read_every_second");
}
BENCHMARK(BM_AtmCallSummariesEverySecond)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
