// Switching a port's transmit streams (checked in the emulated card's stream table), the split
// of a frame total into bursts, the frame-count burst set-up and the wait for a port to fall
// quiet on the shared drain budget.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_settings.h"
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "ports/frame_split.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using port_test::PortEmulatorTest;
using port_test::TestPort;
using namespace RillwayApi;

constexpr uint32_t kStreamCardSlot = 4; // Delta-230A
constexpr uint32_t kDelta110Slot = 0;

class CastFlow : public flowkit::RecordingFlow {
public:
    CastFlow(uint32_t streams, uint32_t castType) {
        mVariableCount = streams - 1;
        mCastType = castType;
    }
};

TEST(FrameSplitTest, SplitsATotalIntoTheFewestBurstsACardCounts) {
    struct Case {
        double total;
        uint32_t bursts;
        uint32_t framesPerBurst;
    };
    const Case cases[] = {
        {0.0, 1, 0},
        {333.33, 1, 333},
        {16777214.0, 1, 16777214},
        {16777215.0, 2, 8388607},
        {1e9 / 3.0, 20, 16666666},
        {33554430.0, 3, 11184810}, // 2 x 16777215: two bursts would be one frame too many
        {33554428.0, 2, 16777214},
    };
    for (const Case& c : cases) {
        const FrameSplit split = SplitFrameTotal(c.total);
        EXPECT_EQ(split.bursts, c.bursts) << c.total;
        EXPECT_EQ(split.framesPerBurst, c.framesPerBurst) << c.total;
        EXPECT_EQ(LastFrameSplit().bursts, c.bursts);
    }
}

TEST(FrameSplitTest, ATotalNoBurstCountHoldsIsTooLong) {
    flowkit::ErrorRecorder errors;
    const FrameSplit split = SplitFrameTotal(16777215.0 * 16777215.0);
    EXPECT_EQ(split.bursts, kMaxBurstUnits);
    ASSERT_EQ(errors.Errors().size(), 1U);
    EXPECT_EQ(errors.Errors()[0].text, "Test duration is too long");
    EXPECT_EQ(errors.Errors()[0].code, -501);
    EXPECT_EQ(errors.Errors()[0].severity, 1);
}

TEST(FrameSplitTest, LongStreamRangesGoInPiecesOfOneArray) {
    struct Case {
        uint32_t first;
        uint32_t count;
        std::vector<std::pair<uint32_t, uint32_t>> pieces;
    };
    const Case cases[] = {
        {1, 0, {}},
        {1, 8192, {{1, 8192}}},
        {1, 8193, {{1, 8192}, {8193, 1}}},
        {5, 20000, {{5, 8192}, {8197, 8192}, {16389, 3616}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const StreamRange& piece : StreamArrayPieces(c.first, c.count)) {
            got.emplace_back(piece.first, piece.count);
        }
        EXPECT_EQ(got, c.pieces) << c.count;
    }
}

class StreamSwitchingTest : public PortEmulatorTest {
protected:
    // The port on the stream card with `count` active streams defined.
    void ConfigureWithStreams(TestPort& port, uint32_t count) {
        FlowPortRecord record = PortRecord("S1", kStreamCardSlot, 0);
        port.Configure(&record);
        std::vector<StreamIP> streams(count);
        for (StreamIP& stream : streams) {
            stream.ucActive = 1;
            stream.ucProtocolType = STREAM_PROTOCOL_IP;
            stream.uiFrameLength = 64;
        }
        ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(),
                                 static_cast<int32_t>(streams.size() * sizeof(StreamIP)), 0,
                                 kStreamCardSlot, 0),
                  0);
        port.mTxStreamCount = count;
        port.mEnabledTxStreams = count;
    }
    // The active flag of each stream, as the card has it.
    static std::vector<int> ActiveFlags(uint32_t count) {
        std::vector<int> flags;
        for (uint32_t index = 1; index <= count; ++index) {
            StreamIP stream{};
            EXPECT_GE(HTGetStructure(L3_STREAM_INFO, static_cast<int32_t>(index), 0, 0, &stream,
                                     sizeof stream, 0, kStreamCardSlot, 0),
                      0);
            flags.push_back(stream.ucActive);
        }
        return flags;
    }
};

