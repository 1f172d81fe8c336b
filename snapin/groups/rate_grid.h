// CGrpFlows: the groups page's grid of every flow. Column 2 ticks the members of the page's
// selected group; the rate columns give each flow its transmit rate in one of five units, with
// one orange totals row per transmitting port. The grid keeps the rates as cell text and writes
// them into the flows' engine records only when it saves; it checks each port's capacity
// before. Its context menu fills many rates at once and copies them through the clipboard.
#pragma once

#include "core/cos_rate_table.h"
#include "groups/rate_rules.h"
#include "sheet/page_context.h"
#include "ui/core/clipboard.h"
#include "ui/core/command_table.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wickmere {

class CFlowData;

// The steps dialog as a rate grid's fill commands run it: unit and mode in, start and step out;
// nothing on Cancel.
struct RateSteps {
    double start = 0;
    double step = 0;
};
using RateStepsRunner =
    std::function<std::optional<RateSteps>(int32_t unit, bool increment, double start)>;

class CGrpFlows : public tbxui::GridModel {
public:
    static constexpr int32_t kColIcon = 1;
    static constexpr int32_t kColName = 2;
    static constexpr int32_t kColVlan = 3;
    static constexpr int32_t kColQos = 4;
    static constexpr int32_t kColVPriority = 5;
    static constexpr int32_t kColMbps = 6;
    static constexpr int32_t kColKbps = 7;
    static constexpr int32_t kColBps = 8;
    static constexpr int32_t kColFps = 9;
    static constexpr int32_t kColPercent = 10;
    static constexpr int32_t kColTxPort = 11;
    static constexpr int32_t kColRxPort = 12;
    static constexpr int32_t kColFlowId = 13;
    static constexpr int32_t kColumns = 13;
    static constexpr int32_t kMinimumRows = 50;
    static constexpr int32_t kProgressRows = 100; // above: the host's progress text

    // Messages to the page and to the grid itself.
    static constexpr int32_t kWmFlowChecked = 1624;
    static constexpr int32_t kWmSequencesChanged = 1824;

    // Icons of the flow kinds.
    static constexpr int32_t kIpv4Icon = 59;
    static constexpr int32_t kIpv6Icon = 60;
    static constexpr int32_t kCustomFrameIcon = 755;
    static constexpr std::array<int32_t, 3> kFlowKindIcons{kIpv4Icon, kIpv6Icon, kCustomFrameIcon};

    static constexpr tbxui::Rgb kTotalsColour{255, 128, 64};
    static constexpr tbxui::Rgb kDisabledColour{192, 192, 192};
    static constexpr tbxui::Rgb kEnabledColour{255, 255, 255};
    static constexpr const char* kTotalsLabel =
        "Assigned rate total (excludes even distrib.& sequences)";
    static constexpr const char* kEditSequencesText = "Edit Sequences ";
    static constexpr const char* kClipboardFormat = "Utilization Rate Data";

    // Sort orders, as the page's "Sorted by :" list numbers them.
    enum SortOrder : int32_t {
        kByGroup = 0,
        kByTxPort = 1,
        kByRxPort = 2,
        kByVlanQos = 3,
        kByVlanPriority = 4,
        kByQos = 5,
        kByPriority = 6,
    };
    static constexpr int32_t kSortOrders = 7;

    // Tally flags of a Tx port.
    static constexpr uint8_t kTallyNa = 1;
    static constexpr uint8_t kTallyShared = 2; // validation: even, sequence or IMIX flows
    struct PortTally {
        uint8_t flags = 0;
        uint32_t totalsId = 0;
        double sum = 0;
        int32_t count = 0;
    };

    // What the grid asks of its page and the screen; every hook may be empty.
    struct Hooks {
        // A posted message to the page (kWmFlowChecked: flow index, 1 ticked or 0).
        std::function<void(int32_t message, int32_t first, int32_t second)> postToPage;
        // The page's membership update when a check box's edit ends.
        std::function<void(int32_t flowIndex, bool checked)> membership;
        // The context menu at the click: the enabled flags of Copy Down, Fill Increment, Fill
        // Decrement, Copy and Paste; the chosen command, 0 for none.
        std::function<uint32_t(const std::array<bool, 5>& enabled)> contextMenu;
        RateStepsRunner steps;
        // The list's "Edit Sequences " entry: the custom loads per flow dialog; true on OK.
        std::function<bool()> runSequenceEditor;
    };

