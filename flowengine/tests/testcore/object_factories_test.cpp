// The factories by type code, the process-wide name and receiver tables, and the flow and group
// lists, driven through the test kit's recording flow and minimal test.
#include "flows/flow.h"
#include "flows/model_loading.h"
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include "core/flow_errors.h"
#include "pretest/ip_trainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using flowkit::ErrorRecorder;
using flowkit::MinimalTest;
using flowkit::RecordingFlow;
using namespace RillwayApi;

struct RefusedCode {
    int32_t code;
    std::string text;
};

TEST(ObjectFactoryTest, TestTypesWithoutTheirClassAreNotSupported) {
    const RefusedCode cases[] = {
        {0, "Test type: 0 is not currently supported"},
        {1, "Test type: 1 is not currently supported"},
        {14, "Test type: 14 is not currently supported"},
        {-3, "Test type: -3 is not currently supported"},
    };
    for (const auto& c : cases) {
        ErrorRecorder errors;
        EXPECT_EQ(CreateTestByType(c.code), nullptr) << c.code;
        ASSERT_EQ(errors.Errors().size(), 1U) << c.code;
        EXPECT_EQ(errors.Errors()[0].text, c.text);
        EXPECT_EQ(errors.Errors()[0].code, -508);
        EXPECT_EQ(errors.Errors()[0].severity, 1);
    }
}

TEST(ObjectFactoryTest, AnAbortAnswerToAnUnknownTypeUnwinds) {
    ErrorRecorder errors(ErrorRecorder::kAbort);
    EXPECT_THROW(CreateTestByType(1), CStopOnError);
    EXPECT_THROW(CreateFlowByProtocol(1011), CStopOnError);
}

TEST(ObjectFactoryTest, OneTestObjectServesEveryCreationOfItsType) {
    MinimalTest::InstallFor(kFlowTestJitter);
    MinimalTest::InstallFor(kFlowTestJumbo);
    ErrorRecorder errors;
    CTestCore* first = CreateTestByType(kFlowTestJitter);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<MinimalTest*>(first), nullptr);
    EXPECT_EQ(CurrentTest(), first);
    CTestCore* other = CreateTestByType(kFlowTestJumbo);
    EXPECT_NE(other, first);
    EXPECT_EQ(CurrentTest(), other);
    EXPECT_EQ(CreateTestByType(kFlowTestJitter), first);
    EXPECT_EQ(CurrentTest(), first);
    EXPECT_EQ(CreateTestByType(1), nullptr);
    EXPECT_EQ(CurrentTest(), first) << "a refused type leaves the current test";
    EXPECT_EQ(errors.Errors().size(), 1U);

    MinimalTest::UninstallFor(kFlowTestJumbo);
    MinimalTest::UninstallFor(kFlowTestJitter);
    EXPECT_EQ(CurrentTest(), nullptr) << "the dropped object stays no current test";
    CTestCore* own = CreateTestByType(kFlowTestJitter);
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(dynamic_cast<MinimalTest*>(own), nullptr) << "the engine's own class again";
}

TEST(ObjectFactoryTest, FlowTypesWithoutTheirClassAreNotSupported) {
    for (int32_t code : {1011, 1013, 1016, 1017, 0}) {
        ErrorRecorder errors;
        EXPECT_EQ(CreateFlowByProtocol(code), nullptr) << code;
        EXPECT_EQ(errors.Texts(), std::vector<std::string>{"Protocol: " + std::to_string(code) +
                                                           " is not currently supported"});
        EXPECT_EQ(errors.Errors()[0].code, -508);
    }
}

TEST(ObjectFactoryTest, EachCreationOfAFlowIsANewObject) {
    RecordingFlow::InstallFor(kFlowUdp);
    const auto first = CreateFlowByProtocol(kFlowUdp);
    const auto second = CreateFlowByProtocol(kFlowUdp);
    RecordingFlow::UninstallFor(kFlowUdp);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
}