TEST_F(StreamSwitchingTest, ARangeIsSwitchedOnTheCard) {
    TestPort port;
    ASSERT_NO_FATAL_FAILURE(ConfigureWithStreams(port, 5));
    EXPECT_EQ(port.SetStreamRangeState(false, 2, 3), 0);
    EXPECT_EQ(ActiveFlags(5), (std::vector<int>{1, 0, 0, 0, 1}));
    const size_t before = RequestCount();
    EXPECT_EQ(port.SetStreamRangeState(true, 1, 0), 0);
    EXPECT_EQ(RequestCount(), before) << "an empty range sends nothing";
    EXPECT_TRUE(errors.empty());
}

TEST_F(StreamSwitchingTest, AllStreamsAreSwitchedOnlyWhenTheirStateChanges) {
    TestPort port;
    ASSERT_NO_FATAL_FAILURE(ConfigureWithStreams(port, 4));
    size_t before = RequestCount();
    port.SetAllTxStreamsState(true);
    EXPECT_EQ(RequestCount(), before) << "all streams are on already";

    port.SetAllTxStreamsState(false);
    EXPECT_EQ(ActiveFlags(4), (std::vector<int>{0, 0, 0, 0}));
    before = RequestCount();
    port.SetAllTxStreamsState(false);
    EXPECT_EQ(RequestCount(), before);

    port.SetAllTxStreamsState(true);
    before = RequestCount();
    port.SetAllTxStreamsState(true);
    EXPECT_EQ(RequestCount(), before);
    EXPECT_EQ(ActiveFlags(4), (std::vector<int>{1, 1, 1, 1}));

    // After a counter reset every stream counts as on, so a disable is sent once.
    port.SetAllTxStreamsState(false);
    port.ResetStreamCounters();
    port.SetAllTxStreamsState(false);
    EXPECT_EQ(port.mEnabledTxStreams, 0U);
    EXPECT_TRUE(errors.empty());
}

TEST_F(StreamSwitchingTest, CastStreamsAreSwitchedInRunsOfNeighbouringFlows) {
    TestPort port;
    ASSERT_NO_FATAL_FAILURE(ConfigureWithStreams(port, 9));
    CastFlow first(1, kFlowCastMulticast), middle(5, kFlowCastUnicast), last(1, kFlowCastMulticast),
        next(2, kFlowCastMulticast);
    for (CastFlow* flow : {&first, &middle, &last, &next}) {
        port.AddTxFlow(flow);
    }
    port.SetCastStreamsState(kFlowCastMulticast, false);
    EXPECT_EQ(ActiveFlags(9), (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(port.mEnabledTxStreams, 5U);

    port.SetCastStreamsState(kFlowCastUnicast, false);
    port.SetCastStreamsState(kFlowCastUnicast, false);
    EXPECT_EQ(port.mEnabledTxStreams, 0U) << "never below 0";
    port.SetCastStreamsState(kFlowCastMulticast, true);
    port.SetCastStreamsState(kFlowCastMulticast, true);
    EXPECT_EQ(port.mEnabledTxStreams, 8U);
    port.SetCastStreamsState(kFlowCastUnicast, true);
    EXPECT_EQ(port.mEnabledTxStreams, 9U) << "capped at the port's streams";
    EXPECT_EQ(ActiveFlags(9), std::vector<int>(9, 1));
    EXPECT_TRUE(errors.empty());
}

class FrameCountTest : public PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        FlowPortRecord record = PortRecord("F1", kDelta110Slot, 0);
        port.Configure(&record);
        errors.clear();
    }
    chassis_sim::PortSettings Settings() {
        return emulator->Traffic().Settings({0, 0, 0}).value_or(chassis_sim::PortSettings{});
    }
    TestPort port;
};

TEST_F(FrameCountTest, AFrameCountThatFitsOneBurstIsSentWhole) {
    port.mFrameCount = 1000;
    uint32_t framesPerBurst = 0;
    EXPECT_EQ(port.SetupFrameCountBursts(3, 100.0, framesPerBurst), 1U);
    EXPECT_EQ(framesPerBurst, 333U);
    EXPECT_NEAR(port.mFrameDurationMs, 3333.33, 0.01);
    EXPECT_EQ(Settings().burst, 1000U);
    EXPECT_EQ(Settings().multi_burst, 1U);
    EXPECT_EQ(Settings().mode, chassis_sim::TransmitMode::kMultiBurst);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FrameCountTest, AFrameCountTheBurstsCannotHonourIsQuestioned) {
    port.mFrameCount = 1000000000;
    uint32_t framesPerBurst = 0;
    EXPECT_EQ(port.SetupFrameCountBursts(3, 100000.0, framesPerBurst), 20U);
    EXPECT_EQ(framesPerBurst, 16666666U);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[0].text,
              "Port:F1 is unable to honor the packet count of: 1e+09.The frame count "
              "of:999999960 can be honored.Press 'ignore' to  continue running the test with "
              "the new frame count.");
    EXPECT_EQ(Settings().burst, 49999998U);
    EXPECT_EQ(Settings().multi_burst, 20U);
}

