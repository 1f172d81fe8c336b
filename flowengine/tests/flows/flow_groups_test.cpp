// Flow groups: the snap-in's groups from their records, the engine's own groups and the order
// and ids the list gives them, lookup by name and clearing.
#include "flow_test_support.h"

namespace {

using namespace flow_test;

class TxRxPort : public NetworkPort {
public:
    using NetworkPort::mRxFlows;
    using NetworkPort::mTxFlows;
};

TEST_F(FlowFixture, GroupsStandTotalsSnapInGroupsThenPortGroups) {
    FlowFlowRecord record = MakeIpRecord("F1", Ip(10, 0, 0, 9));
    FlowFlowRecord other = MakeIpRecord("F2", Ip(10, 0, 0, 9));
    for (FlowFlowRecord* r : {&record, &other}) {
        auto flow = std::make_unique<TestIpFlow>();
        flow->Configure(r);
        FlowList::Instance().Add(std::move(flow));
    }
    std::vector<CFlow*> all;
    for (const auto& flow : FlowList::Instance()) {
        all.push_back(flow.get());
    }
    TxRxPort a;
    TxRxPort b;
    TxRxPort idle;
    a.mName = "A";
    b.mName = "B";
    idle.mName = "Idle";
    a.mTxFlows = {all[0], all[1]};
    b.mRxFlows = {all[0], all[1]};

    int32_t counter = 0;
    const char names[2][kFlowGroupNameSize] = {"F2", "F2"};
    FlowGroupRecord groupRecord{};
    std::strcpy(groupRecord.groupName, "Totals");
    groupRecord.flowNameCount = 2;
    groupRecord.flowNames = names;
    const double loss = 2.5;
    std::memcpy(&groupRecord.groupValue, &loss, sizeof loss);
    std::memset(groupRecord.notRead, 0xA5, sizeof groupRecord.notRead);
    auto snapIn = GroupList::Instance().Create(1);
    snapIn->Init(groupRecord);
    snapIn->SetGroupId(counter++);
    CGroup* snapInGroup = snapIn.get();
    GroupList::Instance().Add(std::move(snapIn));

    AddEngineGroups({&a, &b, &idle}, {true, true, true}, counter);

    std::vector<std::string> order;
    std::vector<int32_t> ids;
    for (const auto& group : GroupList::Instance()) {
        order.push_back(group->Name());
        ids.push_back(group->GroupId());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Totals", "Totals", "A:Tx", "B:Rx"}));
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 0, 1, 2})) << "Totals is made last";
    CGroup* totals = GroupList::Instance().FindByName("Totals");
    EXPECT_NE(totals, snapInGroup) << "the engine's Totals stands first";
    EXPECT_EQ(totals->Flows(), all);
    EXPECT_EQ(snapInGroup->FlowNames(), (std::vector<std::string>{"F2", "F2"}));
    EXPECT_EQ(snapInGroup->AcceptableLoss(), 2.5);
    EXPECT_TRUE(snapInGroup->Flows().empty()) << "names are resolved by the flow set-up";

    snapInGroup->Flows() = {all[1], all[1]};
    EXPECT_TRUE(snapInGroup->ContainsFlowName("F2"));
    EXPECT_FALSE(snapInGroup->ContainsFlowName("f2")) << "names compare case-sensitively";

    GroupList::Instance().Clear();
    EXPECT_EQ(GroupList::Instance().Count(), 0U);
    EXPECT_EQ(GroupList::Instance().FindByName("A:Tx"), nullptr);
    EXPECT_EQ(FlowList::Instance().Count(), 2U) << "groups never own their flows";
}

TEST_F(FlowFixture, OnlyAnAbortAnswerKeepsASecondGroupFromBeingMade) {
    EXPECT_NE(GroupList::Instance().Create(2), nullptr);
    EXPECT_EQ(errors.Texts(),
              std::vector<std::string>{"This version can not make more than one group object"});
    errors.AnswerAll(flowkit::ErrorRecorder::kAbort);
    EXPECT_THROW(GroupList::Instance().Create(2), CStopOnError);
}

} // namespace
