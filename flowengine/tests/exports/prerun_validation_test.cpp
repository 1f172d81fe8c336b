// The pre-run validation on test ports and the test kit's flows: the binding messages for unknown
// ports, groups and multicast groups, the engine's report groups, the question for ports whose
// stream ids cannot be told apart, a second validation that binds everything once, the flows'
// starting frame lengths, the ports' per-step rate checks, and what the binding hands on (the
// test's stream-enable request, padding, learning counts). Every message of the validation is in
// the table of test_validation_test.cpp.
#include "core_test_support.h"
#include "port_test_support.h"

#include "exports/engine_session.h"
#include "exports/prerun_validation.h"
#include "flows/flow.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "ports/multicast_groups.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>

namespace {

using namespace RillwayApi;

constexpr uint32_t kPortStreamLimit = 512;

// A flow whose destination is a fixed IPv4 address.
class AddressedFlow : public flowkit::RecordingFlow {
public:
    bool GetDestinationIp(uint8_t* address) override {
        std::memcpy(address, destination, 4);
        return true;
    }
    uint8_t destination[4] = {10, 0, 0, 9};
    using CFlow::mSecondVariableCount;
    using CFlow::mSteps;
    using CFlow::mVariableCount;
};

class PrerunValidationTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        Clear();
        Session().reportMask = 0;
    }
    void TearDown() override {
        Clear();
        Session().reportMask = 0;
        EngineCoreTest::TearDown();
    }
    static void Clear() {
        GroupList::Instance().Clear();
        MulticastGroupRegistry::Instance().Clear();
        PortSet::Instance().DeleteAll();
        FlowList::Instance().Clear();
        FlowRegistry::Instance().Clear();
        ForgetTrackingSystem();
        Session().nextGroupId = 0;
    }
    // A port on its own network at the place.
    port_test::TestPort& AddPort(const char* name, uint32_t hub = 0, uint32_t slot = 0,
                                 uint32_t number = 0) {
        auto* port = new port_test::TestPort;
        port->mName = name;
        port->SetPlace(hub, slot, number);
        const uint8_t address[4] = {10, 0, 0,
                                    static_cast<uint8_t>(PortSet::Instance().Count() + 1)};
        FlowIPv4NetworkEntry& network = networks_.emplace_back();
        const uint8_t mask[4] = {255, 0, 0, 0};
        const uint8_t gateway[4] = {10, 0, 0, 254};
        std::memcpy(network.mask, mask, 4);
        std::memcpy(network.gateway, gateway, 4);
        std::memcpy(network.address, address, 4);
        const uint8_t networkAddress[4] = {10, 0, 0, 0};
        std::memcpy(network.network, networkAddress, 4);
        FlowPortRecord record{};
        record.ipv4Networks = &network;
        record.ipv4NetworkCount = 1;
        port->LoadNetworks(record);
        std::memcpy(port->mIpAddress.data(), address, 4);
        port->mMaxTxStreams = kPortStreamLimit;
        port->SetPortId(static_cast<int32_t>(PortSet::Instance().Count()));
        PortSet::Instance().Add(port);
        FlowRegistry::Instance().AddPort(name, port);
        return *port;
    }
    AddressedFlow& AddFlow(const char* name, const char* txPort,
                           std::vector<std::string> rxPorts = {}) {
        FlowFlowRecord& record =
            records_.emplace_back(flowkit::MakeFlowRecord(kFlowIp, name, txPort));
        auto& names = rxNames_.emplace_back(rxPorts.size());
        for (size_t i = 0; i < rxPorts.size(); ++i) {
            std::snprintf(names[i].data(), kFlowPortNameSize, "%s", rxPorts[i].c_str());
        }
        record.rxPortCount = static_cast<int32_t>(rxPorts.size());
        record.rxPortNames = reinterpret_cast<const char(*)[kFlowPortNameSize]>(names.data());
        auto flow = std::make_unique<AddressedFlow>();
        flow->Configure(&record);
        AddressedFlow& added = *flow;
        FlowRegistry::Instance().AddFlow(name, flow.get());
        FlowList::Instance().Add(std::move(flow));
        return added;
    }
    void AddGroup(const char* name, const std::vector<const char*>& flows) {
        std::unique_ptr<CGroup> group = GroupList::Instance().Create(1);
        group->SetName(name);
        for (const char* flow : flows) {
            group->AddFlowName(flow);
        }
        GroupList::Instance().Add(std::move(group));
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& error : errors) {
            texts.push_back(error.text);
        }
        return texts;
    }
    std::vector<std::string> GroupNames() const {
        std::vector<std::string> names;
        for (const auto& group : GroupList::Instance()) {
            names.push_back(group->Name());
        }
        return names;
    }

    // Without a chassis the Gigaloft ports' layer-2 settings cannot be sent; nothing else fails.
    void ExpectOnlyLayer2Sends() {
        for (const auto& error : errors) {
            EXPECT_EQ(error.text.rfind("Function Name: HTSetStructure(BK_PORT_TRANSMIT", 0), 0U)
                << error.text;
        }
        errors.clear();
    }
    // The errors are the texts, apart from the Gigaloft ports' layer-2 sends.
    void ExpectNoErrorsBut(const std::vector<std::string>& texts) {
        std::vector<std::string> others;
        for (const std::string& text : Texts()) {
            if (text.rfind("Function Name: HTSetStructure(BK_PORT_TRANSMIT", 0) != 0) {
                others.push_back(text);
            }
        }
        EXPECT_EQ(others, texts);
    }
    std::deque<FlowFlowRecord> cyclicRecords_;

