// The General options page's stepwise runs against the real flow engine and the emulated
// flow-test chassis in virtual time: two Delta-110 ports through the device, one UDP flow each
// way in one group; the worker's one-second wait on a manual clock, its window work queued for
// the test's UI thread.
#include "runner_fixture.h"
#include "test_setup/options_general_page.h"
#include "test_setup/pretest_runs.h"
#include "ui/core/desktop.h"
#include "ui/core/dispatch.h"

#include "api/structure_exports.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::COptions;

// Frame lengths in the flow record leave out the four CRC bytes, and the emulator's streams report
// the same 124.
constexpr int16_t kFrameLength = 124; // 128 with the CRC
constexpr uint16_t kUpSource = 5001;
constexpr uint16_t kUpDestination = 5002;
constexpr int32_t kBoxExclamation = 48;
// Where the flows show up on the emulator: list port 0 transmits from this address and list port 1
// from the next one.
constexpr chassis_sim::PortAddress kPort2{0, 0, 2};
constexpr chassis_sim::PortAddress kPort3{0, 0, 3};
constexpr std::array<tbxui::ControlId, 3> kButtons = {
    wickmere::IDC_OPT_SETUP_PORTS, wickmere::IDC_OPT_LEARN, wickmere::IDC_OPT_SETUP_FLOWS};

// Drives the options page with the test as its UI thread. A click starts a worker whose window
// work waits in ui_ until the test runs it, and whose closing wait ends when the test moves the
// clock.
class PreTestRun : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // The dispatcher and the desktop are installed before the page exists, because the page
        // and its worker use them.
        tbxui::installUiDispatcher(&ui_);
        tbxui::installDesktop(&desktop_);
        Object().GetSetup().DeleteAllGroups();
        Object().GetSetup().DeleteAllFlows();
        AddUdpFlow("U1", 0, 1, kUpSource, kUpDestination);
        AddUdpFlow("U2", 1, 0, kUpDestination, kUpSource);
        auto group = std::make_unique<wickmere::CGroupData>("Both");
        // Groups refer to flows by index, so the two flows have to be added first.
        group->AddFlow(0, true);
        group->AddFlow(1, true);
        Object().GetSetup().Groups().push_back(std::move(group));
        // Mode 3 lets the Learn button run; with mode 1 it is refused.
        Object().GetSetup().Parameters().learning.mode = 3;
        page_ = std::make_unique<COptions>(Object().Context(), Object().Settings(), Object());
        // Set before any click, so that no worker starts on the real clock.
        page_->SetWorkerClock(clock_);
        page_->onCreate();
    }
    void TearDown() override {
        // Time still at 0 means FinishRun never moved the clock, for instance after a failed
        // assertion. Moving it now wakes a sleeping worker, so that the page can be destroyed.
        if (clock_.NowMs() == 0) {
            clock_.Advance(wickmere::kPreTestButtonsBackMs); // a worker left waiting
        }
        page_.reset();
        // Runs what is still queued while the dispatcher and the desktop are installed.
        ui_.runPending();
        FlowClear();
        tbxui::installDesktop(nullptr);
        tbxui::installUiDispatcher(nullptr);
        RunnerTest::TearDown();
    }
    void AddUdpFlow(const char* name, int32_t tx, int32_t rx, uint16_t source,
                    uint16_t destination) {
        auto flow = std::make_unique<wickmere::CFlowData>(name, kFlowUdp, tx, rx);
        // The record length excludes the CRC and crcLength adds it back: 124 + 4 = 128.
        flow->GetFlowRecord()->frameLength = kFrameLength;
        flow->crcLength = 4;
        // MAC and IP addresses are copied from the set-ups of the flow's two ports, so those
        // set-ups must exist by now.
        flow->LoadMacsFromPorts();
        flow->LoadIPv4FromPorts();
        // The view points into the flow's own header, so the writes below change the flow itself.
        // They have to come before the flow is moved into the list.
        const wickmere::PortsView ports = flow->GetUdpHeader();
        *ports.source = source;
        *ports.destination = destination;
        Object().GetSetup().Flows().AddFlow(std::move(flow));
    }
    tbxui::ControlSet& C() { return page_->controls(); }
    // Not the opposite of AllButtonsEnabled: with one button of three enabled, this is true and
    // the other false. "All locked" is checked by this one being false.
    bool AnyButtonEnabled() {
        return std::any_of(kButtons.begin(), kButtons.end(),
                           [this](tbxui::ControlId id) { return C().isEnabled(id); });
    }
    bool AllButtonsEnabled() {
        return std::all_of(kButtons.begin(), kButtons.end(),
                           [this](tbxui::ControlId id) { return C().isEnabled(id); });
    }
    // The worker's end: its window work done and then, one clock second later, the buttons back.
    void FinishRun() {
        // Returns once the worker sleeps on the clock, by which time its window work is queued.
        // Moving the clock before that point would race with the start of the wait.
        clock_.WaitForSleeper();
        ui_.runPending();
        EXPECT_FALSE(AnyButtonEnabled()) << "the buttons come back only after the second";
        // The set-up is unlocked before the buttons are: the sheet is open again here while the
        // buttons still wait for the second to pass.
        EXPECT_EQ(Object().Sheet().SetupEnabled(), 1);
        EXPECT_TRUE(Object().m_reservedSlots.empty());
        EXPECT_EQ(HTSlotOwnership(0, 0), 2) << "the slot the check reserved is free again";
        clock_.Advance(wickmere::kPreTestButtonsBackMs);
        // The worker queues the re-enabling of the buttons on its way out, so the test waits for
        // its end and then runs the queue a second time.
        page_->WaitForPreTest();
        ui_.runPending();
        EXPECT_TRUE(AllButtonsEnabled());
        EXPECT_EQ(desktop_.waitDepth, 0);
    }
    // One button pressed and its run finished; the status texts the host got from the page
    // are the last of host_.statusTexts.
    void Press(tbxui::ControlId button) {
        // Clears the lists so that they hold this run alone. Message boxes are not cleared and add
        // up across presses.
        host_.runStates.clear();
        host_.statusTexts.clear();
        C().userClick(button);
        FinishRun();
    }
    // Returns a copy, so two results can be held side by side while the emulator goes on.
    std::vector<chassis_sim::StreamEntry> Streams(tbx_examples::VirtualFlowChassis& chassis,
                                                  chassis_sim::PortAddress port) {
        return chassis.Emulator().Tbx50().StreamTraffic().Streams(port);
    }

    tbxui::QueueDispatcher ui_;
    tbxui::MemoryDesktop desktop_;
    wickmere::ManualWorkerClock clock_;
    // Declared last and therefore destroyed first, before the clock, desktop and dispatcher it
    // uses.
    std::unique_ptr<COptions> page_;
};

