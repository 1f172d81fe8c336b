// The traffic shaping test's sampling rhythm on its own, without ports: samples that come closer
// together than half a second lengthen the sleep by the shortfall, for good; slower ones leave it.
#include "core_test_support.h"

#include "core/time_source.h"
#include "flowtests/traffic_shapping.h"

#include <cstdint>
#include <vector>

namespace {

using namespace RillwayApi;

// A clock whose sleeps last the given share of what was asked.
class StretchedSleeps final : public TimeSource {
public:
    explicit StretchedSleeps(double share) : share_(share) {}
    uint32_t NowMs() override { return now_; }
    void SleepMs(uint32_t milliseconds) override {
        sleeps.push_back(milliseconds);
        now_ += static_cast<uint32_t>(milliseconds * share_);
    }
    std::vector<uint32_t> sleeps;

private:
    double share_;
    uint32_t now_ = 1000;
};

class TrafficShappingSampling : public core_test::EngineCoreTest {};

TEST_F(TrafficShappingSampling, FastSamplesLengthenTheSleepAndItNeverShrinks) {
    struct Case {
        double share;
        std::vector<uint32_t> firstSleeps;
    };
    const Case cases[] = {
        // 250 ms after a 500 ms sleep: 250 more; then 375 of 750: 125 more; 437 of 875: 63 more.
        {0.5, {500, 750, 875, 938}},
        // A sample a second after the last one: the sleep stays at half a second.
        {2.0, {500, 500, 500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        StretchedSleeps clock(c.share);
        InstallTimeSource(&clock);
        CTrafficShapping test;
        test.SetDuration(10000, 0.0);
        test.PromptBeforeTransmit();
        test.WaitTransmit();
        InstallTimeSource(&time);
        ASSERT_GE(clock.sleeps.size(), c.firstSleeps.size());
        EXPECT_EQ(std::vector(clock.sleeps.begin(), clock.sleeps.begin() + 4), c.firstSleeps);
        for (size_t i = 1; i < clock.sleeps.size(); ++i) {
            EXPECT_GE(clock.sleeps[i], clock.sleeps[i - 1]) << "sleep " << i;
        }
    }
}

} // namespace
