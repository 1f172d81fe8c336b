// Runs the frame-loss test of a saved flow-test profile with the real snap-in: the host's
// application object (an in-memory user interface) loads Wickmere.so from the library folder
// named, connects the emulated flow-test chassis in virtual time (its device forwarding 62 % of
// a port's frame rate), opens the profile and runs Frame Loss on its run thread through the flow
// engine, commits the results into the host's result database, prints the snap-in, the
// profile's flows, groups and ports and the frame-loss summary grid with each flow's loss, and
// writes the HTML report of the test into the report folder.
//   snapin-flow-test CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE PROFILE REPORT-FOLDER
#include "support/demo_host.h"
#include "support/virtual_flow_chassis.h"

#include "host/app/loomhall_app.h"
#include "host/document/results_view_link.h"
#include "host/results/dao_frame_loss.h"
#include "ibenchkit/frame_loss_records.h"
#include "tbx/com/creation.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"
#include "ui/qt/chart_view.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "snapin-flow-test";
constexpr const char* kModuleName = "Wickmere.so";
constexpr int32_t kGroupRow = 1;
constexpr int32_t kFlowRow = 2;
// The losses the device at 62 % gives at 50, 75 and 100 %, and how near a run must come.
constexpr double kExpectedLoss[] = {0.0, 17.333, 38.0};
constexpr double kLossTolerance = 0.1;

struct Losses {
    std::map<std::string, std::vector<double>> flows; // per flow, one loss a load
    std::set<std::string> groups;
};

void NoteRows(const ibenchkit::CResultsData& block, Losses& losses) {
    if (block.kind != int32_t(ibenchkit::ResultKind::Results)) {
        return;
    }
    for (void* slot : block.rows) {
        const auto* row = static_cast<const ibenchkit::FrameLossResult*>(slot);
        if (row == nullptr) {
            continue;
        }
        if (row->type == kGroupRow) {
            losses.groups.insert(row->name);
        } else if (row->type == kFlowRow && row->txFrames > 0) {
            losses.flows[row->name].push_back(100.0 * double(row->lostFrames) /
                                              double(row->txFrames));
        }
    }
}

bool Near(const std::vector<double>& losses) {
    if (losses.size() != std::size(kExpectedLoss)) {
        return false;
    }
    for (size_t i = 0; i < losses.size(); ++i) {
        if (std::fabs(losses[i] - kExpectedLoss[i]) > kLossTolerance) {
            return false;
        }
    }
    return true;
}

// The summary grid, then a line per flow: one column per load. True when every flow lost what
// the device makes it lose.
bool PrintResults(host::CLoomhallDoc& doc, const Losses& losses) {
    tbxui::GridModel grid;
    doc.RecordSet(host::kFrameLossTest, 1)->FillSummaryGrid(grid, "", "", 0);
    for (int32_t r = 0; r <= grid.rowCount(); ++r) {
        for (int32_t c = 0; c <= grid.colCount(); ++c) {
            std::printf(c == 0 ? "%-10s" : "%12s", grid.value(r, c).c_str());
        }
        std::printf("\n");
    }
    bool near = !losses.flows.empty();
    for (const auto& [name, values] : losses.flows) {
        std::printf("%-10s", name.c_str());
        for (const double loss : values) {
            std::printf("%12.3f", loss);
        }
        std::printf("\n");
        near = near && Near(values);
    }
    return near && grid.rowCount() >= 2;
}

