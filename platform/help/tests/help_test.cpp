#include "help/help_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace tbx::help;
namespace fs = std::filesystem;

class RecordingLauncher final : public UrlLauncher {
public:
    int Open(const std::string& target) override {
        opened.push_back(target);
        return answer;
    }
    std::vector<std::string> opened;
    int answer = kOpened;
};

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tbxhelpXXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        fs::create_directories(dir_ / "rillwy");
        std::ofstream(dir_ / "rillwy/rillwy.map") << "; results views\n"
                                                     "0x2159E=results.htm#raw\n"
                                                     "508 = throughput.htm\n"
                                                     "77=../../etc/passwd\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Url(const std::string& page) const {
        return "file://" + (dir_ / "rillwy").string() + "/" + page;
    }
    std::string HelpFile() const { return (dir_ / "rillwy.chm").string(); }

    fs::path dir_;
    RecordingLauncher launcher_;
    HelpService help_{launcher_};
};

TEST_F(HelpTest, ContextsMapToPagesElseTheDefaultTopic) {
    struct Row {
        uint32_t context;
        const char* page;
    };
    const Row rows[] = {{0x20000 + 15006, "index.htm"}, // unmapped
                        {0x2159E, "results.htm#raw"},
                        {508, "throughput.htm"},
                        {77, "index.htm"}}; // a page outside the folder is never opened
    for (const Row& row : rows) {
        EXPECT_TRUE(help_.ShowHelp(HelpFile(), row.context));
        EXPECT_EQ(launcher_.opened.back(), Url(row.page)) << row.context;
    }
    EXPECT_TRUE(help_.ShowHelpTopic(HelpFile()));
    EXPECT_EQ(launcher_.opened.back(), Url("index.htm"));
}

TEST_F(HelpTest, MissingHelpAndFailedLaunchesAreQuiet) {
    EXPECT_FALSE(help_.ShowHelp((dir_ / "benchkit.chm").string(), 1));
    EXPECT_TRUE(launcher_.opened.empty());
    launcher_.answer = kNoAssociation;
    EXPECT_FALSE(help_.ShowHelpTopic(HelpFile()));
    EXPECT_EQ(help_.OpenUrl("http://example.invalid/"), kNoAssociation);
}

TEST(DesktopLauncher, OpenerStatusesAndNoDesktop) {
    EXPECT_EQ(AnswerForOpenerStatus(0), kOpened);
    EXPECT_EQ(AnswerForOpenerStatus(2), kFileNotFound);
    EXPECT_EQ(AnswerForOpenerStatus(3), kNoAssociation);
    EXPECT_EQ(AnswerForOpenerStatus(127), kNoAssociation);
    EXPECT_EQ(AnswerForOpenerStatus(-1), kOutOfResources);
    EXPECT_EQ(AnswerForOpenerStatus(99), kAssociationInvalid);

    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::ostringstream out;
    DesktopLauncher launcher(out);
    EXPECT_EQ(launcher.Open("file:///opt/help/index.htm"), kOpened);
    EXPECT_EQ(out.str(), "Help page: file:///opt/help/index.htm\n");
    if (display) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
}

} // namespace
