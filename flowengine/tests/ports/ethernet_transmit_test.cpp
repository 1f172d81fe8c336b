// The Ethernet transmit set-up of an iteration on the emulated flow-test chassis: gaps, frames
// per burst and bursts of the single-frame and burst set-ups, the transmit record of random gaps,
// the rates per flow of stream-object cards, the per-stream start offsets of the stream-rate
// cards, and the 10-gigabit conversions.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/random_generator.h"
#include "ethernet_port_doubles.h"
#include "kit/error_recorder.h"
#include "ports/ethernet_transmit.h"
#include "ports/ethernet_wis_port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ethernet_test::EthernetTestPort;
using ethernet_test::SettableTest;
using ethernet_test::SizedFlow;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

constexpr uint32_t kDelta110Slot = 0;   // card 40, 10/100 Mb
constexpr uint32_t kStreamRateSlot = 1; // Delta-350A, card 32
constexpr uint32_t kGigaloftSlot = 2;   // Delta-400A, card 47
constexpr int32_t k10Mb = 2, k100Mb = 8, k1Gb = 64;

class EthernetTransmitTest : public PortEmulatorTest {
protected:
    void Configure(EthernetTestPort& port, uint32_t slot, int32_t speed) {
        FlowPortRecord record = PortRecord("T1", slot, 0);
        record.speed = speed;
        port.Configure(&record);
        errors.clear();
    }
    chassis_sim::PortSettings Settings(uint32_t slot) {
        return emulator->Traffic()
            .Settings({0, static_cast<int32_t>(slot), 0})
            .value_or(chassis_sim::PortSettings{});
    }
    // Defines that many active streams on the card, as the stream definition would.
    static void DefineCardStreams(uint32_t slot, uint32_t count) {
        std::vector<StreamIP> streams(count);
        for (StreamIP& stream : streams) {
            stream.ucActive = 1;
            stream.ucProtocolType = STREAM_PROTOCOL_IP;
            stream.uiFrameLength = 64;
        }
        ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(),
                                 static_cast<int32_t>(streams.size() * sizeof(StreamIP)), 0,
                                 static_cast<int32_t>(slot), 0),
                  0);
    }
    BKPortTransmit ReadTransmitRecord(uint32_t slot) {
        BKPortTransmit record{};
        EXPECT_GE(HTGetStructure(BK_PORT_TRANSMIT_INFO, 0, 0, 0, &record, sizeof record, 0,
                                 static_cast<int32_t>(slot), 0),
                  0);
        return record;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& error : errors) {
            texts.push_back(error.text);
        }
        return texts;
    }
    SettableTest test;
};

TEST_F(EthernetTransmitTest, SingleFrameSetUpProgramsGapsFramesPerBurstAndBursts) {
    struct Case {
        uint32_t slot;
        int32_t speed;
        uint32_t length;
        uint32_t streams;
        double load;
        uint32_t durationMs;
        uint32_t gap;    // mGap, bit times
        uint32_t gapNs;  // both gaps on the card
        uint32_t burst;  // frames per burst
        uint32_t bursts; // K x N
        double framesPerStream;
    };
    const Case cases[] = {
        // 60-byte frames at 100 % on 1 Gb/s: the minimum gap of 96 bit times.
        {kGigaloftSlot, k1Gb, 60, 100, 100.0, 1000, 96, 96, 14880, 100, 14880},
        // 50 % on 100 Mb/s: one frame time of idle after every frame.
        {kDelta110Slot, k100Mb, 60, 1, 50.0, 1000, 768, 7680, 74404, 1, 74404},
        // 20 minutes need two bursts per stream.
        {kGigaloftSlot, k1Gb, 60, 100, 100.0, 1200000, 96, 96, 8928571, 200, 17857142},
    };
    for (const Case& c : cases) {
        EthernetTestPort port;
        Configure(port, c.slot, c.speed);
        test.mDuration = c.durationMs;
        SizedFlow flow(c.length, c.streams);
        port.AddFlow(&flow);
        port.mBurstSize = 1;
        port.SetLoad(c.load);
        port.SetupTransmit(0);
        SCOPED_TRACE(c.durationMs);
        EXPECT_EQ(port.Gap(), c.gap);
        EXPECT_TRUE(port.mInGroup);
        const chassis_sim::PortSettings settings = Settings(c.slot);
        EXPECT_EQ(settings.gap_ps, c.gapNs * uint64_t{chassis_sim::kPsPerNs});
        EXPECT_EQ(settings.burst_gap_ps, c.gapNs * uint64_t{chassis_sim::kPsPerNs});
        EXPECT_EQ(settings.burst, c.burst);
        EXPECT_EQ(settings.multi_burst, c.bursts);
        EXPECT_EQ(flow.PacketsPerStream(), c.framesPerStream);
        EXPECT_TRUE(errors.empty()) << errors[0].text;
    }
}