TEST_F(FrameCountTest, FrameCountChecksRaiseTheirTexts) {
    port.mFrameCount = 10;
    uint32_t framesPerBurst = 0;
    port.SetupFrameCountBursts(20, 100.0, framesPerBurst);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text, "Packet count is too low to generate 1 packet per flow on port F1");
    EXPECT_EQ(errors[0].code, -504);

    errors.clear();
    port.mFrameCount = 4294967295U;
    port.mBurstSize = 2;
    port.FrameCountDuration(1.0, 0.5);
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0].text, "Exceeded bounds on Time Duration for Port: F1 .Please either "
                              "reduce the packet count or increase the frame rate.");
    EXPECT_EQ(errors[1].text, "Illegal packet Count on portF1packet count needs to be a "
                              "multiple of Burst Size multiplied by Burst count.");
    EXPECT_EQ(errors[1].code, -501);
}

TEST_F(FrameCountTest, APortStillSendingAtTheEndOfTheBudgetIsLogged) {
    ASSERT_TRUE(MessageLog().Open((directory / "MsgLog.txt").string()));
    ASSERT_GE(HTTransmitMode(CONTINUOUS_PACKET_MODE, 0, kDelta110Slot, 0), 0);
    ASSERT_GE(HTRun(HTRUN, 0, kDelta110Slot, 0), 0);
    emulatorClock.AdvanceMs(1000);
    PortSet::Instance().SetDrainBudget(2000);
    time.sleeps.clear();
    port.WaitForTransmitEnd();
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(20, 100));
    EXPECT_TRUE(PortSet::Instance().IsDrainBudgetSpent());
    MessageLog().Close();
    EXPECT_EQ(ReadFile(directory / "MsgLog.txt"),
              "Packets are still being transmitted or received at port F1 after transmission "
              "time-out\r\n");

    // A quiet port waits out what is left of the budget without a line.
    ASSERT_TRUE(MessageLog().Open((directory / "MsgLog2.txt").string()));
    TestPort quiet;
    FlowPortRecord record = PortRecord("Q1", kStreamCardSlot, 3);
    quiet.Configure(&record);
    PortSet::Instance().SetDrainBudget(250);
    time.sleeps.clear();
    quiet.WaitForTransmitEnd();
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(3, 100));
    MessageLog().Close();
    EXPECT_EQ(ReadFile(directory / "MsgLog2.txt"), "");
}

TEST(DrainBudgetTest, ConsumingMoreThanIsLeftSpendsTheBudget) {
    PortSet& ports = PortSet::Instance();
    ports.SetDrainBudget(50);
    EXPECT_FALSE(ports.IsDrainBudgetSpent());
    ports.ConsumeDrainBudget(100);
    EXPECT_EQ(ports.DrainBudget(), 0U);
    EXPECT_TRUE(ports.IsDrainBudgetSpent());
    ports.SetDrainBudget(300);
    ports.ConsumeDrainBudget(100);
    EXPECT_EQ(ports.DrainBudget(), 200U);
}

} // namespace

namespace {

class OfferedLoadTest : public flowkit::MinimalTest {
public:
    void SetOfferedLoad(uint8_t flag) { mOfferedLoad = flag; }
};

TEST_F(FrameCountTest, ATimedOfferedLoadRepeatsTheMultiBurstUnlessPacketBased) {
    OfferedLoadTest test;
    test.SetOfferedLoad(1);
    SetCurrentTest(&test);
    port.mFrameCount = 300;
    uint32_t framesPerBurst = 0;
    port.SetupFrameCountBursts(3, 100.0, framesPerBurst);
    EXPECT_EQ(Settings().mode, chassis_sim::TransmitMode::kRepeatedMultiBurst);
    FlowOptions().OLoadPacketBased = true;
    port.SetupFrameCountBursts(3, 100.0, framesPerBurst);
    EXPECT_EQ(Settings().mode, chassis_sim::TransmitMode::kMultiBurst);
    FlowOptions() = FlowCoreOptions{};
    SetCurrentTest(nullptr);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace
