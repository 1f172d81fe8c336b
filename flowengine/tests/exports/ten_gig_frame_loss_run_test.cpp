// A frame loss run at 10 Gb/s through the exports on the emulated flow-test chassis: the Psi-930A
// of slot 3, its ports 0 and 1 wired back to back, sends the shortest frames at full load for
// three seconds and every frame arrives, on the LAN and on the WAN physical layer.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/rx_test_rows.h"

#include <cstdint>
#include <cstring>

namespace {

using namespace RillwayApi;

constexpr int32_t kIterationPosted = 1;
constexpr uint32_t kTenGigSlot = 3;
constexpr int16_t kShortestLength = 60; // without the check sequence
constexpr int32_t kSeconds = 3;
// IEEE 802.3 at 10 Gb/s: 10^10 / ((60 + 4 + 8 + 12) x 8) frames a second, truncated.
constexpr uint64_t kLineRate = 10000000000ULL / ((kShortestLength + 4 + 8 + 12) * 8ULL);
static_assert(kLineRate == 14880952);
// The WAN physical layer stretches every gap by one idle byte for each 13 bytes of frame,
// preamble and shortest gap: for 64-byte frames the stretch alternates 6 and 7 bytes over a
// cycle of 13 frames, 13 x 84 + 84 bytes; with the deficit idle count no gap is padded.
constexpr uint64_t kWanCycleBytes = 14 * (kShortestLength + 4 + 8 + 12);
constexpr uint64_t kWanRate = static_cast<uint64_t>(1e10 / (kWanCycleBytes * 8.0) * 13);
static_assert(kWanRate == 13818027);
// Without the deficit idle count every gap is padded so that frame and gap fill whole four-byte
// columns: 84 bytes and 6 or 7 bytes of stretch make 23 columns, 92 bytes a frame, the 13,586,956
// frames a second of the line-rate conversions.
constexpr uint64_t kPaddedFrameBits = 92 * 8;
static_assert(10000000000ULL / kPaddedFrameBits == 13586956);
constexpr int32_t kFlowPortEthernetWanPhy = 5;
constexpr uint32_t kWanPhyMode = 2;
constexpr uint8_t kLanAndWanTypes = 0x11;
// On a chassis up for 45 days and some: the counts do not depend on the clock's reading.
constexpr int64_t kUptimeNs = 45LL * 86400 * 1000000000 + 123456789;

class TenGigFrameLossRun : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(nullptr); // the factory's frame loss test
        current_ = this;
        SetStatusCallback(KeepRow);
        setup->Duration = kSeconds * 1000;
        setup->offeredLoad = 1; // a fixed-time run: the emulated ports really send
        setup->reportStreamRecords = 0;
    }
    void TearDown() override {
        run_test::TwoPortRunTest::TearDown();
        current_ = nullptr;
    }
    static int32_t KeepRow(FlowStatusRecord* record, void* attachment) {
        if (record->code == kIterationPosted && attachment != nullptr && record->number6 == 1) {
            // The flow row follows the group rows.
            std::memcpy(&current_->row,
                        static_cast<const tagFrameLossResult*>(attachment) + record->number5,
                        sizeof current_->row);
        }
        return 1;
    }

    // Adds both ports, the flow and the set-up and runs the test without an error.
    void Run() {
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        flow.record.automationMode = 1;
        ASSERT_EQ(FlowAddFlow(&flow.record), 1);
        ASSERT_EQ(FlowAddSetup(setup.get()), 1);
        ASSERT_EQ(FlowRunTest(), 1);
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
    }

    // Both ports as WAN-PHY ports whose modules run the WAN layer, at full load with the
    // shortest frames, with or without the deficit idle count; then the run.
    void RunFullLoadOnTheWanLayer(bool deficitIdleCount) {
        emulatorClock.Advance(kUptimeNs);
        FillPorts(0, kTenGigSlot);
        for (int32_t i = 0; i < 2; ++i) {
            ports[i].portType = kFlowPortEthernetWanPhy;
            ports[i].speed = kSpeed10Gb;
            ports[i].startLoad = 100.0;
            ports[i].medium.ethernet.lanPhyRateFlag = deficitIdleCount ? 1 : 0;
            emulator->Tbx50().ProcessorLanCards().SetModule({0, kTenGigSlot, i}, kWanPhyMode,
                                                            kLanAndWanTypes, 0);
        }
        flow.record.frameLength = kShortestLength;
        Run();
    }

    static inline TenGigFrameLossRun* current_ = nullptr;
    tagFrameLossResult row{};
};

TEST_F(TenGigFrameLossRun, FullLoadSendsTheLineRateEverySecond) {
    emulatorClock.Advance(kUptimeNs);
    FillPorts(0, kTenGigSlot);
    for (auto& port : ports) {
        port.speed = kSpeed10Gb;
        port.startLoad = 100.0;
    }
    flow.record.frameLength = kShortestLength;
    ASSERT_NO_FATAL_FAILURE(Run());
    EXPECT_STREQ(row.head.name, "F1");
    EXPECT_EQ(row.head.txFrames, kSeconds * kLineRate);
    EXPECT_EQ(row.rxFrames, kSeconds * kLineRate);
    EXPECT_EQ(row.lostFrames, 0U);
}

// WAN-PHY ports whose modules run the WAN layer, with the deficit idle count: the engine asks
// for the stretched line's rate and the emulated ports send it.
TEST_F(TenGigFrameLossRun, FullLoadOnTheWanLayerSendsItsLineRateEverySecond) {
    ASSERT_NO_FATAL_FAILURE(RunFullLoadOnTheWanLayer(true));
    EXPECT_TRUE(emulator->Traffic().Settings({0, kTenGigSlot, 0})->wan_phy);
    EXPECT_EQ(row.head.txFrames, kSeconds * kWanRate);
    EXPECT_EQ(row.rxFrames, kSeconds * kWanRate);
    EXPECT_EQ(row.lostFrames, 0U);
}

// The same without the deficit idle count: the card is told so and pads its gaps as the
// engine's rate assumes, so the ports send the padded line's rate.
TEST_F(TenGigFrameLossRun, WithoutTheDeficitIdleCountTheWanLayerSendsThePaddedRate) {
    ASSERT_NO_FATAL_FAILURE(RunFullLoadOnTheWanLayer(false));
    EXPECT_FALSE(emulator->Traffic().Settings({0, kTenGigSlot, 0})->deficit_idle_count);
    constexpr uint64_t kSent = kSeconds * 10000000000ULL / kPaddedFrameBits;
    EXPECT_EQ(row.head.txFrames, kSent);
    EXPECT_EQ(row.rxFrames, kSent);
    EXPECT_EQ(row.lostFrames, 0U);
}

} // namespace
