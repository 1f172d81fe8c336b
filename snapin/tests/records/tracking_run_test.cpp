// The tracking runner: the tail from the tracking settings, the rows per tracked value of each
// total, group and flow, and the port rows with their subtotal.
#include "runner_fixture.h"

#include "flowengine/qos_tracker_rows.h"
#include "ibenchkit/tracker_records.h"
#include "runners/test_runners.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using ibenchkit::ResultKind;
using ibenchkit::TrackerFlowRecord;
using ibenchkit::TrackerPortRecord;
using wickmere_test::ChassisText;

constexpr int16_t kTracking = 7;
constexpr int32_t kTrackerSlot = 2;
constexpr uint32_t kSpeed1Gb = 64;

class TrackingRunTest : public wickmere_test::RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Object().GetSetup().Parameters().test.numberOfLoads = 1;
        Object().GetSetup().Parameters().test.startLoad = 50;
    }
    void TearDown() override {
        FreeRows<TrackerFlowRecord>(kTracking, ResultKind::Results);
        FreeRows<TrackerPortRecord>(kTracking, ResultKind::TrackerPorts);
        FreeRows<ibenchkit::TrackerStrayRecord>(kTracking, ResultKind::StrayFrames);
        RunnerTest::TearDown();
    }
    size_t Post(int32_t code, const void* data, int32_t entries, int32_t flowEntries = 0) {
        Object().m_currentTest = kTracking;
        FlowStatusRecord status{};
        status.code = code;
        status.number2 = 1;
        status.number3 = 1;
        status.number4 = entries;
        status.number6 = flowEntries;
        const size_t before = host_.blocks.size();
        Object().Runners().Find(kTracking)->OnStatus(&status, const_cast<void*>(data));
        return host_.blocks.size() - before;
    }
    template <class Row> const Row& RowAt(size_t i) const {
        return *static_cast<const Row*>(host_.blocks.back()->rows.at(i));
    }
};

TEST_F(TrackingRunTest, TailFollowsTheTrackingSettings) {
    wickmere::TrackerFields& fields = Object().GetSetup().Parameters().trackerFields;
    const auto builtIn = wickmere::TrackingTail(Object());
    EXPECT_EQ(builtIn.trackingMode, 1);
    EXPECT_EQ(builtIn.trafficType, 1);
    EXPECT_STREQ(builtIn.fieldName, "QoS");
    EXPECT_EQ(builtIn.keyOffset, 15u);
    EXPECT_EQ(builtIn.keySize, 3u);
    EXPECT_EQ(builtIn.keyRange, 0u);
    EXPECT_EQ(builtIn.prefilterOn, 0);
    EXPECT_EQ(builtIn.resultDisplay, 1);

    struct Case {
        int32_t option;
        int32_t mask;
        uint8_t kind, trafficBit;
        uint32_t bits, first;
    };
    const Case cases[] = {
        {1, 0x0FF0, 1, 1, 8, 4},  {0, 0, 2, 0, 0, 0},       {2, 0x0001, 1, 8, 1, 15},
        {3, 0x8001, 1, 4, 16, 0}, {5, 0x0100, 1, 16, 1, 7},
    };
    fields.names = {"User", "TOS", "VLAN", "MPLS", "IPv6", "DSCP"};
    Object().GetSetup().Parameters().tracker.offset = 22;
    for (const Case& c : cases) {
        fields.index = c.option;
        Object().GetSetup().Parameters().tracker.mask = c.mask;
        const auto tail = wickmere::TrackingTail(Object());
        SCOPED_TRACE(c.option);
        EXPECT_EQ(tail.trackingMode, c.kind);
        EXPECT_EQ(tail.trafficType, c.trafficBit);
        EXPECT_EQ(std::string(tail.fieldName), fields.names[size_t(c.option)]);
        EXPECT_EQ(tail.keyOffset, 22u);
        EXPECT_EQ(tail.keySize, c.bits);
        EXPECT_EQ(tail.keyRange, c.first);
    }

    // The custom filter: its bit offset unchanged, the pattern and mask bytes.
    fields.index = 0;
    fields.filterOn = 1;
    fields.filterIndex = 0;
    fields.results = 1;
    Object().GetSetup().Parameters().trafficFilter =
        wickmere::CTrafficFilter(0, 96, 2, "86DD", "11111111 11110000");
    auto filtered = wickmere::TrackingTail(Object());
    EXPECT_EQ(filtered.prefilterOn, 1);
    EXPECT_EQ(filtered.prefilterTrafficType, 0);
    EXPECT_EQ(filtered.prefilterPositive, 0);
    EXPECT_EQ(filtered.prefilterOffset, 96);
    EXPECT_EQ(filtered.prefilterSize, 2);
    EXPECT_EQ(filtered.prefilterPattern[0], 0x86);
    EXPECT_EQ(filtered.prefilterPattern[1], 0xDD);
    EXPECT_EQ(filtered.prefilterMask[1], 0xF0);
    EXPECT_EQ(filtered.resultDisplay, 2);
    // A predefined filter writes its traffic bit and no custom fields.
    fields.filterIndex = 4;
    filtered = wickmere::TrackingTail(Object());
    EXPECT_EQ(filtered.prefilterTrafficType, 2);
    EXPECT_EQ(filtered.prefilterSize, 0);
}

