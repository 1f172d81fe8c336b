// The custom loads per flow: numbered rate sequences, each with its unit and one rate per
// iteration, edited in one grid (a column a sequence) and written back into the set-up's rate
// sequence table on OK. Changing a sequence's unit converts its rates, asking first for the
// port speed and frame size the conversion needs.
#pragma once

#include "groups/rate_grid.h"
#include "sheet/page_context.h"
#include "ui/core/clipboard.h"
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ibenchkit {
class ILoomhall;
}

namespace wickmere {

// The port speed and frame size the unit conversions use, one for the life of the module.
struct RpfConversion {
    enum Speed : int32_t { k10Mbps = 0, k100Mbps = 1, k1Gbps = 2, k10Gbps = 3 };
    int32_t speed = k100Mbps;
    int32_t frameSize = 128; // bytes with CRC
};
RpfConversion& RpfConversionSettings();
void ResetRpfConversionSettings();
// Bit/s of a speed choice.
double RpfPortSpeed(int32_t speed);
// Bit times of a frame of that size with its preamble and minimum gap.
double RpfFrameBits(int32_t frameSize);

// The unit of a text by its first character ("%" or "0", "M" or "1", ...); -1 for none.
int32_t ParseRpfUnit(std::string_view text);
const char* RpfUnitName(int32_t unit);
int32_t RpfUnitDecimals(int32_t unit);
// The largest rate a unit takes; 10000000000 outside 0..4.
double RpfLargestRate(int32_t unit);
// A rate in another unit at a port speed (bit/s) and frame bit times.
double ConvertRpfRate(double value, int32_t from, int32_t to, double portSpeed, double frameBits);

enum RpfConversionControl : tbxui::ControlId {
    IDC_RPF_OK = 1,
    IDC_RPF_CANCEL = 2,
    IDC_RPF_SPEED_10M = 1010,
    IDC_RPF_SPEED_100M,
    IDC_RPF_SPEED_1G,
    IDC_RPF_SPEED_10G,
    IDC_RPF_FRAME_SIZE,
    IDC_RPF_FRAME_SPIN,
    IDC_RPF_FRAME_LABEL,
};

// "Display Rate Conversion": the port speed, the frame size or both, shown as the conversion
// settings stand and stored into them only on OK.
class CRPFConversionDlg : public tbxui::Dialog {
public:
    static constexpr const char* kCaption = "Display Rate Conversion";
    static constexpr int32_t kMinFrameSize = 56;
    static constexpr int32_t kMaxFrameSize = 16388;
    static constexpr int32_t kSpinMinimum = 40;

    int32_t m_speed = RpfConversion::k100Mbps;
    int32_t m_frameSize = 128;
    bool AsksSpeed() const { return speed_; }
    bool AsksFrameSize() const { return frameSize_; }

protected:
    CRPFConversionDlg(bool speed, bool frameSize, tbxui::DialogUnits size);
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    bool speed_;
    bool frameSize_;
};

class CRPFDlgBandwidth final : public CRPFConversionDlg {
public:
    static constexpr int32_t kDialog = 742;
    CRPFDlgBandwidth() : CRPFConversionDlg(true, false, {132, 89}) {}
};

class CRPFDlgFrameSize final : public CRPFConversionDlg {
public:
    static constexpr int32_t kDialog = 741;
    CRPFDlgFrameSize() : CRPFConversionDlg(false, true, {187, 43}) {}
};

class CRPFDlgFrameSizeBandWidth final : public CRPFConversionDlg {
public:
    static constexpr int32_t kDialog = 743;
    CRPFDlgFrameSizeBandWidth() : CRPFConversionDlg(true, true, {140, 117}) {}
};

// What the grid asks of the host and the screen; any may be null (no message, no menu, no
// dialog: the conversion takes the settings as they are).
struct RpfServices {
    ibenchkit::ILoomhall* host = nullptr;
    tbxui::IDialogRunner* dialogs = nullptr;
    tbxui::IPopupMenus* menus = nullptr;
    tbxui::IClipboard* clipboard = nullptr;
    RateStepsRunner steps; // empty: the steps dialog through `dialogs`
};

class CGridRPFMultiIters : public tbxui::GridModel {
public:
    static constexpr int32_t kDefaultIterations = 10;
    static constexpr int32_t kDefaultSequences = 10;
    static constexpr int32_t kUnitRow = 1;
    static constexpr int32_t kFirstRateRow = 2;
    static constexpr int32_t kHeaderWidth = 108;
    static constexpr int32_t kMinColumnWidth = 64;
    static constexpr const char* kCorner = "Iteration\\Sequence";
    static constexpr const char* kUnitHeading = "Rate Unit";
    static constexpr const char* kHalfFilled =
        "Each configured sequence requires all iterations to be configured";
    static constexpr const char* kUsedByFlows =
        "Sequence %d is used in the flows. Please delete flow first!";