TEST(ObjectFactoryTest, PortTrainerAndDhcpFactoriesRefuseWhatTheyCannotMake) {
    const RefusedCode ports[] = {{0, "Port type: 0 is not currently supported"},
                                 {6, "Port type: 6 is not currently supported"}};
    for (const auto& c : ports) {
        ErrorRecorder errors;
        EXPECT_EQ(CreatePortByType(c.code), nullptr);
        EXPECT_EQ(errors.Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(errors.Errors()[0].code, -508);
    }
    {
        ErrorRecorder errors;
        EXPECT_EQ(CreateTrainerByDutType(4), nullptr);
        EXPECT_EQ(errors.Texts(),
                  std::vector<std::string>{"DUT type: 4 is not currently supported"});
        EXPECT_EQ(errors.Errors()[0].code, -504);
    }
    {
        ErrorRecorder errors;
        EXPECT_EQ(CreateDhcpStream(), nullptr);
        EXPECT_EQ(errors.Texts(),
                  std::vector<std::string>{"Internal Error: CreateDhcpStream not built"});
        EXPECT_EQ(errors.Errors()[0].code, -502);
    }
}

TEST(ObjectFactoryTest, TheTablesNameTheClassOfEveryCode) {
    EXPECT_EQ(TestClassName(2), "CFlowLatencyTest");
    EXPECT_EQ(TestClassName(6), "CWickmereTest");
    EXPECT_EQ(TestClassName(9), "CTrafficShapping");
    EXPECT_EQ(TestClassName(13), "CAsymThruputTest");
    EXPECT_EQ(TestClassName(1), "");
    EXPECT_EQ(FlowClassName(1015), "CIPv6Flow");
    EXPECT_EQ(FlowClassName(2009), "CPosIPv6Flow");
    EXPECT_EQ(FlowClassName(4004), "CAtmICMPFlow");
    EXPECT_EQ(FlowClassName(1011), "");
    EXPECT_EQ(PortClassName(5), "CEthernetWISPort");
    EXPECT_EQ(PortClassName(6), "");
}

class FlowTablesTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingFlow::InstallFor(kFlowIp); }
    void TearDown() override {
        FlowList::Instance().Clear();
        GroupList::Instance().Clear();
        FlowRegistry::Instance().Clear();
        RecordingFlow::UninstallFor(kFlowIp);
    }

    CFlow* AddFlow(FlowFlowRecord& record) {
        return AddFlowFromRecord(&record, static_cast<uint32_t>(FlowList::Instance().Count()));
    }

    ErrorRecorder errors;
};

TEST_F(FlowTablesTest, TwoFlowsOfOneNameLeaveTheLaterInTheNameTable) {
    FlowFlowRecord first = flowkit::MakeFlowRecord(kFlowIp, "Same", "Tx-1");
    FlowFlowRecord second = flowkit::MakeFlowRecord(kFlowIp, "Same", "Tx-2");
    FlowFlowRecord other = flowkit::MakeFlowRecord(kFlowIp, "Other", "Tx-1");
    AddFlow(first);
    CFlow* later = AddFlow(second);
    CFlow* third = AddFlow(other);
    EXPECT_EQ(FindFlowByName("Same"), later);
    EXPECT_EQ(FindFlowByName("Same")->TxPortName(), "Tx-2");
    EXPECT_EQ(FindFlowByName("Other"), third);
    EXPECT_EQ(FindFlowByName("Missing"), nullptr);
    EXPECT_EQ(FlowList::Instance().Count(), 3U);
}

TEST_F(FlowTablesTest, AFlowTheFactoryOrItsRecordRefusesIsNotAdded) {
    const int before = RecordingFlow::LiveCount();
    FlowFlowRecord unknown = flowkit::MakeFlowRecord(1011, "U", "Tx");
    EXPECT_EQ(AddFlowFromRecord(&unknown, 0), nullptr);
    EXPECT_EQ(errors.Texts(),
              std::vector<std::string>{"Protocol: 1011 is not currently supported"});

    FlowFlowRecord tooMany = flowkit::MakeFlowRecord(kFlowIp, "T", "Tx");
    tooMany.variableCount = 70000;
    errors.AnswerNext({ErrorRecorder::kAbort});
    EXPECT_THROW(AddFlowFromRecord(&tooMany, 0), CStopOnError);
    EXPECT_EQ(FlowList::Instance().Count(), 0U);
    EXPECT_EQ(FindFlowByName("T"), nullptr);
    EXPECT_EQ(RecordingFlow::LiveCount(), before) << "the refused flow is deleted";
}

TEST_F(FlowTablesTest, FlowsAndGroupsTakeTheirIds) {
    FlowFlowRecord record = flowkit::MakeFlowRecord(kFlowIp, "F1", "Tx");
    CFlow* flow = AddFlowFromRecord(&record, 7);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->FlowId(), 7U);
    EXPECT_EQ(flow->Record(), &record);
    FlowGroupRecord group{};
    std::strcpy(group.groupName, "G");
    CGroup* added = AddGroupFromRecord(&group, 3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GroupId(), 3);
    EXPECT_EQ(added->Name(), "G");
    EXPECT_EQ(GroupList::Instance().Count(), 1U);
}

