// Runs the fixture snap-in's frame-loss test in a new test profile of the host's document with an
// in-memory user interface, commits the three iterations it queues, saves the profile as
// "demo.flo", opens it again and prints the members of the container and the frame-loss summary
// grid (one column per iteration, the loss in percent per row). Given a report folder, it then
// runs the fixture's other tests too, writes the HTML report of all tests into that folder (chart
// pictures rendered off screen) and prints the files it wrote.
//   host-profile FIXTURE-SNAPIN-MODULE TEMPLATE-DATABASE [REPORT-FOLDER]
#include "support/demo_host.h"

#include "archive/profile_container.h"
#include "fixture_snapin.h"
#include "host/document/loomhall_doc.h"
#include "host/document/results_view_link.h"
#include "host/results/dao_frame_loss.h"
#include "ui/qt/chart_view.h"

#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <QGuiApplication>

namespace {

namespace fs = std::filesystem;

// Iterations of each test the example runs.
constexpr int32_t kIterations = 3;

host_fixture::IFixtureSnapIn& Fixture(host::CLoomhallDoc& doc) {
    void* out = nullptr;
    doc.HostObject()->SnapIn().queryInterface(host_fixture::IFixtureSnapIn::iid, &out);
    auto* fixture = static_cast<host_fixture::IFixtureSnapIn*>(out);
    fixture->release(); // the document holds the object
    return *fixture;
}

// Each snap-in object of the example runs three iterations and reports them as its "Iteration"
// variable, as the product's snap-in does, so that the results of each are shown.
void ScriptIterations(host::CLoomhallDoc& doc) {
    ibenchkit::SNAPINVARIANTINFO iteration;
    iteration.Kind = 2;
    iteration.Name = "Iteration";
    for (int32_t i = 1; i <= kIterations; ++i) {
        iteration.Values.push_back(std::to_string(i));
    }
    iteration.Current = iteration.Values.back();
    Fixture(doc).SetVariables({iteration});
    Fixture(doc).SetRunScript(kIterations, false);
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

// Runs every test of the fixture but the first (already run) and commits its results, then
// writes the report of all tests into the folder and prints the files there. The reopened
// profile has a snap-in object of its own, which is given the same iterations.
bool WriteReport(host::CLoomhallDoc& doc, tbx_examples::DemoFrame& frame, const fs::path& folder) {
    ScriptIterations(doc);
    for (size_t t = 1; t < std::size(host_fixture::kTestNames); ++t) {
        doc.RunTest(host::kRunTestFirst + static_cast<int32_t>(t));
        doc.JoinRunThread();
        for (ibenchkit::CResultsData* block : frame.TakePosted()) {
            doc.CommitResults(block);
        }
    }
    // The folder's other files stay; what the report writes is what is new or rewritten.
    std::map<std::string, fs::file_time_type> before;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        before[entry.path().filename().string()] = entry.last_write_time();
    }
    if (!doc.WriteSummaryReport((folder / "index.htm").string())) {
        return false;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (const auto was = before.find(name);
            was == before.end() || was->second != entry.last_write_time()) {
            files.push_back(name);
        }
    }
    std::sort(files.begin(), files.end());
    std::printf("\nHTML report of all tests in %s (%zu files):\n", folder.c_str(), files.size());
    for (const std::string& name : files) {
        std::printf("  %s\n", name.c_str());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: host-profile FIXTURE-SNAPIN-MODULE TEMPLATE-DATABASE "
                             "[REPORT-FOLDER]\n");
        return 2;
    }
    const fs::path reportFolder = argc == 4 ? fs::absolute(argv[3]) : fs::path();

    const tbx_examples::DemoInstallation installation("host-profile", "");
    const fs::path& dir = installation.Dir();
    fs::copy_file(argv[1], dir / "lib" / "wySnap.so");
    fs::copy_file(argv[2], dir / "bin" / host::kDatabaseName);
    // The results pages' support files ship beside the program.
    const fs::path support = fs::canonical("/proc/self/exe").parent_path() / "HTML_Files";
    if (fs::is_directory(support)) {
        fs::copy(support, dir / "bin" / "HTML_Files");
    }
    // The chart pictures are drawn off screen: no display is needed.
    fs::create_directories(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication gui(argc, argv);

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    int status = 1;
    {
        host::CLoomhallApp app(
            {(dir / "bin").string(), "rillwy", (dir / "lib").string()}, {}, [] { return true; },
            runner);
        tbx_examples::DemoFrame frame(nullptr); // the fixture's boxes are answered silently
        host::DocumentServices services;
        services.connect = [] { return true; }; // the fixture snap-in runs without a chassis
        // Each test's results view, its chart pictures rendered off screen.
        tbxui::qt::QtChartImageWriter pictures;
        host::CLoomhallDoc* docOf = nullptr;
        services.viewFactory = [&docOf, &pictures](int32_t index) {
            return std::make_unique<host::ResultsViewLink>(
                *docOf, index, host::ResultsViewServices{nullptr, nullptr, nullptr, &pictures});
        };
        host::CLoomhallDoc doc(app, frame, std::move(services));
        docOf = &doc;
        if (app.InitInstance() && doc.OnNewDocument()) {
            ScriptIterations(doc);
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
                status = reportFolder.empty() || WriteReport(doc, frame, reportFolder) ? 0 : 1;
            }
        }
        app.ExitInstance();
    }
    tbxui::installPrompts(nullptr);
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::fprintf(stderr, "host-profile: %s\n", box.text.c_str());
    }
    return status;
}
