// Every message of the test-wide validation in one table: each case sets up the test (and, where
// the check needs them, a port with a flow) and lists the messages raised, in order, with their
// codes and severities, every question answered with ignore.
#include "core_test_support.h"
#include "port_test_support.h"

#include "core/flow_settings.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "model/flow.h"
#include "model/test_core.h"
#include "ports/port_set.h"

#include <functional>
#include <tuple>

namespace {

using namespace RillwayApi;

class ValidatedTest : public flowkit::MinimalTest {
public:
    void Validate() override { CTestCore::Validate(); }
    using CTestCore::mAlternateKeyHashAnswer;
    using CTestCore::mAlternateKeyHashValid;
    using CTestCore::mAutomationValues;
    using CTestCore::mCustomFrameSizeTableInUse;
    using CTestCore::mCustomLoadTableInUse;
    using CTestCore::mFrameSizeTable;
    using CTestCore::mHasDelta160FamilyCards;
    using CTestCore::mLengthsExcludeCrc;
    using CTestCore::mLoadTable;
    using CTestCore::mOfferedLoad;
    using CTestCore::mSampleIterationDuration;
    using CTestCore::mSampleIterationEnabled;
    using CTestCore::mSampleIterationPortLoad;
    using CTestCore::mSamplingInterval;
    using CTestCore::mSamplingMode;
    using CTestCore::mStepCount;
    using CTestCore::mTestType;
    using CTestCore::mTotalStreams;
    using CTestCore::mTransmitByFrameCount;
};

// A flow in a frame-size row, following the table.
class TableFlow : public flowkit::RecordingFlow {
public:
    TableFlow(const char* name, uint32_t row) {
        mName = name;
        mRecordWord3 = row;
        mProtocolFeatures = kDefaultProtocolFeatures;
    }
    // The lengths handed to the flow's own check are all this table looks at.
    void ValidatePacketLength(uint32_t /*length*/) override {}
};

struct Message {
    std::string text;
    int32_t code;
    int32_t severity;
    bool operator==(const Message&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Message& m) {
    return out << "{" << m.text << ", " << m.code << ", " << m.severity << "}";
}

struct Fixture {
    ValidatedTest& test;
    port_test::TestPort& port;
    // Adds a flow on the port (row: its frame-size index).
    CFlow& AddFlow(const char* name, uint32_t row) {
        auto flow = std::make_unique<TableFlow>(name, row);
        CFlow& added = *flow;
        flow->SetTxPort(&port);
        port.AddTxFlow(flow.get());
        FlowList::Instance().Add(std::move(flow));
        return added;
    }
};

CustomFrameSizeCell Cell(uint32_t length) {
    CustomFrameSizeCell cell;
    cell.length = length;
    if (length == kRandomLengthCell) {
        cell.randomRange = std::make_shared<RandomLengthRange>(RandomLengthRange{100, 200});
    }
    return cell;
}

constexpr uint32_t kRandom = kRandomLengthCell;
constexpr int32_t kGigaloftCardForRandomSizes = 42;

struct ValidationCase {
    const char* name;
    std::function<void(Fixture&)> arrange;
    std::vector<Message> messages;
};

const std::string kRandomAfterNumbers =
    " has true random mode (R) while all previous iterations have non-random mode.  This is "
    "illegal.  All iterations must have either true random (R) setting or a number setting.";
const std::string kNumberAfterRandom =
    " has non-random mode while all previous iterations have true random mode (R).  This is "
    "illegal.  All iterations must have either true random (R) setting or a number setting.";

const ValidationCase kCases[] = {
    {"nothing to report", [](Fixture&) {}, {}},
    {"offered load with Delta-160 cards",
     [](Fixture& f) {
         f.test.mOfferedLoad = 1;
         f.test.mHasDelta160FamilyCards = 1;
     },
     {{"160 card(s) are part of this test. They may not give correct latency values in Offered "
       "Load mode.\nDo you want to continue ? ",
       -504, 5}}},
    {"express mode",
     [](Fixture&) { FlowOptions().Express = true; },
     {{"Express mode is no longer supported", -504, 1}}},
    {"sampling interval 0",
     [](Fixture& f) {
         f.test.mSamplingMode = 1;
         f.test.mSamplingInterval = 0;
     },
     {{"Please set the packet rate reporting time interval to be in between 1 and 4294967", -501,
       1}}},
    {"sampling interval above the largest",
     [](Fixture& f) {
         f.test.mSamplingMode = 1;
         f.test.mSamplingInterval = 4294968;
     },
     {{"Please set the packet rate reporting time interval to be in between 1 and 4294967", -501,
       1}}},
    {"sample iteration without load and too short",
     [](Fixture& f) {
         f.test.mSampleIterationEnabled = 1;
         f.test.mSampleIterationPortLoad = 0.0;
         f.test.mSampleIterationDuration = 999;
     },
     {{"Port load in sample iteration is 0%", -504, 1},
      {"Duration of sample iteration is less than 1 second", -504, 1}}},
    {"automation value below the CRC",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mAutomationValues = {2, 128};
     },
     {{"Illegal frame length is found in Flow: F1\n", -501, 1}}},
    {"one load cell for two steps",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 2;
         f.test.mCustomLoadTableInUse = 1;
         f.test.mLoadTable = {{CustomLoadCell{50.0, nullptr}}};
     },
     {{"Custom Load configuration table: the port P1 has 1 iteration  but required number of "
       "iteration is 2",
       -502, 1}}},
    {"frame-size row shorter than the steps",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 3;
         f.test.mCustomFrameSizeTableInUse = 1;
         f.test.mFrameSizeTable = {{Cell(128), Cell(256)}};
     },
     {{"Customize Frame Size Table: Number of iterations for flow F1 has 2 iterations while the "
       "minimum number of iterations per the test loads allowed for flow is 3",
       -502, 1}}},
    {"a number after random cells",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 3;
         f.test.mCustomFrameSizeTableInUse = 1;
         f.test.mFrameSizeTable = {{Cell(kRandom), Cell(kRandom), Cell(128)}};
     },
     {{"Frame Length Table: the flow F1 on port P1 uses index 1. Only Gigaloft based cards "
       "support random frame sizes.",
       -504, 1},
      {"Frame Length Table: the flow F1 on port P1 uses index 1. Only Gigaloft based cards "
       "support random frame sizes.",
       -504, 1},
      {"Customize Frame Size Table: the mode for flow F1 with index 1 for iteration 3" +
           kNumberAfterRandom,
       -504, 1}}},
    {"a random cell after numbers",
     [](Fixture& f) {
         f.AddFlow("F1", 1);
         f.test.mStepCount = 2;
         f.test.mCustomFrameSizeTableInUse = 1;
         f.test.mFrameSizeTable = {{}, {Cell(128), Cell(kRandom)}};
     },
     {{"Customize Frame Size Table: the mode for flow F1 with index 2 for iteration 2" +
           kRandomAfterNumbers,
       -504, 1}}},
    {"cells past the last step are not checked",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 1;
         f.test.mCustomFrameSizeTableInUse = 1;
         f.test.mFrameSizeTable = {{Cell(128), Cell(kRandom), Cell(2)}};
     },
     {}},
    {"random flows of one port with different indexes",
     [](Fixture& f) {
         f.port.mCardType = kGigaloftCardForRandomSizes;
         f.AddFlow("F1", 0);
         f.AddFlow("F2", 2);
         f.test.mStepCount = 1;
         f.test.mCustomFrameSizeTableInUse = 1;
         f.test.mFrameSizeTable = {{Cell(kRandom)}, {}, {Cell(kRandom)}};
     },
     {{"Frame Length Table: Random flows that transmitted from the same port must  have the same "
       "index in the frame length table.\nOn port P1 flow F1 has index 1 while flow F2 on the "
       "same port has index 3",
       -504, 1},
      {"Frame Length Table: Random flows that transmitted from the same port must  have the same "
       "index in the frame length table.\nOn port P1 flow F2 has index 3 while flow F1 on the "
       "same port has index 1",
       -504, 1}}},
    {"frame-size cell below the CRC",
     [](Fixture& f) {
         f.AddFlow("F1", 0);
         f.test.mStepCount = 1;
         f.test.mCustomFrameSizeTableInUse = 1;
         f.test.mFrameSizeTable = {{Cell(3)}};
     },
     {{"Illegal frame length is found in Flow: F1\n", -501, 1}}},
    {"more streams than the alternate key hash tracks",
     [](Fixture& f) {
         f.test.mAlternateKeyHashValid = 1;
         f.test.mAlternateKeyHashAnswer = 1;
         f.test.mTotalStreams = kTrackableStreamLimitAtLoad + 1;
     },
     {{"Number of configured streams is 65537, greater than supported 65536\n", -501, 1}}},
    {"stream count without the alternate key hash is not checked",
     [](Fixture& f) {
         f.test.mAlternateKeyHashValid = 1;
         f.test.mAlternateKeyHashAnswer = 0;
         f.test.mTotalStreams = kTrackableStreamLimitAtLoad + 1;
     },
     {}},
    {"frame count on a throughput test",
     [](Fixture& f) {
         f.test.mTestType = 13;
         f.test.mTransmitByFrameCount = 1;
     },
     {{"Transmit by packet count mode is not supported for Throughput test", -501, 1}}},
};

