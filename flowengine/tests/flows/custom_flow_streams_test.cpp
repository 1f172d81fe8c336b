// Custom-frame flows on the emulated cards: the raw-header stream and its header range as each
// card stores it (the Delta-350A's typed record, the Delta-110's stored definition, the
// Delta-400A's stream object), a high-density flow's variable fields on the object card, and the
// load set-up of the stream's extension.
#include "custom_flow_fixture.h"

#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace custom_flow_test;
using ip_flow_test::kDelta110;
using ip_flow_test::kDelta350;
using ip_flow_test::kDelta400;

constexpr double kPortLoad = 50.0;

class CustomStreamsTest : public CustomFlowTest {
protected:
    void SetUp() override {
        CustomFlowTest::SetUp();
        for (auto [name, port] : {std::pair{"D350", 0U}, std::pair{"D350R", 1U}}) {
            FlowPortRecord record = PortRecord(name, kDelta350.slot, port);
            record.startLoad = kPortLoad;
            const auto ready = ApiReadyFlag().exchange(kApiIdle);
            EXPECT_EQ(FlowAddPort(&record), 1) << name;
            ApiReadyFlag().store(ready);
        }
    }

    // The header the flow's record gives, with its start values added.
    static std::vector<uint8_t> Expected(size_t size, size_t offset, uint8_t added) {
        std::vector<uint8_t> header = SampleFrame(size);
        header[offset] = static_cast<uint8_t>(header[offset] + added);
        return header;
    }
};

TEST_F(CustomStreamsTest, TypedRecordsOnTheDelta350AKeepTheHeaderAndItsRange) {
    CustomRecord first("D350", "D350R");
    first.Field(1, 20, 1, 5);
    first.record.protocol.custom.thirdFieldOffset = 3;
    first.record.protocol.custom.thirdFieldRange = 40;
    CustomRecord second("D350", "D350R");
    second.Field(1, 30, 1, 9);
    CCustomFlow* one = AddEmulatedFlow(first);
    CCustomFlow* two = AddEmulatedFlow(second);
    ASSERT_NE(two, nullptr);
    one->ValidateStutter();
    two->ValidateStutter();
    one->DefineStreams(1); // the define form
    two->DefineStreams(2); // the modify form
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    const auto streams = Streams(kDelta350);
    ASSERT_EQ(streams.size(), 2U);
    const chassis_sim::StreamCustomHeader& header = streams[0].custom_header;
    ASSERT_TRUE(header.present);
    EXPECT_EQ(header.range_offset, 3);
    EXPECT_EQ(header.range, 40);
    EXPECT_EQ(header.bytes, Expected(64, 20, 5));
    EXPECT_EQ(streams[0].length, 256U);
    EXPECT_FALSE(streams[0].active) << "an Ethernet port activates its streams later";
    EXPECT_EQ(streams[1].custom_header.bytes, Expected(64, 30, 9));
    EXPECT_EQ(one->StreamIds().size() + two->StreamIds().size(), 2U);
    EXPECT_EQ(EmulatedIds(kDelta350)[1], two->StreamIds().front());
}

TEST_F(CustomStreamsTest, TheDelta110StoresTheLongHeaderUpToItsRange) {
    CustomRecord source("D110", "D110R", 128);
    source.Field(1, 90, 1, 2);
    source.record.protocol.custom.thirdFieldRange = 100;
    CCustomFlow* flow = AddEmulatedFlow(source);
    ASSERT_NE(flow, nullptr);
    flow->ValidateStutter();
    flow->Validate();
    flow->DefineStreams(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    const auto streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 1U);
    const chassis_sim::StreamCustomHeader& header = streams[0].custom_header;
    ASSERT_TRUE(header.present);
    EXPECT_EQ(header.range, 100);
    std::vector<uint8_t> expected = Expected(128, 90, 2);
    expected.resize(100);
    EXPECT_EQ(header.bytes, expected);
}

