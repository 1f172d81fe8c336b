#include "flow_editor/vlan_stack_dlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace wickmere::flow_editor {

namespace {

using tbxui::CellStyle;

constexpr const char* kPriorityChoices = "0\n1\n2\n3\n4\n5\n6\n7\n";
constexpr const char* kDefaultEtype = "8100";
constexpr const char* kDefaultPriority = "0";
constexpr const char* kDefaultVlanId = "1";
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;
constexpr size_t kPrefixAt = 1; // where an "x" may stand: "0x8100"

std::string Printf(const char* format, int64_t value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool IsX(char ch) { return ch == 'x' || ch == 'X'; }

// The part after the "x", or the whole text, as hexadecimal.
unsigned long EtypeValue(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    const std::string digits = x == std::string::npos ? text : text.substr(x + 1);
    return std::strtoul(digits.c_str(), nullptr, kHexBase);
}

} // namespace

VlanStackGrid::VlanStackGrid(Notice notice, CountChanged countChanged)
    : notice_(std::move(notice)), countChanged_(std::move(countChanged)) {}

void VlanStackGrid::Initialise(int32_t displayMode, uint16_t baseId, uint8_t basePriority,
                               const VlanTag* tags, int32_t count) {
    tbxui::GridUpdateLock lock(*this);
    setRowCount(kRows);
    setColCount(kColumns);
    const char* headings[] = {"Stack", "E-Type (hex)", "Priority", "VLAN ID"};
    for (int32_t c = kStack; c <= kVlanId; ++c) {
        setValue(0, c, headings[c - 1]);
    }
    CellStyle check;
    check.control = tbxui::kCellCheckBoxNoModify;
    setColStyle(kStack, check);
    CellStyle edit;
    edit.control = tbxui::kCellEdit;
    setColStyle(kEtype, edit);
    setColStyle(kVlanId, edit);
    CellStyle list;
    list.control = tbxui::kCellDropListAlt;
    list.choices = kPriorityChoices;
    setColStyle(kPriority, list);
    CellStyle heading;
    heading.control = tbxui::kCellStatic;
    setRowStyle(0, heading);
    for (int32_t r = 1; r <= kRows; ++r) {
        setValue(r, 0, "Tag " + std::to_string(r));
    }
    setValue(1, kStack, "1");
    setValue(1, kEtype, kDefaultEtype);
    setValue(1, kPriority, std::to_string(basePriority));
    setValue(1, kVlanId, displayMode == 0 ? std::to_string(baseId) + "(Base)" : "Base");
    if (displayMode == 0) {
        CellStyle fixed;
        fixed.readOnly = true;
        fixed.interior = kButtonFace;
        setCellStyle(1, kPriority, fixed);
    }
    const int32_t n = std::clamp(count, 0, kRows - 1);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t r = n + 1 - k;
        const VlanTag& tag = tags[k];
        setValue(r, kStack, "1");
        setValue(r, kEtype, Printf("%04x", tag.etype));
        setValue(r, kPriority, std::to_string(tag.priority));
        setValue(r, kVlanId, std::to_string(tag.id));
    }
    for (int32_t r = 2; r <= kRows; ++r) {
        if (r > n + 1) {
            setValue(r, kStack, "0");
        }
        SetRowEditable(r, r <= n + 1);
    }
}

int32_t VlanStackGrid::CheckedBelowBase() const {
    int32_t n = 0;
    while (n + 2 <= kRows && IsChecked(n + 2)) {
        ++n;
    }
    return n;
}

void VlanStackGrid::SetRowEditable(int32_t r, bool editable) {
    CellStyle s;
    s.readOnly = !editable;
    s.interior = editable ? kWhite : kButtonFace;
    for (int32_t c = kEtype; c <= kVlanId; ++c) {
        setCellStyle(r, c, s);
    }
}

void VlanStackGrid::onButtonClicked(int32_t r, int32_t c) {
    if (c != kStack) {
        return;
    }
    const bool checked = IsChecked(r);
    if (r > 1) {
        const bool allowed = checked ? IsChecked(r - 1) : (r == kRows || !IsChecked(r + 1));
        if (!allowed) {
            setValue(r, kStack, checked ? "0" : "1");
            return;
        }
        SetRowEditable(r, checked);
        setValue(r, kEtype, checked ? kDefaultEtype : "");
        setValue(r, kPriority, checked ? kDefaultPriority : "");
        setValue(r, kVlanId, checked ? kDefaultVlanId : "");
    }
    if (countChanged_) {
        countChanged_(CheckedBelowBase() + 1);
    }
}

