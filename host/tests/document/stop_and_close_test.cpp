// Stopping a run and closing during one: the frame comes back from the task bar before the stop
// question, a confirmed stop on close is followed by the question to save the profile, and the
// results views know they are being refreshed for a new run.
#include "document_fixture.h"

namespace host_test {
namespace {

constexpr int32_t kRunFrameLoss = host::kRunTestFirst;
constexpr const char* kStopQuestion = "Stop current running test?";
constexpr const char* kSaveQuestion = "Save changes to Untitled?";

// A results view that notes whether the document had its views-busy flag set when it was told
// to refresh.
class BusyProbeView final : public host::IResultsView {
public:
    BusyProbeView(const host::CLoomhallDoc& doc, std::vector<bool>& seen)
        : doc_(doc), seen_(seen) {}
    void Refresh() override { seen_.push_back(doc_.ViewsBusy()); }
    void ResultsCommitted() override {}
    void RefreshPane(int32_t) override {}
    void SetShown(bool) override {}

private:
    const host::CLoomhallDoc& doc_;
    std::vector<bool>& seen_;
};

class StopAndClose : public DocumentTest {
protected:
    void StartRun() {
        ASSERT_TRUE(doc_->OnNewDocument());
        Fixture().SetRunScript(0, false);
        doc_->RunTest(kRunFrameLoss);
        ASSERT_TRUE(doc_->IsRunActive());
        prompt_.asked.clear();
    }
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& box : prompt_.asked) {
            texts.push_back(box.text);
        }
        return texts;
    }
};

TEST_F(StopAndClose, TheStopCommandRestoresTheFrameBeforeItAsks) {
    StartRun();
    prompt_.answer(tbxui::IDNO);
    doc_->OnStopTest();
    EXPECT_EQ(frame_.restored, 1);
    EXPECT_EQ(Asked(), std::vector<std::string>{kStopQuestion});
    EXPECT_TRUE(Fixture().StopCalls().empty());
}

// Closing during a run: No to the stop keeps everything; Yes stops the run and then asks to save
// the profile the run changed, whose Cancel still keeps the program open.
TEST_F(StopAndClose, AStopOnCloseIsFollowedByTheSaveQuestion) {
    struct {
        std::vector<int32_t> answers;
        std::vector<std::string> asked;
        size_t stops;
        bool closes;
    } const cases[] = {
        {{tbxui::IDNO}, {kStopQuestion}, 0, false},
        {{tbxui::IDYES, tbxui::IDCANCEL}, {kStopQuestion, kSaveQuestion}, 1, false},
        {{tbxui::IDYES, tbxui::IDNO}, {kStopQuestion, kSaveQuestion}, 1, true},
    };
    for (const auto& c : cases) {
        StartRun();
        frame_.restored = 0;
        for (const int32_t answer : c.answers) {
            prompt_.answer(answer);
        }
        EXPECT_EQ(doc_->SaveModified(), c.closes);
        EXPECT_EQ(Asked(), c.asked);
        EXPECT_EQ(frame_.restored, 1);
        EXPECT_EQ(Fixture().StopCalls().size(), c.stops);
        EXPECT_EQ(doc_->StopRequested(), c.stops != 0);
        RunPendingWork();
        EXPECT_TRUE(prompt_.scriptDone());
    }
}

TEST_F(StopAndClose, WithoutARunOnlyAModifiedProfileAsks) {
    ASSERT_TRUE(doc_->OnNewDocument());
    EXPECT_TRUE(doc_->SaveModified());
    EXPECT_TRUE(prompt_.asked.empty());
    EXPECT_EQ(frame_.restored, 0);
}

TEST_F(StopAndClose, ViewsAreRefreshedForANewRunWhileTheBusyFlagIsSet) {
    doc_.reset();
    std::vector<bool> seen;
    host::DocumentServices services;
    services.viewFactory = [this, &seen](int32_t) {
        return std::make_unique<BusyProbeView>(*doc_, seen);
    };
    MakeDocument(std::move(services));
    StartRun();
    RunPendingWork();
    doc_->RunTest(kRunFrameLoss); // the second run refreshes the view the first one made
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(doc_->ViewsBusy());
    RunPendingWork();
}

} // namespace
} // namespace host_test