private:
    std::deque<FlowIPv4NetworkEntry> networks_;
    std::deque<FlowFlowRecord> records_;
    std::deque<std::vector<std::array<char, kFlowPortNameSize>>> rxNames_;
};

TEST_F(PrerunValidationTest, UnknownPortsAndFlowsAreNamedOnce) {
    AddPort("P1");
    AddFlow("F1", "Nowhere", {"P1", "Gone", "Lost"});
    AddGroup("G", {"F1", "Missing"});
    BuildTrackingSystem();
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Port: Nowhere does not exist", "Port: Gone does not exist",
                           "Port: Lost does not exist", "Flow: Missing does not exist"}));
    EXPECT_EQ(errors.back().code, -505);
    EXPECT_EQ(errors.front().code, -504);
    EXPECT_EQ(FindPortByName("P1")->RxFlows().size(), 1U);
    EXPECT_TRUE(Session().validated);
}

TEST_F(PrerunValidationTest, ReportGroupsFollowTheCallersGroupsWithTotalsLast) {
    AddPort("P1");
    AddPort("P2", 0, 1);
    AddPort("P3", 0, 2);
    AddFlow("F1", "P1", {"P2"});
    AddFlow("F2", "P2", {"P1"});
    AddGroup("G", {"F2"});
    Session().reportMask = kReportOverall | kReportTxPorts | kReportRxPorts;
    BuildTrackingSystem();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(GroupNames(),
              (std::vector<std::string>{"G", "P1:Tx", "P2:Tx", "P1:Rx", "P2:Rx", "Totals"}));
    EXPECT_EQ(Session().txPortGroupCount, 2);
    EXPECT_EQ(Session().rxPortGroupCount, 2);
    EXPECT_EQ(GroupList::Instance().FindByName("Totals")->Flows().size(), 2U);
    EXPECT_EQ(GroupList::Instance().FindByName("G")->Flows().size(), 1U);

    // Validating again after an addition binds every flow once and makes each group once.
    AddFlow("F3", "P3", {"P1"});
    BuildTrackingSystem();
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"G", "P1:Tx", "P2:Tx", "P3:Tx", "P1:Rx",
                                                      "P2:Rx", "Totals"}));
    EXPECT_EQ(GroupList::Instance().FindByName("G")->Flows().size(), 1U);
    EXPECT_EQ(GroupList::Instance().FindByName("Totals")->Flows().size(), 3U);
    // The all-group is the "Totals" made again, though it stands last.
    EXPECT_EQ(GroupList::Instance().AllGroup(), GroupList::Instance().FindByName("Totals"));
    EXPECT_EQ(FindPortByName("P1")->RxFlows().size(), 2U);
    EXPECT_EQ(FindPortByName("P1")->TxFlows().size(), 1U);
    EXPECT_EQ(FindFlowByName("F1")->RxPorts().size(), 1U);
}