void VlanStackGrid::onModifyCell(int32_t /*r*/, int32_t c, std::string& text) {
    if (c == kEtype) {
        std::string kept;
        for (size_t i = 0; i < text.size(); ++i) {
            const char ch = text[i];
            if (std::isxdigit(static_cast<unsigned char>(ch)) != 0 || (i == kPrefixAt && IsX(ch))) {
                kept += ch;
            }
        }
        text = kept;
    } else if (c == kVlanId) {
        const auto end = std::find_if(text.begin(), text.end(), [](char ch) {
            return std::isdigit(static_cast<unsigned char>(ch)) == 0;
        });
        text.erase(end, text.end());
    }
}

bool VlanStackGrid::ValidateEtype(const std::string& text) {
    const bool prefixed = text.find_first_of("xX") != std::string::npos;
    if (text.size() > (prefixed ? kEtypePrefixedDigits : kEtypeDigits)) {
        notice_(kEtypeTooLong);
        return false;
    }
    if (EtypeValue(text) > kMaxEtype) {
        notice_(Printf(kEtypeTooLarge, kMaxEtype));
        return false;
    }
    return true;
}

bool VlanStackGrid::validateCell(int32_t /*r*/, int32_t c) {
    const std::string& text = editorText();
    if (c == kEtype) {
        return text.empty() || ValidateEtype(text);
    }
    if (c == kVlanId) {
        const long id = std::strtol(text.c_str(), nullptr, kDecimalBase);
        if (id < 1 || id > kMaxVlanId) {
            notice_(Printf(kVlanIdRange, kMaxVlanId));
            return false;
        }
    }
    return true;
}

bool VlanStackGrid::storeValue(int32_t /*r*/, int32_t c, std::string& text, int32_t /*type*/) {
    if (c == kEtype && text.empty()) {
        text = "0";
    }
    return true;
}

VlanStackDlg::VlanStackDlg(int32_t displayMode, VlanStackGrid::Notice notice)
    : displayMode_(displayMode),
      grid_(std::move(notice), [this](int32_t tags) { strip_.ShowLayout(tags); }) {
    setTitle(kTitle);
    tbxui::ControlSet& c = controls();
    c.add(tbxui::IDOK, tbxui::ControlKind::Button, "OK");
    c.add(tbxui::IDCANCEL, tbxui::ControlKind::Button, "Cancel");
    c.setDefaultButton(tbxui::IDOK);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({slot(IDC_STACK_GRID).stretched(1), slot(IDC_STACK_LAYOUT),
                                     buttonRow({IDOK, IDCANCEL})}),
                             kDialogSize});
}

void VlanStackDlg::ExchangeTags(int32_t& count, VlanTag* tags, int32_t direction) {
    if (direction == 1) {
        count_ = std::clamp(count, 0, kMaxTags);
        std::copy_n(tags, count_, tags_.begin());
    } else {
        count = count_;
        std::copy_n(tags_.begin(), count_, tags);
    }
}

void VlanStackDlg::onInit() {
    grid_.Initialise(displayMode_, baseId, basePriority, tags_.data(), count_);
    strip_.Initialise(kStripHeight, count_ + 1);
}

bool VlanStackDlg::onOK() {
    // The cell being edited is checked as leaving it would check it.
    if (grid_.editorActive() && !grid_.endEdit()) {
        return false;
    }
    const int32_t n = grid_.CheckedBelowBase();
    basePriority = uint8_t(std::atoi(grid_.value(1, VlanStackGrid::kPriority).c_str()));
    for (int32_t k = 0; k < n; ++k) {
        const int32_t r = n + 1 - k;
        VlanTag& tag = tags_.at(size_t(k));
        if (k >= count_) {
            tag = VlanTag{};
        }
        tag.etype = uint16_t(
            std::strtoul(grid_.value(r, VlanStackGrid::kEtype).c_str(), nullptr, kHexBase));
        tag.priority = uint16_t(std::atoi(grid_.value(r, VlanStackGrid::kPriority).c_str()));
        tag.id = uint16_t(std::atoi(grid_.value(r, VlanStackGrid::kVlanId).c_str()));
    }
    count_ = n;
    return true;
}

} // namespace wickmere::flow_editor