class TestValidationTest : public core_test::EngineCoreTest,
                           public ::testing::WithParamInterface<ValidationCase> {
protected:
    void TearDown() override {
        FlowList::Instance().Clear();
        PortSet::Instance().DeleteAll();
        FlowOptions() = FlowCoreOptions{};
        EngineCoreTest::TearDown();
    }
};

TEST_P(TestValidationTest, RaisesItsMessagesInOrder) {
    FlowOptions() = FlowCoreOptions{};
    auto* port = new port_test::TestPort;
    port->mName = "P1";
    PortSet::Instance().Add(port);
    ValidatedTest test;
    test.mStepCount = 1;
    Fixture fixture{test, *port};
    GetParam().arrange(fixture);
    test.Validate();
    std::vector<Message> raised;
    for (const auto& error : errors) {
        raised.push_back({error.text, error.code, error.severity});
    }
    EXPECT_EQ(raised, GetParam().messages);
}

// A flow that keeps the lengths it is asked to check.
class CheckedFlow : public flowkit::RecordingFlow {
public:
    CheckedFlow(const char* name, uint16_t features, bool exempt) {
        mName = name;
        mProtocolFeatures = features;
        mLengthExempt = exempt ? 1 : 0;
    }
    void ValidatePacketLength(uint32_t length) override { checked.push_back(length); }
    std::vector<uint32_t> checked;
};

