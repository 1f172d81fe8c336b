// CGroup: the "Groups" tab of the set-up sheet. On the left the set-up's groups, each with its
// active box; on the right the flow-rate grid, whose member boxes show the selected group's
// flows. Buttons add and delete groups and run the wizards; the grid's order and unit are
// chosen below it.
#pragma once

#include "controls/check_list_box.h"
#include "controls/edit_controls.h"
#include "groups/rate_grid.h"
#include "sheet/change_bus.h"
#include "sheet/page_context.h"
#include "sheet/vanta_wizard.h"
#include "ui/core/clipboard.h"
#include "ui/core/dialog.h"
#include "ui/core/image_list.h"
#include "wizards/pattern_panel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wickmere {

class CGroupData;
class FlowEditHost;
class GroupWizardHost;
class CFlowWizard;

inline constexpr tbxui::ControlId IDC_GROUP_LIST = 202;
inline constexpr tbxui::ControlId IDC_GROUP_ADD = 675;
inline constexpr tbxui::ControlId IDC_GROUP_WIZARD = 676;
inline constexpr tbxui::ControlId IDC_GROUP_DELETE = 677;
inline constexpr tbxui::ControlId IDC_GROUP_IMIX = 392;
inline constexpr tbxui::ControlId IDC_GROUP_GRID = 1049;
inline constexpr tbxui::ControlId IDC_GROUP_SORT = 1051;
inline constexpr tbxui::ControlId IDC_GROUP_VALIDATE = 390;
inline constexpr tbxui::ControlId IDC_GROUP_UNIT = 1056;
inline constexpr tbxui::ControlId IDC_GROUP_COS = 391;
inline constexpr tbxui::ControlId IDC_GROUP_PON = 1459;
inline constexpr tbxui::ControlId IDC_GROUP_NOTE = 1055;
inline constexpr tbxui::ControlId IDC_GROUP_RENAME = 451; // the group list's label edit

// The clipboard the set-up sheet's rate grid copies its rate blocks through: the screen's, or
// the module's own where nothing shows the sheet.
tbxui::IClipboard& RateGridClipboard();

class CGroup : public SetupPage {
public:
    static constexpr int32_t kDialog = 151;
    static constexpr int32_t kManyFlows = 500; // above: member updates in "Group" order
    static constexpr int32_t kDataFlowImage = 0;
    static constexpr int32_t kVoiceOnlyImage = 1;
    static constexpr int32_t kDataGroupBitmap = 265;
    static constexpr int32_t kVoiceGroupBitmap = 263;
    static constexpr int32_t kImageSize = 16;
    static constexpr const char* kInvalidName = "Error: Invalid or Duplicate Entry!"; // string 42
    static constexpr const char* kNoSelection = "Error: No groups selected!";         // string 43
    static constexpr const char* kUnitNote =                                          // string 534
        "The flow bit rate you entered is based on 100% port load. For example, if you enter "
        "200Mbps for a flow rate, and the port load is at 50%, then the flow will be transmitted "
        "at 100Mbps. ";
    static constexpr const char* kAddFlowFirst = "Please add flow first!";
    static constexpr const char* kTwoGroupsNeeded =
        "Two flow groups for UpStream And DownStream traffic is required. Create at least two "
        "flow groups!";

    CGroup(PageContext context, GroupWizardHost& wizardHost, FlowEditHost& flowEdit,
           tbxui::IClipboard& clipboard);

    CGrpFlows& Grid() { return grid_; }
    std::vector<SlotGrid> slotGrids() override { return {{IDC_GROUP_GRID, &grid_}}; }
    // The rate combo's "Edit Sequences " entry runs this; true when the sequences changed.
    void SetSequenceEditor(std::function<bool()> editor);
    // Runs after a group was added, renamed or deleted (the asymmetric test's group lists).
    void SetGroupsChangedHandler(std::function<void()> handler) {
        groupsChanged_ = std::move(handler);
    }
    bool WindowExists() const { return realised(); }
    int32_t CurrentGroup() const { return current_; }
    // The grid takes input only while fewer than two groups are selected.
    bool GridEnabled() const { return gridEnabled_; }
    // Runs the page's dialogs ("Delete Group(s)", the include dialog, the wizard and the grid's
    // "Steps"); null: none run.
    void SetDialogRunner(tbxui::IDialogRunner* runner);

    // Other pages and the snap-in.
    bool CommitChanges(bool forDeletion);
    int32_t SaveSettings() override { return CommitChanges(false) ? 1 : 0; }
    void ApplyChanges() override;
    void RefreshLists();
    void SetFlowActiveFromList(int32_t flowIndex, bool active);
    void OnFlowChecked(int32_t flowIndex, bool checked);
    // Message 1624 from the grid: the flow joins (non-zero) or leaves the current group.
    void OnFlowCheckedMessage(int32_t flowIndex, int32_t checked);
    void AddFlowRows(int32_t flowIndex);
    void RenameFlowRow(int32_t flowIndex, const std::string& name);
    void UpdateFlowRowIcon(int32_t flowIndex);
    void ShowGroupFlows();
    std::vector<int32_t> newFlows; // the group wizard's new flows for AddFlowRows(-1)

