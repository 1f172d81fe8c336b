// The throughput test against two 100 Mbit/s ports through an emulated device of 100,000 frames
// a second with a buffer of 64 frames: the rate found, the search's repetitions, the reports and
// the results in the caller's port records.
#include "rate_test_support.h"
#include "tests/throughput_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace benchlib;
using rate_test::RateTest;

class ThroughputRunTest : public RateTest {};

TEST_F(ThroughputRunTest, DeviceCapacityIsFoundAndReported) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    Name("Throughput", params.ReportFileName, sizeof params.ReportFileName);
    {
        BenchThroughputTest test(&pair, 1, &params, rate_test::RecordPost,
                                 rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    for (auto& s : rate_test::g_shown)
        ADD_FAILURE() << s;
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 100000);
    std::printf("%s\n", Report("Throughput.040").c_str());
    std::printf("reps %d\n", Repetitions());
    std::printf("%s\n", Report("run.log").c_str());
}

} // namespace
