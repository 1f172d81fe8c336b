#include "host/frame/shortcut_bar.h"

#include "ui/core/prompt.h"

#include <algorithm>

namespace host {

namespace {
constexpr const char* kSetupGroupName = "Setup and Run";
constexpr const char* kResultsGroupName = "Results";
constexpr const char* kStopFirst = "Please stop active test before running new tests!";
constexpr const char* kNoResultsYet = "No results created yet!";
} // namespace

CShortcutListDockBar::CShortcutListDockBar(CLoomhallApp& app) : app_(app) {
    bar_.canSwitch = [this](int32_t group) { return selecting_ || OnActivateGroup(group); };
    bar_.onItemClick = [this](const std::string& text) { OnShortcutClicked(text); };
}

void CShortcutListDockBar::OnCreate() {
    bar_.addGroup(kSetupGroupName);
    bar_.addGroup(kResultsGroupName);
    SelectGroup(kSetupGroup);
}

void CShortcutListDockBar::LoadTests(CLoomhallDoc& document) {
    document_ = &document;
    LoadTests(document.HostObject()->Property());
}

void CShortcutListDockBar::LoadTests(const SNAPINPROPERTY& p) {
    auto large = std::make_unique<tbxui::ImageList>(kLargeImageSize, kLargeImageKey);
    auto small = std::make_unique<tbxui::ImageList>(kSmallImageSize, kSmallImageKey);
    for (size_t i = 0; i < p.testNames.size(); ++i) {
        const auto bitmap = i < p.testBitmaps.size() ? p.testBitmaps[i] : ibenchkit::ImageRef::None;
        large->addResource(static_cast<int32_t>(bitmap));
        small->addResource(IDB_SHORTCUT_SMALL);
    }
    remembered_ = -1;
    // The groups take the new pictures before any change is shown: the bar's view draws the
    // groups' pictures on every change, and the old lists go only once no group holds them.
    for (const int32_t group : {kSetupGroup, kResultsGroup}) {
        bar_.setGroupImages(group, large.get(), small.get());
        bar_.clearItems(group);
        for (size_t i = 0; i < p.testNames.size(); ++i) {
            bar_.addItem(group, p.testNames[i], static_cast<int32_t>(i));
        }
    }
    large_ = std::move(large);
    small_ = std::move(small);
    bar_.setGroupBackground(kResultsGroup, kResultsBackground);
}

void CShortcutListDockBar::OnShortcutClicked(const std::string& text) {
    if (app_.Connecting() || document_ == nullptr) {
        return;
    }
    const auto& names = document_->HostObject()->Property().testNames;
    const auto at = std::find(names.begin(), names.end(), text);
    if (at == names.end()) {
        return;
    }
    const auto index = static_cast<int32_t>(at - names.begin());
    if (bar_.activeGroup() == kSetupGroup) {
        if (document_->IsRunActive()) {
            tbxui::prompts().messageBox(kStopFirst, {}, tbxui::MB_ICONINFORMATION);
        } else {
            document_->RunTest(kRunTestFirst + index);
        }
    } else {
        document_->OnViewResults(static_cast<uint32_t>(kViewResultsFirst + index));
    }
    bar_.focusList();
}

bool CShortcutListDockBar::OnActivateGroup(int32_t group) {
    if (app_.Connecting() || document_ == nullptr) {
        return false;
    }
    if (group == kResultsGroup) {
        const int32_t first = document_->FindResultsView(-1);
        if (remembered_ == -1) {
            remembered_ = first;
        }
        if (first == -1) {
            tbxui::prompts().messageBox(kNoResultsYet, {}, tbxui::MB_ICONEXCLAMATION);
            return false;
        }
        document_->OnViewResults(static_cast<uint32_t>(kViewResultsFirst + remembered_));
    } else {
        document_->ShowView(kSetupViewIndex);
    }
    return true;
}

void CShortcutListDockBar::SelectGroup(int32_t group) {
    selecting_ = true;
    bar_.setActiveGroup(group);
    selecting_ = false;
}

void CShortcutListDockBar::ResultsShown(int32_t index) {
    remembered_ = index;
    SelectGroup(kResultsGroup);
}

void CShortcutListDockBar::SetupShown() { SelectGroup(kSetupGroup); }

} // namespace host