TEST_F(TrackingRunTest, EveryTrackedValueOfARecordIsARow) {
    uint32_t keys[3] = {0, 5, 7};
    uint64_t tx[3] = {10, 20, 30};
    uint64_t rx[3] = {9, 19, 29};
    double txRate[3] = {1, 2, 3}, txBits[3] = {4, 5, 6}, txShare[3] = {10, 30, 60};
    double rxRate[3] = {7, 8, 9}, rxBits[3] = {11, 12, 13}, rxShare[3] = {11, 31, 58};
    // As the engine lists them: group Up, its "Totals", an unknown flow.
    RillwayApi::tagQoSTrackerResult rows[3]{};
    for (auto& r : rows) {
        r.mKeys = keys;
        r.mKeyCount = 3;
        r.mTxFrames = tx;
        r.mTxFrameRate = txRate;
        r.mTxBitRate = txBits;
        r.mTxShare = txShare;
        r.mKeyed = 1;
        r.mRxFrames = rx;
        r.mRxFrameRate = rxRate;
        r.mRxBitRate = rxBits;
        r.mRxShare = rxShare;
        r.mOfferedLoad = 42.0;
    }
    rows[0].mKeyed = 0; // the group has no receive side
    rows[2].mOwnerId = 7;
    std::snprintf(rows[2].mName, sizeof rows[2].mName, "F1");
    ASSERT_EQ(Post(wickmere::kStatusIteration, rows, 3, 1), 1u);

    // The unknown flow adds nothing.
    ASSERT_EQ(host_.blocks.back()->rows.size(), 6u);
    const char* names[6] = {"Totals", " ", " ", "Up", " ", " "};
    for (size_t i = 0; i < 6; ++i) {
        const auto& row = RowAt<TrackerFlowRecord>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(row.name, names[i]);
        EXPECT_EQ(row.id, 1);
        EXPECT_EQ(row.type, int32_t(i / 3));
        EXPECT_EQ(row.trackValue, int32_t(keys[i % 3]));
        EXPECT_DOUBLE_EQ(row.txFrames, double(tx[i % 3]));
        EXPECT_FLOAT_EQ(row.txRate, float(txShare[i % 3]));
        EXPECT_DOUBLE_EQ(row.txFps, txRate[i % 3]);
        EXPECT_DOUBLE_EQ(row.txBps, txBits[i % 3]);
    }
    const auto& total = RowAt<TrackerFlowRecord>(0);
    EXPECT_FLOAT_EQ(total.load, 50.0F);
    const auto& group = RowAt<TrackerFlowRecord>(4);
    EXPECT_FLOAT_EQ(group.load, 42.0F);
    EXPECT_DOUBLE_EQ(group.rxFrames, -1.0);
    EXPECT_FLOAT_EQ(group.rxRate, -1.0F);
    EXPECT_DOUBLE_EQ(group.rxFps, -1.0);
    EXPECT_DOUBLE_EQ(group.rxBpsCopy, -1.0);
    const auto& totalLast = RowAt<TrackerFlowRecord>(2);
    EXPECT_DOUBLE_EQ(totalLast.rxFrames, 29.0);
    EXPECT_FLOAT_EQ(totalLast.rxRate, 58.0F);
    EXPECT_DOUBLE_EQ(totalLast.rxFps, 9.0);
    EXPECT_DOUBLE_EQ(totalLast.rxBps, 13.0);
    EXPECT_DOUBLE_EQ(totalLast.rxBpsCopy, 13.0);
}

