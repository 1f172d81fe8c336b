// The run sequence and the stepped run against the emulated flow-test chassis, with the kit's two
// ports and flow and a test that records the phases it is asked to run: the order of the phases and
// status posts, the validation once per configuration, the refused learning result, the rerun
// preparing the run itself, and -509 on every run export without a chassis link.
#include "two_port_run_fixture.h"

#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "flows/flow.h"
#include "kit/minimal_test.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <algorithm>
#include <functional>

namespace {

using namespace RillwayApi;
using flowkit::MinimalTest;

// A test whose run phases only record that they ran.
class PhaseTest : public MinimalTest {
public:
    void DefineFlows() override { calls.emplace_back("DefineFlows"); }
    void PrepareRun() override { calls.emplace_back("PrepareRun"); }
    void Run() override { calls.emplace_back("Run"); }
    static std::unique_ptr<CTestCore> Create() { return std::make_unique<PhaseTest>(); }
};

class RunSequenceTest : public run_test::TwoPortRunTest {
protected:
    void SetUp() override { SetUpWith(&PhaseTest::Create); }
    PhaseTest& Test() { return dynamic_cast<PhaseTest&>(*CurrentTest()); }
    size_t Count(const std::string& call) {
        const auto& calls = Test().calls;
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
    std::vector<int32_t> StatusCodes(int32_t except = kStatusText) const {
        std::vector<int32_t> codes;
        for (const auto& status : statuses) {
            if (status.code != except) {
                codes.push_back(status.code);
            }
        }
        return codes;
    }
    bool Posted(const std::string& text) const {
        return std::any_of(statuses.begin(), statuses.end(),
                           [&](const auto& status) { return status.text == text; });
    }
};

TEST_F(RunSequenceTest, WholeRunPostsItsPhasesAndASecondRunSkipsTheValidation) {
    Configure();
    ASSERT_EQ(FlowRunTest(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    // Both links are up: no warning, so no completion with errors.
    EXPECT_EQ(std::string(ErrorRecord().text), "");
    EXPECT_EQ(StatusCodes(), (std::vector<int32_t>{kStatusRunStart, kStatusSetupDone}));
    EXPECT_EQ(Count("Validate"), 1U);
    EXPECT_EQ(Count("DefineFlows"), 1U);
    EXPECT_EQ(Count("PrepareRun"), 0U);
    EXPECT_EQ(Count("Run"), 1U);
    for (const char* text :
         {"Building tracking system...", "Setting ports to default", "Setting ports to L3 mode",
          "Setting up learning system", "Configuring L2 parameters on port: P1\n"}) {
        EXPECT_TRUE(Posted(text)) << text;
    }
    EXPECT_FALSE(Posted("Configuring L2 parameters on port: P2\n"));
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);

    statuses.clear();
    ASSERT_EQ(FlowRunTest(), 1);
    EXPECT_EQ(Count("Validate"), 1U);
    EXPECT_FALSE(Posted("Building tracking system..."));
    EXPECT_TRUE(Posted("Setting ports to default"));
    EXPECT_EQ(Count("DefineFlows"), 2U);
    EXPECT_EQ(Count("Run"), 2U);
}

TEST_F(RunSequenceTest, SteppedRunRefusesTheLearningResultAndReusesTheDefinedFlows) {
    Configure();
    EXPECT_EQ(FlowSetupPort(), 1);
    EXPECT_EQ(FlowLearnTest(), -1);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(FlowSetupFlow(), 1);
    EXPECT_EQ(FlowRerunTest(), 1);
    EXPECT_EQ(FlowRerunTest(), 1);
    EXPECT_EQ(Count("Validate"), 1U);
    EXPECT_EQ(Count("DefineFlows"), 1U);
    EXPECT_EQ(Count("PrepareRun"), 0U);
    EXPECT_EQ(Count("Run"), 2U);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RunSequenceTest, RerunWithoutFlowDefinitionPreparesTheRunOnce) {
    Configure();
    EXPECT_EQ(FlowRerunTest(), 1);
    EXPECT_EQ(FlowRerunTest(), 1);
    EXPECT_EQ(Count("Validate"), 1U);
    EXPECT_EQ(Count("PrepareRun"), 1U);
    EXPECT_EQ(Count("Run"), 2U);
}

TEST_F(RunSequenceTest, AdditionAfterARunValidatesAgainWithoutDoublingTheBindings) {
    setup->reportOverall = 1;
    setup->reportTxPorts = 1;
    setup->reportRxPorts = 1;
    Configure();
    ASSERT_EQ(FlowRunTest(), 1);
    FlowGroupRecord group{};
    ASSERT_EQ(FlowAddGroup(&group), 1);
    ASSERT_EQ(FlowRunTest(), 1);
    EXPECT_EQ(Count("Validate"), 2U);
    std::vector<std::string> names;
    for (const auto& entry : GroupList::Instance()) {
        names.push_back(entry->Name());
    }
    ASSERT_EQ(names.size(), 4U);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()),
              (std::vector<std::string>{"P1:Tx", "P2:Rx", "Totals"}));
    RW_CPort* p1 = FindPortByName("P1");
    RW_CPort* p2 = FindPortByName("P2");
    EXPECT_EQ(p1->TxFlows().size(), 1U);
    EXPECT_EQ(p2->RxFlows().size(), 1U);
    CFlow* f1 = FindFlowByName("F1");
    EXPECT_EQ(f1->RxPorts().size(), 1U);
    EXPECT_EQ(GroupList::Instance().FindByName("Totals")->Flows().size(), 1U);
}

// Without a chassis link every run export raises -509 and fails.
TEST_F(RunSequenceTest, EveryRunExportNeedsAChassisLink) {
    Configure();
    QVUnLinkAll();
    const std::pair<const char*, std::function<int32_t()>> exports[] = {
        {"FlowRunTest", FlowRunTest},         {"FlowSetupPort", FlowSetupPort},
        {"FlowLearnTest", FlowLearnTest},     {"FlowSetupFlow", FlowSetupFlow},
        {"FlowRerunTest", FlowRerunTest},     {"FlowDhcpTest", FlowDhcpTest},
        {"FlowDhcpRelease", FlowDhcpRelease},
    };
    Session().validated = true; // the rerun's validation would come first
    errorAnswers = {kAnswerAbort};
    for (const auto& [name, call] : exports) {
        errors.clear();
        EXPECT_EQ(call(), -1) << name;
        ASSERT_FALSE(errors.empty()) << name;
        EXPECT_EQ(errors[0].code, -509) << name;
        EXPECT_EQ(errors[0].severity, 1) << name;
        EXPECT_EQ(errors[0].text, "No Tarnbox connection is found") << name;
        EXPECT_EQ(ApiReadyFlag().load(), kApiIdle) << name;
    }
    EXPECT_EQ(Count("Run"), 0U);
}

} // namespace
