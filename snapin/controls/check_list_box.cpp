#include "controls/check_list_box.h"

#include <algorithm>
#include <charconv>

namespace wickmere {

namespace {

constexpr tbxui::Rgb kWindowText{0, 0, 0};

bool isTwoStateStyle(int32_t style) {
    return style == CheckListBox::kCheckBox || style == CheckListBox::kAutoCheckBox;
}

bool isReadOnlyStyle(int32_t style) {
    return style == CheckListBox::kCheckBox || style == CheckListBox::kThreeState;
}

} // namespace

CheckListBox::CheckListBox(tbxui::ControlSet& controls, tbxui::ControlId id, Selection selection)
    : controls_(controls), id_(id), state_(controls.add(id, tbxui::ControlKind::List)),
      selection_(selection) {
    state_.checkList = true;
    state_.multiSelect = selection != Selection::Single;
    state_.extendedSelect = selection == Selection::Extended;
    controls.on(id, tbxui::Notify::CheckChange, [this](const tbxui::ControlEvent&) {
        if (notify_) {
            notify_(kCheckChangeCode, id_);
        }
    });
}

void CheckListBox::SetCheckStyle(int32_t style) {
    m_nStyle = style;
    state_.tristate = style == kThreeState || style == kAutoThreeState;
    controls_.setReadOnly(id_, isReadOnlyStyle(style));
}

void CheckListBox::SetCheck(int32_t index, int32_t state) {
    if (index < 0 || index >= GetCount() || (state == 2 && isTwoStateStyle(m_nStyle))) {
        return;
    }
    controls_.setItemCheck(id_, index, state);
}

int32_t CheckListBox::GetCheck(int32_t index) const {
    return index >= 0 && index < GetCount() ? controls_.state(id_).items[size_t(index)].check : 0;
}

void CheckListBox::Enable(int32_t index, bool enabled) {
    if (index >= 0 && index < GetCount()) {
        controls_.setItemEnabled(id_, index, enabled);
    }
}

int32_t CheckListBox::IsEnabled(int32_t index) const {
    return index >= 0 && index < GetCount() && !controls_.state(id_).items[size_t(index)].enabled
               ? 0
               : 1;
}

int32_t CheckListBox::MinimumItemHeight(bool ownerDrawWithStrings, int32_t fontHeight) {
    const int32_t least = GetCheckHeight() + 1;
    return ownerDrawWithStrings ? std::max(fontHeight, least) : least;
}

int32_t CheckListBox::AddString(std::string_view text, uint32_t data) {
    return controls_.addItem(id_, text, data);
}

int32_t CheckListBox::CheckFromPoint(int32_t x, int32_t y, int32_t itemHeight, int32_t topIndex,
                                     bool& inCheck) const {
    inCheck = false;
    if (itemHeight <= 0 || y < 0 || y >= itemHeight * GetCount()) {
        return -1;
    }
    const int32_t index = topIndex + y / itemHeight;
    if (index >= GetCount()) {
        return -1;
    }
    inCheck = x < GetCheckWidth() + kCheckGap;
    return index;
}

void CheckListBox::SelectByClick(int32_t index, bool shift, bool ctrl) {
    if (index < 0 || index >= GetCount()) {
        return;
    }
    if (selection_ == Selection::Single) {
        controls_.userSelect(id_, index);
        m_caret = index;
        return;
    }
    std::vector<int32_t> selected = SelectedItems();
    const bool toggles = selection_ == Selection::Multiple || ctrl;
    if (toggles) {
        if (std::erase(selected, index) == 0) {
            selected.push_back(index);
        }
    } else if (shift && m_caret >= 0) {
        selected.clear();
        for (int32_t i = std::min(m_caret, index); i <= std::max(m_caret, index); ++i) {
            selected.push_back(i);
        }
    } else {
        selected = {index};
    }
    controls_.userSelectItems(id_, selected);
    if (!shift) {
        m_caret = index;
    }
}

void CheckListBox::OnLButtonDown(int32_t index, bool onCheck, bool shift, bool ctrl) {
    if (index < 0 || index >= GetCount()) {
        return;
    }
    controls_.setFocus(id_);
    // The platform swallows a press on a disabled item, hands a press off the check (or on a
    // check the user cannot change) to the selection, and spreads a check over a selection
    // it is part of.
    if (IsEnabled(index) == 0) {
        return;
    }
    if (controls_.userCheckClick(id_, index, onCheck && !isReadOnlyStyle(m_nStyle))) {
        SelectByClick(index, shift, ctrl);
    }
}

void CheckListBox::OnLButtonDblClk(int32_t index, bool onCheck) {
    if (onCheck) {
        OnLButtonDown(index, true);
    }
}

void CheckListBox::OnKeyDown(int32_t vk) {
    if (vk != kVkSpace || m_caret < 0 || isReadOnlyStyle(m_nStyle)) {
        return;
    }
    controls_.userCheckSpace(id_, m_caret);
}

CountedText SplitCountedText(std::string_view text) {
    CountedText out{std::string(text), 0};
    if (text.empty() || text.back() != ')') {
        return out;
    }
    const size_t open = text.rfind('(');
    if (open == std::string_view::npos) {
        return out;
    }
    const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    uint32_t number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
        return out;
    }
    out.shown = std::string(text.substr(0, open));
    out.number = number;
    return out;
}