    // Menu 687's commands.
    static constexpr uint32_t kCmdCopyDown = 33266;
    static constexpr uint32_t kCmdFillIncrement = 33268;
    static constexpr uint32_t kCmdFillDecrement = 33270;
    static constexpr uint32_t kCmdCopy = 57634;
    static constexpr uint32_t kCmdPaste = 57637;
    static constexpr const char* kSortRefusal =
        "\"Copy\\Paste\" is not supported for flow rate\nwhen flows are sorted by group.";

    CGrpFlows(PageContext context, tbxui::IClipboard& clipboard);
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    void InitGrid();
    // membership[i] 1: flow i is a member of the selected group; empty: no box ticked.
    void FillGrid(const std::vector<int32_t>& membership);
    void AddFlowRow(int32_t flowIndex);
    void AddFlowRows(const std::vector<int32_t>& flowIndexes);
    void RenameFlow(int32_t flowIndex, const std::string& name);
    void UpdateFlowIcon(int32_t flowIndex);
    void SetFlowActive(int32_t flowIndex, bool active);
    bool IsFlowChecked(int32_t flowIndex) const;
    void SetFlowChecked(int32_t flowIndex, bool checked);
    void SelectFlowRow(int32_t flowIndex);
    bool HasFlowName(std::string_view text) const;
    void SetSortOrder(int32_t order, bool showProgress = false, bool keepHidden = false);
    void SetRateUnit(int32_t unit);
    void RefreshSequenceChoices();
    bool SaveRates();
    int32_t OnSequencesChanged();

    // Rates of rows (the unit's column), their conversion and the port totals.
    double GetRateValue(int32_t row, int32_t unit) const;
    void SetRateValue(int32_t row, int32_t unit, double value);
    void ConvertRowRate(int32_t row, int32_t fromUnit, bool updateTotal);
    void UpdatePortTotal(const std::string& port);
    void UpdateAllTotals();
    void ReleasePortNa(int32_t row);
    bool ValidateRates(bool quiet);
    bool HasCosRateTable() const;
    double GetCosRate(const CFlowData& flow) const;

    // The context menu, its commands and the clipboard.
    void ShowContextMenu(int32_t row, int32_t col);
    // Menu 687's first pop-up with the items' enabled flags (Copy Down, Fill Increment, Fill
    // Decrement, Copy, Paste).
    static tbxui::MenuTemplate ContextMenu(const std::array<bool, 5>& enabled);
    // That menu through the screen's pop-up menus (the wizards' rate grids show it too): the
    // chosen command, 0 when none was chosen or nothing shows menus.
    static uint32_t ScreenMenu(const std::array<bool, 5>& enabled);
    // Its Copy and Paste entries on a grid's text cells through the screen's clipboard; false
    // for any other command.
    static bool RunTextClipboardCommand(tbxui::GridModel& grid, uint32_t command);
    // Whether the screen's clipboard holds text to paste.
    static bool ScreenHasText();
    void OnCopyDown();
    void OnFillIncrement() { Fill(true); }
    void OnFillDecrement() { Fill(false); }
    void CopyRates(bool fromKeys = false);
    void PasteRates(bool fromKeys = false);
    bool CanPasteRates() const { return clipboard_.has(format_); }

