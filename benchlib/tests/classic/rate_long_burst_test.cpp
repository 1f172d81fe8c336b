// A trial so long that its burst no longer fits a 32-bit frame count: 64-byte frames at a
// gigabit for 3000 seconds are 4,464,285,000 frames. Each rate test refuses the burst and stops
// before anything is sent, rather than transmitting a count that wrapped.
#include "classic/frame_loss_test.h"
#include "classic/latency_test.h"
#include "classic/throughput_test.h"
#include "rate_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

namespace {

using namespace benchlib;
using rate_test::RateTest;

using RunTest = std::function<void(PortPairStruct*, TestParamStruct*)>;

template <typename Test> RunTest Runner() {
    return [](PortPairStruct* pairs, TestParamStruct* params) {
        Test test(pairs, 1, params, rate_test::RecordPost, rate_test::IgnoreMessage);
        test.BenchRunTest();
    };
}

struct LongBurstRow {
    const char* name;
    RunTest run;
};

const std::string kGigabitChassis = "controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                                    "serial 00012345\ncard 0 0 G Omega-450 00000000\n"
                                    "card 0 1 G Omega-450 00000000\nwire 0 0 0 0 1 0\n";

class RateLongBurstTest : public RateTest {};

TEST_F(RateLongBurstTest, ABurstBeyondAThirtyTwoBitCountIsRefused) {
    const PortPairStruct fresh = pair;
    for (const LongBurstRow& row : {LongBurstRow{"Throughput", Runner<BenchThroughputTest>()},
                                    LongBurstRow{"Latency", Runner<BenchLatencyTest>()},
                                    LongBurstRow{"PacketLoss", Runner<BenchFrameLossTest>()}}) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(Start(kGigabitChassis));
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->iSpeedLevel = 0;
        }
        params.TrialLength = 3000;
        Name(row.name, params.ReportFileName, sizeof params.ReportFileName);
        rate_test::g_posts.clear();
        row.run(&pair, &params);
        int32_t transmitting = 0;
        bool aborted = false;
        for (const TestProgressStruct& post : rate_test::g_posts) {
            const std::string text = post.Text;
            transmitting += text.rfind("Transmitting", 0) == 0 ? 1 : 0;
            aborted = aborted || text == "Test aborted";
        }
        EXPECT_EQ(transmitting, 0);
        EXPECT_TRUE(aborted);
        for (const std::string& line : emulator->ReceivedLines())
            std::cout << line.substr(0, 70) << "\n";
        EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 0);
        QVUnLinkAll();
        emulator->Stop();
        emulator.reset();
        pair = fresh;
    }
}

} // namespace
