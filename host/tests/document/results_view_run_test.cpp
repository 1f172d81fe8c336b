// The results views of an open profile through a run of the fixture snap-in: made with their
// tabs, the variable updates of the run thread reaching them through the user-interface
// dispatcher, and the committed results reaching the summary and the detail.
#include "document_fixture.h"
#include "host/document/results_view_link.h"
#include "host/views/detail_view.h"
#include "host/views/summary_view.h"

#include <thread>

namespace {

using host_test::DocumentTest;

constexpr int32_t kRunFrameLoss = host::kRunTestFirst;

class ResultsViewRun : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        doc_.reset();
        host::DocumentServices services;
        services.dispatcher = &dispatcher_;
        services.viewFactory = [this](int32_t index) {
            auto link = std::make_unique<host::ResultsViewLink>(
                *doc_, index, host::ResultsViewServices{nullptr, nullptr, &dispatcher_});
            links_.push_back(link.get());
            return link;
        };
        MakeDocument(std::move(services));
        ASSERT_TRUE(doc_->OnNewDocument());
        ibenchkit::SNAPINVARIANTINFO iteration;
        iteration.Kind = 2;
        iteration.Name = "Iteration";
        iteration.Values = {"1", "2", "3"};
        iteration.Current = "1";
        Fixture().SetVariables({iteration});
        Fixture().SetRunScript(3, false);
    }
    void TearDown() override {
        dispatcher_.runPending();
        DocumentTest::TearDown();
    }

    tbxui::QueueDispatcher dispatcher_;
    std::vector<host::ResultsViewLink*> links_;
};

TEST_F(ResultsViewRun, VariableUpdatesAndCommitsReachTheViewOnTheUserInterfaceThread) {
    doc_->RunTest(kRunFrameLoss);
    ASSERT_EQ(links_.size(), 1U);
    host::CResultsView& view = links_[0]->View();
    EXPECT_EQ(view.Tabs().tab(view.Tabs().active()).label, "Detail");
    // The run thread reports each step; nothing reaches the view until the UI thread runs.
    std::thread run([this] { RunPendingWork(); });
    run.join();
    EXPECT_EQ(view.controls().text(host::IDC_VARIANT_COMBO_FIRST), "1");
    dispatcher_.runPending();
    EXPECT_EQ(view.controls().text(host::IDC_VARIANT_COMBO_FIRST), "3");
    CommitPosted();
    EXPECT_EQ(view.DetailView()->TotalRecords(), 0); // 0x6BD is posted
    dispatcher_.runPending();
    // The fixture samples no flow rows: each iteration keeps its total and its group.
    EXPECT_GT(view.DetailView()->TotalRecords(), 0);
    EXPECT_EQ(view.DetailView()->Table().value(1, 0), "Total");
    EXPECT_EQ(view.DetailView()->Table().value(3, 0), "Total");
    EXPECT_FALSE(view.SummaryView()->Table().value(1, 0).empty());
}

} // namespace
