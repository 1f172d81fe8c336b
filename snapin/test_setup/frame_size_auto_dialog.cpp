#include "test_setup/frame_size_auto_dialog.h"

#include "core/string_table.h"
#include "ui/core/edit_filters.h"
#include "ui/core/prompt.h"
#include "ui/core/window_layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::ControlSet;

constexpr tbxui::DialogUnits kFrameSizeAutoSize{262, 196};
constexpr std::array<uint32_t, 7> kDefaultSizes = {64, 128, 256, 512, 1024, 1280, 1518};
constexpr uint32_t kExclamation = 48;
constexpr uint32_t kYesNo = 4;

constexpr std::array<StringEntry, 3> kStrings = {{
    {kSizeOutOfRangeString, "Please enter a frame size between %d and %d.\nIf you are using "
                            "VLANs add 4 bytes per tag to the minimum frame size."},
    {kNoSizesString,
     "No frame sizes have been defined.\nYour test will not run.\nDo you still wish to exit ?"},
    {kDuplicateSizeString, "This frame size has already been used.\nDuplication of frame sizes "
                           "will cause overwrite of results.\nPlease select another size"},
}};

struct Button {
    tbxui::ControlId id;
    const char* text;
};
constexpr std::array<Button, 8> kSideButtons = {{
    {IDC_SIZES_DEFAULT, "Default"},
    {IDC_SIZES_REMOVE, "Remove"},
    {IDC_SIZES_DOWN, "Move Down"},
    {IDC_SIZES_UP, "Move Up"},
    {IDC_SIZES_DESCENDING, "Descending"},
    {IDC_SIZES_ASCENDING, "Ascending"},
    {IDC_SIZES_CLOSE, "Close"},
    {IDC_SIZES_ADD, "Add"},
}};

} // namespace

CFrameSizeAutoDlg::CFrameSizeAutoDlg()
    : sizes(kDefaultSizes.begin(), kDefaultSizes.end()),
      defaults(kDefaultSizes.begin(), kDefaultSizes.end()) {
    AddStrings(kStrings);
    setTitle(kCaption);
    setButtons({.ok = IDC_SIZES_CLOSE}); // Close collects the list and closes with OK
    ControlSet& c = controls();
    c.add(IDC_SIZES_LIST, ControlKind::List);
    c.add(IDC_SIZES_ENTERED, ControlKind::Edit);
    c.setEditFilter(IDC_SIZES_ENTERED, std::make_shared<tbxui::CharacterFilter>(
                                           tbxui::CharacterRule{tbxui::kDecimalDigits}));
    for (const Button& b : kSideButtons) {
        c.add(b.id, ControlKind::Button, b.text);
    }
    const auto click = [&c](tbxui::ControlId id, std::function<void()> run) {
        c.on(id, tbxui::Notify::Click,
             [run = std::move(run)](const tbxui::ControlEvent&) { run(); });
    };
    click(IDC_SIZES_ADD, [this] { OnAdd(); });
    click(IDC_SIZES_DEFAULT, [this] { OnDefault(); });
    click(IDC_SIZES_REMOVE, [this] { OnRemove(); });
    click(IDC_SIZES_DOWN, [this] { OnMove(1); });
    click(IDC_SIZES_UP, [this] { OnMove(-1); });
    click(IDC_SIZES_DESCENDING, [this] { OnSort(false); });
    click(IDC_SIZES_ASCENDING, [this] { OnSort(true); });
    click(IDC_SIZES_CLOSE, [this] { OnClose(); });
    c.setDefaultButton(IDC_SIZES_ADD);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        row({group("Frame sizes", control(IDC_SIZES_LIST).stretched(1)),
             column({group("Add frame size",
                           column({control(IDC_SIZES_ENTERED), control(IDC_SIZES_ADD)})),
                     control(IDC_SIZES_DEFAULT), control(IDC_SIZES_REMOVE), control(IDC_SIZES_DOWN),
                     control(IDC_SIZES_UP), control(IDC_SIZES_DESCENDING),
                     control(IDC_SIZES_ASCENDING), stretch(), control(IDC_SIZES_CLOSE)})}),
        kFrameSizeAutoSize});
}

void CFrameSizeAutoDlg::onInit() {
    Refill();
    controls().setText(IDC_SIZES_ENTERED, std::to_string(enteredSize));
}

void CFrameSizeAutoDlg::Refill(int32_t select) {
    ControlSet& c = controls();
    c.clearItems(IDC_SIZES_LIST);
    for (const uint32_t size : sizes) {
        c.addItem(IDC_SIZES_LIST, std::to_string(size));
    }
    if (select >= 0) {
        c.setSelection(IDC_SIZES_LIST, select);
    }
}

void CFrameSizeAutoDlg::ReadEntered() {
    enteredSize = int32_t(std::strtol(controls().text(IDC_SIZES_ENTERED).c_str(), nullptr, 10));
}

void CFrameSizeAutoDlg::Collect() {
    ControlSet& c = controls();
    ReadEntered();
    selected_ = c.selection(IDC_SIZES_LIST);
    sizes.clear();
    for (int32_t i = 0; i < c.itemCount(IDC_SIZES_LIST); ++i) {
        const std::string& line = c.itemText(IDC_SIZES_LIST, i);
        if (!line.empty()) {
            sizes.push_back(uint32_t(std::strtoul(line.c_str(), nullptr, 10)));
        }
    }
}

void CFrameSizeAutoDlg::OnAdd() {
    Collect();
    if (enteredSize < minSize || enteredSize > maxSize) {
        tbxui::prompts().messageBox(LoadFormattedString(kSizeOutOfRangeString, minSize, maxSize),
                                    {}, kExclamation);
        return;
    }
    if (std::find(sizes.begin(), sizes.end(), uint32_t(enteredSize)) != sizes.end()) {
        tbxui::prompts().messageBox(LoadString(kDuplicateSizeString), {}, kExclamation);
        return;
    }
    sizes.push_back(uint32_t(enteredSize));
    Refill();
}

void CFrameSizeAutoDlg::OnRemove() {
    Collect();
    if (selected_ < 0 || size_t(selected_) >= sizes.size()) {
        return;
    }
    sizes.erase(sizes.begin() + selected_);
    Refill(sizes.empty() ? -1 : std::min(selected_, int32_t(sizes.size()) - 1));
}

void CFrameSizeAutoDlg::OnMove(int32_t by) {
    Collect();
    const int32_t to = selected_ + by;
    if (selected_ < 0 || to < 0 || size_t(to) >= sizes.size()) {
        return;
    }
    std::swap(sizes[size_t(selected_)], sizes[size_t(to)]);
    Refill(to);
}

void CFrameSizeAutoDlg::OnSort(bool ascending) {
    Collect();
    for (size_t i = 0; i < sizes.size(); ++i) {
        for (size_t j = i + 1; j < sizes.size(); ++j) {
            if (ascending ? sizes[j] < sizes[i] : sizes[j] > sizes[i]) {
                std::swap(sizes[i], sizes[j]);
            }
        }
    }
    Refill();
}

void CFrameSizeAutoDlg::OnDefault() {
    sizes = defaults;
    Refill();
}

void CFrameSizeAutoDlg::OnClose() {
    Collect();
    if (sizes.empty() &&
        tbxui::prompts().messageBox(LoadString(kNoSizesString), {}, kYesNo) == tbxui::IDNO) {
        return;
    }
    endDialog(tbxui::IDOK);
}

} // namespace wickmere
