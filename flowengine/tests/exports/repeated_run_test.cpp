// Running an unchanged configuration again through the exports on the emulated flow-test chassis:
// the kit's two wired ports with an IPv4 flow of three streams and the engine's real iteration
// loop. Every run defines the flow's streams anew, so the flow holds the ids of its current
// streams once, and the collection of the transmit counts finds no id twice.
#include "two_port_run_fixture.h"

#include "core/flow_utils.h"
#include "flowengine/flow_exports.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "testcore/object_factories.h"

#include <cstdint>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kFlowStreams = 3;

class RepeatedRunTest : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(&run_test::EngineRunTest::Create);
        setup->Duration = 2000;
        setup->testStopWaitingTime = kInitialTestStopWaitingTime;
        std::snprintf(setup->resultsDirectory, sizeof setup->resultsDirectory, "%s",
                      directory.c_str());
        flow.record.variableCount = kFlowStreams;
    }
    // The ids the flow's streams 1 to 3 on P1 carry.
    static std::vector<uint32_t> ExpectedIds() {
        const RW_CPort* p1 = FindPortByName("P1");
        std::vector<uint32_t> ids;
        for (uint32_t index = 1; index <= kFlowStreams; ++index) {
            ids.push_back(MakeStreamId(p1->Hub(), p1->Slot(), p1->Port(), index, p1->CardType()));
        }
        return ids;
    }
    // A run export succeeds without a single error; afterwards the flow holds each id of its
    // streams once, the flow list names it for each, and the run counted frames for each.
    void ExpectCleanRun(const char* name, int32_t (*run)()) {
        SCOPED_TRACE(name);
        errors.clear();
        ASSERT_EQ(run(), 1);
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
        CFlow* f1 = FindFlowByName("F1");
        ASSERT_NE(f1, nullptr);
        EXPECT_EQ(f1->StreamIds(), ExpectedIds());
        for (const uint32_t id : ExpectedIds()) {
            EXPECT_EQ(FlowList::Instance().FindById(id), f1) << id;
            const auto& counts = CurrentTest()->TxCountMap();
            const auto count = counts.find(id);
            ASSERT_NE(count, counts.end()) << id;
            EXPECT_GT(count->second, 0U) << id;
        }
    }
};

// A second FlowRunTest without FlowClear behaves as the first; a FlowRerunTest after them re-arms
// the ports without giving the streams ids again.
TEST_F(RepeatedRunTest, RunningTheSameConfigurationAgainIsAsCleanAsTheFirstRun) {
    Configure();
    ExpectCleanRun("first FlowRunTest", FlowRunTest);
    ExpectCleanRun("second FlowRunTest", FlowRunTest);
    ExpectCleanRun("FlowRerunTest", FlowRerunTest);
    ExpectCleanRun("third FlowRunTest", FlowRunTest);
}

// The stepped run defines the flows once and reruns the iterations on them.
TEST_F(RepeatedRunTest, SteppedRunsKeepTheIdsOfTheDefinedStreams) {
    Configure();
    ASSERT_EQ(FlowSetupPort(), 1);
    ASSERT_EQ(FlowSetupFlow(), 1);
    ExpectCleanRun("first FlowRerunTest", FlowRerunTest);
    ExpectCleanRun("second FlowRerunTest", FlowRerunTest);
    ASSERT_EQ(FlowSetupFlow(), 1);
    ExpectCleanRun("FlowRerunTest after defining the flows again", FlowRerunTest);
}

} // namespace
