// The group wizard's rate grids: one row per rate-capable transmitter of the running wizard's
// pattern, its VLAN rate in percent of the port load and, per CoS level, the level's share of
// the VLAN rate with the resulting share of the port. OK writes the rows into the snap-in's ToS
// or Diffserv rate table. The 8-level grids edit ToS or Diffserv precedences whose levels the
// header's check boxes select; the code point grid edits the Diffserv code points its caller
// hands in.
#pragma once

#include "core/cos_rate_table.h"
#include "groups/rate_grid.h"
#include "sheet/group_wizard_host.h"
#include "sheet/page_context.h"
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wickmere {

class CSubnetData;

// The transmitters of the running group wizard's pattern, adjacent repeats dropped; empty
// without a wizard.
std::vector<const CSubnetData*> CollectRateTransmitters(const GroupWizardHost& wizards);
// Whether a transmitter of the pattern is on an extended-feature card.
bool HasRateCapableTransmitter(Setup& setup, const GroupWizardHost& wizards);

// What the rate grids share: the transmitter columns, the checks of a typed rate and of the
// VLAN's and port's totals, the P values, and the context menu's commands.
class CWizRateGrid : public tbxui::GridModel {
public:
    static constexpr int32_t kColPort = 0;
    static constexpr int32_t kColSubnet = 1;
    static constexpr int32_t kColVlan = 2;
    static constexpr int32_t kColVlanRate = 3;
    static constexpr int32_t kColFirstLevel = 4;
    static constexpr const char* kRangeMessage =
        "The value of rate should be between 0 and 100 !"; // 698
    static constexpr tbxui::Rgb kHeaderInterior{0, 0, 128};
    static constexpr tbxui::Rgb kHeaderText{255, 255, 255};
    static constexpr tbxui::Rgb kOddRow{100, 255, 255};
    static constexpr tbxui::Rgb kEvenRow{255, 255, 255};
    static constexpr tbxui::Rgb kReadOnly{212, 208, 200};

    explicit CWizRateGrid(PageContext context);

    // The table the grid edits.
    virtual CosRateTable& GetRateTable() = 0;
    // Attaches the grid: the columns, then a row per rate-capable transmitter of the list.
    void Initialize(const std::vector<const CSubnetData*>& transmitters);
    // A current cell is checked as if the user left it; false keeps the dialog open.
    bool EndCurrentCell();
    // The rows into the rate table; false when the user refused (the table is unchanged).
    virtual bool StoreRates() = 0;
    int32_t HiddenColumn() const { return HiddenCol(); }
    // The columns as wide as their texts (as the view measures them once it shows the grid).
    void FitColumns();
    int32_t SubnetAddress(int32_t row) const;

    // Menu 703 at a right click: the enabled flags of Copy Down, Fill Increment, Fill
    // Decrement, Copy and Paste; the chosen command, 0 for none. Copy and Paste are the view's.
    // Without one the menu shows on the screen and its Copy and Paste use the screen's
    // clipboard.
    using ContextMenu = std::function<uint32_t(const std::array<bool, 5>& enabled)>;
    void SetContextMenu(ContextMenu menu) { menu_ = std::move(menu); }
    void SetSteps(RateStepsRunner steps) { steps_ = std::move(steps); }
    std::function<bool()> canPasteText;
    void OnCopyDown();
    void OnFill(bool increment);
    // The subscription check of a value x for cell (r, c): true to accept.
    bool CheckSubscription(int32_t r, int32_t c, double x);

protected:
    virtual int32_t HiddenCol() const = 0;
    virtual int32_t LevelCount() const = 0;
    virtual std::string Title(int32_t column) const = 0;
    // Whether level k takes part (its columns editable and counted).
    virtual bool LevelSelected(int32_t k) const = 0;
    // The stored share of level k in a record.
    virtual double StoredShare(const CosRateRecord& record, int32_t k) const = 0;
    // The port total: only the adjacent rows of the port and only selected levels, or every
    // row of the port and every level.
    virtual bool AdjacentPortRows() const = 0;
    virtual void SetupHeader() {}

    static bool IsVColumn(int32_t c) {
        return c >= kColFirstLevel && (c - kColFirstLevel) % 2 == 0;
    }
    static bool IsPColumn(int32_t c) { return c > kColFirstLevel && (c - kColFirstLevel) % 2 == 1; }
    static int32_t LevelOf(int32_t c) { return (c - kColFirstLevel) / 2; }
    static int32_t VColumnOf(int32_t k) { return kColFirstLevel + 2 * k; }
    bool IsLevelColumn(int32_t c) const { return c >= kColFirstLevel && c < HiddenCol(); }
    double Number(int32_t r, int32_t c) const;
    void UpdateLevelRate(int32_t r, int32_t c);
    void UpdateRowRates(int32_t r);
    void UpdateRates(int32_t r, int32_t c);
    int32_t DataRows() const { return rowCount(); }
    Setup& GetSetup() const { return setup_; }

    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& s) const override;
    bool validateCell(int32_t r, int32_t c) override;
    void onEndEditing(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    bool onKeyDown(int32_t vk, bool shift) override;
    bool onCanPaste() override;

private:
    void FillRows(const std::vector<const CSubnetData*>& transmitters);
    bool OneColumnSelected() const;
    bool RateTextOk(const std::string& text, double& value) const;

    PageContext context_;
    Setup& setup_;
    std::vector<int32_t> subnets_; // per row from 1; [0] unused
    ContextMenu menu_;
    RateStepsRunner steps_;
};

// The 8 ToS or Diffserv precedence levels, selected by the header's check boxes.
class CGridGrpWizRate : public CWizRateGrid {
public:
    static constexpr int32_t kLevels = 8;
    static constexpr int32_t kHidden = 20;
    static constexpr int32_t kPrecedenceStride = 32;
    explicit CGridGrpWizRate(PageContext context) : CWizRateGrid(context) {}

    virtual const std::array<const char*, 16>& GetColumnTitles() const;
    CosRateTable& GetRateTable() override;
    virtual void SetLevelSelected(int32_t level, bool on);
    bool SetSingleSelection(bool on);
    bool SingleSelection() const { return single_; }
    std::array<bool, kLevels> levels{};
    bool StoreRates() override;

protected:
    int32_t HiddenCol() const override { return kHidden; }
    int32_t LevelCount() const override { return kLevels; }
    std::string Title(int32_t column) const override;
    bool LevelSelected(int32_t k) const override { return levels[size_t(k)]; }
    double StoredShare(const CosRateRecord& record, int32_t k) const override;
    bool AdjacentPortRows() const override { return true; }
    void SetupHeader() override;
    void onButtonClicked(int32_t r, int32_t c) override;

private:
    bool single_ = false;
};

class CGridGrpWizRateToS final : public CGridGrpWizRate {
public:
    using CGridGrpWizRate::CGridGrpWizRate;
};

class CGridGrpWizRateDiffserv final : public CGridGrpWizRate {
public:
    using CGridGrpWizRate::CGridGrpWizRate;
    const std::array<const char*, 16>& GetColumnTitles() const override;
    CosRateTable& GetRateTable() override;
};

// Individual Diffserv code points (ToS byte values) handed in by the caller.
class CGridGrpWizRateDiffserv64 final : public CWizRateGrid {
public:
    explicit CGridGrpWizRateDiffserv64(PageContext context) : CWizRateGrid(context) {}
    CosRateTable& GetRateTable() override;
    void SetCodePoints(const std::vector<uint32_t>& points) { points_ = points; }
    const std::vector<uint32_t>& CodePoints() const { return points_; }
    bool StoreRates() override;

protected:
    int32_t HiddenCol() const override { return kColFirstLevel + 2 * int32_t(points_.size()); }
    int32_t LevelCount() const override { return int32_t(points_.size()); }
    std::string Title(int32_t column) const override;
    bool LevelSelected(int32_t) const override { return true; }
    double StoredShare(const CosRateRecord& record, int32_t k) const override;
    bool AdjacentPortRows() const override { return false; }

private:
    std::vector<uint32_t> points_;
};

inline constexpr tbxui::ControlId IDC_WIZ_RATE_GRID = 1087;

// The dialogs on template 701, each holding its grid.
class CWizRateDialog : public tbxui::Dialog {
public:
    static constexpr int32_t kTemplate = 701;
    static constexpr const char* kTitle = "Rate Setting for ToS";
    static constexpr tbxui::DialogUnits kSize{417, 217};
    explicit CWizRateDialog(const GroupWizardHost& wizards);
    virtual CWizRateGrid& Grid() = 0;
    // The grid with its columns fitted to their texts (20 rate columns).
    std::vector<tbxui::SlotGrid> slotGrids() override {
        return {{IDC_WIZ_RATE_GRID, &Grid(), 0, [this] { Grid().FitColumns(); }}};
    }

protected:
    void onInit() override;
    bool onOK() override;
    const GroupWizardHost& wizards_;
};

class CGrpWizRateToSDlg final : public CWizRateDialog {
public:
    CGrpWizRateToSDlg(PageContext context, const GroupWizardHost& wizards)
        : CWizRateDialog(wizards), grid_(context) {}
    CGridGrpWizRateToS& Grid() override { return grid_; }

private:
    CGridGrpWizRateToS grid_;
};

class CGrpWizRateDiffservDlg final : public CWizRateDialog {
public:
    CGrpWizRateDiffservDlg(PageContext context, const GroupWizardHost& wizards)
        : CWizRateDialog(wizards), grid_(context) {}
    CGridGrpWizRateDiffserv& Grid() override { return grid_; }
    void SetSelectedLevels(const std::array<int32_t, 8>& levels);
    void GetSelectedLevels(std::array<int32_t, 8>& levels) const;
    void SetSingleSelection(bool on) { grid_.SetSingleSelection(on); }

private:
    CGridGrpWizRateDiffserv grid_;
};

class CGrpWizRateDiffservDlg64 final : public CWizRateDialog {
public:
    static constexpr const char* kTitle64 = "Rate settings for DiffServ";
    CGrpWizRateDiffservDlg64(PageContext context, const GroupWizardHost& wizards)
        : CWizRateDialog(wizards), grid_(context) {}
    CGridGrpWizRateDiffserv64& Grid() override { return grid_; }
    void SetCodePoints(const std::vector<uint32_t>& points) { grid_.SetCodePoints(points); }

protected:
    void onInit() override;

private:
    CGridGrpWizRateDiffserv64 grid_;
};

} // namespace wickmere