TEST_F(PrerunValidationTest, OnlyTheOverallGroupWithMaskEight) {
    AddPort("P1");
    AddFlow("F1", "P1");
    AddGroup("G", {"F1"});
    Session().reportMask = kReportOverall;
    BuildTrackingSystem();
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"G", "Totals"}));
    ASSERT_NE(GroupList::Instance().AllGroup(), nullptr);
    EXPECT_EQ(GroupList::Instance().AllGroup()->Name(), "Totals");
    Session().reportMask = 0;
    BuildTrackingSystem();
    EXPECT_EQ(GroupList::Instance().AllGroup(), nullptr);
}

TEST_F(PrerunValidationTest, MulticastReceiversAreBoundAgainFromTheKeptTable) {
    AddPort("S");
    AddPort("R", 0, 1);
    AddressedFlow& flow = AddFlow("M", "S");
    flow.SetCastType(kFlowCastMulticast);
    const uint8_t group[4] = {239, 1, 1, 1};
    std::memcpy(flow.destination, group, 4);
    AddressedFlow& second = AddFlow("M2", "S");
    second.SetCastType(kFlowCastMulticast);
    std::memcpy(second.destination, group, 4);
    AddressedFlow& undefined = AddFlow("U", "S");
    undefined.SetCastType(kFlowCastMulticast);
    const uint8_t other[4] = {239, 2, 3, 4};
    std::memcpy(undefined.destination, other, 4);
    tagMulticastRxInfo receiver{};
    receiver.groupAddress[0] = 239;
    receiver.groupAddress[1] = 1;
    receiver.groupAddress[2] = 1;
    receiver.groupAddress[3] = 1;
    std::snprintf(receiver.portName, sizeof receiver.portName, "R");
    FlowRegistry::Instance().AddMulticastRxInfo(&receiver, 1);

    for (int pass = 0; pass < 2; ++pass) {
        errors.clear();
        BuildTrackingSystem();
        EXPECT_EQ(Texts(), (std::vector<std::string>{"The multicast group (239.2.3.4) which is "
                                                     "specified in Flow U is not defined."}));
        const MulticastGroupEntry* entry = MulticastGroupRegistry::Instance().Find(0xEF010101);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Flows().size(), 2U) << pass;
        EXPECT_EQ(entry->TxPorts().size(), 1U);
        ASSERT_EQ(entry->RxPorts().size(), 1U);
        EXPECT_EQ(entry->RxPorts()[0]->Name(), "R");
        EXPECT_EQ(flow.RxPortNames(), std::vector<std::string>{"R"});
        EXPECT_EQ(second.RxPortNames(), std::vector<std::string>{"R"});
        EXPECT_EQ(FindPortByName("R")->RxFlows().size(), 2U) << pass;
    }

    // A receiver added after a validation joins the kept ones.
    AddPort("R2", 0, 2);
    std::snprintf(receiver.portName, sizeof receiver.portName, "R2");
    FlowRegistry::Instance().AddMulticastRxInfo(&receiver, 1);
    BuildTrackingSystem();
    EXPECT_EQ(flow.RxPortNames(), (std::vector<std::string>{"R", "R2"}));
}

