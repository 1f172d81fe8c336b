// Runs the fixture snap-in's frame-loss test in a new test profile of the host's document with an
// in-memory user interface, commits the three iterations it queues, saves the profile as
// "demo.flo", opens it again and prints the members of the container and the frame-loss summary
// grid (one column per iteration, the loss in percent per row).
//   host-profile FIXTURE-SNAPIN-MODULE TEMPLATE-DATABASE
#include "archive/profile_container.h"
#include "fixture_snapin.h"
#include "host/loomhall_doc.h"
#include "host/results/dao_frame_loss.h"

#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The main frame as the run thread reaches it: result blocks are kept for the main thread.
class DemoFrame final : public host::IHostFrame {
public:
    ibenchkit::WindowRef Window() const override { return ibenchkit::WindowRef(1); }
    int32_t SendMessageBox(const std::string&, int32_t) override { return 1; }
    void SendMarqueeText(const std::string&) override {}
    void PostResults(ibenchkit::CResultsData* block) override {
        const std::lock_guard lock(lock_);
        posted_.push_back(block);
    }
    bool MarqueeShown() const override { return false; }
    void SetStatusBarText(const std::string&) override {}
    void ShowProgressBox(const std::string&) override {}
    void HideProgressBox() override {}
    void UpdateLinkIndicator() override {}
    void SendCommand(uint32_t) override {}
    void RestoreWindow() override {}

    std::vector<ibenchkit::CResultsData*> TakePosted() {
        const std::lock_guard lock(lock_);
        return std::exchange(posted_, {});
    }

private:
    std::mutex lock_;
    std::vector<ibenchkit::CResultsData*> posted_;
};

host_fixture::IFixtureSnapIn& Fixture(host::CLoomhallDoc& doc) {
    void* out = nullptr;
    doc.HostObject()->SnapIn().queryInterface(host_fixture::IFixtureSnapIn::iid, &out);
    auto* fixture = static_cast<host_fixture::IFixtureSnapIn*>(out);
    fixture->release(); // the document holds the object
    return *fixture;
}

std::vector<std::string> Members(const fs::path& profile, const fs::path& scratch) {
    tbx::archive::ProfileContainer().Expand(profile, scratch);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: host-profile FIXTURE-SNAPIN-MODULE TEMPLATE-DATABASE\n");
        return 2;
    }
    // An installation and settings of the example's own, so no user's settings are touched.
    const fs::path dir = fs::temp_directory_path() / ("host-profile-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    fs::copy_file(argv[1], dir / "lib" / "wySnap.so");
    fs::copy_file(argv[2], dir / "bin" / host::kDatabaseName);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    int status = 1;
    {
        host::CLoomhallApp app(
            {(dir / "bin").string(), "rillwy", (dir / "lib").string()}, {}, [] { return true; },
            runner);
        DemoFrame frame;
        host::DocumentServices services;
        services.connect = [] { return true; }; // the fixture snap-in runs without a chassis
        host::CLoomhallDoc doc(app, frame, std::move(services));
        if (app.InitInstance() && doc.OnNewDocument()) {
            Fixture(doc).SetRunScript(3, false);
            doc.RunTest(host::kRunTestFirst);
            doc.JoinRunThread();
            for (ibenchkit::CResultsData* block : frame.TakePosted()) {
                doc.CommitResults(block);
            }
            const fs::path profile = dir / "demo.flo";
            doc.SetModifiedFlag(true);
            if (doc.OnFileSaveAs(profile.string()) && doc.OnOpenDocument(profile.string())) {
                std::printf("%s:", profile.filename().c_str());
                for (const std::string& name : Members(profile, dir / "members")) {
                    std::printf(" %s", name.c_str());
                }
                std::printf("\n");
                tbxui::GridModel grid;
                doc.RecordSet(host::kFrameLossTest, 1)->FillSummaryGrid(grid, "", "", 0);
                for (int32_t r = 0; r <= grid.rowCount(); ++r) {
                    for (int32_t c = 0; c <= grid.colCount(); ++c) {
                        std::printf(c == 0 ? "%-10s" : "%10s", grid.value(r, c).c_str());
                    }
                    std::printf("\n");
                }
                status = 0;
            }
        }
        app.ExitInstance();
    }
    tbxui::installPrompts(nullptr);
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::fprintf(stderr, "host-profile: %s\n", box.text.c_str());
    }
    fs::remove_all(dir);
    return status;
}
