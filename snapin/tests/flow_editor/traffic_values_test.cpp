#include "core/flow_data.h"
#include "core/port_data.h"
#include "flow_editor/traffic_values.h"

#include <gtest/gtest.h>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

constexpr size_t Box(VariableBox b) { return size_t(b); }

TEST(TrafficValues, LoadRaisesVariableCountsToTwo) {
    CFlowData flow("F1", kFlowUdp, 0, 1);
    FlowFlowRecord& r = *flow.GetFlowRecord();
    r.variableCount = 1;
    r.secondVariableCount = 1;
    r.variableSteps[kVariableModeWord[Box(VariableBox::SourceIp)]] = 1;
    r.frameLength = 124;
    r.tagField = 0;
    const TrafficPageValues v = LoadRecordValues(flow, 4);
    EXPECT_EQ(v.variableCount, 2u);
    EXPECT_EQ(v.sourceVariableCount, 2u);
    EXPECT_EQ(v.destinationVariableCount, 2u);
    EXPECT_TRUE(v.boxes[Box(VariableBox::SourceIp)]);
    EXPECT_FALSE(v.boxes[Box(VariableBox::DestinationIp)]);
    EXPECT_EQ(v.frameLength, 128);
    EXPECT_FALSE(v.signature);
}

TEST(TrafficValues, IPv6FlowLoadsWithoutMpls) {
    CFlowData flow("F1", kFlowIPv6, 0, 1);
    flow.mplsFlag = 1;
    const TrafficPageValues v = LoadRecordValues(flow, 4);
    EXPECT_TRUE(v.ipv6);
    EXPECT_FALSE(v.mpls);
    EXPECT_EQ(flow.mplsFlag, 0);
}

TEST(TrafficValues, CyclicStoreWritesTheSidesWithBoxes) {
    CFlowData flow("F1", kFlowUdp, 0, 1);
    TrafficPageValues v;
    v.boxes[Box(VariableBox::SourceIp)] = true;
    v.cyclic = true;
    v.sourceVariableCount = 9;
    v.sourceStutter = 3;
    v.destinationVariableCount = 7;
    v.destinationStutter = 5;
    StoreRecordValues(v, true, 4, flow);
    const FlowFlowRecord& r = *flow.GetFlowRecord();
    EXPECT_EQ(r.variableCount, 9);
    EXPECT_EQ(r.stutterCount, 3);
    EXPECT_EQ(r.secondVariableCount, 0);
    EXPECT_EQ(r.secondStutterCount, 1);
    EXPECT_EQ(r.highDensity, 1);
}

TEST(TrafficValues, StoreByCyclicAndBoxes) {
    struct Case {
        bool box;
        bool cyclic;
        bool stutterCard;
        int32_t variableCount;
        int32_t highDensity;
    };
    for (const Case& c : {Case{true, false, true, 11, 0}, Case{false, true, true, 0, 0},
                          Case{true, true, false, 0, 1}}) {
        CFlowData flow("F1", kFlowUdp, 0, 1);
        TrafficPageValues v;
        v.boxes[Box(VariableBox::DestinationMac)] = c.box;
        v.cyclic = c.cyclic;
        v.variableCount = 11;
        StoreRecordValues(v, c.stutterCard, 4, flow);
        EXPECT_EQ(flow.GetFlowRecord()->variableCount, c.variableCount) << c.box << c.cyclic;
        EXPECT_EQ(flow.GetFlowRecord()->highDensity, c.highDensity) << c.box << c.cyclic;
    }
}

TEST(TrafficValues, StoreFrameLengthLessCrcAndItsChange) {
    CFlowData flow("F1", kFlowUdp, 0, 1);
    TrafficPageValues v;
    v.frameLength = 128;
    v.mpls = true;
    EXPECT_FALSE(StoreRecordValues(v, false, 4, flow)); // 124 already
    v.frameLength = 256;
    EXPECT_TRUE(StoreRecordValues(v, false, 2, flow));
    EXPECT_EQ(flow.GetFlowRecord()->frameLength, 254);
    EXPECT_EQ(flow.crcLength, 2);
    EXPECT_EQ(flow.GetFlowRecord()->automationMode, 1);
    EXPECT_EQ(flow.mplsFlag, 1);
}

TEST(TrafficValues, CyclicStutterCards) {
    EXPECT_FALSE(AllowsCyclicStutter(nullptr));
    for (const int32_t model : {40, 68, 120, 130}) {
        CPortData port(model);
        EXPECT_TRUE(AllowsCyclicStutter(&port)) << model;
    }
}

TEST(TrafficValues, CanUseSequenceByColumn) {
    FrameLenTable table;
    table.sequences.resize(4);
    table.sequences[0].resize(2); // sizes
    table.sequences[2].resize(2); // random sizes
    table.sequences[3].resize(2); // beyond the random marks
    table.randomSequence = {0, 0, 1};
    CPortData cyclic(42);
    ASSERT_TRUE(cyclic.AllowsCyclic());
    CPortData plain(24);
    ASSERT_FALSE(plain.AllowsCyclic());
    struct Case {
        int32_t position;
        const CPortData* port;
        bool usable;
    };
    for (const Case& c : {Case{0, &plain, true}, Case{1, &cyclic, false}, Case{2, &plain, false},
                          Case{2, &cyclic, true}, Case{2, nullptr, false}, Case{3, &plain, true},
                          Case{4, &cyclic, false}, Case{-1, &cyclic, false}}) {
        EXPECT_EQ(CanUseSequence(table, c.position, c.port), c.usable) << c.position;
    }
}

} // namespace