// A multicast flow with a destination step covers its variable count of further groups: the
// first count on Gigaloft and Delta-110 family cards, the second on others.
TEST_F(PrerunValidationTest, MulticastFlowsCoverTheirFurtherGroupsByTheirStep) {
    constexpr int32_t kGigaloftCard = 42;
    AddPort("S");
    AddPort("G", 0, 1).mCardType = kGigaloftCard;
    AddPort("R", 0, 2);
    AddPort("R2", 0, 3);
    const uint8_t group[4] = {239, 1, 1, 1};
    AddressedFlow& plain = AddFlow("M", "S");
    plain.SetCastType(kFlowCastMulticast);
    std::memcpy(plain.destination, group, 4);
    plain.mSteps[CFlow::kStepDestinationIp] = 1;
    plain.mVariableCount = 5;
    plain.mSecondVariableCount = 2; // 239.1.1.1 to 239.1.1.3
    AddressedFlow& gigaloft = AddFlow("MG", "G");
    gigaloft.SetCastType(kFlowCastMulticast);
    std::memcpy(gigaloft.destination, group, 4);
    gigaloft.mSteps[CFlow::kStepDestinationIp] = 2;
    gigaloft.mVariableCount = 1; // 239.1.1.1 and 239.1.1.3
    gigaloft.mSecondVariableCount = 5;
    tagMulticastRxInfo receivers[2] = {};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(receivers[i].groupAddress, group, 4);
        receivers[i].groupAddress[3] = static_cast<uint8_t>(1 + 2 * i);
        std::snprintf(receivers[i].portName, sizeof receivers[i].portName, i == 0 ? "R" : "R2");
    }
    FlowRegistry::Instance().AddMulticastRxInfo(receivers, 2);
    BuildTrackingSystem();
    ExpectNoErrorsBut({"The multicast group (239.1.1.2) which is specified in Flow M is not "
                       "defined."});
    EXPECT_EQ(plain.RxPortNames(), (std::vector<std::string>{"R", "R2"}));
    EXPECT_EQ(gigaloft.RxPortNames(), (std::vector<std::string>{"R", "R2"}));
    const MulticastGroupEntry* third = MulticastGroupRegistry::Instance().Find(0xEF010103);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Flows().size(), 2U);
    EXPECT_EQ(third->TxPorts().size(), 2U);
    EXPECT_EQ(MulticastGroupRegistry::Instance().Find(0xEF010102), nullptr);
}

TEST_F(PrerunValidationTest, PortsWithTheSameStreamIdUpperWordAreQuestioned) {
    AddPort("A", 2, 3, 0);
    AddPort("B", 0, 11, 1);
    AddFlow("F1", "A", {"B"});
    BuildTrackingSystem();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[0].text, "Ports A and B give their streams the same stream id upper word 43, "
                              "so their results cannot be told apart.\nDo you want to continue ? ");
}

// A test whose first custom frame-size cell the case chooses.
class FrameTableTest : public flowkit::MinimalTest {
public:
    explicit FrameTableTest(uint32_t firstLength) {
        mStepCount = 1;
        mCustomFrameSizeTableInUse = 1;
        CustomFrameSizeCell cell;
        cell.length = firstLength;
        if (firstLength == kRandomLengthCell) {
            cell.randomRange = std::make_shared<RandomLengthRange>(RandomLengthRange{100, 200});
        }
        mFrameSizeTable = {{cell}};
    }
};

TEST_F(PrerunValidationTest, StartingFrameLengthsRefuseShortNumbersButNotRandomCells) {
    const std::string illegal = "Illegal frame length is found in Flow: F1\n";
    for (const auto& [first, refused] :
         {std::pair{kRandomLengthCell, false}, std::pair{3U, true}, std::pair{128U, false}}) {
        SCOPED_TRACE(first);
        Clear();
        errors.clear();
        AddPort("P1");
        AddFlow("F1", "P1");
        FrameTableTest test(first);
        SetCurrentTest(&test);
        BuildTrackingSystem();
        SetCurrentTest(nullptr);
        const std::vector<std::string> texts = Texts();
        EXPECT_EQ(std::find(texts.begin(), texts.end(), illegal) != texts.end(), refused);
    }
}

// A test with a table of per-iteration rates at index 1.
class RateTableTest : public flowkit::MinimalTest {
public:
    RateTableTest() { mRateLists = {{5.0F}, {10.0F, 20.0F, 30.0F}}; }
};

