#include "test_setup/pretest_runs.h"

#include "core/group_data.h"
#include "core/wickmere_in.h"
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

// The tables the set-up record points to once the engine has copied them.
void FreeRecordTables(CWickmereIn& snapIn, RunLoad& load, FlowSetupRecord& record) {
    snapIn.FreeRateTables(load, record.stepTables);
    snapIn.FreeFrameLenTable(record.stepTables);
    snapIn.FreeCustomLoadTable(record.stepTables);
    snapIn.FreeCustomFrameTable(record.customFrames);
}

// The set-up loaded and the step run; the status text to show, or null when the set-up could
// not be loaded.
const char* LoadAndRunStep(CWickmereIn& snapIn, const PreTestVariant& variant,
                           FlowSetupRecord& record, RunLoad& load) {
    if (!snapIn.BuildEngineSetup(record, load, true)) {
        FreeRecordTables(snapIn, load, record);
        return nullptr;
    }
    record.TestType = kFlowTestJumbo;
    const bool added = FlowAddSetup(&record) == kStepSucceeded;
    FreeRecordTables(snapIn, load, record);
    // A refused set-up leaves the engine's previous one: the step never runs on it.
    snapIn.m_runError = !added || variant.engineStep() < 0 ? 1 : 0;
    if (snapIn.m_userStop != 0) {
        return variant.stoppedText;
    }
    return snapIn.m_runError != 0 ? variant.failedText : variant.doneText;
}

} // namespace

const PreTestVariant& PreTestVariantOf(PreTestStep step) {
    return kVariants[static_cast<size_t>(step)];
}

uint32_t PreTestThread(COptions& page, PreTestStep step) {
    CWickmereIn& snapIn = page.SnapIn();
    tbxui::uiDispatcher().post([] { tbxui::desktop().setWaitCursor(true); });
    // The jumbo test reads its tail behind the common record.
    FlowJumboSetupRecord storage{};
    const std::shared_ptr<RunLoad> load = snapIn.NewRunLoad();
    const char* text = LoadAndRunStep(snapIn, PreTestVariantOf(step), storage.common, *load);
    if (text != nullptr) {
        page.PostToHost([text](ibenchkit::ILoomhall& host) { host.SetStatusText(text); });
    }
    snapIn.FreeGroups(*load);
    for (auto& group : snapIn.GetSetup().Groups()) {
        group->FreeFlowIndexArray();
    }
    page.PostToHost([](ibenchkit::ILoomhall& host) { host.SetRunState(0); });
    snapIn.Sheet().EnableSetup(1);
    snapIn.ReleaseReservedSlots();
    page.WorkerClockInUse().SleepMs(kPreTestButtonsBackMs);
    page.EnablePreTestButtons(true);
    tbxui::uiDispatcher().post([] { tbxui::desktop().setWaitCursor(false); });
    return 0;
}

uint32_t SetUpPortsThread(COptions& page) { return PreTestThread(page, PreTestStep::SetUpPorts); }
uint32_t LearnThread(COptions& page) { return PreTestThread(page, PreTestStep::Learn); }
uint32_t SetUpFlowsThread(COptions& page) { return PreTestThread(page, PreTestStep::SetUpFlows); }

} // namespace wickmere
