// The shortcut bar on the left of the main frame: the group "Setup and Run" runs a test, the
// group "Results" shows a test's results; one item per test of the snap-in in each.
#pragma once

#include "host/document/loomhall_doc.h"
#include "ui/core/bars.h"
#include "ui/core/image_list.h"

#include <cstdint>
#include <memory>
#include <string>

namespace host {

inline constexpr int32_t kShortcutBarId = 110;
inline constexpr int32_t kSetupGroup = 0;
inline constexpr int32_t kResultsGroup = 1;
inline constexpr int32_t kLargeImageSize = 32;
inline constexpr int32_t kSmallImageSize = 16;
inline constexpr tbxui::Rgb kLargeImageKey{255, 0, 255};
inline constexpr tbxui::Rgb kSmallImageKey{128, 128, 128};
// The small picture of every test item (a resource of the host).
inline constexpr int32_t IDB_SHORTCUT_SMALL = 135;
// The background of the "Results" list: 0x808040.
inline constexpr tbxui::Rgb kResultsBackground = tbxui::Rgb::fromPacked(0x808040);

// CShortcutListDockBar with its CShortcutBar: the bar model and the handlers of its item clicks
// and group switches.
class CShortcutListDockBar final : public IShortcutBarLink {
public:
    explicit CShortcutListDockBar(CLoomhallApp& app);

    // Adds the two groups and makes "Setup and Run" active.
    void OnCreate();
    // Fills both groups with the document's tests.
    void LoadTests(CLoomhallDoc& document);
    // Fills both groups with the tests of a snap-in's property record.
    void LoadTests(const SNAPINPROPERTY& property);
    // An item of the active group was clicked (CMainFrame::OnShortcutClicked).
    void OnShortcutClicked(const std::string& text);
    // The user switches groups; false refuses the switch (CShortcutBar::OnActivateGroup).
    bool OnActivateGroup(int32_t group);

    // IShortcutBarLink.
    void ResultsShown(int32_t index) override;
    void SetupShown() override;
    void ResultsCreated() override {}

    tbxui::ShortcutBar& Bar() { return bar_; }
    int32_t RememberedResults() const { return remembered_; }

private:
    // Selects a group for the document, which asks nobody.
    void SelectGroup(int32_t group);

    CLoomhallApp& app_;
    CLoomhallDoc* document_ = nullptr;
    tbxui::ShortcutBar bar_;
    std::unique_ptr<tbxui::ImageList> large_;
    std::unique_ptr<tbxui::ImageList> small_;
    int32_t remembered_ = -1;
    bool selecting_ = false;
};

} // namespace host