TEST_F(FlowTablesTest, ClearingTheListDeletesItsFlowsAndForgetsTheirStreamIds) {
    FlowFlowRecord record = flowkit::MakeFlowRecord(kFlowIp, "F1", "Tx");
    const int before = RecordingFlow::LiveCount();
    FlowFlowRecord second = flowkit::MakeFlowRecord(kFlowIp, "F2", "Tx");
    CFlow* flow = AddFlow(record);
    FlowList::Instance().RegisterStreamId(0x00250001, flow);
    FlowList::Instance().RegisterStreamId(0x00250001, AddFlow(second));
    EXPECT_EQ(FlowList::Instance().FindById(0x00250001), flow) << "the first registration stays";
    EXPECT_EQ(FlowList::Instance().FindById(0x00250002), nullptr);
    EXPECT_EQ(RecordingFlow::LiveCount(), before + 2);

    FlowList::Instance().Clear();
    EXPECT_EQ(RecordingFlow::LiveCount(), before);
    EXPECT_EQ(FlowList::Instance().Count(), 0U);
    EXPECT_EQ(FlowList::Instance().FindById(0x00250001), nullptr);
}

TEST_F(FlowTablesTest, TheListCountsItsMulticastFlowsUntilCleared) {
    FlowList& list = FlowList::Instance();
    for (uint32_t castType : {1U, 2U, 1U, 0U}) {
        auto flow = std::make_unique<RecordingFlow>();
        flow->SetCastType(castType);
        list.Add(std::move(flow));
    }
    EXPECT_EQ(list.Count(), 4U);
    EXPECT_EQ(list.MulticastFlowCount(), 1U);
    list.Clear();
    EXPECT_EQ(list.MulticastFlowCount(), 0U);
    EXPECT_EQ(list.Count(), 0U);
}

TEST_F(FlowTablesTest, TheListMakesOneFlowAtATime) {
    EXPECT_EQ(FlowList::Instance().Create(kFlowIp, 2), nullptr);
    EXPECT_EQ(errors.Texts(),
              std::vector<std::string>{"This version cannot make more than one flow object"});
    EXPECT_EQ(errors.Errors()[0].code, -505);

    errors.Clear();
    EXPECT_NE(GroupList::Instance().Create(0), nullptr) << "only an abort answer makes none";
    EXPECT_EQ(errors.Texts(),
              std::vector<std::string>{"This version can not make more than one group object"});
    EXPECT_EQ(errors.Errors()[0].code, -505);
    EXPECT_EQ(errors.Errors()[0].severity, 2);
}

TEST_F(FlowTablesTest, ARecordingFlowTakesItsRecordThroughTheReaders) {
    const char rxNames[2][kFlowPortNameSize] = {"Rx-1", "Rx-2"};
    FlowFlowRecord record = flowkit::MakeFlowRecord(kFlowIp, "F1", "Tx");
    record.rxPortNames = rxNames;
    record.rxPortCount = 2;
    record.variableCount = 65537;
    record.secondVariableCount = 3;
    auto* flow = static_cast<RecordingFlow*>(AddFlow(record));
    EXPECT_EQ(flow->Record(), &record);
    EXPECT_EQ(flow->FlowType(), kFlowIp);
    EXPECT_EQ(flow->RxPortNames(), (std::vector<std::string>{"Rx-1", "Rx-2"}));
    EXPECT_EQ(flow->GetVariableCount(), 65536U);
    EXPECT_EQ(flow->SecondVariableCount(), 2U);
    EXPECT_EQ(flow->Calls(), std::vector<std::string>{"Configure"});
    EXPECT_EQ(errors.Errors().size(), 1U) << "the source-side range message";
}

TEST_F(FlowTablesTest, AHighDensityFlowIsOneStreamWhateverItsCounts) {
    FlowFlowRecord record = flowkit::MakeFlowRecord(kFlowIp, "F1", "Tx");
    record.variableCount = 5;
    record.secondVariableCount = 3;
    CFlow* cyclic = AddFlow(record);
    EXPECT_EQ(cyclic->GetVariableCount(), 4U);
    EXPECT_EQ(cyclic->CyclicVariableCount(), 0U);

    FlowFlowRecord dense = record;
    dense.highDensity = 1;
    CFlow* flow = AddFlow(dense);
    EXPECT_EQ(flow->GetVariableCount(), 0U);
    EXPECT_EQ(flow->CyclicVariableCount(), 4U);
    EXPECT_EQ(flow->CyclicSecondVariableCount(), 2U);
}

