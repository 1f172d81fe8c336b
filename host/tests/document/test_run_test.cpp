// Test runs: the overwrite question and the clearing of every kind's table, compaction of large
// databases, the stop question against the snap-in's questions, and result blocks that are
// committed, or freed when the profile closes first.
#include "document_fixture.h"

#include "host/results/dao_frame_loss.h"

namespace host_test {
namespace {

namespace fs = std::filesystem;
using host::CDaoBaseSet;

constexpr int32_t kRunFrameLoss = host::kRunTestFirst;

// A record set that counts what it is told to hold and logs the kinds it clears.
class SpySet final : public CDaoBaseSet {
public:
    SpySet(host::IResultsDocument& doc, tbx::db::Database& db, int32_t kind, int32_t records,
           std::vector<int32_t>& cleared)
        : CDaoBaseSet(doc, db), kind_(kind), records_(records), cleared_(cleared) {}
    bool ClearResults() override {
        cleared_.push_back(kind_);
        records_ = 0;
        return true;
    }
    int32_t CountRecords() override { return records_; }

private:
    int32_t kind_;
    int32_t records_;
    std::vector<int32_t>& cleared_;
};

class TestRun : public DocumentTest {
protected:
    // Record sets that hold `records` rows of the given kind, every other kind none.
    void UseSpySets(int32_t kind, int32_t records) {
        doc_.reset();
        host::DocumentServices services;
        services.recordSetFactory =
            [this, kind, records](host::CLoomhallDoc& d, tbx::db::Database& db, int32_t type,
                                  int32_t k) -> std::unique_ptr<CDaoBaseSet> {
            return std::make_unique<SpySet>(d, db, k, type == 0 && k == kind ? records : 0,
                                            cleared_);
        };
        services.compactDatabase = [this](const std::string& path) {
            compacted_.push_back(path);
            return true;
        };
        MakeDocument(std::move(services));
        ASSERT_TRUE(doc_->OnNewDocument());
    }