TEST_F(PrerunValidationTest, AFirstLoadNamingARateTableGivesTheFlowItsRatePerIteration) {
    AddPort("P1");
    AddressedFlow& flow = AddFlow("F1", "P1");
    flow.RateList() = {-11.0F};
    RateTableTest test;
    SetCurrentTest(&test);
    BuildTrackingSystem();
    SetCurrentTest(nullptr);
    EXPECT_TRUE(flow.HasRatesPerIteration());
    EXPECT_EQ(flow.LoadForIteration(0), 10.0F);
    EXPECT_EQ(flow.LoadForIteration(1), 20.0F);
    EXPECT_EQ(flow.LoadForIteration(5), 30.0F);
}

// A flow that keeps the frame lengths it is given.
class LengthFlow : public AddressedFlow {
public:
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override {
        lengths.emplace_back(length, fromRandom);
    }
    std::vector<std::pair<uint32_t, uint8_t>> lengths;
    using CFlow::mHighDensity;
    using CFlow::mHighDensityCount;
    using CFlow::mOwnLength;
    using CFlow::mPadding;
    using CFlow::mRandomLength;
    using CFlow::mVariableCount;
};

// A test whose step tables, cyclic address resolution and stream-enable request the case sets.
class StepTableTest : public flowkit::MinimalTest {
public:
    using CTestCore::mAutomationValues;
    using CTestCore::mCustomFrameSizeTableInUse;
    using CTestCore::mCyclicArp;
    using CTestCore::mFrameSizeTable;
    using CTestCore::mLengthsExcludeCrc;
    using CTestCore::mLongestRateList;
    using CTestCore::mStepCount;
    using CTestCore::mStreamEnableRequest;
    using CTestCore::mTestType;
};

CustomFrameSizeCell LengthCell(uint32_t length, RandomLengthRange range = {}) {
    CustomFrameSizeCell cell;
    cell.length = length;
    if (length == kRandomLengthCell) {
        cell.randomRange = std::make_shared<RandomLengthRange>(range);
    }
    return cell;
}

struct StartingLengthCase {
    const char* name;
    std::vector<uint32_t> automation;
    std::vector<CustomFrameSizeCell> row; // the custom frame-size table's only row
    bool fixedSize;
    bool imix;
    bool excludeCrc;
    std::vector<std::pair<uint32_t, uint8_t>> lengths;
    PortLengthRange portRange; // {0, 0}: the port was given none
};

TEST_F(PrerunValidationTest, FlowsStartAtTheFirstAutomationValueOrTheirFirstTableEntry) {
    const StartingLengthCase cases[] = {
        {"first automation value", {100, 200}, {}, false, false, false, {{96, 0}}, {0, 0}},
        {"automation leaves IMIX flows", {100}, {}, false, true, false, {}, {0, 0}},
        {"a fixed flow's entry", {}, {LengthCell(128)}, true, false, false, {{124, 0}}, {0, 0}},
        {"an entry without the CRC", {}, {LengthCell(128)}, false, false, true, {{128, 0}}, {0, 0}},
        {"a range's middle rounded up",
         {},
         {LengthCell(kRandomLengthCell, {100, 201})},
         false,
         false,
         false,
         {{147, 1}},
         {100, 201}},
        {"a range of one length",
         {},
         {LengthCell(kRandomLengthCell, {1518, 1518})},
         false,
         false,
         false,
         {{1514, 1}},
         {1518, 1518}},
        {"a fixed flow keeps its length for a range",
         {},
         {LengthCell(kRandomLengthCell, {100, 200})},
         true,
         false,
         false,
         {},
         {0, 0}},
    };
    for (const StartingLengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        errors.clear();
        port_test::TestPort& port = AddPort("P1");
        port.ResetRandomLengthRange();
        auto flow = std::make_unique<LengthFlow>();
        FlowFlowRecord record = flowkit::MakeFlowRecord(kFlowIp, "F1", "P1");
        flow->Configure(&record);
        flow->mOwnLength = c.fixedSize ? 1 : 0;
        flow->mRandomLength = c.imix ? 1 : 0;
        LengthFlow& added = *flow;
        FlowRegistry::Instance().AddFlow("F1", flow.get());
        FlowList::Instance().Add(std::move(flow));
        StepTableTest test;
        test.mStepCount = 1;
        test.mAutomationValues = c.automation;
        test.mCustomFrameSizeTableInUse = c.row.empty() ? 0 : 1;
        test.mFrameSizeTable = {c.row};
        test.mLengthsExcludeCrc = c.excludeCrc ? 1 : 0;
        SetCurrentTest(&test);
        BuildTrackingSystem();
        SetCurrentTest(nullptr);
        for (const auto& error : errors) {
            // The test port takes no IMIX flow; nothing else may be raised.
            EXPECT_EQ(error.text.rfind("Port: P1 does not support IMIX.", 0), 0U) << error.text;
        }
        EXPECT_EQ(added.lengths, c.lengths);
        const PortLengthRange range = port.RandomLengthRange();
        const PortLengthRange expected =
            c.portRange.minimum == 0 ? PortLengthRange{-1, -1} : c.portRange;
        EXPECT_EQ(range.minimum, expected.minimum);
        EXPECT_EQ(range.maximum, expected.maximum);
        record = {};
    }
}

