// The "VLAN Stack Editor": a grid of the base tag and up to seven stacked tags outside it, the
// checked rows one block from the base row down, and the frame layout strip under it.
#pragma once

#include "core/flow_data.h"
#include "flow_editor/frame_layout_grid.h"

#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace wickmere::flow_editor {

class VlanStackGrid : public tbxui::GridModel {
public:
    static constexpr int32_t kRows = 8;
    enum Column : int32_t { kStack = 1, kEtype, kPriority, kVlanId, kColumns = kVlanId };
    static constexpr int32_t kMaxVlanId = 4095;
    static constexpr uint32_t kMaxEtype = 65535;
    static constexpr size_t kEtypeDigits = 4;         // two bytes in hexadecimal
    static constexpr size_t kEtypePrefixedDigits = 6; // with "0x" in front
    static constexpr tbxui::Rgb kButtonFace{212, 208, 200};
    static constexpr tbxui::Rgb kWhite{255, 255, 255};
    static constexpr const char* kEtypeTooLong =
        "\"E-Type\" value can only be 2 bytes long in HEX.";
    static constexpr const char* kEtypeTooLarge = "\"E-Type\" value cannot be greater than %u.";
    static constexpr const char* kVlanIdRange = "\"VLAN ID\" value should be between 1 and %d.";

    using Notice = std::function<void(const std::string& text)>;
    using CountChanged = std::function<void(int32_t checkedBelowBase)>;

    VlanStackGrid(Notice notice, CountChanged countChanged);

    // Row 1 the base tag, then the stored tags from the last (row 2) to the first.
    void Initialise(int32_t displayMode, uint16_t baseId, uint8_t basePriority, const VlanTag* tags,
                    int32_t count);
    bool IsChecked(int32_t r) const { return value(r, kStack) == "1"; }
    // The checked rows from row 2 down, up to the first that is not.
    int32_t CheckedBelowBase() const;

protected:
    void onButtonClicked(int32_t r, int32_t c) override;
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool validateCell(int32_t r, int32_t c) override;
    bool storeValue(int32_t r, int32_t c, std::string& text, int32_t type) override;

private:
    void SetRowEditable(int32_t r, bool editable);
    bool ValidateEtype(const std::string& text);

    Notice notice_;
    CountChanged countChanged_;
};

class VlanStackDlg : public tbxui::Dialog {
public:
    static constexpr const char* kTitle = "VLAN Stack Editor";
    static constexpr int32_t kMaxTags = 8;
    static constexpr tbxui::DialogUnits kDialogSize{340, 170};
    static constexpr int32_t kStripHeight = 24; // pixels of the layout control
    enum Control : tbxui::ControlId { IDC_STACK_GRID = 1201, IDC_STACK_LAYOUT };
    static constexpr int32_t kNoticeType = 48;

    // Display mode 0 shows the base id as "%d(Base)" with its priority read-only; 1 "Base".
    VlanStackDlg(int32_t displayMode, VlanStackGrid::Notice notice);

    // Direction 1 copies into the dialog, 0 out of it.
    void ExchangeTags(int32_t& count, VlanTag* tags, int32_t direction);

    uint16_t baseId = 0;
    uint8_t basePriority = 0;

    VlanStackGrid& Grid() { return grid_; }
    FrameLayoutGrid& Strip() { return strip_; }
    // The tag grid, and the layout strip at its fixed height.
    std::vector<tbxui::SlotGrid> slotGrids() override {
        return {{IDC_STACK_GRID, &grid_}, {IDC_STACK_LAYOUT, &strip_, kStripHeight * 2}};
    }

protected:
    void onInit() override;
    bool onOK() override;

private:
    int32_t displayMode_;
    int32_t count_ = 0;
    std::array<VlanTag, kMaxTags> tags_{};
    VlanStackGrid grid_;
    FrameLayoutGrid strip_;
};

} // namespace wickmere::flow_editor