TEST_F(PreTestRun, EachButtonRunsItsPhaseAndReportsOneStatusText) {
    const auto chassis = Connect(ChassisText(kDeviceLine));
    const struct {
        tbxui::ControlId button;
        const char* status;
    } cases[] = {{wickmere::IDC_OPT_SETUP_PORTS, wickmere::kSetupDone},
                 {wickmere::IDC_OPT_LEARN, wickmere::kLearnDone},
                 {wickmere::IDC_OPT_SETUP_FLOWS, wickmere::kSetupDone}};
    // The three runs share one page and one connection, so each also shows that the run before
    // left everything ready for the next.
    for (const auto& t : cases) {
        Press(t.button);
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(host_.boxes.empty()) << host_.boxes.front().first;
        // State 1 marks the start of a run and 0 its end.
        EXPECT_EQ(host_.runStates, (std::vector<int32_t>{1, 0})) << t.button;
        ASSERT_FALSE(host_.statusTexts.empty()) << t.button;
        EXPECT_EQ(host_.statusTexts.back(), t.status) << t.button;
        EXPECT_EQ(Object().m_runError.load(), 0) << t.button;
    }
    // The flows' streams stay on the emulator's ports as the set-up defines them.
    const auto up = Streams(*chassis, kPort2);
    const auto down = Streams(*chassis, kPort3);
    // One stream per port after three runs: repeated set-ups do not pile up.
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    // This is 10.0.0.1. The second flow mirrors the first, so its addresses and UDP ports are
    // swapped.
    EXPECT_EQ(up[0].source_ip, 0x0A000001u);
    EXPECT_EQ(up[0].destination_ip, 0x0A000002u);
    EXPECT_EQ(down[0].source_ip, 0x0A000002u);
    EXPECT_EQ(down[0].destination_ip, 0x0A000001u);
    EXPECT_EQ(up[0].frame.source_port, kUpSource);
    EXPECT_EQ(up[0].frame.destination_port, kUpDestination);
    EXPECT_EQ(down[0].frame.source_port, kUpDestination);
    EXPECT_EQ(up[0].length, uint32_t(kFrameLength));
    EXPECT_EQ(down[0].length, uint32_t(kFrameLength));
    EXPECT_TRUE(chassis->Emulator().UnknownCommands().empty());
}

TEST_F(PreTestRun, WhileARunGoesOnTheSetUpIsLockedAndASecondClickDoesNothing) {
    const auto chassis = Connect(ChassisText(kDeviceLine));
    // Clicks directly and not through Press, which would finish the run before the locked state
    // could be seen.
    C().userClick(wickmere::IDC_OPT_SETUP_PORTS);
    EXPECT_FALSE(AnyButtonEnabled());
    EXPECT_EQ(Object().Sheet().SetupEnabled(), 0);
    EXPECT_EQ(host_.runStates, (std::vector<int32_t>{1}));
    // Both clicks come while the worker is still busy. Had either been accepted, a second pair of
    // run states would appear below.
    C().userClick(wickmere::IDC_OPT_LEARN);
    C().userClick(wickmere::IDC_OPT_SETUP_FLOWS);
    FinishRun();
    EXPECT_EQ(host_.runStates, (std::vector<int32_t>{1, 0})) << "one run only";
    EXPECT_EQ(host_.statusTexts.back(), wickmere::kSetupDone);
}