TEST_F(EthernetTransmitTest, BurstSetUpSharesBurstsOverStreamsByTheirCommonDivisor) {
    // Bursts of 8 over 12 streams: g = 4, bursts per stream = P / 2, burst count = that x 3.
    EthernetTestPort port;
    Configure(port, kGigaloftSlot, k1Gb);
    test.mDuration = 1000;
    SizedFlow flow(60, 12);
    port.AddFlow(&flow);
    port.mBurstSize = 8;
    port.SetLoad(50.0);
    port.SetupTransmit(0);
    // P = 50 x 10^7 / 8064 = 62003.97 frames per stream; v = trunc(P / 2 x 3) = 93005;
    // E = 0.5 x 1000 x 10000 / 93005 x 100 = 5376 bit times.
    const chassis_sim::PortSettings settings = Settings(kGigaloftSlot);
    EXPECT_EQ(settings.burst, 8U);
    EXPECT_EQ(settings.multi_burst, 93005U);
    EXPECT_EQ(settings.burst_gap_ps, 5376000U);
    EXPECT_EQ(settings.gap_ps, 96000U);
    EXPECT_NEAR(flow.PacketsPerStream(), 93005.0 * 8 / 12, 1e-6);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetTransmitTest, ABurstGapTheCardCannotCountIsReportedInSeconds) {
    // 1 Gb/s, bursts of 2 at 0.00001 %: one burst in 10 s leaves a gap of 10 s.
    EthernetTestPort port;
    Configure(port, kGigaloftSlot, k1Gb);
    test.mDuration = 10000;
    SizedFlow flow(60, 1);
    port.AddFlow(&flow);
    port.mBurstSize = 2;
    port.SetLoad(0.00001);
    port.SetupTransmit(0);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, -501);
    EXPECT_EQ(errors.back().text.rfind("The gap, 10 seconds, is too large to be created.", 0), 0U)
        << errors.back().text;
}

TEST(BurstGapResultTest, ARefusedGapIsReportedInSecondsOfItsScale) {
    struct Case {
        int32_t result;
        double gap;
        int32_t scale;
        const char* text; // null: nothing raised
    };
    const std::string tail = ", is too large to be created.\nThe possible causes could be: "
                             "Utilization rate is too low, frame length is too large, or both. "
                             "You can also try to adjust the burst size. Please adjust the "
                             "parameter(s) and try again.";
    const Case cases[] = {
        {-5, 2e8, NANO_SCALE, "The gap, 0.2 seconds"}, // E = 2 000 000 at 10 Mb/s
        {-5, 1e9, NANO_SCALE, "The gap, 1 second"},
        {-5, 1e6, MICRO_SCALE, "The gap, 1 second"},
        {-5, 2000, MILLI_SCALE, "The gap, 2 seconds"},
        {-5, 5e11, PICO_SCALE, "The gap, 0.5 seconds"},
        {0, 1e30, NANO_SCALE, nullptr},
    };
    for (const Case& c : cases) {
        flowkit::ErrorRecorder errors;
        CheckBurstGapResult(c.result, c.gap, c.scale);
        if (c.text == nullptr) {
            EXPECT_TRUE(errors.Errors().empty());
            continue;
        }
        ASSERT_EQ(errors.Errors().size(), 1U) << c.text;
        EXPECT_EQ(errors.Errors()[0].text, c.text + tail);
        EXPECT_EQ(errors.Errors()[0].code, -501);
        EXPECT_EQ(errors.Errors()[0].severity, 1);
    }
    flowkit::ErrorRecorder errors;
    CheckBurstGapResult(-5, 1.0, 9);
    ASSERT_EQ(errors.Errors().size(), 1U);
    EXPECT_EQ(errors.Errors()[0].text, "Internal Error: Unsupported time scale.");
    EXPECT_EQ(errors.Errors()[0].code, -502);
}