bool WriteReport(host::CLoomhallDoc& doc, const fs::path& folder) {
    fs::create_directories(folder);
    if (!doc.WriteSummaryReport((folder / "index.htm").string())) {
        return false;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    std::printf("HTML report of the test in %s (%zu files):\n", folder.c_str(), files.size());
    for (const std::string& name : files) {
        std::printf("  %s\n", name.c_str());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: %s CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE PROFILE "
                     "REPORT-FOLDER\n",
                     kProgram);
        return 2;
    }
    std::string error;
    auto config =
        chassis_sim::ParseChassisConfig(tbx_examples::FrameLossChassisText(argv[1]), error);
    if (!config) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, argv[1], error.c_str());
        return 1;
    }
    const fs::path module = fs::absolute(argv[2]);
    const fs::path profile = fs::absolute(argv[4]);
    const fs::path reportFolder = fs::absolute(argv[5]);
    const tbx_examples::DemoInstallation installation(kProgram, module.filename().string());
    fs::copy_file(argv[3], installation.Bin() / host::kDatabaseName);
    // The results pages' support files ship beside the program.
    const fs::path support = fs::canonical("/proc/self/exe").parent_path() / "HTML_Files";
    if (fs::is_directory(support)) {
        fs::copy(support, installation.Bin() / "HTML_Files", fs::copy_options::recursive);
    }
    // The chart pictures are drawn off screen: no display is needed.
    fs::create_directories(installation.Dir() / "runtime");
    fs::permissions(installation.Dir() / "runtime", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (installation.Dir() / "runtime").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication gui(argc, argv);

    tbx_examples::VirtualFlowChassis chassis(*config);
    if (!chassis.Start(error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock uiClock;
    int status = 1;
    {
        // The host's library folder is the module's own: the host loads and registers it there.
        host::CLoomhallApp app(
            {installation.Bin().string(), "rillwy", module.parent_path().string()}, {},
            [] { return true; }, runner);
        tbx_examples::DemoFrame frame(kProgram);
        host::DocumentServices services;
        services.connect = [] { return true; };
        tbxui::qt::QtChartImageWriter pictures;
        host::CLoomhallDoc* docOf = nullptr;
        services.viewFactory = [&docOf, &pictures](int32_t index) {
            return std::make_unique<host::ResultsViewLink>(
                *docOf, index, host::ResultsViewServices{nullptr, nullptr, nullptr, &pictures});
        };
        host::CLoomhallDoc doc(app, frame, std::move(services));
        docOf = &doc;
        const bool started = app.InitInstance() && !app.SnapIns().empty() &&
                             app.SnapIns().front()->HasSnapIn() && doc.OnNewDocument();
        if (started) {
            const ibenchkit::SNAPINPROPERTY& p = app.SnapIns().front()->Property();
            std::printf("Snap-in %s: %s %s\n", app.SnapInName().c_str(), p.productName.c_str(),
                        p.profileVersion.c_str());
            app.SetActiveDocumentKit([&doc] { return doc.HostObject(); });
            host::ConnectServices connect;
            connect.boxes = &boxes;
            connect.timers = &uiClock;
            app.SetConnectServices(connect);
            app.Connections().clear();
            app.Connections().push_back(
                {"127.0.0.1", std::to_string(chassis.Emulator().Port()), "Lab", 0, 1, 0});
            app.ConnectChassis();
            const int32_t index = tbx_examples::TestIndex(doc, "Frame Loss");
            if (app.Connected() && doc.OnOpenDocument(profile.string()) && index >= 0) {
                doc.RunTest(host::kRunTestFirst + index);
                doc.JoinRunThread();
                Losses losses;
                for (ibenchkit::CResultsData* block : frame.TakePosted()) {
                    NoteRows(*block, losses);
                    doc.CommitResults(block);
                }
                std::printf("Profile %s: %zu flows, %zu group%s, %zu ports\n",
                            profile.filename().c_str(), losses.flows.size(), losses.groups.size(),
                            losses.groups.size() == 1 ? "" : "s", app.Ports().size());
                const bool near = PrintResults(doc, losses);
                status = near && WriteReport(doc, reportFolder) ? 0 : 1;
            }
            app.SetActiveDocumentKit([] { return nullptr; });
        }
        app.EndSplash();
        app.ExitInstance();
    }
    tbxui::installPrompts(nullptr);
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::fprintf(stderr, "%s: %s\n", kProgram, box.text.c_str());
    }
    tbx::com::freeUnusedLibraries();
    return status;
}
