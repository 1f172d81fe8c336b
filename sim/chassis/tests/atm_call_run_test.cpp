// The calls of one emulated ATM signalling port's run, worked out from its connections: a stop
// that cuts the run, a connection that stops on its first error, and the bound on a run's calls.
#include "atm_call_run.h"

#include <gtest/gtest.h>

#include <map>

using namespace chassis_sim;

namespace {

constexpr int64_t kMs = 1000000;

AtmCallPattern Pattern(uint32_t count, uint32_t periodUs, bool stopOnError) {
    AtmCallPattern pattern;
    pattern.count_limit = count;
    pattern.length_us = periodUs;
    pattern.stop_on_error = stopOnError;
    return pattern;
}

AtmCallRunSettings TwoMsService() {
    AtmCallRunSettings settings;
    settings.ingress.service_ns = 2 * kMs;
    settings.unanswered_ns = 8000 * kMs;
    return settings;
}

TEST(AtmCallRun, AStopCutsTheCallsNotYetPlacedAndTheirFailures) {
    // Address 1 is refused; its connection does not stop on error. The stop at 25 ms leaves
    // the calls of 0, 10 and 20 ms.
    const std::map<uint32_t, AtmCallPattern> patterns = {{0, Pattern(10, 10000, false)}};
    AtmCallRun run(TwoMsService(), patterns, [](uint32_t) {
        AtmCallAnswer refused;
        refused.connects = false;
        refused.cause = 17;
        return refused;
    });
    EXPECT_EQ(run.Summary(0, 1, 1000 * kMs).attempted, 10u);
    run.End(25 * kMs);
    const AtmCallSummary summary = run.Summary(0, 1, 1000 * kMs);
    EXPECT_EQ(summary.attempted, 3u);
    EXPECT_EQ(summary.failed, 3u);
    EXPECT_EQ(summary.first_outstanding, UINT32_MAX);
    AtmConnectionInfo info;
    ASSERT_TRUE(run.Info(0, 1000 * kMs, info));
    EXPECT_EQ(info.state, kConnStopped) << "it does not stop on error";
    EXPECT_EQ(info.cause, 17);
    EXPECT_FALSE(run.Info(1, 0, info)) << "a connection the run does not have";
}

TEST(AtmCallRun, UnansweredCallsKeepComingUntilTheFirstTimesOut) {
    // One call a second; each waits two T303 (8 s): the connection places 8 calls, its first
    // failing at 8 s stops it.
    const std::map<uint32_t, AtmCallPattern> patterns = {{0, Pattern(100, 1000000, true)}};
    AtmCallRun run(TwoMsService(), patterns, [](uint32_t) {
        AtmCallAnswer silent;
        silent.unanswered = true;
        return silent;
    });
    AtmCallSummary summary = run.Summary(0, 1, 7999 * kMs);
    EXPECT_EQ(summary.in_progress, 8u);
    EXPECT_EQ(summary.first_failed, UINT32_MAX);
    summary = run.Summary(0, 1, 100000 * kMs);
    EXPECT_EQ(summary.attempted, 8u);
    EXPECT_EQ(summary.failed, 8u);
    EXPECT_EQ(summary.first_failed, 0u);
    EXPECT_EQ(run.Held(7999 * kMs), 8u) << "calls awaiting their answer are held";
    EXPECT_EQ(run.Held(100000 * kMs), 0u);
}

TEST(AtmCallRun, AStopBeforeTheFailingCallLeavesNoErrorBehind) {
    // The call of 5 ms would be refused and stop its connection; the stop at 5 ms comes first.
    AtmCallPattern pattern = Pattern(3, 10000, true);
    pattern.start_delay_us = 5000;
    AtmCallRun run(TwoMsService(), {{0, pattern}}, [](uint32_t) {
        AtmCallAnswer refused;
        refused.connects = false;
        refused.cause = 47;
        return refused;
    });
    run.End(5 * kMs);
    AtmConnectionInfo info;
    ASSERT_TRUE(run.Info(0, 1000 * kMs, info));
    EXPECT_EQ(info.state, kConnStopped);
    EXPECT_EQ(info.cause, 0);
    EXPECT_EQ(run.Summary(0, 1, 1000 * kMs).first_failed, UINT32_MAX);
}

TEST(AtmCallRun, ARunPlacesAtMostItsBoundOfCalls) {
    const std::map<uint32_t, AtmCallPattern> patterns = {{0, Pattern(0xFFFFFFFF, 0, false)}};
    AtmCallRun run(AtmCallRunSettings{}, patterns, [](uint32_t) { return AtmCallAnswer{}; });
    const AtmCallSummary summary = run.Summary(0, 1, 0);
    EXPECT_EQ(summary.attempted, AtmCallRun::kMostCalls);
    EXPECT_EQ(summary.established, AtmCallRun::kMostCalls) << "no limits: connected at once";
}

} // namespace
