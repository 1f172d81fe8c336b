// The main frame's messages from the snap-in's threads that need the active document's snap-in:
// the DHCP action's results (0x721) reach the snap-in on the main thread and end the run.
#include "fixture_snapin.h"
#include "host/frame/main_frame.h"
#include "host_fixture.h"
#include "ui/core/window_messages.h"

#include <thread>

namespace host_test {
namespace {

class FrameMessages : public HostInstallationTest {
protected:
    void SetUp() override {
        HostInstallationTest::SetUp();
        InstallFixtureSnapIn();
        app_ = std::make_unique<host::CLoomhallApp>(
            Installation(), std::vector<std::string>{}, [] { return true; }, runner_);
        ASSERT_TRUE(app_->InitInstance());
        kit_ = std::make_unique<host::CBenchkit>("BrannockSystems.wySnap",
                                                 (dir_ / "setup.ini").string(), 0);
        kit_->Initialize();
        frame_ = std::make_unique<host::CMainFrame>(*app_, commands_, dispatcher_, clock_, boxes_);
        frame_->OnCreate();
    }
    void TearDown() override {
        frame_->OnDestroy();
        frame_.reset();
        kit_.reset();
        app_.reset();
        HostInstallationTest::TearDown();
    }
    tbx::com::Ref<host_fixture::IFixtureSnapIn> Fixture() {
        return tbx::com::Ref<ibenchkit::IVantaSnapIn>(&kit_->SnapIn())
            .as<host_fixture::IFixtureSnapIn>();
    }
    // Sends 0x721 to the frame's window from a thread of its own, as the snap-in's status
    // callback does.
    int32_t SendFromRunThread(void* results, void* status) {
        int32_t answer = 0;
        std::thread run([&] {
            answer = tbxui::sendWindowMessage(tbxui::WindowHandle(frame_->Window()), 0x721, results,
                                              status);
        });
        dispatcher_.waitForWork();
        dispatcher_.runPending();
        run.join();
        return answer;
    }

    std::unique_ptr<host::CLoomhallApp> app_;
    std::unique_ptr<host::CBenchkit> kit_;
    tbxui::CommandTable commands_;
    tbxui::QueueDispatcher dispatcher_;
    tbxui::FakeClock clock_;
    tbxui::MemoryModelessDialogs boxes_;
    std::unique_ptr<host::CMainFrame> frame_;
};

TEST_F(FrameMessages, DhcpResultsReachTheSnapInAndEndTheRunOnlyWithADocument) {
    int32_t results = 0, status = 0;
    std::vector<bool> runStates;
    host::CMainFrame::Document doc;
    doc.exists = [] { return true; };
    doc.runActive = [] { return true; };
    doc.setRunState = [&runStates](bool running) { runStates.push_back(running); };
    frame_->SetDocument(doc);
    app_->SetActiveDocumentKit([this] { return kit_.get(); });

    EXPECT_EQ(SendFromRunThread(&results, &status), 1);
    using Call = std::pair<void*, void*>;
    EXPECT_EQ(Fixture()->DhcpFlowsCalls(), std::vector<Call>{Call(&results, &status)});
    EXPECT_EQ(runStates, std::vector<bool>{false});

    // Without an active document the message does nothing but answer 1.
    frame_->SetDocument({});
    app_->SetActiveDocumentKit([] { return nullptr; });
    EXPECT_EQ(SendFromRunThread(&results, &status), 1);
    EXPECT_EQ(Fixture()->DhcpFlowsCalls().size(), 1u);
    EXPECT_EQ(runStates.size(), 1u);
}

TEST_F(FrameMessages, TheDhcpResultsMessageFollowsTheFramesWindow) {
    int32_t results = 0, status = 0;
    host::CMainFrame::Document doc;
    doc.exists = [] { return true; };
    doc.setRunState = [](bool) {};
    frame_->SetDocument(doc);
    app_->SetActiveDocumentKit([this] { return kit_.get(); });
    const auto before = tbxui::WindowHandle(frame_->Window());
    frame_->SetWindow(ibenchkit::WindowRef(before + 42));
    // The window it had takes the message no longer: nobody answers.
    EXPECT_EQ(tbxui::sendWindowMessage(before, 0x721, &results, &status), 0);
    EXPECT_TRUE(Fixture()->DhcpFlowsCalls().empty());
    EXPECT_EQ(SendFromRunThread(&results, &status), 1);
    EXPECT_EQ(Fixture()->DhcpFlowsCalls().size(), 1u);
    app_->SetActiveDocumentKit([] { return nullptr; });
}

} // namespace
} // namespace host_test
