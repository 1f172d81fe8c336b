#include "help/help_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <sys/stat.h>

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

// Install folders whose names hold URL syntax: the page URL names the same file.
TEST_F(HelpTest, FolderNamesArePercentEncodedInThePageUrl) {
    struct Row {
        const char* folder;
        const char* encoded;
    };
    const Row rows[] = {{"help #2", "help%20%232"},
                        {"100%", "100%25"},
                        {"Program Files", "Program%20Files"},
                        {"d\xc3\xa9j\xc3\xa0?", "d%C3%A9j%C3%A0%3F"}};
    for (const Row& row : rows) {
        const fs::path install = dir_ / row.folder;
        fs::create_directories(install / "rillwy");
        std::ofstream(install / "rillwy/rillwy.map") << "508=throughput.htm#top\n";
        const auto url = help_.PageFor((install / "rillwy.chm").string(), 508);
        ASSERT_TRUE(url.has_value()) << row.folder;
        EXPECT_EQ(*url,
                  "file://" + dir_.string() + "/" + row.encoded + "/rillwy/throughput.htm#top");
    }
}

TEST(DesktopLauncher, StartAnswersAndNoDesktop) {
    EXPECT_EQ(AnswerForStartError(0), kOpened);
    EXPECT_EQ(AnswerForStartError(ENOENT), kNoAssociation);
    EXPECT_EQ(AnswerForStartError(EAGAIN), kOutOfResources);
    EXPECT_EQ(AnswerForStartError(EIO), kAssociationInvalid);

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

// The desktop opener found first on the search path is a script that waits for a pipe the test
// writes only once Open has returned: an Open that waited for the opener would never return.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tbxopenerXXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        saved_ = {Saved("PATH"), Saved("DISPLAY"), Saved("WAYLAND_DISPLAY")};
        setenv("PATH", dir_.c_str(), 1);
        setenv("DISPLAY", ":99", 1);
    }
    void TearDown() override {
        const char* names[] = {"PATH", "DISPLAY", "WAYLAND_DISPLAY"};
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(names[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(names[i]);
            }
        }
        fs::remove_all(dir_);
    }
    static std::optional<std::string> Saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    fs::path dir_;
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(OpenerTest, OpenReturnsWhileTheBrowserRuns) {
    const fs::path gate = dir_ / "gate";
    const fs::path seen = dir_ / "seen";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(seen.c_str(), 0600), 0);
    const fs::path opener = dir_ / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nread line < '" << gate.string() << "'\necho \"$1\" > '"
                          << seen.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::ostringstream out;
    DesktopLauncher launcher(out);
    const std::string url = "file:///opt/help%20%232/index.htm";
    ASSERT_EQ(launcher.Open(url), kOpened);
    std::ofstream(gate) << "go\n";
    std::ifstream report(seen);
    std::string line;
    std::getline(report, line);
    EXPECT_EQ(line, url);
    EXPECT_EQ(out.str(), "");
}

TEST_F(OpenerTest, AMissingOpenerMeansNoAssociation) {
    std::ostringstream out;
    EXPECT_EQ(DesktopLauncher(out).Open("file:///opt/help/index.htm"), kNoAssociation);
}

} // namespace