TEST_F(TestValidationTest, AutomationLengthsAreCheckedByEveryFlowButTheExemptOnes) {
    FlowOptions() = FlowCoreOptions{};
    auto* port = new port_test::TestPort;
    port->mName = "P1";
    PortSet::Instance().Add(port);
    ValidatedTest test;
    test.mStepCount = 1;
    test.mAutomationValues = {128, 256};
    std::vector<CheckedFlow*> flows;
    for (auto [name, features, exempt] :
         {std::tuple{"Plain", uint16_t{0}, false},
          std::tuple{"Modifiable", CFlow::kDefaultProtocolFeatures, false},
          std::tuple{"Exempt", CFlow::kDefaultProtocolFeatures, true}}) {
        auto flow = std::make_unique<CheckedFlow>(name, features, exempt);
        flow->SetTxPort(port);
        port->AddTxFlow(flow.get());
        flows.push_back(flow.get());
        FlowList::Instance().Add(std::move(flow));
    }
    test.Validate();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(flows[0]->checked, (std::vector<uint32_t>{124, 252}));
    EXPECT_EQ(flows[1]->checked, (std::vector<uint32_t>{124, 252}));
    EXPECT_TRUE(flows[2]->checked.empty());
}

INSTANTIATE_TEST_SUITE_P(Checks, TestValidationTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) {
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