TEST_F(EthernetTransmitTest, AnotherBurstGapFailureIsReportedAsAFailedCall) {
    CheckBurstGapResult(-7, 1.0, NANO_SCALE);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text.rfind("Function Name: errCode, \n Error: ", 0), 0U);
    EXPECT_EQ(errors[0].code, -500);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{200, 200, 200}));
}

TEST(GreatestCommonDivisorTest, EuclidAndAZeroOperand) {
    EXPECT_EQ(GreatestCommonDivisor(8, 12), 4U);
    EXPECT_EQ(GreatestCommonDivisor(12, 8), 4U);
    EXPECT_EQ(GreatestCommonDivisor(7, 5), 1U);
    EXPECT_EQ(GreatestCommonDivisor(9, 9), 9U);
    flowkit::ErrorRecorder errors;
    EXPECT_EQ(GreatestCommonDivisor(0, 3), 1U) << "no division by zero follows";
    ASSERT_EQ(errors.Errors().size(), 1U);
    EXPECT_EQ(errors.Errors()[0].text,
              "Internal Error: Please save your configuration file and call Technical Support");
    EXPECT_EQ(errors.Errors()[0].code, -502);
}

TEST_F(EthernetTransmitTest, ALoadOfZeroProgramsAnIdlePort) {
    EthernetTestPort port;
    Configure(port, kGigaloftSlot, k1Gb);
    test.mDuration = 1000;
    SizedFlow flow(60, 4);
    port.AddFlow(&flow);
    port.mBurstSize = 1;
    port.SetLoad(0.0);
    port.SetupTransmit(0);
    EXPECT_EQ(port.Gap(), 96U);
    EXPECT_EQ(port.StreamFrameRate(), 0.0);
    EXPECT_EQ(flow.PacketsPerStream(), 0.0);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"Load is too low to generate 1 packet per flow on port T1"});
}

TEST_F(EthernetTransmitTest, APortWithoutDataStreamsOnlySetsMultiBurstMode) {
    EthernetTestPort port;
    Configure(port, kGigaloftSlot, k1Gb);
    SizedFlow voice(200, 2, kFlowRtp);
    port.AddFlow(&voice);
    const size_t before = RequestCount();
    port.SetupTransmit(0);
    EXPECT_EQ(Settings(kGigaloftSlot).mode, chassis_sim::TransmitMode::kMultiBurst);
    EXPECT_GT(RequestCount(), before);
    EXPECT_FALSE(port.mInGroup);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetTransmitTest, RandomGapsSendOneTransmitRecord) {
    EthernetTestPort port;
    Configure(port, kGigaloftSlot, k1Gb);
    test.mDuration = 2000;
    SizedFlow flow(60, 2);
    port.AddFlow(&flow);
    port.mBurstSize = 4;
    const PortGapRange bytes{12, 20, 2};
    port.mGapRange = &bytes;
    port.SetLoad(-1.0);
    port.SetupTransmit(0);
    const BKPortTransmit record = ReadTransmitRecord(kGigaloftSlot);
    EXPECT_EQ(record.ucRandomGapEnable, 1);
    EXPECT_EQ(record.ulMinRandomGap, 96U);
    EXPECT_EQ(record.ulMaxRandomGap, 160U);
    EXPECT_EQ(record.ulBurstCount, 4U);
    EXPECT_EQ(record.ulInterBurstGap, 96U);
    // A = 10^9 x 2 / (1 x 3 + 4 x 1152 + 12) bursts.
    EXPECT_EQ(record.ulMultiBurstCount, static_cast<uint32_t>(2e9 / (3 + 4 * 1152.0 + 12)));
    EXPECT_EQ(record.ucTransmitMode, MULTI_BURST_MODE);
    EXPECT_EQ(record.ulRandomSeed, port.mRandomSeed);
    EXPECT_NE(port.mRandomSeed, 0U);
    EXPECT_EQ(flow.MeasuredTxRate(), -1.0);
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    // Under a second of duration there are no whole seconds to fill: the question follows.
    test.mDuration = 900;
    port.SetupTransmit(0);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].text,
              "With current configuration, minimun transmission requirement is not met on Port "
              "T1.\n\nIt may be caused by burst size being too large, iteration duration being "
              "too short and/or test load being too low (-1%).\n\nPressing \"Ignore\" will "
              "allow the application to temporarily alter the configuration for this "
              "iteration\n\nPressing \"Abort\" will terminate the test and allow user to make "
              "corrections to the settings");
    EXPECT_EQ(ReadTransmitRecord(kGigaloftSlot).ulMultiBurstCount, 1U);
}