TEST_F(CustomStreamsTest, StreamObjectsOnTheDelta400ACarryTheCustomHeader) {
    CustomRecord source("D400", "D400R");
    source.Field(2, 12, 2, 0x0101);
    source.record.protocol.custom.thirdFieldRange = 64;
    CCustomFlow* flow = AddEmulatedFlow(source);
    ASSERT_NE(flow, nullptr);
    flow->ValidateStutter();
    flow->DefineStreamObjects(1);
    FindPortByName("D400")->AddTxFlow(flow); // a port commits the streams of its own flows
    FindPortByName("D400")->CommitStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    const auto streams = Streams(kDelta400);
    ASSERT_EQ(streams.size(), 1U);
    const chassis_sim::StreamCustomHeader& header = streams[0].custom_header;
    ASSERT_TRUE(header.present);
    EXPECT_EQ(header.range, 64);
    std::vector<uint8_t> expected = SampleFrame(64);
    expected[12] = 13; // 0x0C0D + 0x0101
    expected[13] = 14;
    EXPECT_EQ(header.bytes, expected);
    EXPECT_EQ(streams[0].length, 256U);
    EXPECT_EQ(EmulatedIds(kDelta400), flow->StreamIds());
}

TEST_F(CustomStreamsTest, TheLoadSplitsTheTestsPacketsIntoBursts) {
    struct Case {
        const char* name;
        uint32_t durationMs;
        double rate;
        uint32_t burstSize;
        double gapUnit;
        uint32_t frameRate;
        uint32_t bursts;
        uint32_t perBurst;
        uint32_t gap;
    };
    const Case cases[] = {
        {"one second at 1000/s", 1000, 1000.0, 1, 32.0, 1000, 1, 1000, 31250},
        {"25 packets in bursts of 10", 25, 1000.0, 10, 256.0, 2000, 2, 10, 21484},
        {"5 packets in bursts of 10", 5, 1000.0, 10, 256.0, 2000, 1, 10, 21484},
        {"600,000,000 packets", 600000, 1000000.0, 1, 32.0, 1000000, 3, 200000000, 31},
    };
    CustomRecord source("D350", "D350R");
    CCustomFlow* flow = AddEmulatedFlow(source);
    ASSERT_NE(flow, nullptr);
    flow->ValidateStutter();
    flow->DefineStreams(1);
    for (const Case& c : cases) {
        test.SetDuration(c.durationMs, 0.0);
        flow->ApplyLoad(c.rate, 1, kPortLoad, c.burstSize, c.gapUnit);
        const auto streams = Streams(kDelta350);
        ASSERT_EQ(streams.size(), 1U);
        EXPECT_EQ(streams[0].rate, c.frameRate) << c.name;
        EXPECT_EQ(streams[0].extension.multi_burst_count, c.bursts) << c.name;
        EXPECT_EQ(streams[0].extension.burst_count, c.perBurst) << c.name;
        EXPECT_EQ(streams[0].extension.burst_gap, c.gap) << c.name;
        EXPECT_DOUBLE_EQ(flow->PacketsPerStream(), static_cast<double>(c.bursts) * c.perBurst)
            << c.name;
    }
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    // No duration: the test's second duration value, truncated.
    test.SetDuration(0, 2000.7);
    flow->ApplyLoad(1000.0, 1, kPortLoad, 1, 32.0);
    EXPECT_EQ(Streams(kDelta350)[0].extension.burst_count, 2000U);
}

TEST_F(CustomStreamsTest, CustomStreamIdsReachTheTypedAndTheObjectCards) {
    test.mAlternateKeyHashValid = 1;
    test.mAlternateKeyHashAnswer = 1;
    test.SetStreamIdCounter(0x700);
    CustomRecord typed("D110", "D110R");
    CustomRecord objects("D400", "D400R");
    CCustomFlow* typedFlow = AddEmulatedFlow(typed);
    CCustomFlow* objectFlow = AddEmulatedFlow(objects);
    ASSERT_NE(objectFlow, nullptr);
    typedFlow->DefineStreams(1);
    objectFlow->DefineStreamObjects(1);
    FindPortByName("D400")->AddTxFlow(objectFlow);
    FindPortByName("D400")->CommitStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    EXPECT_EQ(typedFlow->StreamIds(), std::vector<uint32_t>{0x700});
    EXPECT_EQ(objectFlow->StreamIds(), std::vector<uint32_t>{0x701});
    EXPECT_EQ(EmulatedIds(kDelta110), std::vector<uint32_t>{0x700});
    EXPECT_EQ(EmulatedIds(kDelta400), std::vector<uint32_t>{0x701});
}

