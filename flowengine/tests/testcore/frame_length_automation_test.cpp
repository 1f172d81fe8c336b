// Frame-length automation and the custom frame sizes: the flows' new lengths and the stream
// lengths the emulated card ends with.
#include "port_emulator_fixture.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace RillwayApi;
using port_test::TestPort;

constexpr uint32_t kStreamCardSlot = 4; // Delta-230A
constexpr uint32_t kDefinedLength = 64;

// A flow of a stream count that keeps the length it is given.
class LengthFlow : public flowkit::RecordingFlow {
public:
    LengthFlow(const char* name, uint32_t streams, RW_CPort* port, uint32_t tableRow = 0) {
        mName = name;
        mVariableCount = streams - 1;
        mTxPort = port;
        mRecordWord3 = tableRow;
        mOwnLength = 1;
    }
    uint32_t FrameLength() override { return length; }
    void SetFrameLength(uint32_t value, uint8_t fromRandom) override {
        length = value;
        random = fromRandom;
    }
    void ValidatePacketLength(uint32_t value) override { checked.push_back(value); }
    void Exempt() { mLengthExempt = 1; }
    void FollowTable() { mOwnLength = 0; }
    void Ipv6OutsideIpv6Mode() { mIPv6 = 1; }
    void FirstStream(uint32_t index) { mStreamIds = {index}; }
    void Deactivate() { mActive = 0; }

    uint32_t length = kDefinedLength;
    uint8_t random = 0;
    std::vector<uint32_t> checked;
};

class AutomationTest : public flowkit::MinimalTest {
public:
    using CTestCore::mAutomationValues;
    using CTestCore::mCustomFrameSizeTableInUse;
    using CTestCore::mFrameSizeIndex;
    using CTestCore::mFrameSizeTable;
    using CTestCore::mLengthsExcludeCrc;
    using CTestCore::mLoadStepIndex;
};

class FrameLengthAutomationTest : public port_test::PortEmulatorTest {
protected:
    void TearDown() override {
        FlowList::Instance().Clear();
        PortSet::Instance().DeleteAll();
        PortEmulatorTest::TearDown();
    }
    // The port on the stream card with `count` streams of the defined length.
    TestPort& StreamCardPort(uint32_t count) {
        auto* port = new TestPort;
        PortSet::Instance().Add(port);
        FlowPortRecord record = PortRecord("S1", kStreamCardSlot, 0);
        port->Configure(&record);
        std::vector<StreamIP> streams(count);
        for (StreamIP& stream : streams) {
            stream.ucActive = 1;
            stream.ucProtocolType = STREAM_PROTOCOL_IP;
            stream.uiFrameLength = kDefinedLength;
        }
        EXPECT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(),
                                 static_cast<int32_t>(streams.size() * sizeof(StreamIP)), 0,
                                 kStreamCardSlot, 0),
                  0);
        port->mTxStreamCount = count;
        return *port;
    }
    LengthFlow& AddFlow(const char* name, uint32_t streams, TestPort& port, uint32_t row = 0) {
        auto flow = std::make_unique<LengthFlow>(name, streams, &port, row);
        LengthFlow& kept = *flow;
        port.AddTxFlow(&kept);
        FlowList::Instance().Add(std::move(flow));
        return kept;
    }
    static std::vector<uint32_t> CardLengths(uint32_t count) {
        std::vector<uint32_t> lengths;
        for (uint32_t index = 1; index <= count; ++index) {
            StreamIP stream{};
            EXPECT_GE(HTGetStructure(L3_STREAM_INFO, static_cast<int32_t>(index), 0, 0, &stream,
                                     sizeof stream, 0, kStreamCardSlot, 0),
                      0);
            lengths.push_back(stream.uiFrameLength);
        }
        return lengths;
    }

    AutomationTest test;
};