TEST_F(EthernetTransmitTest, RandomGapsNeedAGigaloftCard) {
    EthernetTestPort port;
    Configure(port, kDelta110Slot, k100Mb);
    SizedFlow flow(60, 1);
    port.AddFlow(&flow);
    port.mBurstSize = 1;
    port.SetLoad(-1.0);
    port.SetupTransmit(0);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"Invalid Configuration: the card " + port.CardModelName() +
                                       " on port T1 doesn't support random interframe "
                                       "gap."});
}

TEST_F(EthernetTransmitTest, RatesPerFlowProgramOneRecordAndAFrameRatePerFlow) {
    EthernetTestPort port;
    Configure(port, kGigaloftSlot, k1Gb);
    test.mDuration = 10000;
    SizedFlow first(1518, 1), second(1518, 1);
    first.SetRates({30.0F});
    second.SetRates({70.0F});
    port.AddFlow(&first);
    port.AddFlow(&second);
    DefineCardStreams(kGigaloftSlot, 2);
    port.mBurstSize = 1;
    port.mRatesFlag = true;
    port.SetLoad(50.0);
    port.SetupTransmit(0);
    const BKPortTransmit record = ReadTransmitRecord(kGigaloftSlot);
    // 0.5 x 10^9 x 10 / ((4 + 1518 + 20) x 8) frames in one burst.
    EXPECT_EQ(record.ulBurstCount, 405317U);
    EXPECT_EQ(record.ulMultiBurstCount, 1U);
    EXPECT_EQ(record.ucTransmitMode, 2);
    EXPECT_EQ(record.ulInterFrameGap, record.ulInterBurstGap);
    // Rate x 5 x 10^8 x 0.01 / (96 + 1530 x 8) frames per second.
    ASSERT_EQ(first.applied.size(), 1U);
    EXPECT_EQ(first.applied[0].frameRate, 12159.0);
    EXPECT_EQ(first.applied[0].first, 1U);
    ASSERT_EQ(second.applied.size(), 1U);
    EXPECT_EQ(second.applied[0].frameRate, 28372.0);
    EXPECT_EQ(second.applied[0].first, 2U);
    EXPECT_DOUBLE_EQ(first.LoadShare(), 15.0);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

// A rest flow beside a flow of 30 % is programmed with the 70 % the check and the sharing left
// it, in every iteration the port shares anew.
TEST_F(EthernetTransmitTest, ARestFlowIsProgrammedWithItsShareOfWhatTheRatesLeave) {
    EthernetTestPort port;
    Configure(port, kGigaloftSlot, k1Gb);
    test.mDuration = 10000;
    SizedFlow first(1518, 1), rest(1518, 1);
    first.SetRates({30.0F});
    rest.SetRest();
    port.AddFlow(&first);
    port.AddFlow(&rest);
    DefineCardStreams(kGigaloftSlot, 2);
    port.mBurstSize = 1;
    port.ResizeIterationTables(2);
    ASSERT_TRUE(port.CheckRatesPerFlow(0));
    ASSERT_TRUE(port.CheckRatesPerFlow(1));
    for (uint32_t step = 0; step < 2; ++step) {
        test.mLoadStepIndex = step;
        port.ShareRestOfRate();
        port.SetLoad(50.0);
        port.SetupTransmit(0);
        // 70 x 5 x 10^8 x 0.01 / (96 + 1530 x 8) frames per second.
        ASSERT_EQ(rest.applied.size(), step + 1);
        EXPECT_EQ(rest.applied[step].frameRate, 28372.0) << "step " << step;
        EXPECT_DOUBLE_EQ(rest.LoadShare(), 35.0);
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetTransmitTest, RatesPerFlowWithNoRateLeftProgramAnIdlePort) {
    EthernetTestPort port;
    Configure(port, kGigaloftSlot, k1Gb);
    test.mDuration = 1000;
    SizedFlow flow(60, 1);
    flow.SetRates({0.0F});
    port.AddFlow(&flow);
    DefineCardStreams(kGigaloftSlot, 1);
    port.mBurstSize = 1;
    port.mRatesFlag = true;
    port.SetLoad(50.0);
    port.SetupTransmit(0);
    const BKPortTransmit record = ReadTransmitRecord(kGigaloftSlot);
    EXPECT_EQ(record.ulBurstCount, 0U);
    EXPECT_EQ(record.ulInterFrameGap, 96U);
    ASSERT_GE(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Load is too low to generate 1 packet per flow on port T1");
}

TEST_F(EthernetTransmitTest, StreamRateCardsShareTheFrameCountOverTheirFlows) {
    EthernetTestPort port;
    Configure(port, kStreamRateSlot, k1Gb);
    test.mDuration = 1000;
    std::vector<std::unique_ptr<SizedFlow>> flows;
    for (int i = 0; i < 10; ++i) {
        flows.push_back(std::make_unique<SizedFlow>(60, 1));
        flows.back()->SetWeight(1.0);
        port.AddFlow(flows.back().get());
    }
    DefineCardStreams(kStreamRateSlot, 10);
    port.mBurstSize = 1;
    port.mFrameCount = 1001;
    port.SetLoad(50.0);
    port.SetupTransmit(0);
    EXPECT_EQ(flows[0]->PacketsPerStream(), 101.0);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(flows[i]->PacketsPerStream(), 100.0) << i;
    }
    ASSERT_EQ(flows[3]->applied.size(), 1U);
    EXPECT_EQ(flows[3]->applied[0].first, 4U);
    for (auto& e : errors)
        ADD_FAILURE() << e.text;
}

TEST_F(EthernetTransmitTest, StreamRateFlowsWhoseWeightsTruncateTo0AreIdle) {
    // Weights below 1 count as 0: no bits per cycle, so no rate unit and nothing to send,
    // instead of an endless rate.
    EthernetTestPort port;
    Configure(port, kStreamRateSlot, k1Gb);
    test.mDuration = 1000;
    SizedFlow first(60, 1);
    SizedFlow second(60, 2);
    first.SetWeight(0.5);
    second.SetWeight(0.9);
    port.AddFlow(&first);
    port.AddFlow(&second);
    DefineCardStreams(kStreamRateSlot, 3);
    port.mBurstSize = 1;
    port.SetLoad(50.0);
    port.SetupTransmit(0);
    ASSERT_EQ(first.applied.size(), 1U);
    ASSERT_EQ(second.applied.size(), 1U);
    EXPECT_EQ(first.applied[0].frameRate, 0.0);
    EXPECT_EQ(second.applied[0].frameRate, 0.0);
    EXPECT_EQ(second.applied[0].first, 2U);
    const std::string tooLow = "Transmitting rate is less than 31 pps for Port T1\nPlease "
                               "increase load or reduce stream count for this port";
    EXPECT_EQ(Texts(), (std::vector<std::string>{tooLow, tooLow}))
        << "no inexact-rate question for an idle port";
}

TEST(StartOffsetPiecesTest, StartOffsetsGoInPiecesOfOneArray) {
    struct Case {
        uint32_t count;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
    };
    const Case cases[] = {
        {8000, {{1, 8000}}},
        {8192, {{1, 8192}}},
        {8193, {{1, 8192}, {8193, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const StreamRange& piece : StartOffsetPieces(c.count)) {
            got.emplace_back(piece.first, piece.count);
        }
        EXPECT_EQ(got, c.pieces) << c.count;
    }
}

TEST(RandomGeneratorTest, GivesTheSequenceOfTheOriginalPlatform) {
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
    EXPECT_EQ(NextRandom(), 6334);
}

} // namespace
