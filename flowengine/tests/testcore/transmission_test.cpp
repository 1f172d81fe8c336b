// One iteration's transmission against the emulator: the delay before it, the staggered start's
// remaining times, the remaining-time status of the wait, and the prompt's result allocation.
#include "port_emulator_fixture.h"

#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "core/flow_settings.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "ports/port_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

using namespace RillwayApi;

constexpr uint32_t kDelta110Slot = 0;

class TransmitTest : public flowkit::MinimalTest {
public:
    TransmitTest() { Setup(flowkit::MakeSetupRecord(2).get()); }
    using CTestCore::mBeforeTransmitWaitingTime;
    using CTestCore::mDuration;
    using CTestCore::mLoadStepIndex;
    using CTestCore::mStaggerStart;
};

class TransmissionTest : public port_test::PortEmulatorTest {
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
    void AddSender(uint32_t port) {
        auto* sender = new port_test::TestPort;
        PortSet::Instance().Add(sender);
        const std::string name = "T" + std::to_string(port);
        FlowPortRecord record = PortRecord(name.c_str(), kDelta110Slot, port);
        sender->Configure(&record);
        sender->AddTxFlow(&flow);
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

    // The message codes of the cards' and the controller's requests since the mark, those of
    // `wanted` only.
    std::vector<uint16_t> RequestCodes(size_t mark, std::initializer_list<uint16_t> wanted) const {
        constexpr size_t kRoutingCountAt = 10, kFirstRoutingAt = 16, kRoutingSize = 4;
        std::vector<uint16_t> codes;
        const auto requests = emulator->Tbx50().Requests();
        for (size_t i = mark; i < requests.size(); ++i) {
            const auto& m = requests[i];
            const size_t at = kFirstRoutingAt + kRoutingSize * size_t{m[kRoutingCountAt]};
            const auto code = static_cast<uint16_t>(m[at] << 8 | m[at + 1]);
            if (std::find(wanted.begin(), wanted.end(), code) != wanted.end()) {
                codes.push_back(code);
            }
        }
        return codes;
    }

    flowkit::RecordingFlow flow;
    TransmitTest test;
};

TEST_F(TransmissionTest, StaggeredStartPostsTheRemainingTimeOfEachPort) {
    AddSender(0);
    AddSender(1);
    AddSender(2);
    test.mStaggerStart = 1000;
    test.mDuration = 10000;
    test.mLoadStepIndex = 1; // no delay, no first-transmission status
    test.Transmit();
    const std::vector<std::string> texts =
        TextsStartingWith("Transmitting test flow(s), time remaining: ");
    ASSERT_GE(texts.size(), 4U);
    EXPECT_EQ(texts[0], "Transmitting test flow(s), time remaining: 12 sec");
    EXPECT_EQ(texts[1], "Transmitting test flow(s), time remaining: 11 sec");
    EXPECT_EQ(texts[2], "Transmitting test flow(s), time remaining: 10 sec");
    EXPECT_EQ(texts.back(), "Transmitting test flow(s), time remaining: 0 sec  (load: 0%)");
}

TEST_F(TransmissionTest, DelayBeforeTheFirstTransmissionCountsDownWholeSeconds) {
    struct Case {
        uint32_t waitMs;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {999, {}},
        {3000,
         {"Delay Before Transmit for 3 seconds.", "Delay Before Transmit for 2 seconds.",
          "Delay Before Transmit for 1 seconds."}},
    };
    for (const Case& c : cases) {
        statuses.clear();
        test.mBeforeTransmitWaitingTime = c.waitMs;
        test.mDuration = 5000;
        test.Transmit();
        EXPECT_EQ(TextsStartingWith("Delay Before"), c.texts) << c.waitMs;
        // The first transmission of the run is announced (status 9).
        size_t nines = 0;
        for (const auto& status : statuses) {
            nines += status.code == 9 ? 1 : 0;
        }
        EXPECT_EQ(nines, 1U);
        // A 5000 ms wait with 100 ms passes: the start, then only the final post.
        const auto remaining = TextsStartingWith("Transmitting test flow(s), time remaining: ");
        EXPECT_EQ(remaining, (std::vector<std::string>{
                                 "Transmitting test flow(s), time remaining: 5 sec  (load: 0%)",
                                 "Transmitting test flow(s), time remaining: 0 sec  (load: 0%)"}));
    }
}

TEST_F(TransmissionTest, OfferedLoadRunsTheGroupForAFixedTimeThatEndsOnTheChassisClock) {
    struct OfferedTest : TransmitTest {
        using CTestCore::mOfferedLoad;
    } offered;
    AddSender(0);
    AddSender(1);
    offered.mOfferedLoad = 1;
    offered.mDuration = 3000;
    offered.mLoadStepIndex = 1;
    bool runningDuringWait = false;
    time.onSleep = [&](uint32_t ms) {
        emulatorClock.AdvanceMs(ms);
        if (ms == FlowOptions().SleepTime && !runningDuringWait) {
            runningDuringWait = emulator->Traffic().IsRunning({0, kDelta110Slot, 1});
        }
    };
    offered.Transmit();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    EXPECT_TRUE(runningDuringWait);
    EXPECT_FALSE(emulator->Traffic().IsRunning({0, kDelta110Slot, 0}));

    // The chassis ends a fixed-time run by itself, without a stop.
    ASSERT_EQ(HGSetGroup(nullptr), 0);
    ASSERT_EQ(HGAddtoGroup(0, kDelta110Slot, 2), 0);
    ASSERT_GE(HGRunFixedTime(2), 0);
    EXPECT_TRUE(emulator->Traffic().IsRunning({0, kDelta110Slot, 2}));
    emulatorClock.AdvanceMs(1999);
    EXPECT_TRUE(emulator->Traffic().IsRunning({0, kDelta110Slot, 2}));
    emulatorClock.AdvanceMs(1);
    EXPECT_FALSE(emulator->Traffic().IsRunning({0, kDelta110Slot, 2}));
}

// The group is stopped before it starts (the latency counters' reset) and again at the end; after
// a transmission with random gaps or with frame sizes from the table every port is stopped on its
// own instead of the group at the end.
TEST_F(TransmissionTest, RandomGapsAndTableSizesStopEveryPortInsteadOfTheGroup) {
    constexpr uint16_t kGroupStop = 0x8605;
    constexpr uint16_t kPortStop = 0x0810;
    struct FixedLengthFlow : flowkit::RecordingFlow {
        FixedLengthFlow() { mOwnLength = 1; }
    } fixedLength;
    struct Case {
        const char* what;
        CFlow* flow;
        double load;
        std::vector<uint16_t> stops;
    };
    const Case cases[] = {
        {"fixed length", &fixedLength, 10.0, {kGroupStop, kGroupStop}},
        {"random gaps", &fixedLength, kRandomGapLoad, {kGroupStop, kPortStop}},
        {"table sizes", &flow, 10.0, {kGroupStop, kPortStop}},
    };
    for (const Case& c : cases) {
        PortSet::Instance().DeleteAll();
        auto* sender = new port_test::TestPort;
        PortSet::Instance().Add(sender);
        FlowPortRecord record = PortRecord("T0", kDelta110Slot, 0);
        sender->Configure(&record);
        sender->AddTxFlow(c.flow);
        sender->SetLoad(c.load);
        test.mDuration = 2000;
        test.mLoadStepIndex = 1;
        const size_t mark = emulator->Tbx50().Requests().size();
        test.Transmit();
        EXPECT_EQ(RequestCodes(mark, {kGroupStop, kPortStop}), c.stops) << c.what;
    }
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

TEST_F(TransmissionTest, OfferedLoadWithoutDurationIsRefused) {
    struct OfferedTest : TransmitTest {
        using CTestCore::mOfferedLoad;
    } offered;
    offered.mOfferedLoad = 1;
    offered.mDuration = 0;
    offered.mLoadStepIndex = 1;
    offered.Transmit();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text,
              "Illegal to run the test with both offered load and packet count feature turned on");
    EXPECT_EQ(errors[0].code, -502);
}

} // namespace
