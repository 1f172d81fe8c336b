// The groups page's small windows: the group list's own mouse handling and context menu, the
// "Delete Group(s)" question and the dialog that copies other groups' flows into one group.
#pragma once

#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {

class CGroupData;
class Setup;

// The group list's context menu 769 ("GroupOptions") and its hints in the host's status text.
struct GroupOptionsMenu {
    static constexpr int32_t kMenu = 769;
    static constexpr uint32_t kCmdInclude = 33357;
    static constexpr uint32_t kCmdRename = 33358;
    static constexpr uint32_t kCmdEnable = 33359;
    static constexpr uint32_t kCmdDisable = 33360;
    static constexpr std::array<uint32_t, 4> kCommands{kCmdInclude, kCmdRename, kCmdEnable,
                                                       kCmdDisable};
    static constexpr std::array<const char*, 4> kTexts{"Include other groups...", "Rename",
                                                       "Enable", "Disable"};
    static constexpr const char* kOverListHint = "Right double-click for more Group options";
    static constexpr const char* kGrayedHint = "Right double-click over a group name";
};

// CSelectedListCtrl: a press passes to the list only on an item; a right double-click opens
// the options with every command grayed unless exactly one group is selected.
class CSelectedListCtrl {
public:
    static bool TakesPress(int32_t hitItem) { return hitItem >= 0; }
    // The commands' enabled flags; the status hint when they are grayed (empty otherwise).
    static std::array<bool, 4> MenuState(size_t selectedCount, std::string& statusHint);
};

inline constexpr tbxui::ControlId IDC_DELGROUP_FLOWS = 385;
inline constexpr tbxui::ControlId IDC_DELGROUP_ICON = 386;
inline constexpr tbxui::ControlId IDC_DELGROUP_TEXT = 387;

// "Delete Group(s)": Yes (OK) deletes, the box says whether the groups' flows go too.
class CDelGroup : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 238;
    static constexpr int32_t kQuestionIcon = 32514; // the system's question icon
    CDelGroup();
    int32_t deleteFlows = 1;

protected:
    void onInit() override;
    void doExchange(tbxui::DataExchange& dx) override;
};

inline constexpr tbxui::ControlId IDC_INCLUDE_TARGET = 451;
inline constexpr tbxui::ControlId IDC_INCLUDE_GROUPS = 479;
inline constexpr tbxui::ControlId IDC_INCLUDE_TEXT = 480;
inline constexpr tbxui::ControlId IDC_INCLUDE_TARGET_LABEL = 481;

// Lists every other group (by exact name); OK adds the checked groups' flows the target lacks.
class CListGroupNamesDlg : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 770;
    explicit CListGroupNamesDlg(Setup& setup);
    void SetTarget(CGroupData* target) { target_ = target; }
    std::string targetName;

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    Setup& setup_;
    CGroupData* target_ = nullptr;
};

} // namespace wickmere