std::string CountedString(std::string_view shown, uint32_t number) {
    return std::string(shown) + "(" + std::to_string(number) + ")";
}

IconCheckListBox::IconCheckListBox(tbxui::ControlSet& controls, tbxui::ControlId id,
                                   Selection selection, int32_t iconBase)
    : CheckListBox(controls, id, selection), iconBase_(iconBase) {
    controls.setImages(id, &icons_);
    // A right click on the list reaches the flows page's menu.
    controls.setContextMenu(id, [this](int32_t x, int32_t y) { return !OnRButtonDown(x, y); });
}

int32_t IconCheckListBox::IconImage(uint32_t number) {
    if (number == 0) {
        return -1;
    }
    auto [it, added] = iconImages_.try_emplace(number, 0);
    if (added) {
        it->second = icons_.addResource(iconBase_ + int32_t(number));
    }
    return it->second;
}

int32_t IconCheckListBox::AddCountedString(std::string_view text, uint32_t number) {
    return InsertCountedString(-1, text, number);
}

int32_t IconCheckListBox::InsertCountedString(int32_t index, std::string_view text,
                                              uint32_t number) {
    // The number is held apart from the text shown; what a name itself ends in stays in it.
    tbxui::ControlSet& c = Controls();
    if (index < 0 || index >= GetCount()) {
        const int32_t at = c.addItem(Id(), text);
        numbers_.insert(numbers_.begin() + at, number);
        c.setItemImage(Id(), at, IconImage(number));
        return at;
    }
    std::vector<tbxui::ListItem> items = c.state(Id()).items;
    tbxui::ListItem item;
    item.text = std::string(text);
    item.image = IconImage(number);
    items.insert(items.begin() + index, item);
    numbers_.insert(numbers_.begin() + index, number);
    Rebuild(items);
    return index;
}

void IconCheckListBox::Rebuild(const std::vector<tbxui::ListItem>& items) {
    tbxui::ControlSet& c = Controls();
    const int32_t selection = c.selection(Id());
    c.clearItems(Id());
    for (const auto& item : items) {
        const auto at = c.addItem(Id(), item.text, item.data);
        c.setItemCheck(Id(), at, item.check);
        c.setItemEnabled(Id(), at, item.enabled);
        c.setItemImage(Id(), at, item.image);
        c.setItemSelected(Id(), at, item.selected);
    }
    if (!IsMultiSelect() && selection >= 0) {
        c.setSelection(Id(), selection);
    }
}

int32_t IconCheckListBox::SetItemCount(int32_t index, uint32_t number) {
    if (index < 0 || index >= GetCount()) {
        return -1;
    }
    if (numbers_[size_t(index)] == number) {
        return index;
    }
    tbxui::ControlSet& c = Controls();
    const int32_t check = GetCheck(index);
    numbers_[size_t(index)] = number;
    c.setItemImage(Id(), index, IconImage(number));
    c.setItemCheck(Id(), index, check);
    if (IsMultiSelect()) {
        c.setItemSelected(Id(), index, true);
    } else {
        c.setSelection(Id(), index);
    }
    SetCaretIndex(index);
    return index;
}

int32_t IconCheckListBox::FindCountedString(int32_t start, std::string_view text) const {
    const int32_t count = GetCount();
    const int32_t from = start < 0 || start >= count ? 0 : start;
    for (int32_t n = 0; n < count; ++n) {
        const int32_t i = (from + n) % count;
        const std::string& shown = Controls().itemText(Id(), i);
        if (!shown.empty() && tbxui::equalsNoCase(shown, text)) {
            return i;
        }
    }
    return -1;
}

