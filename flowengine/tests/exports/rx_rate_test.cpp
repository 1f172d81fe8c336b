// The retired received packet rate test: a set-up naming test type 7 is accepted, and every run
// of it is refused with its message, whatever the error callback answers.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "kit/minimal_test.h"

#include <string>

namespace {

using namespace RillwayApi;

class RxRateTest : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(&run_test::EngineRunTest::Create);
        setup = flowkit::MakeSetupRecord(kFlowTestRxRate);
        setup->stepCount = 1;
        setup->TrainingMethod = 1;
    }
    int32_t RefusalsSeen() const {
        int32_t count = 0;
        for (const auto& error : errors) {
            if (error.text == "Received packet rate test is no longer supported") {
                EXPECT_EQ(error.severity, kSeverityError);
                EXPECT_EQ(error.code, kErrorConfiguration);
                ++count;
            }
        }
        return count;
    }
};

TEST_F(RxRateTest, EveryRunIsRefusedWhateverTheAnswer) {
    for (const int32_t answer : {kAnswerIgnore, kAnswerRetry, kAnswerAbort}) {
        errors.clear();
        errorAnswers = {answer};
        Configure();
        EXPECT_EQ(FlowRunTest(), -1) << answer;
        EXPECT_EQ(RefusalsSeen(), 1) << answer;
        EXPECT_EQ(FlowRunTest(), -1) << "a repeated run without validation, answer " << answer;
        EXPECT_EQ(RefusalsSeen(), 2) << answer;
        EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);
        FlowClear();
    }
}

} // namespace