TEST_F(CustomStreamsTest, AFlowWithCopiesLeftDefinesOneStreamAndIsRefused) {
    CustomRecord source("D350", "D350R");
    source.record.variableCount = 3; // its set-up checks did not run
    CCustomFlow* flow = AddEmulatedFlow(source);
    ASSERT_NE(flow, nullptr);
    flow->DefineStreams(1);
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Custom stream cust1 does not support varied fields on card D350\n"});
    EXPECT_EQ(Streams(kDelta350).size(), 1U);
    EXPECT_EQ(flow->StreamIds().size(), 1U);
}

TEST_F(CustomStreamsTest, TheExtensionAloneCarriesTheRateTheAtmPortGivesIt) {
    CustomRecord source("D350", "D350R");
    CCustomFlow* flow = AddEmulatedFlow(source);
    ASSERT_NE(flow, nullptr);
    flow->ValidateStutter();
    flow->DefineStreams(1);
    test.SetDuration(1000, 0.0);
    flow->ApplyLoad(1000.0, 1, kPortLoad, 1, 32.0);
    flow->WriteStreamExtension(500.0, 1);
    const auto streams = Streams(kDelta350);
    ASSERT_EQ(streams.size(), 1U);
    EXPECT_EQ(streams[0].rate, 500U);
    EXPECT_EQ(streams[0].extension.burst_count, 0U) << "a fresh extension, no bursts";
    EXPECT_EQ(streams[0].extension.start_offset, 0U);

    // An ATM port (a stand-in in the Delta-350A's place) starts its frames 10 bytes in.
    VcPort atm("A60", 60);
    atm.SetPlace(kDelta350.hub, kDelta350.slot, kDelta350.port);
    CustomRecord atmRecord("A60", "A60");
    Bound(atmRecord, &atm, &atm)->WriteStreamExtension(300.0, 1);
    const auto atmStreams = Streams(kDelta350);
    EXPECT_EQ(atmStreams[0].rate, 300U);
    EXPECT_EQ(atmStreams[0].extension.start_offset, 10U);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

// The port takes a POS port record's CRC size and encapsulation (the flows' checks read them).
TEST_F(CustomStreamsTest, APosPortRecordGivesItsCrcAndEncapsulation) {
    port_test::TestPort port;
    FlowPortRecord record = PortRecord("P", kDelta350.slot, kDelta350.port);
    record.portType = kFlowPortPos;
    record.medium.pos.crcSize = 2;
    record.medium.pos.encapsulation = 33;
    port.Configure(&record);
    EXPECT_EQ(port.PosCrcSize(), 2U);
    EXPECT_EQ(port.PosEncapsulation(), 33U);

    port_test::TestPort ethernet;
    record.portType = kFlowPortEthernet;
    ethernet.Configure(&record);
    EXPECT_EQ(ethernet.PosEncapsulation(), 0U);
}

TEST_F(CustomStreamsTest, OnlyBurstCardsAndPosCardsTakeALoad) {
    CustomRecord source("D110", "D110R");
    CCustomFlow* flow = AddEmulatedFlow(source);
    ASSERT_NE(flow, nullptr);
    flow->ValidateStutter();
    flow->DefineStreams(1);
    Sync(kDelta110);
    const size_t before = RequestCount();
    flow->ApplyLoad(1000.0, 1, kPortLoad, 1, 32.0);
    MediumPort objectPos("P41", 41);
    objectPos.pos = true;
    CustomRecord posRecord("P41", "P41");
    Bound(posRecord, &objectPos, &objectPos)->ApplyLoad(1000.0, 1, kPortLoad, 1, 32.0);
    VcPort atm("A60", 60); // ATM ports set their flows' loads themselves
    atm.SetPlace(kDelta350.hub, kDelta350.slot, kDelta350.port);
    CustomRecord atmRecord("A60", "A60");
    Bound(atmRecord, &atm, &atm)->ApplyLoad(1000.0, 1, kPortLoad, 1, 32.0);
    EXPECT_EQ(RequestCount(), before);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

TEST_F(CustomStreamsTest, APosCardTakesItsOwnLoadAndGap) {
    // A POS card of model 30 in the Delta-350A's place, whose card takes the extension.
    CustomRecord typed("D350", "D350R");
    CCustomFlow* defining = AddEmulatedFlow(typed);
    ASSERT_NE(defining, nullptr);
    defining->ValidateStutter();
    defining->DefineStreams(1);

    MediumPort pos("P30", 30);
    pos.pos = true;
    pos.SetPlace(kDelta350.hub, kDelta350.slot, kDelta350.port);
    pos.mLoad = kPortLoad;
    pos.mSpeed = 3;
    CustomRecord source("P30", "P30");
    std::unique_ptr<CCustomFlow> flow = Bound(source, &pos, &pos);
    test.SetDuration(25, 0.0);
    flow->ApplyLoad(1000.0, 1, kPortLoad, 10, 256.0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"This speed is not supported"});
    const auto streams = Streams(kDelta350);
    EXPECT_EQ(streams[0].rate, 2000U);
    EXPECT_EQ(streams[0].extension.multi_burst_count, 2U);
    EXPECT_EQ(streams[0].extension.burst_count, 10U);
    EXPECT_EQ(streams[0].extension.burst_gap, 21484U) << "the gap is computed all the same";

    // A gap past the card's longest is cut, and with bursts it is an error of the POS flow.
    errors.clear();
    pos.mSpeed = 1;
    flow->ApplyLoad(1000.0, 1, kPortLoad, 10, 32.0);
    EXPECT_EQ(Streams(kDelta350)[0].extension.burst_gap, 128125U);
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Interburst gap is larger than maximum allowed gap: 4100 usec\nPlease "
                           "increase port load or reduce stream count for Port P30"});
    EXPECT_EQ(flow->PosInterburstGap(1000.0, 1, 32.0), 31250U);
}