TEST_F(TrackingRunTest, PortRowsEndWithASubtotalAndAPortWithoutValuesAddsNone) {
    uint32_t keys[2] = {1, 3};
    uint64_t received[2] = {5, 6}, transmitted[2] = {7, 8};
    double rxRate[2] = {0.5, 0.6}, rxShare[2] = {45, 55}, txRate[2] = {0.7, 0.8},
           txShare[2] = {47, 53};
    RillwayApi::QosPortKeyEntry ports[3]{};
    std::snprintf(ports[0].portName, sizeof ports[0].portName, "Totals (All Ports)");
    std::snprintf(ports[1].portName, sizeof ports[1].portName, "D110-2"); // no values
    std::snprintf(ports[2].portName, sizeof ports[2].portName, "D110-3");
    for (auto* port : {&ports[0], &ports[2]}) {
        port->keys = keys;
        port->keyCount = 2;
        port->received = received;
        port->receivedRate = rxRate;
        port->receivedShare = rxShare;
        port->receivedTotal = 11;
        port->receivedRateSum = 1.1;
        port->transmitted = transmitted;
        port->transmittedRate = txRate;
        port->transmittedShare = txShare;
        port->transmittedTotal = 15;
        port->transmittedRateSum = 1.5;
    }
    EXPECT_EQ(Post(wickmere::kStatusTrackerPorts, ports, 0), 0u);
    Object().GetSetup().Ports().aliases["D110-3"] = "Downlink";
    ASSERT_EQ(Post(wickmere::kStatusTrackerPorts, ports, 3), 1u);
    EXPECT_EQ(host_.blocks.back()->kind, int32_t(ResultKind::TrackerPorts));
    ASSERT_EQ(host_.blocks.back()->rows.size(), 6u);
    const char* names[6] = {"Totals (All Ports)", " ", "Subtotal", "Downlink", " ", "Subtotal"};
    for (size_t i = 0; i < 6; ++i) {
        const auto& row = RowAt<TrackerPortRecord>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(row.name, names[i]);
        EXPECT_EQ(row.type, i < 3 ? 0 : 2);
    }
    const auto& value = RowAt<TrackerPortRecord>(4);
    EXPECT_EQ(value.trackValue, 3);
    EXPECT_DOUBLE_EQ(value.rxFrames, 6.0);
    EXPECT_FLOAT_EQ(value.rxRate, 55.0F);
    EXPECT_DOUBLE_EQ(value.rxFps, 0.6);
    EXPECT_DOUBLE_EQ(value.txFrames, 8.0);
    EXPECT_FLOAT_EQ(value.txRate, 53.0F);
    EXPECT_DOUBLE_EQ(value.txFps, 0.8);
    const auto& subtotal = RowAt<TrackerPortRecord>(5);
    EXPECT_EQ(subtotal.trackValue, -1);
    EXPECT_DOUBLE_EQ(subtotal.rxFrames, 11.0);
    EXPECT_FLOAT_EQ(subtotal.rxRate, -1.0F);
    EXPECT_DOUBLE_EQ(subtotal.rxFps, 1.1);
    EXPECT_DOUBLE_EQ(subtotal.txFrames, 15.0);
    EXPECT_FLOAT_EQ(subtotal.txRate, -1.0F);
    EXPECT_DOUBLE_EQ(subtotal.txFps, 1.5);
}