TEST_F(FrameLengthAutomationTest, RunsOfStreamsGetTheirOwnFlowsLengths) {
    TestPort& port = StreamCardPort(12);
    LengthFlow& first = AddFlow("A", 4, port);
    LengthFlow& skipped = AddFlow("B", 4, port); // IPv6 outside IPv6 mode: not in a run
    skipped.Ipv6OutsideIpv6Mode();
    skipped.Exempt();
    LengthFlow& third = AddFlow("C", 4, port);
    third.Exempt();
    third.length = 300;
    test.mAutomationValues = {128, 256};
    test.ModifyFrameLengths(256);
    // Lengths include the CRC: the flows take the value less 4.
    EXPECT_EQ(first.length, 252U);
    EXPECT_EQ(third.length, 300U);
    // Streams 1-4 and 9-12 are written (two arrays); 9-12 carry the third flow's own length, not
    // the first flow's.
    EXPECT_EQ(CardLengths(12),
              (std::vector<uint32_t>{252, 252, 252, 252, 64, 64, 64, 64, 300, 300, 300, 300}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FrameLengthAutomationTest, WanFlowsKeepTheFirstValueWithOneWarning) {
    TestPort wan;
    wan.wan = true;
    wan.mName = "W1";
    test.mLengthsExcludeCrc = 1;
    test.mAutomationValues = {100, 200};
    test.mFrameSizeIndex = 1;
    auto a = std::make_unique<LengthFlow>("A", 1, &wan);
    auto b = std::make_unique<LengthFlow>("B", 1, &wan);
    LengthFlow& flowA = *a;
    FlowList::Instance().Add(std::move(a));
    FlowList::Instance().Add(std::move(b));
    test.ModifyFrameLengths(200);
    EXPECT_EQ(flowA.length, 100U);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "WAN card W1 does not support frame length automation,\ntest will "
                              "continue, but the frame size is the same as the one in first "
                              "iteration.");
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 5);
}

TEST_F(FrameLengthAutomationTest, CustomSizesOfTheStepWithRandomCellsTakeTheMean) {
    TestPort& port = StreamCardPort(6);
    LengthFlow& fixed = AddFlow("Fixed", 2, port, 0);
    LengthFlow& narrow = AddFlow("Narrow", 3, port, 1);
    LengthFlow& equal = AddFlow("Equal", 1, port, 2);
    fixed.FirstStream(1);
    narrow.FirstStream(3);
    narrow.FollowTable();
    equal.FirstStream(6);
    equal.FollowTable();
    const auto range = [](uint32_t low, uint32_t high) {
        return std::make_shared<const RandomLengthRange>(RandomLengthRange{low, high});
    };
    test.mLengthsExcludeCrc = 1;
    test.mCustomFrameSizeTableInUse = 1;
    test.mLoadStepIndex = 1;
    test.mFrameSizeTable = {
        {{90, nullptr}, {96, nullptr}},
        {{70, nullptr}, {0, range(64, 65)}},
        {{70, nullptr}, {0, range(1518, 1518)}},
    };
    test.ApplyCustomFrameSizes(&port);
    EXPECT_EQ(fixed.length, 96U);
    EXPECT_EQ(narrow.length, 65U);
    EXPECT_EQ(narrow.random, 1);
    EXPECT_EQ(equal.length, 1518U);
    EXPECT_EQ(narrow.checked, std::vector<uint32_t>{65});
    EXPECT_EQ(CardLengths(6), (std::vector<uint32_t>{96, 96, 65, 65, 65, 1518}));
}

TEST_F(FrameLengthAutomationTest, CustomSizesWarnOncePerWanPortAndRefuseInactiveFlows) {
    TestPort& wan = StreamCardPort(2);
    wan.wan = true;
    wan.mName = "W2";
    LengthFlow a("A", 1, &wan, 0);
    LengthFlow b("B", 1, &wan, 0);
    LengthFlow idle("Idle", 1, &wan, 0);
    idle.Deactivate();
    wan.AddTxFlow(&a);
    wan.AddTxFlow(&b);
    wan.AddTxFlow(&idle);
    test.mLengthsExcludeCrc = 1;
    test.mCustomFrameSizeTableInUse = 1;
    test.mLoadStepIndex = 1;
    test.mFrameSizeTable = {{{80, nullptr}, {120, nullptr}}};
    errorAnswers = {kAnswerIgnore};
    test.ApplyCustomFrameSizes(&wan);
    EXPECT_EQ(a.length, 80U); // the first cell
    EXPECT_EQ(b.length, 80U);
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0].text, "WAN card W2 does not support custom frame sizes,\ntest will "
                              "continue, but the frame size is the same as the one in first "
                              "iteration.");
    EXPECT_EQ(errors[1].text, "The flow Idle doesn't have active streams associated with it.");
    EXPECT_EQ(errors[1].code, -502);
    EXPECT_EQ(errors[1].severity, 1);
    EXPECT_EQ(CardLengths(2), (std::vector<uint32_t>{80, 80}));
}

} // namespace