TEST_F(CustomStreamsTest, AHighDensityFlowGivesTheObjectCardItsVariableFields) {
    CustomRecord source("D400", "D400R");
    source.Field(1, 20, 2).Field(2, 40, 1);
    source.record.highDensity = 1;
    source.record.variableCount = 5;
    source.record.secondVariableCount = 3;
    source.record.stutterCount = 2;
    source.record.protocol.custom.thirdFieldRange = 64;
    CCustomFlow* flow = AddEmulatedFlow(source);
    ASSERT_NE(flow, nullptr);
    flow->ValidateStutter();
    RW_CPort* port = FindPortByName("D400");
    port->AddTxFlow(flow);
    port->DefineStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    const auto streams = Streams(kDelta400);
    ASSERT_EQ(streams.size(), 1U) << "a high-density flow is one stream";
    const chassis_sim::VariableField& first = streams[0].variable_fields[0];
    EXPECT_TRUE(first.On());
    EXPECT_EQ(first.offset, 20U);
    EXPECT_EQ(first.range, 2);
    EXPECT_EQ(first.cycle, 5U);
    EXPECT_EQ(first.block, 2);
    EXPECT_EQ(first.step, 1) << "each value one above the last";
    EXPECT_EQ(first.start, 0x1415U);
    const chassis_sim::VariableField& second = streams[0].variable_fields[1];
    EXPECT_EQ(second.offset, 40U);
    EXPECT_EQ(second.cycle, 3U);
    EXPECT_EQ(second.step, 1);
    EXPECT_EQ(second.start, 40U);
    EXPECT_EQ(streams[0].custom_header.bytes, SampleFrame(64)) << "no start values on the card";
}

} // namespace
