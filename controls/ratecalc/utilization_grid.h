// The calculator's table: one row per flow with its frame size and four values describing the
// same traffic; the user types the frame size and the source value, the table computes the
// others, sums the utilisation, copies the utilisation column in the private clipboard format,
// and reads and writes its section of the ".cal" files.
#pragma once

#include "ratecalc/rate_formulas.h"
#include "ui/core/clipboard.h"
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ratecalc {

// The smallest ATM frame follows the encapsulation chosen last; one value for the process.
int32_t smallestAtmFrame();
void setSmallestAtmFrame(int32_t size);

inline constexpr const char* kUtilizationFormat = "Utilization Rate Data";
inline constexpr double kUtilizationTerminator = -10.0;
inline constexpr int32_t kMinRows = 16;
inline constexpr int32_t kMaxRows = 1000;

// Commands of the table's context menu (menu 291).
inline constexpr tbxui::CommandId ID_COPYDOWN = 32771;
inline constexpr tbxui::CommandId ID_FILLINCREMENT = 32772;
inline constexpr tbxui::CommandId ID_EDIT_COPY = 57634;
inline constexpr tbxui::CommandId ID_EDIT_CUT = 57635;
inline constexpr tbxui::CommandId ID_EDIT_PASTE = 57637;
inline constexpr tbxui::CommandId ID_EDIT_UNDO = 57643;
inline constexpr tbxui::CommandId ID_EDIT_REDO = 57644;

// The "Step Value" dialog (1003): a whole number from 1 to 256.
class StepDialog : public tbxui::Dialog {
public:
    static constexpr tbxui::ControlId kStepEdit = 1004;
    StepDialog();
    int32_t step = 1;

protected:
    void doExchange(tbxui::DataExchange& dx) override;
};

class UtilizationGrid : public tbxui::GridModel {
public:
    enum Column : int32_t {
        kFlows = 0,
        kFrameSize = 1,
        kBits = 2,
        kUtil = 3,
        kFrames = 4,
        kCells = 5,
    };

    explicit UtilizationGrid(tbxui::IClipboard& clipboard);

    // The total utilisation × 1000000, truncated, after every change of values.
    std::function<void(int64_t total)> onTotal;

    void calculate(double availableRate, uint32_t ifgBits, int32_t overheadBits,
                   uint32_t maxCellRate, Medium medium);
    void setRateUnit(bool megabits);
    // 16 to 1000 rows; shrinking asks first. Answers whether the size changed.
    bool resize(int32_t rows);
    void clearAll();

    Source source() const { return source_; }
    // The medium switch: the cell-rate column shows for ATM only.
    void setMedium(Medium medium);
    // Paste is offered only in the column copied last.
    bool canPaste(int32_t col) const;
    std::string headerText(int32_t col) const;
    void setSource(Source source); // restyles; Ethernet never keeps the cell rate
    Medium medium() const { return medium_; }
    int32_t dataRows() const { return rowCount(); }
    double total() const;

    // The ".cal" table section, lines ending with CR LF.
    std::string section() const;
    // One line the calculator did not recognise.
    void readLine(std::string_view line);

    // Edit commands of the calculator window.
    void copy();
    // The selection's text to the clipboard, its cells emptied; nothing recomputed.
    void cut();
    bool paste();
    // The Copy Down and Fill Increament commands on the selection of one column.
    void copyDown();
    void fillIncrement(int32_t step);
    // Fill Increament with the step asked in the "Step Value" dialog; Cancel fills nothing.
    void fillIncrementAsked();
    // Undo and redo of the changes the user made to values.
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();

    // The context menu as it shows over a column, with its items enabled by the rules.
    tbxui::MenuTemplate contextMenu(int32_t col) const;
    void runCommand(tbxui::CommandId id);
    // Where the context menu and the step dialog show (the window's services).
    void setPopupMenus(tbxui::IPopupMenus* menus) { menus_ = menus; }
    void setDialogRunner(tbxui::IDialogRunner* runner) { runner_ = runner; }

    // The stored inputs of the last calculation.
    double availableRate() const { return rate_; }
    int32_t overhead() const { return overhead_; }
    uint32_t maxCellRate() const { return maxCellRate_; }

    static int32_t columnOf(Source source);
    bool rowValid(int32_t row) const;
    int32_t frameSize(int32_t row) const;
    double number(int32_t row, int32_t col) const;

protected:
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& s) const override;
    bool validateCell(int32_t r, int32_t c) override;
    void onEndEditing(int32_t r, int32_t c) override;
    void onButtonClicked(int32_t r, int32_t c) override;
    bool onKeyDown(int32_t vk, bool shift) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;

private:
    int32_t smallestFrame() const;
    int32_t largestFrame() const;
    bool sizeValid(int32_t size) const;
    void recomputeRow(int32_t row);
    void recomputeAll();
    void recomputeBitsFromUtilization();
    void setRows(int32_t rows);
    // The cell check of a typed or filled value; a refusal shows its message.
    bool checkValue(int32_t r, int32_t c, std::string_view text);
    void recomputeSelected();
    void sendTotal();
    void restyle();
    void styleRow(int32_t row);
    double rowLimit(int32_t row, int32_t col) const;
    bool refuse(const std::string& text);
    std::vector<int32_t> selectedRows() const;
    int32_t singleSelectedColumn() const;

    using Snapshot = std::vector<std::string>;
    Snapshot snapshot() const;
    void restore(const Snapshot& values);
    // Records the values before a change the user can undo.
    void rememberForUndo();

    tbxui::IClipboard& clipboard_;
    tbxui::IPopupMenus* menus_ = nullptr;
    tbxui::IDialogRunner* runner_ = nullptr;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    uint32_t format_;
    double rate_ = 0;
    Source source_ = Source::BitRate;
    uint32_t ifgBits_ = 0;
    int32_t overhead_ = 0;
    uint32_t unitDivisor_ = 1000;
    Medium medium_ = Medium::Ethernet;
    uint32_t maxCellRate_ = 0;
    int32_t copiedColumn_ = -1;
    // Reading a ".cal" section: the announced row count and the next row to fill.
    int32_t announced_ = 0;
    int32_t readRow_ = 1;
};

} // namespace ratecalc