    std::vector<int32_t> cleared_;
    std::vector<std::string> compacted_;
};

TEST_F(TestRun, EmptyTablesAskNothingAndDoNotCompact) {
    UseSpySets(1, 0);
    fs::resize_file(doc_->DatabasePath(), 900000001);
    doc_->RunTest(kRunFrameLoss);
    EXPECT_TRUE(prompt_.asked.empty());
    EXPECT_TRUE(cleared_.empty());
    EXPECT_TRUE(compacted_.empty());
    EXPECT_EQ(Fixture().PrepareCalls(), std::vector<int16_t>{0});
    EXPECT_TRUE(doc_->IsRunActive());
    frame_.progress.clear();
    RunPendingWork();
    EXPECT_FALSE(doc_->IsRunActive());
    EXPECT_EQ(frame_.progress.back(), "<hidden>"); // the end of the run takes the box away
}

TEST_F(TestRun, NoToOverwriteChangesNothing) {
    UseSpySets(1, 5);
    prompt_.answer(tbxui::IDNO);
    doc_->RunTest(kRunFrameLoss);
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Overwrite current results?");
    EXPECT_EQ(prompt_.asked[0].type, tbxui::MB_YESNO | tbxui::MB_ICONQUESTION);
    EXPECT_TRUE(cleared_.empty());
    EXPECT_TRUE(Fixture().PrepareCalls().empty());
    EXPECT_FALSE(doc_->IsRunActive());
}

// Tracker-port rows (kind 5) count as results too, and every kind is cleared in table order.
TEST_F(TestRun, YesClearsEveryKindInOrderAndCompactsOnlyAboveTheLimit) {
    struct {
        uintmax_t size;
        bool compacts;
    } const cases[] = {{900000000, false}, {900000001, true}};
    for (const auto& c : cases) {
        UseSpySets(5, 1);
        fs::resize_file(doc_->DatabasePath(), c.size);
        prompt_.answer(tbxui::IDYES);
        cleared_.clear();
        compacted_.clear();
        doc_->RunTest(kRunFrameLoss);
        EXPECT_EQ(cleared_, (std::vector<int32_t>{1, 5, 2, 3, 4}));
        EXPECT_EQ(compacted_.size(), c.compacts ? 1u : 0u) << c.size;
        EXPECT_TRUE(doc_->Database().isOpen());
        RunPendingWork();
    }
}

TEST_F(TestRun, AfterAConfirmedStopTheSnapInsChoiceIsAnsweredAbort) {
    ASSERT_TRUE(doc_->OnNewDocument());
    Fixture().SetRunScript(0, true);
    doc_->RunTest(kRunFrameLoss);
    prompt_.answer(tbxui::IDYES);
    doc_->OnStopTest();
    EXPECT_EQ(prompt_.asked.back().text, "Stop current running test?");
    EXPECT_EQ(Fixture().StopCalls(), std::vector<int16_t>{-1});
    RunPendingWork(); // the run asks Abort/Retry/Ignore and ends
    EXPECT_EQ(Fixture().ChoiceAnswers(), std::vector<int32_t>{tbxui::IDABORT});
    EXPECT_TRUE(frame_.boxes.empty());
    EXPECT_FALSE(doc_->IsRunActive());

    // No leaves the run going and the next question is shown.
    Fixture().SetRunScript(0, true);
    doc_->RunTest(kRunFrameLoss);
    prompt_.answer(tbxui::IDNO);
    doc_->OnStopTest();
    EXPECT_EQ(Fixture().StopCalls().size(), 1u);
    RunPendingWork();
    EXPECT_EQ(Fixture().ChoiceAnswers().back(), frame_.answer);
}

TEST_F(TestRun, QueuedBlocksAreCommittedIntoTheirTablesAndTheViewIsTold) {
    ASSERT_TRUE(doc_->OnNewDocument());
    Fixture().SetRunScript(3, false);
    doc_->RunTest(kRunFrameLoss);
    RunPendingWork();
    EXPECT_EQ(frame_.posted.size(), 6u);
    EXPECT_EQ(doc_->QueuedBlocks(), 6u);
    CommitPosted();
    EXPECT_EQ(doc_->QueuedBlocks(), 0u);
    EXPECT_EQ(doc_->RecordSet(0, 1)->CountRecords(), 3 * host_fixture::kRowsPerIteration);
    EXPECT_EQ(doc_->RecordSet(0, 2)->CountRecords(), 3);
    auto* view = dynamic_cast<host::RecordingResultsView*>(doc_->View(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::count(view->calls.begin(), view->calls.end(), "variants+1725"), 3);
    EXPECT_EQ(std::count(view->calls.begin(), view->calls.end(), "pane 2"), 3);
    EXPECT_EQ(doc_->CurrentView(), 0);
}

// Closing the profile frees the rows of blocks still queued; their late messages do nothing.
TEST_F(TestRun, BlocksStillQueuedWhenTheProfileClosesAreFreedNotStored) {
    ASSERT_TRUE(doc_->OnNewDocument());
    Fixture().SetRunScript(1, false);
    doc_->RunTest(kRunFrameLoss);
    RunPendingWork();
    const auto late = frame_.posted;
    frame_.posted.clear();
    ASSERT_TRUE(doc_->OnNewDocument());
    EXPECT_EQ(doc_->QueuedBlocks(), 0u);
    for (ibenchkit::CResultsData* block : late) {
        doc_->CommitResults(block); // found in no queue: not touched
    }
    EXPECT_EQ(doc_->RecordSet(0, 1)->CountRecords(), 0);
}

TEST_F(TestRun, DhcpActionsRunLikeATestAndSetTheLease) {
    ASSERT_TRUE(doc_->OnNewDocument());
    Fixture().SetPrepareError(1);
    doc_->DhcpRequest();
    EXPECT_FALSE(doc_->IsRunActive()); // the snap-in refused
    Fixture().SetPrepareError(0);
    doc_->DhcpRequest();
    EXPECT_TRUE(doc_->IsRunActive());
    RunPendingWork();
    EXPECT_TRUE(doc_->DhcpLease());
    doc_->SetRunState(false); // the snap-in ends the action
    doc_->DhcpRelease();
    RunPendingWork();
    EXPECT_FALSE(doc_->DhcpLease());
    EXPECT_EQ(Fixture().PrepareCalls(), (std::vector<int16_t>{9, 9, 10}));

    doc_->OnDhcpStatus();
    EXPECT_TRUE(doc_->DhcpStatusShown());
    doc_->OnDhcpStatus();
    EXPECT_FALSE(doc_->DhcpStatusShown());
}

// DHCP Request follows the snap-in's flow state; a success other than S_OK leaves it as it was.
TEST_F(TestRun, DhcpRequestFollowsTheFlowStateTheSnapInReports) {
    doc_.reset();
    host::DocumentServices services;
    services.connected = [] { return true; };
    MakeDocument(std::move(services));
    ASSERT_TRUE(doc_->OnNewDocument());
    struct {
        tbx::com::HRESULT answer;
        int32_t state;
        bool enabled;
    } const steps[] = {
        {tbx::com::S_OK, 1, true},     {tbx::com::S_FALSE, 0, true}, {tbx::com::S_OK, 0, false},
        {tbx::com::S_FALSE, 1, false}, {tbx::com::E_FAIL, 1, false},
    };
    for (const auto& step : steps) {
        Fixture().SetDhcpFlowState(step.answer, step.state);
        EXPECT_EQ(doc_->CanDhcpRequest(), step.enabled) << step.answer << " " << step.state;
    }
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

// The document's commands: the test menus and the states of Save, Stop and Setup and Run.
TEST_F(TestRun, CommandsOfTheDocument) {
    ASSERT_TRUE(doc_->OnNewDocument());
    tbxui::CommandTable commands;
    doc_->AddCommands(commands);
    const tbxui::MenuTemplate run = doc_->BuildTestMenu(host::kRunTestFirst);
    ASSERT_EQ(run.size(), std::size(host_fixture::kTestNames));
    EXPECT_EQ(run[1].id, 1002u);
    EXPECT_EQ(run[1].text, "&2 Latency");
    EXPECT_FALSE(commands.state(57603).enabled); // nothing to save yet
    EXPECT_FALSE(commands.state(1056).enabled);
    EXPECT_TRUE(commands.state(host::ID_SETUP_AND_RUN).checked);

    Fixture().SetRunScript(1, false);
    EXPECT_TRUE(commands.dispatch(1001));
    EXPECT_TRUE(commands.state(1056).enabled);
    EXPECT_FALSE(commands.state(57603).enabled); // not while running
    EXPECT_FALSE(commands.state(host::ID_FILE_SAVE_AS).enabled);
    EXPECT_TRUE(doc_->BuildTestMenu(host::kRunTestFirst)[1].greyed); // one run at a time
    commands.dispatch(1002);
    EXPECT_EQ(Fixture().PrepareCalls().size(), 1u);
    RunPendingWork();
    CommitPosted();
    EXPECT_TRUE(commands.state(57603).enabled);
    EXPECT_FALSE(commands.state(host::ID_SETUP_AND_RUN).checked);
    EXPECT_TRUE(doc_->BuildTestMenu(host::kViewResultsFirst)[0].checked);
    EXPECT_TRUE(commands.dispatch(host::ID_SETUP_AND_RUN));
    EXPECT_EQ(doc_->CurrentView(), host::kSetupViewIndex);
    EXPECT_TRUE(commands.dispatch(45500));
    EXPECT_EQ(doc_->CurrentView(), 0);
}

} // namespace
} // namespace host_test
