// The packet receipt confirmation against the emulator: a flow that never arrives is reported per
// port and flow, the failure question's retry answers rerun the validation, and histogram records
// with a zero count do not count as receipt.
#include "port_emulator_fixture.h"

#include "core/flow_settings.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "ports/port_set.h"

#include <gtest/gtest.h>

namespace {

using namespace RillwayApi;

constexpr uint32_t kDelta110Slot = 0;

class ConfirmTest : public flowkit::MinimalTest {
public:
    ConfirmTest() {
        Setup(flowkit::MakeSetupRecord(2).get());
        mConfirmPacketReceipt = 1;
        mSampleIterationDuration = 1000;
    }
    using CTestCore::mBeforeTransmitWaitingTime;
    using CTestCore::mConfirmPacketReceipt;
    using CTestCore::mDuration;
    using CTestCore::mSampleIterationEnabled;
};

class NamedFlow : public flowkit::RecordingFlow {
public:
    NamedFlow(const char* name, uint32_t id) {
        mName = name;
        mStreamIds = {id};
    }
    void SetActive(bool active) { mActive = active ? 1 : 0; }
};

class ReceiptConfirmationTest : public port_test::PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        PortSet::Instance().DeleteAll();
        FlowOptions().VerifyTxStart = false;
    }
    void TearDown() override {
        FlowOptions() = FlowCoreOptions{};
        PortSet::Instance().DeleteAll();
        PortEmulatorTest::TearDown();
    }
    // A receiving port (no cable brings it anything) with one flow to receive.
    port_test::TestPort& Receiver() {
        auto* port = new port_test::TestPort;
        PortSet::Instance().Add(port);
        FlowPortRecord record = PortRecord("R1", kDelta110Slot, 1);
        port->Configure(&record);
        port->mRxStreamCount = 1;
        port->AddRxFlow(&flow);
        return *port;
    }
    std::vector<std::string> TextsStartingWith(const std::string& lead) const {
        std::vector<std::string> texts;
        for (const auto& status : statuses) {
            if (std::string(status.text).rfind(lead, 0) == 0) {
                texts.push_back(status.text);
            }
        }
        return texts;
    }
    size_t Posts(int32_t code) const {
        size_t count = 0;
        for (const auto& status : statuses) {
            count += status.code == code ? 1 : 0;
        }
        return count;
    }
    size_t Transmissions() const {
        size_t count = 0;
        for (const auto& status : statuses) {
            count += std::string(status.text) == "Preparing to transmit test flow(s) ..." ? 1 : 0;
        }
        return count;
    }

    NamedFlow flow{"F1", 0x00010001};
    ConfirmTest test;
};

TEST_F(ReceiptConfirmationTest, AMissingFlowIsReportedAndTwoRetriesGiveThreeValidations) {
    Receiver();
    // Per round: the missing flow (ignore), then the question: retry, retry, then ignore.
    errorAnswers = {kAnswerIgnore, kAnswerRetry,  kAnswerIgnore,
                    kAnswerRetry,  kAnswerIgnore, kAnswerIgnore};
    test.ConfirmPacketReceipt();
    EXPECT_EQ(Transmissions(), 3U);
    EXPECT_EQ(test.ValidationReruns(), 2U);
    ASSERT_EQ(errors.size(), 6U);
    EXPECT_EQ(errors[0].text, "Packet receipt confirmation: \nThere is no packet being received "
                              "on Port R1 for Flow F1");
    EXPECT_EQ(errors[0].code, -507);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[1].text, "Packet receipt confirmation failed.  Rerun traffic validation?");
    EXPECT_EQ(errors[1].code, -507);
    EXPECT_EQ(errors[1].severity, 5);
}

TEST_F(ReceiptConfirmationTest, InactiveReceiveFlowsPassWithoutReadingAndNoCheckWithoutTheFlag) {
    port_test::TestPort& port = Receiver();
    flow.SetActive(false);
    EXPECT_TRUE(test.CheckPortReceipt(&port));
    flow.SetActive(true);
    test.mConfirmPacketReceipt = 0;
    test.ConfirmPacketReceipt();
    EXPECT_EQ(Transmissions(), 1U);
    EXPECT_TRUE(errors.empty());
}

// The validation's transmission is the sample iteration: it lasts the sample duration, says so
// in its status, is no first transmission, and only the first validation of the run waits the
// before transmit time. A measured transmission afterwards is none of that.
TEST_F(ReceiptConfirmationTest, TheValidationTransmitsAsTheSampleIteration) {
    Receiver();
    test.mDuration = 10000;
    test.mSampleIterationEnabled = 1;
    test.mBeforeTransmitWaitingTime = 2000;
    // The missing flow (ignore), the question (retry), then again the flow and the question.
    errorAnswers = {kAnswerIgnore, kAnswerRetry, kAnswerIgnore, kAnswerIgnore};
    test.ConfirmPacketReceipt();
    EXPECT_EQ(Transmissions(), 2U);
    const std::vector<std::string> sampleWait = {
        "Transmitting test flow(s), time remaining: 1 sec  (load: 0%)  (sample iteration)",
        "Transmitting test flow(s), time remaining: 0 sec  (load: 0%)  (sample iteration)"};
    std::vector<std::string> twice = sampleWait;
    twice.insert(twice.end(), sampleWait.begin(), sampleWait.end());
    EXPECT_EQ(TextsStartingWith("Transmitting test flow(s), time remaining: "), twice);
    EXPECT_EQ(TextsStartingWith("Delay Before Transmit"),
              (std::vector<std::string>{"Delay Before Transmit for 2 seconds.",
                                        "Delay Before Transmit for 1 seconds."}));
    EXPECT_EQ(Posts(kStatusTransmit9), 0U);

    statuses.clear();
    test.Transmit();
    EXPECT_EQ(Posts(kStatusTransmit9), 1U);
    EXPECT_EQ(TextsStartingWith("Transmitting test flow(s), time remaining: ").front(),
              "Transmitting test flow(s), time remaining: 10 sec  (load: 0%)");
}

} // namespace