    // Menu 740.
    static constexpr int32_t IDR_RPF_MENU = 740;
    static constexpr tbxui::CommandId kCmdCopyDown = 33280;
    static constexpr tbxui::CommandId kCmdFillIncrement = 33281;
    static constexpr tbxui::CommandId kCmdFillDecrement = 33282;
    static constexpr tbxui::CommandId kCmdCopy = 57634;
    static constexpr tbxui::CommandId kCmdPaste = 57637;

    CGridRPFMultiIters(PageContext context, RpfServices services);

    // The headings and cells of an empty table of the default size.
    void Initialize();
    // False, and nothing changed, when the set-up holds no sequence.
    bool LoadFromSetup();
    void SetTableSize(int32_t iterations, int32_t sequences, int32_t modified);
    bool Validate();
    bool SaveToSetup();
    // The rates of sequence column c from one unit into another.
    void ConvertSequence(int32_t oldUnit, int32_t newUnit, int32_t column);

    void CopyDown();
    void Fill(bool increment);
    void Copy();
    void Paste();
    void Cut();
    void Clear();

    int32_t Iterations() const { return iterations_; }
    int32_t Sequences() const { return sequences_; }
    int32_t Unit(int32_t column) const { return m_units[size_t(column - 1)]; }
    virtual int32_t GetModified() const { return modified_; }
    virtual void SetModified(int32_t modified) { modified_ = modified; }

    std::vector<uint8_t> m_changed; // by sequence
    std::vector<uint8_t> m_empty;
    std::vector<int32_t> m_units;

protected:
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;
    bool storeValue(int32_t r, int32_t c, std::string& text, int32_t type) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;

private:
    void WriteHeadings(int32_t fromRow, int32_t fromColumn);
    // The sequence columns of the selection (or of the current cell).
    std::vector<int32_t> SelectedColumns() const;
    void MarkSelectedChanged();
    // The selected cells below the unit row, in selection order.
    std::vector<std::pair<int32_t, int32_t>> SelectedRateCells() const;
    void AskConversion(int32_t oldUnit, int32_t newUnit);
    bool FlowUsesSequence(int32_t index) const;
    void Tell(const std::string& text) const;

    PageContext context_;

    Setup& setup_;
    RpfServices services_;
    int32_t iterations_ = kDefaultIterations;
    int32_t sequences_ = kDefaultSequences;
    int32_t modified_ = 0;
};

enum RatePerFlowControl : tbxui::ControlId {
    IDC_RPF_DLG_OK = 1,
    IDC_RPF_DLG_CANCEL = 2,
    IDC_RPF_RESIZE = 390,
    IDC_RPF_ROWS = 451,
    IDC_RPF_COLUMNS = 453,
    IDC_RPF_GRID = 552,
    IDC_RPF_NOTE = 739,
};

// "Custom Loads Per Flow": the grid over the set-up's rate sequences, its size, OK and Cancel.
class CRatePerFlowMultiIters final : public tbxui::Dialog {
public:
    static constexpr int32_t kDialog = 738;
    static constexpr const char* kCaption = "Custom Loads Per Flow";
    static constexpr int32_t kMaxRows = 2000;
    static constexpr int32_t kMaxColumns = 100;

    CRatePerFlowMultiIters(PageContext context, RpfServices services);
    CGridRPFMultiIters& Grid() { return m_grid; }
    // The grid with its columns as wide as the view's font shows their texts.
    std::vector<tbxui::SlotGrid> slotGrids() override {
        return {{IDC_RPF_GRID, &m_grid, 0, [this] {
                     m_grid.fitColWidths({0, 0, m_grid.rowCount(), m_grid.colCount()});
                 }}};
    }
    int32_t helpContext() const override { return kDialog; }

    int32_t m_rows = 10;    // iterations
    int32_t m_columns = 10; // sequences

protected:
    void onInit() override;
    bool onOK() override { return m_grid.SaveToSetup(); }
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnResize();
    CGridRPFMultiIters m_grid;
};

// The dialog run modally over the set-up; true when it closed with OK.
bool RunRatePerFlowDialog(PageContext context, RpfServices services);

} // namespace wickmere