TEST_F(PreTestRun, LearnWithoutLearningStartsNothing) {
    const auto chassis = Connect(ChassisText(kDeviceLine));
    // Changed after the page was created, so the page must read the mode at the click and not keep
    // an earlier value.
    Object().GetSetup().Parameters().learning.mode = 1;
    C().userClick(wickmere::IDC_OPT_LEARN);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0], std::make_pair(std::string("No learning/address resolution was "
                                                         "selected."),
                                             kBoxExclamation));
    EXPECT_TRUE(AllButtonsEnabled());
    EXPECT_TRUE(host_.runStates.empty());
    EXPECT_TRUE(host_.statusTexts.empty());
    EXPECT_EQ(Object().Sheet().SetupEnabled(), 1);
    // The slot is reserved for the check before the run is refused, so the refusal has to release
    // it as well.
    EXPECT_EQ(HTSlotOwnership(0, 0), 2) << "the check's reservation is given back";
    // With no worker started this returns at once, and the empty queue then proves that nothing
    // was posted.
    page_->WaitForPreTest();
    EXPECT_EQ(ui_.runPending(), 0u) << "no worker posted anything";
}

TEST_F(PreTestRun, AHostStopDuringLearningReportsTheStop) {
    const auto chassis = Connect(ChassisText(kDeviceLine));
    // The host calls Stop from inside the status callback, so the stop arrives while the learning
    // phase is under way.
    host_.onStatus = [this](const std::string& text) {
        if (text.find("learning") != std::string::npos) {
            Object().Stop(0);
        }
    };
    Press(wickmere::IDC_OPT_LEARN);
    ASSERT_FALSE(host_.statusTexts.empty());
    EXPECT_EQ(host_.statusTexts.back(), wickmere::kLearnStopped);
    // A stop sets the same run error as a refused set-up; the status text tells the two apart.
    EXPECT_EQ(Object().m_runError.load(), 1);
    EXPECT_EQ(host_.runStates, (std::vector<int32_t>{1, 0}));
}

TEST_F(PreTestRun, AFlowWaitingForDhcpLetsOnlyThePortsBeSetUp) {
    const auto chassis = Connect(ChassisText(kDeviceLine));
    // The flow now takes its destination from DHCP and has no answer yet, which gives bind state
    // 2. That blocks the flow set-up but not the port set-up.
    Object().GetSetup().Flows().at(0)->GetFlowRecord()->destinationByDhcp = 1;
    ASSERT_EQ(Object().GetSetup().Flows().at(0)->GetDhcpBindState(), 2);
    Press(wickmere::IDC_OPT_SETUP_PORTS);
    EXPECT_TRUE(host_.boxes.empty()) << host_.boxes.front().first;
    EXPECT_EQ(host_.statusTexts.back(), wickmere::kSetupDone);

    host_.runStates.clear();
    host_.statusTexts.clear();
    // Counted after the port set-up and before the click, so that any stream added by the refused
    // flow set-up would show.
    const size_t portStreams = Streams(*chassis, kPort2).size();
    C().userClick(wickmere::IDC_OPT_SETUP_FLOWS);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first, "Some flows have not resolved their DHCP requests");
    EXPECT_TRUE(AllButtonsEnabled());
    EXPECT_TRUE(host_.runStates.empty()) << "no run state, no thread";
    EXPECT_TRUE(host_.statusTexts.empty());
    EXPECT_EQ(Streams(*chassis, kPort2).size(), portStreams) << "no flows defined";
    page_->WaitForPreTest();
    EXPECT_EQ(ui_.runPending(), 0u) << "no worker posted anything";
}

TEST_F(PreTestRun, ASetUpTheEngineRefusesSkipsTheStep) {
    const auto chassis = Connect(ChassisText(kDeviceLine));
    // The engine makes no test object for the record: FlowAddSetup answers -1.
    RillwayApi::InstallTestClass(kFlowTestJumbo,
                                 [] { return std::unique_ptr<RillwayApi::CTestCore>(); });
    Press(wickmere::IDC_OPT_SETUP_PORTS);
    // The factory is registered globally, so it is removed straight after the run and before the
    // checks. Otherwise later tests would get no test object either.
    RillwayApi::InstallTestClass(kFlowTestJumbo, nullptr);
    // Compares the whole list: the failure text is the single one sent, so the run ended before it
    // reported any port work.
    EXPECT_EQ(host_.statusTexts, (std::vector<std::string>{wickmere::kSetupFailed}))
        << "no port was set to any mode";
    EXPECT_EQ(Object().m_runError.load(), 1);
    EXPECT_EQ(host_.runStates, (std::vector<int32_t>{1, 0}));
}

} // namespace
} // namespace wickmere_test