// A port whose per-step rate checks pass up to a step.
class StepCheckPort : public port_test::TestPort {
public:
    void ResizeIterationTables(int32_t iterations) override {
        calls.push_back("Resize " + std::to_string(iterations));
    }
    bool CheckRatesPerFlow(uint32_t iteration) override {
        calls.push_back("Check " + std::to_string(iteration));
        return iteration != failingStep;
    }
    bool HasRatesPerIteration() override { return perStep; }
    void ShareRestOfRate() override { calls.emplace_back("Share"); }
    std::vector<std::string> calls;
    bool perStep = false;
    uint32_t failingStep = 99;
};

TEST_F(PrerunValidationTest, PortsCheckTheirRatesForEveryStepAndShareTheRestWhenAllPass) {
    struct Case {
        const char* name;
        int32_t testType;
        bool perStep;
        uint32_t failingStep;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"one rate for all steps", 2, false, 99, {"Resize 3", "Check 0", "Share"}},
        {"a rate per step", 2, true, 99, {"Resize 3", "Check 0", "Check 1", "Check 2", "Share"}},
        {"a failing step ends the checks", 2, true, 1, {"Resize 3", "Check 0", "Check 1"}},
        {"a failing first step", 2, false, 0, {"Resize 3", "Check 0"}},
        {"a throughput test counts its rate list",
         kFlowTestThroughput,
         true,
         99,
         {"Resize 2", "Check 0", "Check 1", "Share"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        auto* port = new StepCheckPort;
        port->mName = "P1";
        port->perStep = c.perStep;
        port->failingStep = c.failingStep;
        PortSet::Instance().Add(port);
        FlowRegistry::Instance().AddPort("P1", port);
        StepTableTest test;
        test.mTestType = c.testType;
        test.mStepCount = 3;
        test.mLongestRateList = 2;
        SetCurrentTest(&test);
        BuildTrackingSystem();
        SetCurrentTest(nullptr);
        EXPECT_EQ(port->calls, c.calls);
    }
}

TEST_F(PrerunValidationTest, ConflictingRandomRangesOfAPortAreQuestioned) {
    port_test::TestPort& port = AddPort("P1");
    port.ResetRandomLengthRange();
    port.AddRandomLengthRange({64, 128});
    port.AddRandomLengthRange({100, 1500});
    ASSERT_TRUE(port.RandomRangeConflict());
    BuildTrackingSystem();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].code, -506);
    EXPECT_EQ(errors[0].severity, 6);
    EXPECT_NE(errors[0].text.find("(min, max) range of : 64 ,1500"), std::string::npos)
        << errors[0].text;
}