    // State.
    int32_t CurrentSortOrder() const { return order_; }
    int32_t RateUnitShown() const { return unit_; }
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    bool Untouched() const { return untouched_; }
    bool LastValidation() const { return lastValidation_; }
    const std::map<int32_t, PortTally>& Tallies() const { return tallies_; }
    const std::vector<std::string>& SequenceNames() const { return sequenceNames_; }
    // Rows 1 to this hold the flows and the totals rows.
    int32_t UsedRows() const { return flowRows_ + int32_t(totalsRows_); }
    bool IsTotalsRow(int32_t row) const;
    bool IsFlowRow(int32_t row) const;
    // The row of a flow (by its identifier), -1 when none; the flow of a row, or null.
    int32_t RowOfFlow(int32_t flowIndex) const;
    CFlowData* FlowOfRow(int32_t row) const;
    int32_t FlowIndexOfRow(int32_t row) const;
    static int32_t ColumnOfUnit(int32_t unit);
    bool RateEnabled(int32_t row) const;

protected:
    // The list's "Edit Sequences " entry: the sequence editor, and on OK the new choices.
    void RunSequenceEditor();
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool storeValue(int32_t r, int32_t c, std::string& text, int32_t type) override;
    void onEndEditing(int32_t r, int32_t c) override;
    void onButtonClicked(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    bool onKeyDown(int32_t vk, bool shift) override;
    // Ctrl+C and Ctrl+V copy and paste the percentages in the grid's own format.
    bool onCopyKey() override;
    bool onPasteKey() override;
    void composeColWidth(int32_t c, int32_t& width) const override;

private:
    void StyleColumns();
    // Rows 1 to rows already ascend by the keys as numbers: a sort would move nothing.
    bool InKeyOrder(int32_t rows, const std::vector<int32_t>& keys) const;
    void StyleSpareRows(int32_t from);
    void FillFlowRow(int32_t row, size_t flowIndex, bool checked, bool adding);
    void ApplyRateState(int32_t row, const CFlowData& flow, PortTally& tally);
    void AddPortTotalRows();
    void StyleTotalsRow(int32_t row);
    void ConvertRowWith(int32_t row, int32_t fromUnit, const CFlowData* flow);
    void RateCellStyle(int32_t row, bool enabled);
    void ShowProgress(const char* text, int32_t rows) const;
    void HideProgress(int32_t rows) const;
    void Message(const std::string& text, uint32_t type) const;
    bool SequencesOn() const;
    // The typed rate text cleaned as the grid takes it while typing.
    std::string CleanTyped(std::string text) const;
    void CountCosRates(const std::vector<int32_t>& flowIndexes);
    void SplitCosRates();
    int32_t CosPortKey(const CFlowData& flow) const;
    int32_t CosSubnetKey(const CFlowData& flow) const;
    static int32_t CosClassIndex(const CFlowData& flow);
    // The commands' selection: the one selected column and its ranges (whole columns cut to
    // rows 1 to the last row); nothing when not exactly one column is selected.
    std::optional<std::pair<int32_t, std::vector<tbxui::CellRange>>> SingleColumn() const;
    bool Eligible(int32_t row) const;
    void Fill(bool increment);
    // Column 10 of a row after a paste or fill: converted, its port's N/A released.
    void AfterWrite(int32_t row, int32_t unit, bool wasNa);
    static bool EqualsNa(const std::string& text);

    // Posts through the UI dispatcher; nothing runs once the grid is gone.
    void Post(std::function<void()> work);

    PageContext context_;
    Setup& setup_;
    tbxui::IClipboard& clipboard_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    uint32_t format_;
    Hooks hooks_;
    std::map<int32_t, PortTally> tallies_; // by Tx port index, ascending
    std::set<int32_t> defined_;
    std::vector<std::string> sequenceNames_;
    int32_t flowRows_ = 0;
    size_t totalsRows_ = 0;
    int32_t order_ = kByGroup;
    int32_t unit_ = kUnitPercent;
    bool modified_ = false;
    bool untouched_ = true;
    bool lastValidation_ = true;
    bool validating_ = false;
    // Filling: some flow takes a rate, and some holds a number or a sequence.
    bool anyRateEnabled_ = false;
    bool anyRateAssigned_ = false;
    // The class-of-service bookkeeping: per port key, per subnet key, flows per class.
    std::map<int32_t, std::map<int32_t, std::array<int32_t, kCosLevels>>> cosCounts_;
    CosRateTable cosCopy_;
};

} // namespace wickmere
