/*
 * Owns the set-up pages and the tabbed sheet that shows them, and keeps the tab order in the
 * settings store between sessions. The constructor fills every page slot and reads the stored
 * order; RegisterPage may then swap in real pages until CreateWindow attaches the sheet to a host.
 * DestroyWindow writes the order back and detaches. Enabling and page changes may be asked for
 * from other threads and are passed to the UI thread, while saving runs over the pages in two
 * fixed orders.
 */
#include "sheet/vanta_wizard.h"

#include "ui/core/dispatch.h"

#include <algorithm>

namespace wickmere {

SetupPage::SetupPage(PageNumber number) : tbxui::Page(kPages[size_t(number)].tabText) {
    controls().setLayout(tbxui::WindowLayout{tbxui::column({tbxui::stretch()}), kSetupPageSize});
}

CVantaWizard::CVantaWizard(tbx::settings::Store& store) : profile_(kProfileApp, store) {
    // Every slot gets a plain page first, so the loops over pages_ never meet a null, even for
    // numbers that are not registered later.
    for (size_t n = 0; n < pages_.size(); ++n) {
        pages_[n] = std::make_unique<SetupPage>(PageNumber(n));
    }
    const tbxui::PageSequence seq = tbxui::parsePageSequence(
        profile_.getString(kSettingSection, kPageSeqEntry, kDefaultPageSeq), kPageCount);
    // Both are kept because they are needed again: the order whenever the sheet is rebuilt, the
    // count when CreateWindow hides the tabs that were not listed.
    storedOrder_ = seq.order;
    storedTabCount_ = seq.listed;
    BuildSheet();
}

// The sheet's command handler holds this object, so it is detached before the members go; the tab
// order is saved on the way if the window is still up.
CVantaWizard::~CVantaWizard() { DestroyWindow(); }

void CVantaWizard::BuildSheet() {
    sheet_ = std::make_unique<tbxui::Sheet>();
    // Pages are added in number order, so a page's index in the sheet equals its PageNumber;
    // ShowPage and ResetTabOrder rely on that.
    for (const auto& page : pages_) {
        sheet_->addPage(*page);
    }
    sheet_->setTabOrder(storedOrder_);
    tabBar_ = std::make_unique<CDragDropTabCtrl>(
        *sheet_, tbxui::uiDispatcher(), [this](int32_t message, int64_t wParam, int64_t lParam) {
            OnTabBarMessage(message, wParam, lParam);
        });
}

void CVantaWizard::OnTabBarMessage(int32_t message, int64_t, int64_t) {
    // The sheet's tab order moves with the tab itself; once it moved, the active page is
    // selected again.
    if (message == kTabMovedMessage && sheet_->activePage() >= 0) {
        sheet_->setActivePage(sheet_->activePage());
    }
}

// Allowed only before the window exists. A late call, a bad number or a null page is ignored, and
// a refused page is destroyed with the argument. The sheet refers to the page objects themselves,
// so a replacement means building it anew.
void CVantaWizard::RegisterPage(PageNumber number, std::unique_ptr<SetupPage> page) {
    if (HasWindow() || number < 0 || number >= kPageCount || !page) {
        return;
    }
    pages_[size_t(number)] = std::move(page);
    BuildSheet();
}

SetupPage* CVantaWizard::GetPage(int32_t number) {
    return number >= 0 && number < kPageCount ? pages_[size_t(number)].get() : nullptr;
}

// A number out of range counts as not fixed.
bool CVantaWizard::IsFixedPage(int32_t number) {
    return number >= 0 && number < kPageCount && kPages[size_t(number)].fixed;
}

std::vector<int32_t> CVantaWizard::HideablePages() {
    std::vector<int32_t> pages;
    for (int32_t page = 0; page < kPageCount; ++page) {
        if (!IsFixedPage(page)) {
            pages.push_back(page);
        }
    }
    return pages;
}

void CVantaWizard::CreateWindow(tbxui::SetupHost& host) {
    if (HasWindow()) {
        return;
    }
    // Applies a state that EnableSetup stored while there was no window.
    sheet_->enableAll(setupEnabled_.load() != 0);
    // Every page made once, from the last tab down, so the first tab ends up selected.
    const std::vector<int32_t> order = sheet_->tabOrder();
    for (size_t k = order.size(); k-- > 0;) {
        sheet_->setActivePage(order[k]);
    }
    // The pages past the stored count were not listed: they have no tab (one tab always stays).
    for (size_t tabs = sheet_->tabOrder().size(); tabs > size_t(std::max(storedTabCount_, 1));
         --tabs) {
        sheet_->hideTab(sheet_->tabOrder().back());
    }
    host_ = &host;
    host.attach(*sheet_, [this](tbxui::CommandId id) { OnCommand(id); });
}

void CVantaWizard::DestroyWindow() {
    if (!HasWindow()) {
        return;
    }
    // Saved before the host is detached. Hidden tabs are not in the order, so they are left out of
    // the entry and are hidden again when it is next read.
    profile_.writeString(kSettingSection, kPageSeqEntry,
                         tbxui::formatPageSequence(sheet_->tabOrder()));
    host_->detach();
    host_ = nullptr;
}

void CVantaWizard::ApplyEnable() { sheet_->enableAll(setupEnabled_.load() != 0); }

// The state is stored even without a window, where the answer is 0 and CreateWindow applies it
// later. The answer 1 means applied or queued. A queued call reads the flag when it runs, so after
// several quick changes the latest one holds.
int32_t CVantaWizard::EnableSetup(int32_t enable) {
    setupEnabled_.store(enable);
    if (!HasWindow()) {
        return 0;
    }
    tbxui::UiDispatcher& ui = tbxui::uiDispatcher();
    if (ui.isUiThread()) {
        ApplyEnable();
    } else {
        // Posted, never sent: the UI thread may be joining the thread that asks.
        ui.post([this] {
            // The window may have been destroyed between the post and this call, so it is checked
            // again here.
            if (HasWindow()) {
                ApplyEnable();
            }
        });
    }
    return 1;
}

void CVantaWizard::ShowPage(PageNumber number) {
    if (!HasWindow()) {
        return;
    }
    tbxui::UiDispatcher& ui = tbxui::uiDispatcher();
    if (ui.isUiThread()) {
        sheet_->setActivePage(number);
    } else {
        ui.post([this, number] {
            if (HasWindow()) {
                sheet_->setActivePage(number);
            }
        });
    }
}

// All pages publish before the first one saves, so a save can see what the others changed. The
// first page that fails ends the work with 0: those before it stay saved, those after it are not
// asked. Without a window there is nothing to save and the answer is 1.
int32_t CVantaWizard::SaveAllPages() {
    if (!HasWindow()) {
        return 1;
    }
    for (const PageNumber n : kPublishOrder) {
        pages_[size_t(n)]->PublishChanges();
    }
    for (const PageNumber n : kCommitOrder) {
        if (pages_[size_t(n)]->SaveSettings() == 0) {
            return 0;
        }
    }
    return 1;
}

bool CVantaWizard::OnCommand(tbxui::CommandId id) {
    // Without a dialog runner the customize command falls through and is answered as not handled.
    if (id == kCmdCustomizeTabs && runner_ != nullptr) {
        CCustomizeTabs dialog(*sheet_, HideablePages());
        dialog.DoModal(*runner_);
        return true;
    }
    if (id != kCmdResetTabOrder) {
        return false;
    }
    ResetTabOrder();
    return true;
}

void CVantaWizard::ResetTabOrder() {
    // All tabs must be shown first, because the loop below indexes the order by page number and a
    // hidden tab would make it too short.
    for (int32_t page = 0; page < kPageCount; ++page) {
        sheet_->showTab(page); // a shown page stays where it is
    }
    // Positions before i are already right and stay so. From 2, 0, 1: page 0 moves to the front,
    // giving 0, 2, 1, then page 1 moves to position 1, giving 0, 1, 2. The last place needs no
    // step of its own.
    for (int32_t i = 0; i + 1 < kPageCount; ++i) {
        if (sheet_->tabOrder()[size_t(i)] != i) {
            sheet_->moveTab(sheet_->tabOfPage(i), i);
        }
    }
    sheet_->setActivePage(sheet_->tabOrder().front());
}

// Both arguments are tab positions, not page numbers.
int32_t CVantaWizard::MoveTab(int32_t source, int32_t destination) {
    return sheet_->moveTab(source, destination);
}

} // namespace wickmere