void IconCheckListBox::DeleteString(int32_t index) {
    if (index >= 0 && index < GetCount()) {
        Controls().removeItem(Id(), index);
        numbers_.erase(numbers_.begin() + index);
    }
}

void IconCheckListBox::ResetContent() {
    Controls().clearItems(Id());
    numbers_.clear();
}

std::string IconCheckListBox::GetText(int32_t index) const {
    return CountedString(Controls().itemText(Id(), index), numbers_.at(size_t(index)));
}

int32_t IconCheckListBox::GetTextIndent() const {
    return GetCheckWidth() + kCheckGap + (iconsShown ? kSmallIconWidth : 0);
}

IconCheckListBox::ItemColours IconCheckListBox::ItemDrawing(int32_t index) const {
    ItemColours out{kWindowText, std::nullopt, 0};
    const bool listEnabled = Controls().isEnabled(Id()) && Controls().windowEnabled();
    if (!listEnabled || IsEnabled(index) == 0) {
        out.text = kDisabledText;
    }
    if (hooks_.dhcpDisplay && hooks_.dhcpDisplay() && hooks_.dhcpBindState) {
        const int32_t state = hooks_.dhcpBindState(index);
        if (state == 1) {
            out.background = kDhcpBound;
        } else if (state == 2) {
            out.background = kDhcpUnbound;
        }
    }
    if (iconsShown && index >= 0 && index < GetCount()) {
        out.icon = numbers_[size_t(index)];
    }
    return out;
}

int32_t IconCheckListBox::CheckFromPoint(int32_t x, int32_t y, int32_t itemHeight, int32_t topIndex,
                                         bool& inCheck) const {
    const int32_t index = CheckListBox::CheckFromPoint(x, y, itemHeight, topIndex, inCheck);
    if (iconsShown && index >= 0) {
        inCheck = x < GetCheckWidth() + kSmallIconWidth + kCheckGap && x > kSmallIconWidth;
    }
    return index;
}

bool IconCheckListBox::OnFlowsPage() const { return hooks_.flowsPage; }

bool IconCheckListBox::Ignored() const {
    return OnFlowsPage() && SelectedItems().size() == 1 && hooks_.saveSelectedFlow &&
           !hooks_.saveSelectedFlow();
}

void IconCheckListBox::OnLButtonDown(int32_t index, bool onCheck, bool shift, bool ctrl) {
    if (Ignored()) {
        return;
    }
    const bool changes = onCheck && IsEnabled(index) != 0;
    CheckListBox::OnLButtonDown(index, onCheck, shift, ctrl);
    if (OnFlowsPage() && changes) {
        ApplyChecks();
    }
}

void IconCheckListBox::OnLButtonDblClk(int32_t index, bool onCheck) {
    if (Ignored()) {
        return;
    }
    CheckListBox::OnLButtonDblClk(index, onCheck);
    if (!OnFlowsPage() || index < 0 || index >= GetCount()) {
        return;
    }
    if (onCheck) {
        ApplyChecks();
    } else if (hooks_.beginRename) {
        hooks_.beginRename(index);
    }
}

void IconCheckListBox::OnKeyDown(int32_t vk) {
    if (Ignored()) {
        return;
    }
    CheckListBox::OnKeyDown(vk);
    if (!OnFlowsPage()) {
        return;
    }
    if (vk == kVkDelete && hooks_.deleteFlows) {
        hooks_.deleteFlows();
    } else if (vk == kVkSpace) {
        ApplyChecks();
    }
}

bool IconCheckListBox::OnRButtonDown(int32_t x, int32_t y) {
    if (!OnFlowsPage()) {
        return true;
    }
    if (Ignored()) {
        return false;
    }
    if (SelectedItems().size() > 1 && hooks_.contextMenu) {
        hooks_.contextMenu(x, y);
    }
    return false;
}

void IconCheckListBox::ApplyChecks() {
    const std::vector<int32_t> items = SelectedItems();
    for (int32_t i : items) {
        const int32_t check = GetCheck(i);
        const bool active = check == 1;
        if (!hooks_.flowCount || i >= hooks_.flowCount()) {
            continue; // the list and the flows are out of step (a page reloading): no flow
        }
        const bool groupsTook = hooks_.groupsPageTakes && hooks_.groupsPageTakes(i, check, active);
        if (!groupsTook && hooks_.setFlowActive) {
            hooks_.setFlowActive(i, active);
        }
        if (hooks_.documentModified) {
            hooks_.documentModified();
        }
    }
}

} // namespace wickmere
