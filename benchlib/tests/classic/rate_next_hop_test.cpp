// The rate tests of a router with next-hop routing: once the routes are advertised, every
// sender's frames carry the test fill and vary their destination over the networks behind the
// receiving port.
#include "classic/frame_loss_test.h"
#include "classic/latency_test.h"
#include "classic/throughput_test.h"
#include "rate_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace benchlib;
using rate_test::RateTest;

constexpr uint32_t kRxNetworks[] = {0x0A010000, 0x0A020000};

using RunTest = std::function<void(PortPairStruct*, TestParamStruct*)>;

template <typename Test> RunTest Runner() {
    return [](PortPairStruct* pairs, TestParamStruct* params) {
        Test test(pairs, 1, params, rate_test::RecordPost, rate_test::IgnoreMessage);
        test.BenchRunTest();
    };
}

struct NextHopRow {
    const char* name;
    RunTest run;
};

class RateNextHopTest : public RateTest {};

// IP frames at 10 % of line rate; the receiving port has two networks behind it, so the sender
// gets a table of two 22-byte IP headers (hex 16) in variable field 3.
TEST_F(RateNextHopTest, TheSenderVariesItsFramesOverTheReceiversNetworks) {
    const PortPairStruct fresh = pair;
    for (const NextHopRow& row : {NextHopRow{"Throughput", Runner<BenchThroughputTest>()},
                                  NextHopRow{"Latency", Runner<BenchLatencyTest>()},
                                  NextHopRow{"PacketLoss", Runner<BenchFrameLossTest>()}}) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
        params.RouterTest = 1;
        params.NextHopTest = 1;
        params.TestRate = 10.0;
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->iProtocol = 5;
        }
        std::memcpy(pair.RxPort.NetsIPs, kRxNetworks, sizeof kRxNetworks);
        Name(row.name, params.ReportFileName, sizeof params.ReportFileName);
        row.run(&pair, &params);
        EXPECT_EQ(BenchRunStatus, 0);
        int32_t tables = 0;
        for (const std::string& line : emulator->ReceivedLines()) {
            tables += line == "AH V3LEN 0 0 0 16" ? 1 : 0;
        }
        EXPECT_GT(tables, 0) << "no next-hop table for the sender";
        QVUnLinkAll();
        emulator->Stop();
        emulator.reset();
        pair = fresh;
    }
}

} // namespace
