// The transmit set-up of a 10-gigabit LAN port on the emulated flow-test chassis: the per-stream
// rate comes from the line-rate conversions, the frame total of an iteration is split into
// bursts the card can count, and the burst gap goes to the card in nanoseconds.
#include "port_emulator_fixture.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "ethernet_port_doubles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ethernet_test::EthernetTestPort;
using ethernet_test::SettableTest;
using ethernet_test::SizedFlow;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

constexpr uint32_t kTenGigSlot = 3; // Psi-930A, card 66
constexpr int32_t k10Gb = 256;

class TenGigTransmitTest : public PortEmulatorTest {
protected:
    void Configure(EthernetTestPort& port) {
        FlowPortRecord record = PortRecord("X1", kTenGigSlot, 0);
        record.speed = k10Gb;
        port.Configure(&record);
        errors.clear();
    }
    chassis_sim::PortSettings Settings() {
        return emulator->Traffic()
            .Settings({0, static_cast<int32_t>(kTenGigSlot), 0})
            .value_or(chassis_sim::PortSettings{});
    }
    // Defines that many active streams on the card, as the stream definition would.
    static void DefineCardStreams(uint32_t count) {
        std::vector<StreamIP> streams(count);
        for (StreamIP& stream : streams) {
            stream.ucActive = 1;
            stream.ucProtocolType = STREAM_PROTOCOL_IP;
            stream.uiFrameLength = 65;
        }
        ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(),
                                 static_cast<int32_t>(streams.size() * sizeof(StreamIP)), 0,
                                 static_cast<int32_t>(kTenGigSlot), 0),
                  0);
    }
    SettableTest test;
};

TEST_F(TenGigTransmitTest, StreamsAtOneHundredThousandFramesASecondSplitIntoBursts) {
    // 60-byte frames (64 with the check sequence) at 67.2 % of 10 Gb/s without the column pad:
    // 14 880 952 frames/s at the minimum gap, of which 9 999 999 are asked for; the nearest
    // whole gap (53 bytes) gives exactly 10 000 000 frames/s, which the 100 streams share.
    struct Case {
        uint32_t durationMs;
        uint32_t framesPerBurst;
        uint32_t burstCount; // bursts per stream x 100 streams
        double framesPerStream;
    };
    const Case cases[] = {
        {1000, 100000, 100, 100000.0},       // w = 100 000: one burst per stream
        {200000, 10000000, 200, 20000000.0}, // w = 20 000 000 needs two bursts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.durationMs);
        EthernetTestPort port;
        Configure(port);
        port.mLanPhyRateFlag = 1;
        test.mDuration = c.durationMs;
        SizedFlow flow(60, 100);
        port.AddFlow(&flow);
        port.mBurstSize = 1;
        port.SetLoad(67.2);
        port.SetupTransmit(0);
        EXPECT_EQ(port.StreamFrameRate(), 100000.0);
        EXPECT_EQ(port.Gap(), 53U * 8) << "the port's gap between any two frames";
        const chassis_sim::PortSettings settings = Settings();
        EXPECT_EQ(settings.burst, c.framesPerBurst);
        EXPECT_EQ(settings.multi_burst, c.burstCount);
        EXPECT_EQ(flow.PacketsPerStream(), c.framesPerStream);
        EXPECT_TRUE(errors.empty()) << errors[0].text;
    }
}

TEST_F(TenGigTransmitTest, EqualFramesOfSeveralFlowsShareThePortRate) {
    // Two flows of 1518-byte frames, 1 and 3 streams, at 12.352 %: the port sends 100 000
    // frames/s (a 10 970-byte gap), 25 000 a stream, so 25 000 frames a stream in a second.
    EthernetTestPort port;
    Configure(port);
    test.mDuration = 1000;
    SizedFlow first(1518, 1), second(1518, 3);
    port.AddFlow(&first);
    port.AddFlow(&second);
    port.mBurstSize = 1;
    port.SetLoad(12.352);
    port.SetupTransmit(0);
    EXPECT_EQ(port.StreamFrameRate(), 25000.0);
    EXPECT_EQ(port.Gap(), 10970U * 8);
    const chassis_sim::PortSettings settings = Settings();
    EXPECT_EQ(settings.gap_ps, 8776000U) << "87 760 bit times of 100 ps";
    EXPECT_EQ(settings.burst, 25000U);
    EXPECT_EQ(settings.multi_burst, 4U);
    EXPECT_EQ(uint64_t{settings.burst} * settings.multi_burst, 100000U)
        << "one second of the port's rate, not one per stream";
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(TenGigTransmitTest, BurstGapGoesToTheCardInNanoseconds) {
    // 60-byte frames at 84.35 %: 12 500 000 frames/s; bursts of 2 in 1000 ms give
    // v = 6 250 000 bursts and E = 0.1565 x 10^10 / v = 250 bit times, sent as 25 ns.
    EthernetTestPort port;
    Configure(port);
    test.mDuration = 1000;
    SizedFlow flow(60, 1);
    port.AddFlow(&flow);
    port.mBurstSize = 2;
    port.SetLoad(84.35);
    port.SetupTransmit(0);
    EXPECT_EQ(port.StreamFrameRate(), 12500000.0);
    const chassis_sim::PortSettings settings = Settings();
    EXPECT_EQ(settings.burst, 2U);
    EXPECT_EQ(settings.multi_burst, 6250000U);
    EXPECT_EQ(settings.burst_gap_ps, 25000U);
    EXPECT_EQ(settings.gap_ps, 9000U);
    EXPECT_EQ(flow.PacketsPerStream(), 12500000.0);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(TenGigTransmitTest, RatesPerFlowOfEqualFramesTakeTheRatesTheLineCanReach) {
    // 61-byte frames (65 with the check sequence) at half of the line each: 14 204 545 frames/s
    // at the minimum gap, half of it asked for, and the nearest whole gap (103 bytes) gives
    // 7 102 272 frames/s per flow; the bit-rate formula would give 7 352 941.
    EthernetTestPort port;
    Configure(port);
    test.mDuration = 1000;
    SizedFlow first(61, 1), second(61, 1);
    first.SetRates({50.0F});
    second.SetRates({50.0F});
    port.AddFlow(&first);
    port.AddFlow(&second);
    DefineCardStreams(2);
    port.mBurstSize = 1;
    port.mRatesFlag = true;
    port.SetLoad(100.0);
    port.SetupTransmit(0);
    BKPortTransmit record{};
    ASSERT_GE(HTGetStructure(BK_PORT_TRANSMIT_INFO, 0, 0, 0, &record, sizeof record, 0,
                             static_cast<int32_t>(kTenGigSlot), 0),
              0);
    EXPECT_EQ(record.ulBurstCount, 2U * 7102272);
    EXPECT_EQ(record.ulMultiBurstCount, 1U);
    EXPECT_EQ(record.ulInterFrameGap, 96U) << "the whole line is in use";
    ASSERT_EQ(first.applied.size(), 1U);
    EXPECT_EQ(first.applied[0].frameRate, 7102272.0);
    ASSERT_EQ(second.applied.size(), 1U);
    EXPECT_EQ(second.applied[0].frameRate, 7102272.0);
    EXPECT_EQ(second.applied[0].first, 2U);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace
