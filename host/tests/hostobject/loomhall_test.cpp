// The snap-in host object and the callback interface the snap-in reaches the host through:
// message boxes against the stop lock, result paths, the end of a run, the profile's settings
// and the result queue, on a document's object created from the fixture snap-in.
#include "fixture_snapin.h"
#include "host_fixture.h"

#include "tbx/com/hresult.h"
#include "tbx/settings/profile.h"

#include <deque>

namespace host_test {
namespace {

namespace fs = std::filesystem;
using host::CBenchkit;
using ibenchkit::ILoomhall;

// Drives the host object from the snap-in's side: calls go in through host_, and their effects are
// read from the fake frame, document and log.
class Loomhall : public HostInstallationTest {
protected:
    void SetUp() override {
        HostInstallationTest::SetUp();
        InstallFixtureSnapIn();
        // Start-up registers the snap-in; the document's object is made from its ProgID.
        app_ = std::make_unique<host::CLoomhallApp>(
            Installation(), std::vector<std::string>{}, [] { return true; }, runner_);
        ASSERT_TRUE(app_->InitInstance());
        session_ = dir_ / "session" / "1";
        fs::create_directories(session_);
        // The profile lies in session_, and the result paths are expected in "Results" beside it.
        kit_ = std::make_unique<CBenchkit>("BrannockSystems.wySnap",
                                           (session_ / "setup.ini").string(), 0);
        kit_->SetMainFrame(&frame_);
        kit_->SetDocument(&doc_);
        kit_->SetLog(&log_);
        // Replaces the real wait: it notes the time asked for and frees the stop lock, so that a
        // waiting box gets the lock on its next try.
        kit_->SetWaitStep([this](int32_t ms) {
            waits_.push_back(ms);
            doc_.stopLockHeld = false; // the holder lets go while we wait
        });
        kit_->Initialize();
        host_ = kit_->Property().pLoomhall;
        fixture_ = tbx::com::Ref<ibenchkit::IVantaSnapIn>(&kit_->SnapIn())
                       .as<host_fixture::IFixtureSnapIn>();
    }
    // The snap-in reference goes first, then the host object, then the application, so that no
    // object made from the library is left when the base class unloads it and deletes its file.
    void TearDown() override {
        fixture_.reset();
        kit_.reset();
        app_.reset();
        HostInstallationTest::TearDown();
    }

    // Starts from -99, which no box answers, so a call that succeeds without writing an answer can
    // be seen.
    int32_t Box(int32_t type) {
        int32_t answer = -99;
        EXPECT_EQ(host_->ShowMessageBox("Port down", &answer, type), tbx::com::S_OK);
        return answer;
    }
    // With `create` at 0 the path is only worked out; with 1 its directories are made as well.
    std::string ResultPath(int16_t test, int32_t kind, int32_t create = 0) {
        std::string path;
        host_->GetResultPath(test, &path, kind, create);
        return path;
    }
    static ibenchkit::SNAPINVARIANTINFO Variable(std::string name, std::string current) {
        ibenchkit::SNAPINVARIANTINFO v;
        v.Name = std::move(name);
        v.Current = std::move(current);
        return v;
    }

