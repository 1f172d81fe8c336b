#include "test_setup/pretest_runs.h"

#include "core/group_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/options_general_page.h"
#include "ui/core/desktop.h"
#include "ui/core/dispatch.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_test_tails.h"

#include <memory>
#include <vector>

namespace wickmere {

namespace {

constexpr int32_t kStepSucceeded = 1;

constexpr std::array<PreTestVariant, 3> kVariants = {{
    {PreTestStep::SetUpPorts, 9, FlowSetupPort, kSetupStopped, kSetupFailed, kSetupDone},
    {PreTestStep::Learn, 0, FlowLearnTest, kLearnStopped, kLearnFailed, kLearnDone},
    {PreTestStep::SetUpFlows, 0, FlowSetupFlow, kSetupStopped, kSetupFailed, kSetupDone},
}};

// The set-up loaded and the step run; the status text to show, or null when the set-up could
// not be loaded.
const char* LoadAndRunStep(RunHost& runs, const PreTestVariant& variant, FlowSetupRecord& record,
                           RunLoad& load) {
    if (!runs.LoadIntoEngine(record, load)) {
        runs.FreeLoadTables(load, record);
        return nullptr;
    }
    record.TestType = kFlowTestJumbo;
    const bool added = FlowAddSetup(&record) == kStepSucceeded;
    runs.FreeLoadTables(load, record);
    // A refused set-up leaves the engine's previous one: the step never runs on it.
    runs.SetRunFailed(!added || variant.engineStep() < 0);
    if (runs.StopRequested()) {
        return variant.stoppedText;
    }
    return runs.RunFailed() ? variant.failedText : variant.doneText;
}

} // namespace

const PreTestVariant& PreTestVariantOf(PreTestStep step) {
    return kVariants[static_cast<size_t>(step)];
}

uint32_t PreTestThread(COptions& page, PreTestStep step) {
    RunHost& runs = page.Runs();
    const PageContext context = page.Context();
    tbxui::uiDispatcher().post([] { tbxui::desktop().setWaitCursor(true); });
    // The jumbo test reads its tail behind the common record.
    FlowJumboSetupRecord storage{};
    const std::shared_ptr<RunLoad> load = runs.MakeRunLoad();
    const char* text = LoadAndRunStep(runs, PreTestVariantOf(step), storage.common, *load);
    if (text != nullptr) {
        page.PostToHost([text](ibenchkit::ILoomhall& host) { host.SetStatusText(text); });
    }
    runs.FreeLoadGroups(*load);
    for (auto& group : context.setup.Groups()) {
        group->FreeFlowIndexArray();
    }
    page.PostToHost([](ibenchkit::ILoomhall& host) { host.SetRunState(0); });
    context.host.Sheet().EnableSetup(1);
    runs.ReleaseRunSlots();
    page.WorkerClockInUse().SleepMs(kPreTestButtonsBackMs);
    page.EnablePreTestButtons(true);
    tbxui::uiDispatcher().post([] { tbxui::desktop().setWaitCursor(false); });
    return 0;
}

uint32_t SetUpPortsThread(COptions& page) { return PreTestThread(page, PreTestStep::SetUpPorts); }
uint32_t LearnThread(COptions& page) { return PreTestThread(page, PreTestStep::Learn); }
uint32_t SetUpFlowsThread(COptions& page) { return PreTestThread(page, PreTestStep::SetUpFlows); }

} // namespace wickmere
