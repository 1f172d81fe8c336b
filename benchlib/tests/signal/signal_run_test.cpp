// The run of a signalling test: the trial loop with repeated trials, the start and stop state
// table with its messages, and stops from the caller's messages during a trial, with
// background processing off (no report, result -100) and on (tear-down, report).
#include "signal_test_support.h"

#include <gtest/gtest.h>

#include "signal/sig_status_panel.h"
#include "ui/core/desktop.h"
#include "ui/core/status_panel.h"

#include <deque>

namespace {

using namespace signal_test;

// A test whose operations count their calls and whose verdicts a test scripts.
class ScriptedSignalTest : public BenchSignalTestEngine {
public:
    using BenchSignalTestEngine::BenchSignalTestEngine;
    using BenchSignalTestEngine::PostStatus;

    // Verdicts handed out one per collection: 0 fails the trial and repeats it, 1 passes it.
    std::deque<int32_t> verdicts;
    // Runs inside CollectResults, which lets a test act, for example stop the run, at exactly that
    // step.
    std::function<void()> duringCollect;
    int32_t setups = 0, executes = 0, teardowns = 0, finishes = 0, reports = 0;
    bool stopSeenInTearDown = false;

protected:
    // Counts the call and then yields 1, the value with which the run goes on to the next step.
    int32_t Setup() override { return ++setups, 1; }
    int32_t Execute() override { return ++executes, 1; }
    int32_t CollectResults() override {
        if (duringCollect) {
            duringCollect();
        }
        // An empty queue means a pass, so a test without a script runs one trial and ends instead
        // of repeating it.
        const int32_t verdict = verdicts.empty() ? 1 : verdicts.front();
        if (!verdicts.empty()) {
            verdicts.pop_front();
        }
        return verdict;
    }
    void TearDownTrial() override {
        ++teardowns;
        // Records whether the engine still reports a stop while it tears down; a stop seen here
        // could cut the tear-down short.
        stopSeenInTearDown = StopConditions();
    }
    void FinishTrials() override { ++finishes; }
    // Only reports asked for with -1 are counted; a call with another value leaves the count as it
    // is.
    void WriteReport(int32_t how) override { reports += how == -1 ? 1 : 0; }
    std::string TestName() override { return "Scripted"; }
};

// The wait cursor's depth at each status post.
tbxui::MemoryDesktop* g_desktop = nullptr;
// The progress callback is a plain function and cannot capture, so the desktop and the recorded
// depths are globals. g_desktop must be set before the first status is posted.
std::vector<int32_t> g_cursorAtPost;

int32_t RecordCursorAtPost(TestProgressStruct* progress, void* record) {
    g_cursorAtPost.push_back(g_desktop->waitDepth);
    return RecordSigPost(progress, record);
}

class SignalRunTest : public SignalChassisTest {
protected:
    std::unique_ptr<ScriptedSignalTest> Build() {
        config->ulSetupFlags = 0x20000000; // no line set-up: the steps are the test's own
        auto sig = std::make_unique<ScriptedSignalTest>(callbacks, *config, sigParams);
        EXPECT_TRUE(sig->Built());
        // Building the engine already posts statuses; they are dropped so that the expected lists
        // start with the run. g_cursorAtPost is not cleared here, as the cursor test needs the
        // posts made while building.
        g_sigPosts.clear();
        return sig;
    }
};

TEST_F(SignalRunTest, AFailedVerdictRepeatsTheTrialWithRepCountedUp) {
    auto sig = Build();
    sig->verdicts = {0, 1};
    sig->Run();
    // 12 opens the run and 13 ends it. Between them 5, 6, 6, 7, 9 stands once for each repetition:
    // the verdict 0 brings the second group, the verdict 1 ends it.
    const std::vector<int32_t> expected = {12, 5, 6, 6, 7, 9, 5, 6, 6, 7, 9, 13};
    EXPECT_EQ(Statuses(), expected);
    EXPECT_EQ(sig->setups, 2);
    EXPECT_EQ(sig->executes, 2);
    EXPECT_EQ(sig->finishes, 1);
    EXPECT_EQ(sig->reports, 1);
    EXPECT_EQ(sig->teardowns, 0);
    EXPECT_EQ(g_sigPosts.front().Trial, 0) << "posted before the trial starts";
    for (size_t i = 1; i < g_sigPosts.size(); ++i) {
        EXPECT_EQ(g_sigPosts[i].Trial, 1) << "the trial number does not advance";
    }
    // Index 6 is the second 5 in the list above. Posts count repetitions from 0, while the log
    // line below counts them from 1 and so reads Rep: 2 for the same pass.
    EXPECT_EQ(g_sigPosts[6].Rep, 1) << "the repeated set-up";
    EXPECT_EQ(g_sigPosts.back().Text, "Test has completed");
    EXPECT_NE(LogText().find("\r\nTrial: 1  Rep: 2  Passed: 0  Current: 50  Failed: 101\r\n"),
              std::string::npos)
        << LogText();
}

TEST_F(SignalRunTest, ATrialOfMoreThan1000SecondsCollectsWithoutWaiting) {
    // Just above the limit of 1000 seconds. The second 6 of a normal trial is missing from the
    // list and the clock does not move.
    sigParams.lTrialDuration = 1001;
    auto sig = Build();
    const int64_t start = clock.NowMs();
    sig->Run();
    const std::vector<int32_t> expected = {12, 5, 6, 7, 9, 13};
    EXPECT_EQ(Statuses(), expected);
    EXPECT_EQ(clock.NowMs(), start);
}

TEST_F(SignalRunTest, AStopDuringATrialEndsSuspendedWithoutReport) {
    auto sig = Build();
    bool stopped = false;
    // The pump is called while the engine waits, so the stop arrives in the middle of the trial,
    // once 6 is the latest status. The flag is set before Stop, so a pump call made from within
    // Stop would not ask a second time.
    InstallPump([&] {
        if (!stopped && !g_sigPosts.empty() && g_sigPosts.back().Status == 6) {
            stopped = true;
            sig->Stop();
        }
    });
    sig->Run();
    // After the stop the run goes to 10 and 11; 7, 9 and 13 do not come, so no results are
    // collected and no report is written.
    const std::vector<int32_t> expected = {12, 5, 6, 6, 10, 11};
    EXPECT_EQ(Statuses(), expected);
    EXPECT_EQ(sig->teardowns, 1);
    EXPECT_EQ(sig->reports, 0);
    EXPECT_EQ(config->iResult, -100);
    EXPECT_EQ(g_sigPosts.back().Text, "Ready");
}

TEST_F(SignalRunTest, AStopDuringBackgroundTearsDownUnhinderedAndReports) {
    auto sig = Build();
    // Here the stop comes from inside the collection, while background processing is on, and not
    // from the pump during the wait.
    sig->duringCollect = [&] { sig->Stop(); };
    sig->Run();
    // The stop shows as the second 12, after 7. The run then ends with 9 and 13 like an
    // undisturbed one, which is why there is a report and the result stays 0.
    const std::vector<int32_t> expected = {12, 5, 6, 6, 7, 12, 9, 13};
    EXPECT_EQ(Statuses(), expected);
    EXPECT_EQ(sig->teardowns, 1);
    // The stop request no longer counts during the tear-down, so its steps can run to their end.
    EXPECT_FALSE(sig->stopSeenInTearDown);
    EXPECT_EQ(sig->reports, 1);
    EXPECT_EQ(config->iResult, 0);
}

TEST_F(SignalRunTest, StartAndStopRefusedOutsideTheirStates) {
    struct Case {
        int32_t status;
        int32_t action;
        const char* shown;
    };
    // Action 1 starts and 0 stops; 7 is neither and gets the message for unknown actions, with its
    // number in the text. Stopping in status 3 has a message of its own, apart from the states
    // already stopped or stopping.
    const Case cases[] = {
        {6, 1, "Application could not start [ERR=FCA]."},
        {13, 1, "Application could not start [ERR=FCA]."},
        {13, 0, "Signaling test is already stopped or stopping."},
        {4, 0, "Signaling test is already stopped or stopping."},
        {10, 0, "Signaling test is already stopped or stopping."},
        {3, 0,
         "Application could not stop [ERR=443].Please report error to Varnholt Davodedizovize, "
         "Inc."},
        {4, 7,
         "Application could not complete Action [ = 7 ].Please report error to Varnholt "
         "Davodedizovize, Inc."},
    };
    auto sig = Build();
    for (const Case& c : cases) {
        g_shown.clear();
        // Puts the engine straight into the state under test, without a run.
        sig->PostStatus(c.status);
        sig->DoAction(c.action);
        // The whole list is compared, so a second message would fail the case too.
        EXPECT_EQ(g_shown, std::vector<std::string>{c.shown}) << c.status << " " << c.action;
        // A refused action must leave the state alone, and the counts below show that it ran no
        // step of the test.
        EXPECT_EQ(sig->Status(), c.status);
    }
    EXPECT_EQ(sig->setups, 0);
    EXPECT_EQ(sig->teardowns, 0);
    EXPECT_NE(LogText().find("Application could not start [ERR=FCA].\r\r\n"), std::string::npos);
}

TEST_F(SignalRunTest, AStopWhileSuspendedResetsToReady) {
    auto sig = Build();
    sig->PostStatus(11);
    // Drops the post of 11 made by the test itself, so the list holds only what the stop causes.
    g_sigPosts.clear();
    sig->DoAction(0);
    const std::vector<int32_t> expected = {12, 10, 4, 11, 4, 4};
    EXPECT_EQ(Statuses(), expected);
    EXPECT_EQ(sig->teardowns, 1);
}

TEST_F(SignalRunTest, TheWaitCursorShowsWhileTheTestIsBuiltRunsStopsAndResets) {
    tbxui::MemoryDesktop desktop;
    // Must come before Build, because the posts made while building already read the depth through
    // g_desktop.
    tbxui::installDesktop(&desktop);
    g_desktop = &desktop;
    callbacks.Progress = RecordCursorAtPost;
    // The check for an empty list is needed because all_of is true for no elements, so a phase
    // without posts would pass. Clearing the list lets each phase be judged by its own posts.
    const auto allShown = [] {
        const bool shown =
            !g_cursorAtPost.empty() && std::all_of(g_cursorAtPost.begin(), g_cursorAtPost.end(),
                                                   [](int32_t depth) { return depth > 0; });
        g_cursorAtPost.clear();
        return shown;
    };
    auto sig = Build();
    EXPECT_TRUE(allShown()) << "construction";
    sig->Run();
    EXPECT_TRUE(allShown()) << "run";
    // The run ended in 13, where a stop is refused, so the test goes to 11 first. The depth
    // recorded for this post belongs to the test and not to the stop, hence the clear.
    sig->PostStatus(11);
    g_cursorAtPost.clear();
    sig->Stop();
    EXPECT_TRUE(allShown()) << "stop";
    sig->PostStatus(11);
    g_cursorAtPost.clear();
    sig->Reset();
    EXPECT_TRUE(allShown()) << "reset";
    // Each phase has to give back as many wait levels as it took; one left over would keep the
    // cursor showing.
    EXPECT_EQ(desktop.waitDepth, 0) << "the cursor is restored";
    // The desktop is local to this test, so it is taken out before it goes out of scope.
    tbxui::installDesktop(nullptr);
}

// A panel left open by an earlier test shows the button of each status even when this test
// reports its progress to a callback.
TEST_F(SignalRunTest, AnOpenPanelsButtonFollowsTheStatusWithACallbackToo) {
    // Opened before the engine is built, to stand for a panel that was already there.
    ASSERT_TRUE(SigOpenStatusPanel());
    auto sig = Build();
    const tbxui::IStatusPanels& panels = tbxui::statusPanels();
    sig->PostStatus(7);
    EXPECT_EQ(panels.text(998), "Close");
    sig->PostStatus(6);
    EXPECT_EQ(panels.text(998), "Abort");
    EXPECT_FALSE(g_sigPosts.empty()) << "the callback still has the progress";
    // The panel is shared beyond this test and would otherwise stay open for the next one.
    SigCloseStatusPanel();
}

} // namespace
