// Runs a frame-loss test of the flow-test snap-in through the host's application object and
// document (an in-memory user interface) against the emulated flow-test chassis in virtual time:
// the host connects, makes the snap-in object and runs the test on its run thread; flows F1
// (slot 0 port 2 to 3) and F2 (back) in group G1, 64-byte frames at 50, 75 and 100 % for 2 s
// each, through a device that forwards 62 % of the port's frame rate. It commits the results
// into the host's result database and prints the frame-loss summary grid (rows Total and G1, one
// column per load), then each flow's loss in percent at each load. Then, the same way and through
// the same device, the snap-in's throughput test with one flow from port 2 to port 3, a binary
// search from 50 % (between 0 and 100 %, resolution 1 %, back-off 0.5, no loss accepted), and
// prints the throughput found with the trial that found it.
//   snapin-frame-loss CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE
#include "support/virtual_snapin_host.h"

#include "core/group_data.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host/results/dao_frame_loss.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/throughput_records.h"
#include "object/wickmere_in.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "ui/core/dialog.h"
#include "ui/core/owner_windows.h"
#include "ui/core/prompt.h"

#include "api/qvtbxw32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kProgram = "snapin-frame-loss";
constexpr int32_t kFlowRow = 2;

// One flow from port 2 to port 3 in group T1 in place of the frame-loss set-up, and the binary
// search of the throughput test.
bool BuildThroughputSetup(wickmere::CWickmereIn& object) {
    const int32_t a = tbx_examples::PrepareDemoPort(object, 2, 1);
    const int32_t b = tbx_examples::PrepareDemoPort(object, 3, 2);
    if (a < 0 || b < 0) {
        return false;
    }
    object.GetSetup().DeleteAllGroups();
    object.GetSetup().DeleteAllFlows();
    auto flow = std::make_unique<wickmere::CFlowData>("T1", kFlowIp, a, b);
    flow->GetFlowRecord()->frameLength = tbx_examples::kDemoFrameLength;
    flow->crcLength = tbx_examples::kDemoCrcLength;
    flow->LoadMacsFromPorts();
    flow->LoadIPv4FromPorts();
    object.GetSetup().Flows().AddFlow(std::move(flow));
    auto group = std::make_unique<wickmere::CGroupData>("T1");
    group->AddFlow(0, true);
    object.GetSetup().Groups().push_back(std::move(group));
    object.GetSetup().FlowsChanged();
    auto& t = object.GetSetup().Parameters().perTest.throughput;
    t.testType = 0;
    t.searchMode = 1;
    auto& search = t.search[0];
    search.startRate = 50;
    search.maxRate = 100;
    search.minRate = 0;
    search.resolution = 1;
    search.backoffScale = 0.5F;
    search.acceptableLoss = 0;
    return true;
}

// The throughput found: the highest load of a trial that raised it, that trial and the trials.
struct ThroughputFound {
    double load = 0;
    int32_t iteration = 0;
    int32_t trials = 0;
};
void NoteThroughput(const ibenchkit::CResultsData& block, ThroughputFound& found) {
    if (block.kind != int32_t(ibenchkit::ResultKind::Results) || block.rows.empty() ||
        block.rows.front() == nullptr) {
        return;
    }
    const auto& total = *static_cast<const ibenchkit::ThroughputResult*>(block.rows.front());
    ++found.trials;
    const double load = total.load / ibenchkit::kThroughputLoadSteps;
    if (total.reserved2 == 1 && load > found.load) {
        found.load = load;
        found.iteration = total.iteration;
    }
}

// Each flow row's loss in percent, appended to its flow's line.
void NoteFlowLosses(const ibenchkit::CResultsData& block, std::map<std::string, std::string>& out) {
    if (block.kind != int32_t(ibenchkit::ResultKind::Results)) {
        return;
    }
    for (void* slot : block.rows) {
        const auto* row = static_cast<const ibenchkit::FrameLossResult*>(slot);
        if (row != nullptr && row->type == kFlowRow && row->txFrames > 0) {
            char cell[32];
            std::snprintf(cell, sizeof cell, "%12.3f",
                          100.0 * double(row->lostFrames) / double(row->txFrames));
            out[row->name] += cell;
        }
    }
}

// The throughput test through the host on its run thread, its blocks committed; prints what it
// found. False when it found nothing.
bool RunThroughput(host::CLoomhallDoc& doc, tbx_examples::DemoFrame& frame,
                   wickmere::CWickmereIn& object) {
    const int32_t index = tbx_examples::TestIndex(doc, "Throughput");
    if (index < 0 || !BuildThroughputSetup(object)) {
        return false;
    }
    doc.RunTest(host::kRunTestFirst + index);
    doc.JoinRunThread();
    ThroughputFound found;
    for (ibenchkit::CResultsData* block : frame.TakePosted()) {
        NoteThroughput(*block, found);
        doc.CommitResults(block);
    }
    std::printf("Snap-in throughput: %.10g %% (iteration %d of %d)\n", found.load, found.iteration,
                found.trials);
    return found.iteration > 0;
}

// The frame-loss test through the host on its run thread, its blocks committed; prints the
// summary grid and each flow's losses, then runs the throughput test.
int RunFrameLoss(tbx_examples::RunThreadSession& host) {
    host::CLoomhallDoc& doc = host.document;
    const int32_t index = tbx_examples::TestIndex(doc, "Frame Loss");
    if (!host.app.Connected() || host.objects.Last() == nullptr || index < 0 ||
        !tbx_examples::BuildDemoSetup(*host.objects.Last())) {
        return 1;
    }
    doc.RunTest(host::kRunTestFirst + index);
    doc.JoinRunThread();
    std::map<std::string, std::string> flowLosses; // the flows' rows, in load order
    for (ibenchkit::CResultsData* block : host.frame.TakePosted()) {
        NoteFlowLosses(*block, flowLosses);
        doc.CommitResults(block);
    }
    tbxui::GridModel grid;
    doc.RecordSet(host::kFrameLossTest, 1)->FillSummaryGrid(grid, "", "", 0);
    for (int32_t r = 0; r <= grid.rowCount(); ++r) {
        for (int32_t c = 0; c <= grid.colCount(); ++c) {
            std::printf(c == 0 ? "%-10s" : "%12s", grid.value(r, c).c_str());
        }
        std::printf("\n");
    }
    for (const auto& [name, losses] : flowLosses) {
        std::printf("%-10s%s\n", name.c_str(), losses.c_str());
    }
    const int status = grid.rowCount() >= 2 && flowLosses.size() == 2 ? 0 : 1;
    return RunThroughput(doc, host.frame, *host.objects.Last()) ? status : 1;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    const auto config = tbx_examples::SnapInArguments(kProgram, argc, argv, status, nullptr,
                                                      tbx_examples::FrameLossChassisText);
    if (!config) {
        return status;
    }
    return tbx_examples::RunOnVirtualChassis(
        kProgram, *config, argv[2], argv[3],
        [](tbx_examples::RunThreadSession& host, chassis_sim::ChassisEmulator&) {
            return RunFrameLoss(host);
        });
}
