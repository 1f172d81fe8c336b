#include "recorded_document.h"
#include "ui/core/application.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(Application, ProgramFactsAndCommandLine) {
    EXPECT_EQ(programBaseName(), "tbxui_tests");
    EXPECT_FALSE(programDir().empty());
    const std::vector<std::string> args{"rillwy", "-x", "/s", "Flow Test"};
    EXPECT_EQ(commandLineFlag(args, 'S'), "Flow Test");
    EXPECT_EQ(commandLineFlag({"-SVoice"}, 'S'), "Voice");
    EXPECT_EQ(commandLineFlag({"/S"}, 'S'), std::nullopt);
    EXPECT_EQ(commandLineFlag({"S", "x"}, 'S'), std::nullopt);
    const std::string here = currentDirectory();
    EXPECT_TRUE(setCurrentDirectory("/"));
    EXPECT_EQ(currentDirectory(), "/");
    EXPECT_FALSE(setCurrentDirectory("/no/such/dir"));
    EXPECT_TRUE(setCurrentDirectory(here));
}

namespace {

struct DocumentTest : ::testing::Test {
    ScriptedPrompt prompt;
    RecordedDocument doc;
    DocumentManager docs{doc};
    void SetUp() override { installPrompts(&prompt); }
    void TearDown() override { installPrompts(nullptr); }
};

} // namespace

TEST(Application, PlatformFactsOfferEveryFeatureUnlessATestSaysOtherwise) {
    const PlatformFacts kept = platformFacts();
    EXPECT_TRUE(versionAtLeast(kept.commonControlsMajor, kept.commonControlsMinor, 4, 72));
    EXPECT_TRUE(versionAtLeast(kept.systemMajor, kept.systemMinor, 5, 1));
    EXPECT_FALSE(kept.legacyFlowLimit);
    EXPECT_GT(kept.screenBitsPerPixel, 7);
    struct Case {
        int32_t major, minor;
        bool atLeast;
    };
    for (const Case& c : {Case{4, 72, true}, Case{4, 71, false}, Case{5, 0, true},
                          Case{4, 100, true}, Case{3, 95, false}}) {
        EXPECT_EQ(versionAtLeast(c.major, c.minor, 4, 72), c.atLeast) << c.major << "." << c.minor;
    }
    PlatformFacts old = kept;
    old.systemMinor = 0;
    setPlatformFacts(old);
    EXPECT_FALSE(versionAtLeast(platformFacts().systemMajor, platformFacts().systemMinor, 5, 1));
    setPlatformFacts(kept);
    EXPECT_EQ(platformFacts(), kept);
}

TEST_F(DocumentTest, ModifiedDocumentAsksBeforeItIsReplaced) {
    ASSERT_TRUE(docs.open("/data/a.flo"));
    docs.setModified(true);
    prompt.answer(IDCANCEL).answer(IDYES);
    EXPECT_FALSE(docs.newDocument());
    EXPECT_EQ(docs.path(), "/data/a.flo");
    EXPECT_TRUE(docs.newDocument()); // Yes saves first
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"delete", "open /data/a.flo", "save /data/a.flo",
                                                   "delete", "new"}));
    EXPECT_EQ(docs.title(), "Untitled");
    EXPECT_EQ(prompt.asked.at(0).text, "Save changes to a.flo?");
}

TEST_F(DocumentTest, SamePathAsksOkCancelAndLosesTheChanges) {
    ASSERT_TRUE(docs.open("/data/A.flo"));
    docs.setModified(true);
    prompt.answer(IDCANCEL).answer(IDOK);
    EXPECT_FALSE(docs.open("/DATA/a.FLO"));
    EXPECT_TRUE(docs.modified());
    EXPECT_TRUE(docs.open("/DATA/a.FLO"));
    EXPECT_FALSE(docs.modified());
    EXPECT_EQ(prompt.asked.at(0).text,
              "File /DATA/a.FLO is already open.\nIf you continue, all unsaved settings will be "
              "lost.\nOK to continue ?");
    EXPECT_EQ(prompt.asked.at(0).type, MB_OKCANCEL);
}

TEST_F(DocumentTest, FailedSaveKeepsPathAndModifiedFlagAndStopTestHookCanCancel) {
    docs.askSavePath = [] { return std::optional<std::string>("/data/new.flo"); };
    docs.setModified(true);
    doc.saveWorks = false;
    prompt.answer(IDYES);
    EXPECT_FALSE(docs.saveModified());
    EXPECT_TRUE(docs.modified());
    EXPECT_EQ(docs.path(), "");
    bool running = true;
    docs.beforeSaveQuestion = [&] { return !running; };
    EXPECT_FALSE(docs.saveModified()); // no question while the test may not stop
    running = false;
    doc.saveWorks = true;
    prompt.answer(IDYES);
    EXPECT_TRUE(docs.saveModified());
    EXPECT_EQ(docs.path(), "/data/new.flo");
}

TEST_F(DocumentTest, RecentFilesKeepFourWithoutRegardToCase) {
    for (const char* p : {"/a", "/b", "/c", "/d", "/B", "/e"}) {
        ASSERT_TRUE(docs.open(p));
    }
    EXPECT_EQ(docs.recentFiles(), (std::vector<std::string>{"/e", "/B", "/d", "/c"}));
    doc.openWorks = false;
    EXPECT_FALSE(docs.open("/broken"));
    EXPECT_EQ(docs.recentFiles().front(), "/e");
    docs.setRecentFiles({"/x", "/y"});
    EXPECT_EQ(docs.recentFiles(), (std::vector<std::string>{"/x", "/y"}));
}
