// The group wizard as the examples and their tests drive it: the groups page's "Group
// &Wizard..." with scripted answers (Pair "A <-> B" between two ports, UDP, 128-byte frames),
// then the group and flows it made.
#pragma once

#include "snapin_host.h"

#include "core/group_data.h"
#include "flows/groups_page.h"
#include "ibenchkit/frame_loss_records.h"
#include "object/wickmere_in.h"
#include "ui/core/dialog.h"
#include "wizards/group_wizard.h"
#include "wizards/pattern_dialogs.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tbx_examples {

inline constexpr const char* kWizardProtocol = "17"; // UDP
inline constexpr const char* kWizardFrameLength = "128";

// The item of a pair list whose end point is on the port; -1 when none.
inline int32_t PairListItem(const wickmere::CWizPattern& page, const tbxui::ControlSet& c,
                            tbxui::ControlId list, int32_t portIndex) {
    for (int32_t i = 0; i < c.itemCount(list); ++i) {
        const uint32_t k = c.itemData(list, i);
        if (k < page.EndPoints().size() && page.EndPoints()[k].portIndex == portIndex) {
            return i;
        }
    }
    return -1;
}

// The user's answers: Pair on the first page, A the first port and B the second "A <-> B" on
// the second, UDP and 128 bytes on the third, then Finish on the fourth.
inline void AnswerDemoWizard(tbxui::Dialog& dialog, int32_t portA, int32_t portB) {
    auto& wizard = dynamic_cast<wickmere::CFlowWizard&>(dialog);
    wizard.Option().controls().userClick(wickmere::CGroupWizOption::IDC_OPT_PAIR);
    wizard.next();
    wickmere::CWizPattern& page = wizard.Pattern();
    tbxui::ControlSet& pair = page.PairPanel().controls();
    pair.userSelectItems(wickmere::IDC_PATTERN_LIST_A,
                         {PairListItem(page, pair, wickmere::IDC_PATTERN_LIST_A, portA)});
    pair.userSelectItems(wickmere::IDC_PATTERN_LIST_B,
                         {PairListItem(page, pair, wickmere::IDC_PATTERN_LIST_B, portB)});
    pair.userClick(wickmere::IDC_PATTERN_ADD);
    pair.userSelect(wickmere::IDC_PATTERN_DIRECTION, wickmere::kBothWays);
    wizard.next();
    tbxui::ControlSet& traffic = wizard.Traffic().controls();
    traffic.userType(wickmere::CWizTraffic::IDC_TRF_PROTOCOL, kWizardProtocol);
    traffic.userType(wickmere::CWizTraffic::IDC_TRF_FRAME_LENGTH, kWizardFrameLength);
    wizard.next();
    if (wizard.finish() != tbxui::ID_WIZFINISH) {
        dialog.endDialog(tbxui::IDCANCEL); // a page refused: the wizard is cancelled
    }
}

// Runs "Group &Wizard..." on the object's groups page with the demo answers between the two
// ports; the wizard's result (1 after Finish).
inline int32_t RunDemoWizard(wickmere::CWickmereIn& object, int32_t portA, int32_t portB) {
    auto* groups = dynamic_cast<wickmere::CGroup*>(object.Sheet().GetPage(wickmere::kGroupsPage));
    if (groups == nullptr) {
        return 0;
    }
    tbxui::MemoryDialogRunner runner;
    runner.then([portA, portB](tbxui::Dialog& dialog) { AnswerDemoWizard(dialog, portA, portB); });
    groups->SetDialogRunner(&runner);
    const int32_t result = groups->RunGroupWizard();
    groups->SetDialogRunner(nullptr);
    return result;
}

// "Group <name>: <n> flows", then each flow: "<name> <type> <tx>-><rx> <frame length>".
inline void PrintWizardGroups(const wickmere::CWickmereIn& object) {
    for (const auto& group : object.GetSetup().Groups()) {
        std::printf("Group %s: %zu flows\n", group->name.c_str(), group->flowIndexes.size());
        for (uint32_t f : group->flowIndexes) {
            const wickmere::CFlowData& flow = *object.GetSetup().Flows().at(f);
            std::printf("  %s %d %d->%d %d bytes\n", flow.name.c_str(), flow.GetFlowType(),
                        flow.txPort, flow.rxPort,
                        flow.GetFlowRecord()->frameLength + flow.crcLength);
        }
    }
}

// The wizard's flows through the device: one load of 10 % for 1 s.
inline constexpr int32_t kWizardLoad = 10;
inline constexpr int32_t kWizardDuration = 1;
inline constexpr int32_t kFlowRowType = 2;

// The frame-loss test's one load for the wizard's flows.
inline void SetWizardLoad(wickmere::CWickmereIn& object) {
    auto& p = object.GetSetup().Parameters().test;
    p.steppedLoading = 1;
    p.numberOfLoads = 1;
    p.startLoad = kWizardLoad;
    p.stepLoad = 0;
    p.duration = kWizardDuration;
    object.GetSetup().Parameters().fastMode = 0;
}

// One flow row of the frame-loss test.
struct WizardFlowRow {
    std::string name;
    uint64_t sent = 0;
    uint64_t received = 0;
    uint64_t lost = 0;
};

// Ports 2 and 3 of slot 0 prepared, the wizard run between them, then the frame-loss test
// through the host on its run thread, its blocks committed; the flows' rows in `rows`. False
// when the host, the ports, the wizard or the test failed.
inline bool RunWizardFrameLoss(RunThreadSession& host, std::vector<WizardFlowRow>& rows) {
    wickmere::CWickmereIn* object = host.objects.Last();
    const int32_t index = TestIndex(host.document, "Frame Loss");
    if (!host.app.Connected() || object == nullptr || index < 0) {
        return false;
    }
    const int32_t a = PrepareDemoPort(*object, 2, 1);
    const int32_t b = PrepareDemoPort(*object, 3, 2);
    if (a < 0 || b < 0 || RunDemoWizard(*object, a, b) != 1 ||
        object->GetSetup().Flows().size() == 0) {
        return false;
    }
    SetWizardLoad(*object);
    host.document.RunTest(host::kRunTestFirst + index);
    host.document.JoinRunThread();
    for (ibenchkit::CResultsData* block : host.frame.TakePosted()) {
        if (block->kind == int32_t(ibenchkit::ResultKind::Results)) {
            for (void* slot : block->rows) {
                const auto* row = static_cast<const ibenchkit::FrameLossResult*>(slot);
                if (row != nullptr && row->type == kFlowRowType) {
                    rows.push_back({row->name, row->txFrames, row->rxFrames, row->lostFrames});
                }
            }
        }
        host.document.CommitResults(block);
    }
    return !rows.empty();
}

} // namespace tbx_examples
