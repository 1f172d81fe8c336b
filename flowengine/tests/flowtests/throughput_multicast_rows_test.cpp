// The throughput test's multicast rows: per group a row of its flows, then a transmit row per
// sending port and flow and a receive row per receiving port and flow, each with its markers.
#include "core/api_flag.h"
#include "flows/flow.h"
#include "flowtests/throughput_trial_results.h"
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "port_test_support.h"
#include "ports/multicast_groups.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr uint32_t kGroupAddress = 0xE0010203u; // 224.1.2.3
constexpr uint32_t kStreamId = 7;

class GroupFlow : public flowkit::RecordingFlow {
public:
    GroupFlow(RW_CPort* tx, std::vector<RW_CPort*> receivers) {
        mName = "M";
        mStreamIds = {kStreamId};
        mTxPort = tx;
        mTxPortName = tx->Name();
        for (RW_CPort* port : receivers) {
            mRxPortNames.push_back(port->Name());
        }
        mRxPorts = std::move(receivers);
        mCastType = kFlowCastMulticast;
        mOwnLength = 1;
        SetLoadShare(62.5);
    }
    uint32_t FrameLength() override { return 100; }
    uint32_t RxStreamCount(uint32_t /*rxPortIndex*/) override { return 1; }
    bool GetDestinationIp(uint8_t* address) override {
        address[0] = 224;
        address[1] = 1;
        address[2] = 2;
        address[3] = 3;
        return true;
    }
};

// A port the group registry tells from the others by its id.
class GroupPort : public port_test::TestPort {
public:
    GroupPort(const char* name, int32_t id) {
        mName = name;
        mPortId = id;
    }
};

class CountingTest : public flowkit::MinimalTest {
public:
    using CTestCore::mTxCountMap;
};

class ThroughputMulticastRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test.SetDuration(1000, 0.0);
        SetCurrentTest(&test);
        results.ResetPool(4);
    }
    void TearDown() override {
        CThroughputTestResult::Rows().Reset(nullptr, 0);
        MulticastGroupRegistry::Instance().Clear();
        SetCurrentTest(nullptr);
    }
    // The per-stream result of one receive port.
    void Received(uint32_t index, uint64_t frames) {
        auto stream = std::make_unique<CThroughputTestResult>();
        stream->Init();
        stream->mRxFrames = frames;
        stream->mStreamIndex = static_cast<int32_t>(index);
        flow.AddResultRecord({kStreamId, static_cast<int32_t>(index), stream.get()});
        streams.push_back(std::move(stream));
    }

    GroupPort tx{"T1", 1};
    GroupPort r1{"R1", 2};
    GroupPort r2{"R2", 3};
    GroupFlow flow{&tx, {&r1, &r2}};
    CountingTest test;
    ThroughputTrialResults results;
    std::vector<std::unique_ptr<CThroughputTestResult>> streams;
    flowkit::ErrorRecorder errors;
};

TEST_F(ThroughputMulticastRowsTest, AGroupRowThenATransmitRowAndOneReceiveRowPerPort) {
    test.mTxCountMap[kStreamId] = 1000;
    tx.AddTxFlow(&flow);
    r1.AddRxFlow(&flow);
    r2.AddRxFlow(&flow);
    MulticastGroupEntry* entry = MulticastGroupRegistry::Instance().Create(kGroupAddress);
    entry->AddFlow(&flow);
    entry->AddTxPort(&tx);
    entry->AddRxPort(&r1);
    entry->AddRxPort(&r2);
    Received(0, 990);
    Received(1, 1000);

    std::vector<tagThroughputResult> rows(5);
    CThroughputTestResult::Rows().Reset(rows.data(), static_cast<uint32_t>(rows.size()));
    ThroughputTrialState state;
    state.throughput = 61.5;
    state.currentLoad = 62.5;
    state.throughputRxFrameRate = 5.0;
    state.throughputRxBitRate = 6.0;
    {
        ApiGuard inside; // rows are written inside a run
        results.WriteMulticastRows(test, nullptr, state);
    }

    const tagThroughputResult& group = rows[0];
    EXPECT_STREQ(group.name, "Multicast Group 224.1.2.3");
    EXPECT_EQ(group.txFrames, 1000u);
    EXPECT_EQ(group.expectedFrames, 2000u) << "one copy for each of two ports";
    EXPECT_EQ(group.rxFrames, 1990u);
    EXPECT_EQ(group.foundRxFrameRate, 5.0);

    const tagThroughputResult& sent = rows[1];
    EXPECT_STREQ(sent.name, "T1 (Tx): M");
    EXPECT_EQ(sent.txFrames, 1000u);
    EXPECT_EQ(sent.frameLength, 100);
    EXPECT_EQ(sent.offeredLoad, 62.5);
    EXPECT_EQ(sent.txFrameRate, 1000.0);
    EXPECT_EQ(sent.foundLoad, 62.5);
    EXPECT_EQ(sent.foundThroughput, 61.5);
    // The receive side is not available on a transmit row.
    EXPECT_EQ(sent.rxFrames, 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(sent.expectedFrames, 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(sent.lossPercent, -2.0);
    EXPECT_EQ(sent.foundRxFrameRate, -2.0);

    const struct {
        const char* name;
        uint64_t received;
        uint64_t lost;
    } receivers[] = {{"R1 (Rx): M", 990, 10}, {"R2 (Rx): M", 1000, 0}};
    for (size_t i = 0; i < 2; ++i) {
        const tagThroughputResult& row = rows[2 + i];
        EXPECT_STREQ(row.name, receivers[i].name);
        EXPECT_EQ(row.rxFrames, receivers[i].received) << row.name;
        EXPECT_EQ(row.expectedFrames, 1000u) << row.name;
        EXPECT_EQ(row.lostFrames, receivers[i].lost) << row.name;
        // The transmit side is not available on a receive row.
        EXPECT_EQ(row.txFrames, 0xFFFFFFFFFFFFFFFEull) << row.name;
        EXPECT_EQ(row.frameLength, -2) << row.name;
        EXPECT_EQ(row.foundLoad, -2.0) << row.name;
        EXPECT_EQ(row.foundThroughput, 61.5) << row.name;
    }
    EXPECT_EQ(rows[4].name[0], '\0') << "nothing more";
    EXPECT_TRUE(errors.Errors().empty());
}

} // namespace