TEST_F(FlowTablesTest, TheFlowBaseAnswersTheDefaultsOfItsClass) {
    RecordingFlow flow;
    EXPECT_TRUE(flow.HasProtocolFeature(CFlow::kFeatureModifiableLength));
    EXPECT_TRUE(flow.HasProtocolFeature(CFlow::kFeatureIpHeader));
    EXPECT_FALSE(flow.HasProtocolFeature(CFlow::kFeatureUdpPayload | CFlow::kFeatureIcmp));
    EXPECT_EQ(flow.HeaderOverhead(), 0);
    EXPECT_EQ(flow.VlanId(), kFlowNoVlanId);
    EXPECT_EQ(flow.IsVlanTagged(), 0);
    uint8_t address[4] = {};
    EXPECT_FALSE(flow.GetDestinationIp(address));
    for (int32_t type : {kFlowMplsIp, kFlowMplsUdp, kFlowPosMplsIp, kFlowPosMplsUdp, kFlowIp}) {
        FlowFlowRecord record = flowkit::MakeFlowRecord(type, "M", "Tx");
        flow.Configure(&record);
        EXPECT_EQ(flow.IsMplsFlow(), type != kFlowIp) << type;
    }
}

TEST_F(FlowTablesTest, GroupsTakeTheirRecordAndKeepListOrder) {
    const char names[2][kFlowGroupNameSize] = {"F1", "F2"};
    FlowGroupRecord record{};
    std::strcpy(record.groupName, "G1");
    record.flowNames = names;
    record.flowNameCount = 2;
    auto group = GroupList::Instance().Create(1);
    ASSERT_NE(group, nullptr);
    group->Init(record);
    EXPECT_EQ(group->Name(), "G1");
    EXPECT_EQ(group->FlowNames(), (std::vector<std::string>{"F1", "F2"}));
    EXPECT_TRUE(group->Flows().empty());
    GroupList::Instance().Add(std::move(group));

    FlowGroupRecord empty{};
    std::strcpy(empty.groupName, "Totals");
    auto front = GroupList::Instance().Create(1);
    front->Init(empty);
    EXPECT_TRUE(front->FlowNames().empty());
    GroupList::Instance().AddFront(std::move(front));

    std::vector<std::string> order;
    for (const auto& g : GroupList::Instance()) {
        order.push_back(g->Name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Totals", "G1"}));
}

TEST_F(FlowTablesTest, MulticastReceiversKeepArrayOrderAndDuplicatesUntilTaken) {
    tagMulticastRxInfo entries[3]{};
    const uint8_t groupA[4] = {239, 0, 0, 2};
    const uint8_t groupB[4] = {225, 0, 0, 1};
    std::memcpy(entries[0].groupAddress, groupA, 4);
    std::strcpy(entries[0].portName, "P1");
    std::memcpy(entries[1].groupAddress, groupB, 4);
    std::strcpy(entries[1].portName, "P2");
    std::memcpy(entries[2].groupAddress, groupA, 4);
    std::strcpy(entries[2].portName, "P1");
    entries[2].vlanId = 9;
    FlowRegistry::Instance().AddMulticastRxInfo(entries, 3);
    FlowRegistry::Instance().AddMulticastRxInfo(nullptr, 0);

    const auto& table = FlowRegistry::Instance().MulticastRxInfoTable();
    ASSERT_EQ(table.count(0xEF000002U), 2U);
    auto range = table.equal_range(0xEF000002U);
    EXPECT_EQ(range.first->second.vlanId, 0);
    EXPECT_EQ(std::next(range.first)->second.vlanId, 9);
    EXPECT_EQ(table.find(0xE1000001U)->second.portName, "P2");

    const auto taken = FlowRegistry::Instance().TakeMulticastRxInfo();
    EXPECT_EQ(taken.size(), 3U);
    EXPECT_TRUE(FlowRegistry::Instance().MulticastRxInfoTable().empty());
}

TEST_F(FlowTablesTest, ClearingTheRegistryForgetsNamesAndReceivers) {
    FlowFlowRecord record = flowkit::MakeFlowRecord(kFlowIp, "F1", "Tx");
    AddFlow(record);
    tagMulticastRxInfo entry{};
    FlowRegistry::Instance().AddMulticastRxInfo(&entry, 1);
    FlowRegistry::Instance().Clear();
    EXPECT_EQ(FindFlowByName("F1"), nullptr);
    EXPECT_EQ(FindPortByName("P1"), nullptr);
    EXPECT_TRUE(FlowRegistry::Instance().MulticastRxInfoTable().empty());
}

} // namespace
