// TableGridBase: the grid behind the two per-iteration tables of the test set-up (custom frame
// sizes per flow, custom loads per port). One row an iteration, one column a sequence; a cell is
// empty, a number or "R" for a true random value drawn at run time from the cell's own range.
// The base keeps the true random cells, the used rows of each column, the column and single-cell
// menus with their commands (copy down, fills, copy and paste through the clipboard, ranges),
// and the checks made while typing, when a cell is left and before the table is stored.
#pragma once

#include "core/imix.h"
#include "core/setup_parameters.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/page_context.h"
#include "test_setup/random_cells.h"
#include "test_setup/table_rows.h"
#include "ui/core/clipboard.h"
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wickmere {

// What the grids talk to: the host's message boxes and document mark, the modal dialogs, the
// pop-up menus and the clipboard. Any of them may be missing (no screen).
struct TableServices {
    ibenchkit::ILoomhall* host = nullptr;
    tbxui::IDialogRunner* dialogs = nullptr;
    tbxui::IPopupMenus* menus = nullptr;
    tbxui::IClipboard* clipboard = nullptr;
};

// The table-wide ranges of the two kinds, shared by every grid for the life of the module.
RandomRange& DefaultLoadRange();
RandomRange& DefaultFrameRange();
void ResetDefaultRanges(); // back to 96..50000 unit 1 and 64..1518

// Menus and their commands.
inline constexpr tbxui::CommandId ID_LOAD_COPY_DOWN = 33135;
inline constexpr tbxui::CommandId ID_LOAD_FILL_INCREMENT = 33136;
inline constexpr tbxui::CommandId ID_LOAD_FILL_DECREMENT = 33137;
inline constexpr tbxui::CommandId ID_LOAD_COPY = 33232;
inline constexpr tbxui::CommandId ID_LOAD_PASTE = 33233;
inline constexpr tbxui::CommandId ID_FRAME_COPY_DOWN = 33165;
inline constexpr tbxui::CommandId ID_FRAME_FILL_DECREMENT = 33166;
inline constexpr tbxui::CommandId ID_FRAME_FILL_INCREMENT = 33167;
inline constexpr tbxui::CommandId ID_FRAME_FILL_RANDOM = 33169;
inline constexpr tbxui::CommandId ID_FRAME_COPY = 33234;
inline constexpr tbxui::CommandId ID_FRAME_PASTE = 33235;
inline constexpr tbxui::CommandId ID_CELL_COPY = 33237;
inline constexpr tbxui::CommandId ID_CELL_PASTE = 33238;
inline constexpr tbxui::CommandId ID_CELL_RANGE = 33291;

tbxui::MenuTemplate LoadMenu();
tbxui::MenuTemplate FrameSizeMenu();
tbxui::MenuTemplate SingleCellMenu();

// Where a kind's table cell holds its value, and the values of an empty and of a true random cell.
template <class Cell, class Value> struct TableCellValue {
    Value Cell::*value;
    Value empty;
    Value random;
};

class TableGridBase : public tbxui::GridModel {
public:
    enum Kind : int32_t { kLoadKind = 0, kFrameSizeKind = 1 };
    static constexpr int32_t kInitialSize = 10;
    static constexpr int32_t kMessageOk = 48;
    static constexpr int32_t kMessageYesNo = 52;
    static constexpr int32_t kAnswerYes = 6;
    static constexpr const char* kRandomText = "R";
    static constexpr const char* kRateRangeCaption = "True Random (R) Rate Range";
    static constexpr const char* kHole = "No empty cell is allowed before non-empty cell.";
    static constexpr const char* kUnequal =
        "Each defined column is required to \nhave all cells configured!";
    static constexpr const char* kInvalidStep = "Invalid \"Fill step\".";

    TableGridBase(Kind kind, PageContext context, TableServices services, const char* formatName);
    ~TableGridBase() override;

    // The dialog's side.
    void BindUsedRows(std::vector<uint16_t>* counts);
    void SetTableSize(int32_t rows, int32_t columns);
    int32_t ValidateTable();
    virtual int32_t SaveToSetup() = 0;
    virtual void FreeSetupTable() = 0;
    virtual void LoadFromSetup() = 0;
    virtual void SetDefault() = 0;

    // The commands.
    virtual void CopyToClipboard();
    virtual void PasteFromClipboard();
    virtual int32_t CollectSelection(CMyObList& list);
    virtual void PasteRows(const CMyObList& list);
    virtual void CopyDown();
    virtual void EditTableWideRange();
    virtual void FillDecrement();
    virtual void FillIncrement();
    void EditCellRange(int32_t row, int32_t column);
    // Runs a command of one of the grid's menus; false for an id it does not know.
    bool RunCommand(tbxui::CommandId id);
    // The ranges a command works on (empty ranges left out).
    std::vector<tbxui::CellRange> BuildSelection();
    // Right click on a cell: the menus; answers whether the click was handled.
    bool ShowContextMenu(int32_t row, int32_t column, bool fromEditor);

    // The editor's text for the cell being edited, the stored value for any other.
    std::string GetCellText(int32_t row, int32_t column) const;
    bool IsRandomText(int32_t row, int32_t column) const;
    const tagRandomCell* RandomCell(int32_t row, int32_t column) const;
    size_t RandomCellCount() const { return randomLoadList_.Count(); }
    uint16_t UsedRows(int32_t column) const;
    Kind GridKind() const { return kind_; }
    int32_t Rows() const { return rows_; }
    int32_t Columns() const { return columns_; }
    uint32_t ClipboardFormat() const { return clipboardFormat_; }
    int32_t MenuColumn() const { return menuColumn_; }
    std::pair<int32_t, int32_t> SingleCell() const { return {singleRow_, singleColumn_}; }

    int32_t frameFillStep = 1;
    int32_t nonEmptyRows = 0;
    int32_t checkTrueRandomColumns = 1;
    int32_t modified = 0;
    double loadFillStep = 1.0;
    int32_t rangeConfirmed = 0;

protected:
    // The kind's rules.
    virtual void FilterKindText(int32_t row, int32_t column, std::string& text) = 0;
    virtual void CheckCellLimits(int32_t row, int32_t column) = 0;
    virtual void CheckTrueRandomColumn(int32_t) {}
    // A number written by a fill or a paste.
    virtual std::string FormatNumber(double value) const = 0;
    // A pasted number as the kind's end-of-edit rule leaves it, without its message; nothing
    // empties the cell.
    virtual std::optional<double> PastedNumber(double value) const = 0;
    virtual bool RunKindCommand(tbxui::CommandId) { return false; }

    // The grid's hooks.
    void onModifyCell(int32_t row, int32_t column, std::string& text) override;
    void onEndEditing(int32_t row, int32_t column) override;
    bool onRightClick(int32_t row, int32_t column, bool fromEditor) override;
    void onDoubleClick(int32_t row, int32_t column) override;
    bool onKeyDown(int32_t vk, bool shift) override;

    void EndCellEdit(int32_t row, int32_t column);
    // Writes a cell: into the editor when it is the cell being edited.
    void WriteCell(int32_t row, int32_t column, const std::string& text);
    void AddRandomCell(const tagRandomCell& cell);
    void RemoveRandomCell(int32_t row, int32_t column);
    // A new entry following the kind's table-wide range.
    tagRandomCell DefaultRandomCell(int32_t row, int32_t column) const;
    void RaiseUsedRows(int32_t column, int32_t row);
    // An emptied cell at or past the column's count: the count drops to the last filled row.
    void LowerUsedRows(int32_t column, int32_t row);
    void SetUsedRows(int32_t column, int32_t count);
    void ResetUsedRows() { usedRows_->assign(size_t(columns_), 0); }
    void MarkModified();
    void Tell(const std::string& text) const;
    bool AskYes(const std::string& text) const;
    // The kind's range dialog; false on Cancel or without a screen.
    bool AskRange(RandomRange& range, bool withUnitAndSeed) const;
    void ClearRandomCells() { randomLoadList_.Clear(); }
    void ForEachRandomCell(const std::function<void(tagRandomCell&)>& visit);
    // Stores the grid into the set-up's table: a column that holds a cell becomes a sequence of
    // one cell a row (`read` takes a number's text), the others stay without cells; a true random
    // cell keeps its own range. Marks the table changed when whether any cell is true random
    // changes.
    template <class Cell, class Step, class Value, class Read>
    void StoreTable(IterationTable<Cell, Step>& table, const TableCellValue<Cell, Value>& kind,
                    Read read);
    // Shows the set-up's table in the grid (`write` gives a number's text), its true random cells
    // with their ranges, each sequence's column used down to the table's iterations.
    template <class Cell, class Step, class Value, class Write>
    void ShowTable(const IterationTable<Cell, Step>& table, const TableCellValue<Cell, Value>& kind,
                   Write write);

    PageContext context_;

    Setup& setup_;
    TableServices services_;

private:
    void ApplyTableWideRange();
    void ApplyFill(bool increment);
    void WritePasted(int32_t row, int32_t column, const CMyObj& source);
    void DeleteSelected();
    tbxui::MenuTemplate PreparedMenu(tbxui::MenuTemplate menu) const;

    Kind kind_;
    int32_t rows_ = kInitialSize;
    int32_t columns_ = kInitialSize;
    int32_t menuRow_ = 0;
    int32_t menuColumn_ = 0;
    RandomCellTable randomLoadList_;
    uint32_t clipboardFormat_ = 0;
    int32_t singleRow_ = 0;
    int32_t singleColumn_ = 0;
    std::vector<uint16_t> ownUsedRows_;
    std::vector<uint16_t>* usedRows_ = &ownUsedRows_;
};

// A table cell's text read as a number, as the C library reads it.
double CellNumber(const std::string& text);

template <class Cell, class Step, class Value, class Read>
void TableGridBase::StoreTable(IterationTable<Cell, Step>& table,
                               const TableCellValue<Cell, Value>& kind, Read read) {
    FreeSetupTable();
    table.sequences.resize(size_t(Columns()));
    table.randomSequence.assign(size_t(Columns()), 0);
    bool anyRandom = false;
    for (int32_t c = 1; c <= Columns(); ++c) {
        if (UsedRows(c) == 0) {
            continue;
        }
        std::vector<Cell> block(static_cast<size_t>(Rows()));
        bool filled = false;
        bool random = false;
        for (int32_t r = 1; r <= Rows(); ++r) {
            Cell& cell = block[size_t(r - 1)];
            const std::string text = GetCellText(r, c);
            if (text.empty()) {
                cell.*kind.value = kind.empty;
                continue;
            }
            filled = true;
            if (text == kRandomText) {
                random = true;
                cell.*kind.value = kind.random;
                cell.random = std::make_unique<RandomRange>();
                if (const tagRandomCell* own = RandomCell(r, c)) {
                    *cell.random = RandomRange{own->min, own->max, own->unit, {}, own->seed};
                }
            } else {
                cell.*kind.value = read(text);
            }
        }
        if (filled) {
            table.sequences[size_t(c - 1)] = std::move(block);
            table.randomSequence[size_t(c - 1)] = random ? 1 : 0;
            anyRandom = anyRandom || random;
        }
    }
    if (uint8_t(anyRandom) != table.anyRandom) {
        table.changed = 1;
    }
    table.anyRandom = uint8_t(anyRandom);
    table.iterations = Rows();
}

template <class Cell, class Step, class Value, class Write>
void TableGridBase::ShowTable(const IterationTable<Cell, Step>& table,
                              const TableCellValue<Cell, Value>& kind, Write write) {
    ResetUsedRows();
    ClearRandomCells();
    const int32_t rows = std::min(table.iterations, Rows());
    for (int32_t i = 0; i < table.SequenceCount() && i < Columns(); ++i) {
        const std::vector<Cell>& block = table.sequences[size_t(i)];
        if (block.empty()) {
            continue;
        }
        const int32_t column = i + 1;
        for (int32_t r = 1; r <= rows && size_t(r) <= block.size(); ++r) {
            const Cell& cell = block[size_t(r - 1)];
            const Value value = cell.*kind.value;
            if (value == kind.empty) {
                setValue(r, column, "");
            } else if (value == kind.random && cell.random != nullptr) {
                setValue(r, column, kRandomText);
                const RandomRange& range = *cell.random;
                AddRandomCell(
                    tagRandomCell{r, column, 1, range.min, range.max, range.unit, range.seed});
            } else {
                setValue(r, column, write(value));
            }
        }
        SetUsedRows(column, rows);
    }
    modified = 0;
}

} // namespace wickmere