    // The group wizard (flows/group_wizard_run.cpp): proposes free prefixes, runs the wizard
    // and forms its groups; 1 after Finish (whether or not anything was made), 0 after Cancel.
    int32_t RunGroupWizard();
    // One group of the wizard's answers with a flow per pair (flows/group_generation.cpp);
    // the flow prefix may come back shortened for names of more than 79 characters.
    void GenerateGroup(const std::string& groupName, std::string& flowPrefix, uint8_t tosByte,
                       uint8_t vlanPriority, int32_t rtpCodecType, CFlowWizard& wizard);
    void GenerateWaterfallGroups(CFlowWizard& wizard);
    void GenerateWaterfallPriorityGroups(CFlowWizard& wizard);
    // Reorders the new flows (positions first to end - 1) port by port, each port's flows
    // spread over its receivers.
    void StaggerFlows(int32_t first, int32_t end);
    // The waterfall pairs of the group being made, and whether a flow's frame length had to
    // be brought to what its card allows.
    WizPairList waterfallPairs;
    bool frameLengthAdjusted = false;

    // The page's commands.
    void OnAdd();
    // The label edit of the current item ended: nothing for a cancelled edit.
    void OnEndLabelEdit(std::optional<std::string> text);
    // The list's label edit on an item: the edit over the list with `text`, all of it
    // selected; Enter or the focus leaving ends it, Escape cancels it.
    void BeginLabelEdit(int32_t item, const std::string& text);
    bool LabelEditOpen() const { return labelEditOpen_; }
    // The name a new group is offered: "Group <n>", the first n no group has.
    std::string NewGroupName();
    void OnDelete();
    void OnValidate() { grid_.ValidateRates(false); }
    void OnSortChanged();
    void OnUnitChanged();
    void OnCosWizard();
    void OnPonWizard();
    void OnImixEditor();
    void OnInclude();
    void OnEnable(bool enable);
    // The group list's right double-click: the options' enabled flags, the host's status text
    // saying why when they are grayed; the pointer over the list shows the hint for them.
    std::array<bool, 4> GroupOptionsState();
    // The options menu at a screen point, its chosen command run; false without a screen.
    bool ShowGroupOptions(int32_t x, int32_t y);
    void OnGroupListHover();
    // A command of the options menu; Rename opens the label edit on the current group.
    void OnGroupOption(uint32_t command);
    // The group list: its boxes, or its selection, changed.
    void OnGroupChecksChanged();
    void OnGroupSelectionChanged();

    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;

private:
    void FillGroupList();
    // The single selected item, -1 for none, the last selected of several.
    int32_t CurrentSelection();
    void StoreCurrentMembers();
    // The voice edition: every group's data flows counted again, its image following.
    void RecountDataFlows();
    void ShowMembers(int32_t group);
    void SelectGroup(int32_t item);
    bool NameTaken(const std::string& text, int32_t item);
    // The wizard's run: the groups its answers ask for.
    void FormGroups(CFlowWizard& wizard);
    bool PrepareMeshPairs(CFlowWizard& wizard);
    void FinishRun(CFlowWizard& wizard, int32_t firstNewFlow);
    int32_t Message(const std::string& text, uint32_t type = tbxui::MB_ICONEXCLAMATION) const;
    void Progress(const char* text) const;
    void EndProgress() const;

    PageContext context_;
    Setup& setup_;
    GroupWizardHost& wizardHost_; // the group wizard it runs
    FlowEditHost& flowEdit_;      // the DHCP count its new flows change
    CGrpFlows grid_;
    // The Add and Delete buttons take their bitmaps.
    void AttachButtonPictures();
    tbxui::ImageList buttonPictures_{kSmallIconWidth, tbxui::Rgb{192, 192, 192}};
    // The page's dialogs run through the runner set here, else the set-up sheet's.
    tbxui::IDialogRunner* Runner() const;
    tbxui::IDialogRunner* runner_ = nullptr;
    CGrpFlows::Hooks gridHooks_;
    std::function<void()> groupsChanged_;
    tbxui::ImageList groupImages_{kImageSize, tbxui::Rgb{192, 192, 192}};
    int32_t current_ = -1;
    bool busy_ = false;
    bool gridEnabled_ = true;
    bool recalculate_ = false;
    int32_t newItem_ = -1; // the item an Add is naming
    bool labelEditOpen_ = false;
    ListItemEditCtrl labelEdit_;
    void EndLabelEdit(bool accepted);
    Subscriptions followed_; // the codes the page follows, ended first as it goes
};

} // namespace wickmere