// Two groups of different precedence: the engine lists the active groups before its "Totals";
// each row keeps its own values.
TEST_F(TrackingRunTest, EachGroupAndTheTotalKeepTheirOwnTrackedValues) {
    for (size_t i = 0; i < 2; ++i) {
        vantas_[i]->nSlot = kTrackerSlot;
        Object().GetSetup().Ports().entries[i]->engine.slot = uint32_t(kTrackerSlot);
        Object().GetSetup().Ports().entries[i]->engine.speed = kSpeed1Gb;
    }
    AddFlow("F2", 0, 1);
    AddGroup("Down", 1);
    *Object().GetSetup().Flows().flows[1]->GetIPv4Header().typeOfService = 0xA0;
    Object().GetSetup().Parameters().test.startLoad =
        1; // below the device's capacity: every frame arrives
    ASSERT_EQ(PrepareAndRun(kTracking, tbx_examples::FileText(FLOWTEST_CHASSIS)), 0);
    const auto blocks = Blocks<TrackerFlowRecord>(kTracking);
    ASSERT_EQ(blocks.size(), 1u);
    std::map<std::string, std::vector<int32_t>> values;
    std::string current;
    for (const auto* row : blocks[0]) {
        current = row->name == " " ? current : row->name;
        values[current].push_back(row->trackValue);
        EXPECT_GT(row->txFrames, 0.0) << current;
        if (row->type == wickmere::kRowFlow) {
            EXPECT_EQ(row->rxFrames, row->txFrames) << current;
        }
    }
    EXPECT_EQ(blocks[0].front()->type, wickmere::kRowTotal);
    EXPECT_EQ(values["Totals"], (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(values["Up"], std::vector<int32_t>{0});
    EXPECT_EQ(values["Down"], std::vector<int32_t>{5});
    EXPECT_EQ(values["F2"], std::vector<int32_t>{5});
}

TEST_F(TrackingRunTest, ThePrecedenceOfEachFlowIsItsTrackedValue) {
    Object().GetSetup().Parameters().test.duration = 2;
    // The tracker counts on the Delta-400A in slot 2.
    for (size_t i = 0; i < 2; ++i) {
        vantas_[i]->nSlot = kTrackerSlot;
        Object().GetSetup().Ports().entries[i]->engine.slot = uint32_t(kTrackerSlot);
        Object().GetSetup().Ports().entries[i]->engine.speed = kSpeed1Gb;
    }
    AddFlow("F2", 0, 1);
    AddFlow("F3", 0, 1);
    Object().GetSetup().Groups()[0]->AddFlow(1, true);
    Object().GetSetup().Groups()[0]->AddFlow(2, true);
    const uint8_t tos[3] = {0x00, 0xA0, 0xE0};
    for (size_t i = 0; i < 3; ++i) {
        *Object().GetSetup().Flows().flows[i]->GetIPv4Header().typeOfService = tos[i];
    }
    ASSERT_EQ(
        PrepareAndRun(kTracking, ChassisText(std::string(wickmere_test::kDeviceLine) +
                                             "\ndut 0 2 2  0 2 3  capacity 100000 latency-us 40")),
        0);
    const auto blocks = Blocks<TrackerFlowRecord>(kTracking);
    ASSERT_EQ(blocks.size(), 1u);
    std::map<std::string, std::vector<int32_t>> values;
    std::string current;
    for (const auto* row : blocks[0]) {
        if (row->type == wickmere::kRowFlow) {
            current = row->name == " " ? current : row->name;
            values[current].push_back(row->trackValue);
            EXPECT_EQ(row->frameSize, 64);
            EXPECT_GT(row->txFrames, 0.0);
        }
    }
    EXPECT_EQ(values["F1"], std::vector<int32_t>{0});
    EXPECT_EQ(values["F2"], std::vector<int32_t>{5});
    EXPECT_EQ(values["F3"], std::vector<int32_t>{7});
    EXPECT_FALSE(Blocks<TrackerPortRecord>(kTracking, ResultKind::TrackerPorts).empty());
}

} // namespace