    std::unique_ptr<host::CLoomhallApp> app_;
    fs::path session_;
    FakeFrame frame_;
    FakeDocument doc_;
    StringLog log_;
    std::vector<int32_t> waits_;
    std::unique_ptr<CBenchkit> kit_;
    // Borrowed from kit_ without a reference of its own, so it is neither released here nor used
    // after kit_ is gone.
    ILoomhall* host_ = nullptr;
    tbx::com::Ref<host_fixture::IFixtureSnapIn> fixture_;
};

TEST_F(Loomhall, TheSnapInHoldsTheCallbackInterfaceOfItsObject) {
    ASSERT_NE(host_, nullptr);
    EXPECT_EQ(fixture_->Host(), host_);
    EXPECT_EQ(kit_->Property().hMainWnd, ibenchkit::WindowRef(1));
    void* same = nullptr;
    ASSERT_EQ(host_->queryInterface(ILoomhall::iid, &same), tbx::com::S_OK);
    EXPECT_EQ(same, host_);
    // Gives back the reference that the successful queryInterface added.
    host_->release();
}

TEST_F(Loomhall, ChoiceBoxesAfterAConfirmedStopAnswerAbortUnseen) {
    doc_.stopRequested = true;
    // The 3 comes from the host itself, as the frame would have answered 4.
    EXPECT_EQ(Box(2), 3); // Abort/Retry/Ignore
    EXPECT_EQ(Box(3), 3); // Yes/No/Cancel
    EXPECT_TRUE(frame_.boxes.empty());
    // The lock taken for the check is given back even when no box is shown.
    EXPECT_FALSE(doc_.stopLockHeld);
    // A plain box is shown whatever the stop state.
    EXPECT_EQ(Box(0), 4);
    ASSERT_EQ(frame_.boxes.size(), 1u);
    EXPECT_EQ(frame_.boxes[0], std::make_pair(std::string("Port down"), 0));
    EXPECT_FALSE(kit_->InMessageBox());
}

TEST_F(Loomhall, AChoiceBoxWaitsForTheStopLockAndIsShownWithoutAStop) {
    // The first try for the lock fails, one wait step of 100 ms frees it, and the second try
    // succeeds. No stop was requested, so the box is shown and the frame's 4 comes back.
    doc_.stopLockHeld = true; // the user's stop question is open
    EXPECT_EQ(Box(2), 4);
    EXPECT_EQ(waits_, std::vector<int32_t>{100});
    ASSERT_EQ(frame_.boxes.size(), 1u);
    EXPECT_FALSE(doc_.stopLockHeld);
}

TEST_F(Loomhall, ResultPathsByKindAndTestVariables) {
    fixture_->SetVariables(
        {Variable("Load", "50.0"), Variable("Frame Size", "64"), Variable("Burst", "")});
    const std::string results = (session_ / "Results").string();
    // Each variable adds a directory made of its name and value. "50.0" loses its zero fraction
    // and becomes "Load50", while Burst, having no value, adds no directory.
    EXPECT_EQ(ResultPath(2, 0), results + "/2/Load50/Frame Size64/results.txt");
    fixture_->SetVariables(
        {Variable("Load", "0.0"), Variable("Rate", "64.00"), Variable("Gap", "9.60")});
    // A value of zero keeps its "0.0", "64.00" is cut to "64", and "9.60" stays whole because its
    // fraction is not zero.
    EXPECT_EQ(ResultPath(2, 0), results + "/2/Load0.0/Rate64/Gap9.60/results.txt");
    // Other kinds take no variables.
    for (const auto& [kind, name] : {std::pair{1, "verbatim.txt"}, std::pair{2, "analysis.txt"},
                                     std::pair{4, "rogue.txt"}, std::pair{3, "verbatim.bin"}}) {
        EXPECT_EQ(ResultPath(0, kind), results + "/0/" + name) << kind;
    }
    // The calls so far only asked for paths, so not even the top directory may exist yet.
    EXPECT_FALSE(fs::exists(results));
    ResultPath(5, 1, 1);
    EXPECT_TRUE(fs::is_directory(results + "/5"));
}

TEST_F(Loomhall, ResultPathsStayUnderResults) {
    fixture_->SetVariables(
        {Variable("../..", "/etc"), Variable("Load", "1/../../x"), Variable("a\\b", "..")});
    const std::string path = ResultPath(1, 0, 1);
    const std::string results = (session_ / "Results").string();
    // Each separator and each ".." becomes one underscore. "../.." joined with "/etc" has two of
    // both, which gives "____etc"; "Load1/../../x" has three separators and two "..", which gives
    // five underscores.
    EXPECT_EQ(path, results + "/1/____etc/Load1_____x/a_b_/results.txt");
    // Resolves any ".." left in the path without touching the disk, then checks that the path
    // still begins with the results directory.
    EXPECT_EQ(fs::path(path).lexically_normal().string().rfind(results, 0), 0u);
    EXPECT_TRUE(fs::is_directory(results + "/1/____etc/Load1_____x/a_b_"));
    // A name and a value that are harmless alone but join to a parent level.
    fixture_->SetVariables({Variable(".", "."), Variable("Gap.", ".5")});
    // Shows that the replacement works on the joined text: "." and "." make "..", which becomes
    // "_", and "Gap." with ".5" makes "Gap..5", which becomes "Gap_5".
    EXPECT_EQ(ResultPath(1, 0), results + "/1/_/Gap_5/results.txt");
}

TEST_F(Loomhall, TestCompleteEndsTheRunWithItsStatusText) {
    for (const auto& [status, text] :
         {std::pair{0, "Test Completed Successfully."},
          std::pair{2, "Test Aborted at User's Request"},
          std::pair{3, "Test Aborted due to Error!"},
          std::pair{4, "Test Completed with Warning(s)"}, std::pair{1, ""}}) {
        // The previous round ended the run and wrote to the log, so both are reset. The frame's
        // status list keeps growing, which is why its last entry is compared.
        doc_.running = true;
        log_.text_.clear();
        host_->TestComplete(0, status);
        EXPECT_FALSE(doc_.running);
        EXPECT_EQ(frame_.status.back(), text);
        // The line end is written even for status 1, whose text is empty.
        EXPECT_EQ(log_.text_, std::string(text) + "\r\n");
    }
}

TEST_F(Loomhall, StatusTextGoesToTheMarqueeOnlyWhileARunShowsIt) {
    frame_.marqueeShown = true;
    host_->SetStatusText("Iteration 1");
    EXPECT_EQ(frame_.marquee, std::vector<std::string>{"Iteration 1"});
    // The marquee is still shown here; the ended run alone sends the text to the status bar.
    doc_.running = false;
    host_->SetStatusText("Idle");
    EXPECT_EQ(frame_.status, std::vector<std::string>{"Idle"});
}

TEST_F(Loomhall, SettingsOfTheProfileAndOfAPrototype) {
    std::string text = "x";
    host_->GetSetupString("GENERAL", "Missing", nullptr, &text);
    // A null default counts as an empty string, and the old "x" is overwritten.
    EXPECT_EQ(text, "");
    host_->WriteSetupInt("GENERAL", "Count", -7);
    host_->WriteSetupString("GENERAL", "Name", "abc");
    int32_t value = 0;
    host_->GetSetupInt("GENERAL", "Count", 5, &value);
    EXPECT_EQ(value, -7);
    host_->GetSetupString("GENERAL", "Name", "d", &text);
    EXPECT_EQ(text, "abc");
    // Reads the file directly, past the host, to show that the number was stored as text in the
    // document's own profile.
    EXPECT_EQ(tbx::settings::profile::getString((session_ / "setup.ini").string(), "GENERAL",
                                                "Count", "", 20),
              "-7");

    // The application's own snap-in object has no document profile behind it: reads give the
    // default and writes leave no file. `value` still holds -7 from above, so the 5 shows that the
    // default was really written.
    ILoomhall* prototype = app_->SnapIns().front()->Property().pLoomhall;
    prototype->GetSetupInt("GENERAL", "Count", 5, &value);
    EXPECT_EQ(value, 5);
    prototype->WriteSetupString("GENERAL", "Name", "abc");
    EXPECT_FALSE(fs::exists(dir_ / "bin" / "rillwy"));
}

TEST_F(Loomhall, DocumentSlots) {
    int32_t same = -1;
    host_->CompareSetupPath(&same);
    // The document has no new-profile path yet, so nothing matches; once it names this profile's
    // file, the answer turns to 1.
    EXPECT_EQ(same, 0);
    doc_.newPath = (session_ / "setup.ini").string();
    host_->CompareSetupPath(&same);
    EXPECT_EQ(same, 1);

    host_->SetDocumentModified(1);
    int32_t modified = 0;
    host_->IsDocumentModified(&modified);
    EXPECT_EQ(modified, 1);

    auto first = std::make_unique<ibenchkit::CResultsData>(0, ibenchkit::ResultKind::Results);
    auto second = std::make_unique<ibenchkit::CResultsData>(0, ibenchkit::ResultKind::StrayFrames);
    host_->QueueResults(0, first.get());
    host_->QueueResults(0, second.get());
    EXPECT_EQ(doc_.queue.front(), second.get()); // at the head
    // The frame is told of the blocks in the order of the calls, while the document's queue has
    // the newest first.
    EXPECT_EQ(frame_.posted, (std::vector<ibenchkit::CResultsData*>{first.get(), second.get()}));

    host_->ShowProgress("Please wait...");
    host_->HideProgress();
    // The list begins with a hide that came before the text was shown; the last one answers
    // HideProgress.
    EXPECT_EQ(frame_.progress,
              (std::vector<std::string>{"<hidden>", "Please wait...", "<hidden>"}));
}

TEST_F(Loomhall, WithoutADocumentBoxesAndResultsDoNothing) {
    kit_->SetDocument(nullptr);
    // The call still reports success but leaves the answer untouched.
    EXPECT_EQ(Box(2), -99);
    auto block = std::make_unique<ibenchkit::CResultsData>(0, ibenchkit::ResultKind::Results);
    host_->QueueResults(0, block.get());
    EXPECT_TRUE(frame_.boxes.empty());
    EXPECT_TRUE(frame_.posted.empty());
    // The end of a run still reaches the status bar, as this goes through the frame and not the
    // document.
    host_->TestComplete(0, 0);
    EXPECT_EQ(frame_.status.back(), "Test Completed Successfully.");
}

TEST_F(Loomhall, AProgIdOfNoRegisteredClassLeavesNoSnapIn) {
    // Construction does not throw for an unknown ProgID; the error comes only when the snap-in is
    // asked for.
    CBenchkit kit("BrannockSystems.Nothing", (session_ / "setup.ini").string(), 0);
    EXPECT_FALSE(kit.HasSnapIn());
    try {
        kit.SnapIn();
        FAIL() << "no COM error";
    } catch (const tbx::com::ComError& e) {
        EXPECT_EQ(e.hr(), tbx::com::E_POINTER);
    }
}

TEST_F(Loomhall, GetControllerIdCountsTheHostsLinks) {
    // The id is not stored in the host object but comes from this callback, here a fixed count of
    // 2.
    kit_->SetLinkCount([] { return 2; });
    int32_t id = -1;
    host_->GetControllerID(&id);
    EXPECT_EQ(id, 2);
}

} // namespace
} // namespace host_test
