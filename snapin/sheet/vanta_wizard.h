// The snap-in's set-up screen "Flow Preferences": thirteen pages by fixed page number, a tab
// order kept in the library's profile ("Setting" / "Page Seq"), an enable switch that locks
// every page while tests and actions run, and the commit of every page before a run or a save.
// Each page is a placeholder until its owner registers the real one.
#pragma once

#include "controls/tab_controls.h"
#include "sheet/page_sync.h"
#include "tbx/settings/app_settings.h"
#include "ui/core/frame.h"
#include "ui/core/grid_model.h"
#include "ui/core/sheet.h"
#include "ui/core/window_layout.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

enum PageNumber : int32_t {
    kCardsPage = 0,
    kIpv4Page = 1,
    kIpv6Page = 2,
    kWanPage = 3,
    kAtmPage = 4,
    kMulticastPage = 5,
    kGroupsPage = 6,
    kFlowsPage = 7,
    kTestSetupPage = 8,
    kBgpPage = 9,
    kMplsPage = 10,
    kOptionsPage = 11,
    kUserInfoPage = 12,
    kPageCount = 13,
};

struct PageInfo {
    const char* className;
    int32_t dialog;
    const char* tabText;
    bool fixed; // never hidden
};
inline constexpr std::array<PageInfo, kPageCount> kPages = {{
    {"CCard", 148, "Cards", true},
    {"CNetworkSetup", 283, "IPv4 Networks", true},
    {"Ipv6Setup", 536, "IPv6", false},
    {"CWAN_Setup", 531, "WAN", false},
    {"ATMSetup", 1016, "ATM", false},
    {"CTabSetupMultiCast", 364, "Multicast", false},
    {"CGroup", 151, "Groups", true},
    {"CFlow", 150, "Rillways", true},
    {"CParameters", 214, "Test Setup", true},
    {"CBGP", 242, "BGP", false},
    {"CMPLSSetup", 332, "MPLS LSP", false},
    {"COptionsEx", 712, "Options", false},
    {"CAbstract", 284, "User Info", false},
}};

// One page of the sheet. The base is the placeholder: it publishes nothing and accepts its
// commit; an owner's page overrides both and lists its grids for the automation walk.
// The page area of the set-up view, in dialog units.
inline constexpr tbxui::DialogUnits kSetupPageSize{460, 320};

class SetupPage : public tbxui::Page, public PageSync {
public:
    // The placeholder: its tab text and an empty page of the set-up view's page size.
    explicit SetupPage(PageNumber number);
    // The page's save and check; 0 refuses (the page has told the user why).
    virtual int32_t SaveSettings() { return 1; }
    void PublishChanges() override {}
    void ApplyChanges() override {}
    // The grids the test-automation access finds on this page.
    std::vector<tbxui::GridModel*> grids;
};

class CVantaWizard {
public:
    static constexpr const char* kCaption = "Flow Preferences";
    static constexpr const char* kProfileApp = "Wickmere";
    static constexpr const char* kSettingSection = "Setting";
    static constexpr const char* kPageSeqEntry = "Page Seq";
    static constexpr const char* kDefaultPageSeq = "0,1,2,3,4,5,6,7,8,9,10,11,12";
    static constexpr tbxui::CommandId kCmdResetTabOrder = 33280;
    static constexpr tbxui::CommandId kCmdCustomizeTabs = 61449;
    // Where the sheet publishes and where it commits, in order.
    static constexpr std::array<PageNumber, kPageCount> kPublishOrder = {
        kFlowsPage,   kCardsPage, kIpv4Page, kUserInfoPage,  kBgpPage,  kGroupsPage, kTestSetupPage,
        kOptionsPage, kMplsPage,  kWanPage,  kMulticastPage, kIpv6Page, kAtmPage};
    static constexpr std::array<PageNumber, kPageCount> kCommitOrder = {
        kFlowsPage,   kCardsPage, kIpv4Page, kUserInfoPage,  kBgpPage,  kTestSetupPage, kGroupsPage,
        kOptionsPage, kMplsPage,  kWanPage,  kMulticastPage, kIpv6Page, kAtmPage};

    // Reads the stored tab order from the library's profile in `store`.
    explicit CVantaWizard(tbx::settings::Store& store = tbx::settings::Store::user());
    ~CVantaWizard();
    CVantaWizard(const CVantaWizard&) = delete;
    CVantaWizard& operator=(const CVantaWizard&) = delete;

    // An owner's page takes the place of the placeholder (before the window is made).
    void RegisterPage(PageNumber number, std::unique_ptr<SetupPage> page);
    // Null outside 0 to 12.
    SetupPage* GetPage(int32_t number);
    static bool IsFixedPage(int32_t number);
    // The pages "Customize Tabs" lists, in page-number order.
    static std::vector<int32_t> HideablePages();

    // Makes the sheet's window in the host's set-up view: every page made once, the pages the
    // stored order did not list lose their tabs, the enable flag applied.
    void CreateWindow(tbxui::SetupHost& host);
    // Writes the tab order and leaves the host; nothing when there is no window.
    void DestroyWindow();
    bool HasWindow() const { return host_ != nullptr; }

    // Stores the flag; with a window the pages follow on the UI thread (posted from another
    // thread) and the answer is 1, else 0 and the flag applies when the window is made.
    int32_t EnableSetup(int32_t enable);
    int32_t SetupEnabled() const { return setupEnabled_.load(); }
    // Brings the page forward: at once on the UI thread, posted from another; nothing without a
    // window.
    void ShowPage(PageNumber number);
    // Publishes every page's changes, then commits them, stopping at the first refusal.
    // 1 without a window or when every page accepted.
    int32_t SaveAllPages();
    // The commands the sheet handles (reset of the tab order, "Customize Tabs" when a dialog
    // runner is set); false for others.
    bool OnCommand(tbxui::CommandId id);
    // Runs the sheet's dialogs ("Customize Tabs"); null: none.
    void SetDialogRunner(tbxui::IDialogRunner* runner) { runner_ = runner; }
    tbxui::IDialogRunner* DialogRunner() const { return runner_; }
    // The tab bar's messages: a tab moving (destination, source), and the re-selection of the
    // active page once it moved.
    void OnTabBarMessage(int32_t message, int64_t wParam, int64_t lParam);
    // Every page shown again, in page-number order.
    void ResetTabOrder();
    // A tab moved from `source` to `destination` (the tab bar's drag); the page lands at
    // destination - 1 when it moved right, at destination when it moved left.
    int32_t MoveTab(int32_t source, int32_t destination);

    // Page numbers in tab order.
    const std::vector<int32_t>& TabOrder() const { return sheet_->tabOrder(); }
    int32_t StoredTabCount() const { return storedTabCount_; }
    tbxui::Sheet& Sheet() { return *sheet_; }

private:
    // The platform sheet over the current pages, in stored tab order.
    void BuildSheet();
    void ApplyEnable();

    tbx::settings::AppProfile profile_;
    std::array<std::unique_ptr<SetupPage>, kPageCount> pages_;
    std::unique_ptr<tbxui::Sheet> sheet_;
    std::vector<int32_t> storedOrder_;
    int32_t storedTabCount_ = kPageCount;
    std::atomic<int32_t> setupEnabled_{1};
    tbxui::SetupHost* host_ = nullptr;
    tbxui::IDialogRunner* runner_ = nullptr;
    std::unique_ptr<CDragDropTabCtrl> tabBar_;
};

} // namespace wickmere