// The binding hands on: a marked (multicast) flow asks the test to enable every Ethernet port's
// streams; padding stays only on Gigaloft Ethernet cards; a cyclic flow of a Delta-110 port takes
// its learning count.
TEST_F(PrerunValidationTest, BindingRequestsStreamEnablingClearsPaddingAndSetsLearningCounts) {
    constexpr int32_t kGigaloftEthernetCard = 42;
    constexpr int32_t kDelta110Card = 40;
    constexpr uint8_t kGroup[4] = {224, 1, 2, 3};
    port_test::TestPort& plain = AddPort("P1", 0, 1, 0);
    port_test::TestPort& gigaloft = AddPort("P2", 0, 2, 0);
    gigaloft.mCardType = kGigaloftEthernetCard;
    gigaloft.mIgmpVersion = 2;
    port_test::TestPort& delta110 = AddPort("P3", 0, 3, 0);
    delta110.mCardType = kDelta110Card;
    (void)plain;
    std::vector<LengthFlow*> flows;
    for (const char* tx : {"P1", "P2", "P3"}) {
        auto flow = std::make_unique<LengthFlow>();
        FlowFlowRecord& record = cyclicRecords_.emplace_back(
            flowkit::MakeFlowRecord(kFlowIp, std::string("F") + tx, tx));
        flow->Configure(&record);
        flow->mPadding = 4;
        flows.push_back(flow.get());
        FlowRegistry::Instance().AddFlow(flow->Name(), flow.get());
        FlowList::Instance().Add(std::move(flow));
    }
    flows[2]->mHighDensity = 1;
    flows[2]->mVariableCount = 7;
    StepTableTest test;
    test.mStepCount = 1;
    test.mCyclicArp = 1;
    SetCurrentTest(&test);
    BuildTrackingSystem();
    ExpectOnlyLayer2Sends();
    EXPECT_EQ(test.mStreamEnableRequest, 0);
    EXPECT_EQ(flows[0]->Padding(), 0U);
    EXPECT_EQ(flows[1]->Padding(), 4U);
    EXPECT_EQ(flows[2]->mHighDensityCount, 7U);

    // The first flow goes to a multicast group that P2 receives.
    tagMulticastRxInfo receiver{};
    std::memcpy(receiver.groupAddress, kGroup, 4);
    std::snprintf(receiver.portName, sizeof receiver.portName, "P2");
    FlowRegistry::Instance().AddMulticastRxInfo(&receiver, 1);
    flows[0]->SetCastType(kFlowCastMulticast);
    std::memcpy(flows[0]->destination, kGroup, 4);
    BuildTrackingSystem();
    SetCurrentTest(nullptr);
    ExpectOnlyLayer2Sends();
    EXPECT_EQ(test.mStreamEnableRequest, 1);
}

// A port's finite frame count without the test's ends the configuration checks: the flows are
// not validated after it, and the ports still get their layer-2 settings.
TEST_F(PrerunValidationTest, AFiniteFrameCountWithoutTheTestsEndsTheChecks) {
    port_test::TestPort& port = AddPort("P1");
    port.mFrameCount = 100;
    AddressedFlow& flow = AddFlow("F1", "P1");
    StepTableTest test;
    test.mStepCount = 1;
    SetCurrentTest(&test);
    BuildTrackingSystem();
    SetCurrentTest(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Illegal parameters for the frame count feature.\nWhen Frame count is "
                           "not used globally, port:P1 should not have finite frame count."}));
    EXPECT_EQ(std::count(flow.Calls().begin(), flow.Calls().end(), "Validate"), 0);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().text, "Configuring L2 parameters on port: P1\n");
}

// Automation values beside the frame-size table end the validation before any layer-2 set-up.
TEST_F(PrerunValidationTest, AutomationBesideTheFrameSizeTableEndsBeforeTheLayer2SetUp) {
    AddPort("P1");
    AddressedFlow& flow = AddFlow("F1", "P1");
    StepTableTest test;
    test.mStepCount = 1;
    test.mAutomationValues = {128};
    test.mCustomFrameSizeTableInUse = 1;
    test.mFrameSizeTable = {{LengthCell(128)}};
    SetCurrentTest(&test);
    BuildTrackingSystem();
    SetCurrentTest(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Frame Length: Frame Length Automation and Custom "
                                                 "Frame Length table are mutually exclusive"}));
    EXPECT_EQ(std::count(flow.Calls().begin(), flow.Calls().end(), "Validate"), 0);
    for (const auto& status : statuses) {
        EXPECT_EQ(status.text.find("Configuring L2"), std::string::npos) << status.text;
    }
    EXPECT_TRUE(Session().validated);
}

} // namespace
