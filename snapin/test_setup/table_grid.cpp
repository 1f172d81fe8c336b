/*
 * Handles editing in a grid of iterations by sequences whose cells are empty, numeric or "R", and
 * keeps two side records in step with the cell text: a list of "R" cells with their ranges, and a
 * count of used rows per column. Typing passes through onModifyCell, then onEndEditing, which
 * updates both records. Menu commands go from ShowContextMenu through RunCommand to an operation
 * that works on the ranges from BuildSelection and writes through WriteCell. Code that changes a
 * cell must therefore also add or remove its random entry and raise or lower the column's count.
 * Two module-level default ranges supply new "R" cells.
 */
#include "test_setup/table_grid.h"

#include "core/setup.h"
#include "core/snapin_views.h"
#include "test_setup/rand_dialogs.h"
#include "ui/core/ui_types.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace wickmere {

namespace {

using tbxui::CellRange;
using tbxui::CommandId;
using tbxui::MenuTemplate;

constexpr RandomRange kLoadRangeAtStart{96, 50000, randdlg::kEthernetBitTime, {}, 0};
constexpr RandomRange kFrameRangeAtStart{64, 1518, 0, {}, 0};
// The working copies that dialogs change; the constants above stay untouched so that
// ResetDefaultRanges can restore them.
RandomRange defaultLoadRange = kLoadRangeAtStart;
RandomRange defaultFrameRange = kFrameRangeAtStart;

enum class Operation : uint8_t { CopyDown, FillIncrement, FillDecrement, Copy, Paste, CellRange };

struct CommandRoute {
    CommandId id;
    Operation operation;
};
// Three menus carry their own ids for the same operations, and this table folds them together.
// ID_FRAME_FILL_RANDOM has no entry, so RunCommand hands it to RunKindCommand.
constexpr std::array<CommandRoute, 13> kRoutes = {{
    {ID_LOAD_COPY_DOWN, Operation::CopyDown},
    {ID_LOAD_FILL_INCREMENT, Operation::FillIncrement},
    {ID_LOAD_FILL_DECREMENT, Operation::FillDecrement},
    {ID_LOAD_COPY, Operation::Copy},
    {ID_LOAD_PASTE, Operation::Paste},
    {ID_FRAME_COPY_DOWN, Operation::CopyDown},
    {ID_FRAME_FILL_INCREMENT, Operation::FillIncrement},
    {ID_FRAME_FILL_DECREMENT, Operation::FillDecrement},
    {ID_FRAME_COPY, Operation::Copy},
    {ID_FRAME_PASTE, Operation::Paste},
    {ID_CELL_COPY, Operation::Copy},
    {ID_CELL_PASTE, Operation::Paste},
    {ID_CELL_RANGE, Operation::CellRange},
}};

constexpr std::array<CommandId, 3> kCopyIds = {ID_LOAD_COPY, ID_FRAME_COPY, ID_CELL_COPY};
constexpr std::array<CommandId, 3> kPasteIds = {ID_LOAD_PASTE, ID_FRAME_PASTE, ID_CELL_PASTE};
// Greyed by ShowContextMenu when the selection starts with "R", since ApplyFill needs a number to
// count from.
constexpr std::array<CommandId, 4> kFillIds = {ID_LOAD_FILL_INCREMENT, ID_LOAD_FILL_DECREMENT,
                                               ID_FRAME_FILL_INCREMENT, ID_FRAME_FILL_DECREMENT};

// Limits used by ApplyFill alone: an increasing load fill stops once the next value is above the
// ceiling, while a decreasing fill stays at its kind's floor.
constexpr double kLoadCeiling = 100.0;
constexpr double kLoadFloor = 0.0;
constexpr double kFrameFloor = 46.0;

// Takes a lone "r" or "R"; a longer text such as "R1" is not random. The cast matters because
// toupper is undefined for negative char values.
bool isRandomText(const std::string& text) {
    return text.size() == 1 && std::toupper(static_cast<unsigned char>(text[0])) == 'R';
}

// The cells of a range from its top left, along each row, then the next row.
template <class Visit> void forEachCell(const CellRange& range, Visit visit) {
    // An inverted range visits nothing. The visitor cannot stop the walk, so one that wants to end
    // early has to ignore the remaining calls, as ApplyFill does.
    for (int32_t r = range.top; r <= range.bottom; ++r) {
        for (int32_t c = range.left; c <= range.right; ++c) {
            visit(r, c);
        }
    }
}

// A running position in a range, row-first.
struct RangeCursor {
    explicit RangeCursor(const CellRange& r) : range(r), row(r.top), column(r.left) {}
    void Advance() {
        if (++column > range.right) {
            column = range.left;
            ++row;
        }
    }
    bool Done() const { return row > range.bottom; }
    CellRange range;
    int32_t row;
    int32_t column;
};

} // namespace

// Hands out the live object, so a change through the reference counts for the next "R" cell of any
// load grid. Entries already made keep their numbers until ApplyTableWideRange runs.
RandomRange& DefaultLoadRange() { return defaultLoadRange; }
RandomRange& DefaultFrameRange() { return defaultFrameRange; }
// Touches only the defaults; random cells already in a grid keep the ranges they hold.
void ResetDefaultRanges() {
    defaultLoadRange = kLoadRangeAtStart;
    defaultFrameRange = kFrameRangeAtStart;
}

MenuTemplate LoadMenu() {
    using tbxui::menuCommand;
    // Copy uses y as its mnemonic because C is taken by Copy Down in the same menu.
    return {menuCommand(ID_LOAD_COPY_DOWN, "&Copy Down"),
            menuCommand(ID_LOAD_FILL_INCREMENT, "Fill &Increment"),
            menuCommand(ID_LOAD_FILL_DECREMENT, "Fill &Decrement"),
            tbxui::menuSeparator(),
            menuCommand(ID_LOAD_COPY, "Cop&y"),
            menuCommand(ID_LOAD_PASTE, "&Paste")};
}

MenuTemplate FrameSizeMenu() {
    using tbxui::menuCommand;
    return {menuCommand(ID_FRAME_COPY_DOWN, "&Copy Down"),
            menuCommand(ID_FRAME_FILL_INCREMENT, "Fill &Increment"),
            menuCommand(ID_FRAME_FILL_DECREMENT, "Fill &Decrement"),
            menuCommand(ID_FRAME_FILL_RANDOM, "Fill &Random"),
            tbxui::menuSeparator(),
            menuCommand(ID_FRAME_COPY, "Cop&y"),
            menuCommand(ID_FRAME_PASTE, "&Paste")};
}

// Holds the range command unconditionally; ShowContextMenu removes it again when the clicked cell
// is not "R".
MenuTemplate SingleCellMenu() {
    using tbxui::menuCommand;
    return {menuCommand(ID_CELL_COPY, "&Copy"), menuCommand(ID_CELL_PASTE, "&Paste"),
            tbxui::menuSeparator(), menuCommand(ID_CELL_RANGE, "Set True &Random Range")};
}

// Reads the leading number and ignores what follows: "12ab" gives 12, while an empty text gives 0.
// Callers that must tell empty from zero test the text first, as CollectSelection and ApplyFill
// do.
double CellNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

TableGridBase::TableGridBase(Kind kind, PageContext context, TableServices services,
                             const char* formatName)
    : context_(context), setup_(context.setup), services_(services), kind_(kind) {
    // Menus and clipboard the caller does not hand over are the screen's.
    if (services_.menus == nullptr) {
        services_.menus = viewPopupMenus();
    }
    if (services_.clipboard == nullptr) {
        services_.clipboard = viewClipboard();
    }
    // Without a clipboard the format stays 0, and the copy, paste and menu code each test the
    // pointer before using it.
    if (services_.clipboard != nullptr) {
        clipboardFormat_ = services_.clipboard->registerFormat(formatName);
    }
    // Row 0 and column 0 are the read-only headings, so data cells and the used-row counts are
    // numbered from 1.
    setRowCount(rows_);
    setColCount(columns_);
    tbxui::CellStyle heading;
    heading.readOnly = true;
    setRowStyle(0, heading);
    setColStyle(0, heading);
    ownUsedRows_.assign(size_t(columns_), 0);
}

TableGridBase::~TableGridBase() = default;

// Keeps the caller's pointer without copying the counts, so the vector must outlive the binding.
// Passing null switches back to the grid's own vector, with whatever counts that still holds.
void TableGridBase::BindUsedRows(std::vector<uint16_t>* counts) {
    usedRows_ = counts != nullptr ? counts : &ownUsedRows_;
}

// Column 1 sits at index 0. The heading column and columns past the vector read as 0, so callers
// need no bounds check of their own.
uint16_t TableGridBase::UsedRows(int32_t column) const {
    return column >= 1 && size_t(column) <= usedRows_->size() ? (*usedRows_)[size_t(column - 1)]
                                                              : 0;
}

void TableGridBase::SetUsedRows(int32_t column, int32_t count) {
    if (column < 1) {
        return;
    }
    // A column past the end grows the vector, with zeros for the columns in between.
    if (size_t(column) > usedRows_->size()) {
        usedRows_->resize(size_t(column), 0);
    }
    (*usedRows_)[size_t(column - 1)] = uint16_t(std::clamp(count, 0, int32_t(UINT16_MAX)));
}

// Takes the row as the new count even when rows above it are empty: filling row 5 of a column with
// count 2 gives 5. ValidateTable is what later reports the gap.
void TableGridBase::RaiseUsedRows(int32_t column, int32_t row) {
    if (UsedRows(column) < row) {
        SetUsedRows(column, row);
    }
}

// Expects the cell to be empty already, as it searches upwards from that row for the last filled
// one. With count 5 and only rows 1 to 3 still filled, emptying row 5 passes rows 5 and 4 and sets
// 3; a column with nothing left gets 0.
void TableGridBase::LowerUsedRows(int32_t column, int32_t row) {
    if (row < UsedRows(column)) {
        return; // a hole in the middle: the table check names it
    }
    int32_t last = row;
    while (last >= 1 && GetCellText(last, column).empty()) {
        --last;
    }
    SetUsedRows(column, last);
}

// Sets the host's document mark and the grid's own flag; the second is set even when there is no
// host.
void TableGridBase::MarkModified() {
    if (services_.host != nullptr) {
        services_.host->SetDocumentModified(1);
    }
    modified = 1;
}

// The call needs somewhere to put an answer, but a plain message has none to act on.
void TableGridBase::Tell(const std::string& text) const {
    if (services_.host != nullptr) {
        int32_t answer = 0;
        services_.host->ShowMessageBox(text.c_str(), &answer, kMessageOk);
    }
}

bool TableGridBase::AskYes(const std::string& text) const {
    // Starts as something other than kAnswerYes, so without a host the question counts as answered
    // no.
    int32_t answer = 0;
    if (services_.host != nullptr) {
        services_.host->ShowMessageBox(text.c_str(), &answer, kMessageYesNo);
    }
    return answer == kAnswerYes;
}

// Writes to the range only after OK, so a cancelled dialog leaves the caller's values alone.
// Callers still pass a copy, because they compare the result with the old range.
bool TableGridBase::AskRange(RandomRange& range, bool withUnitAndSeed) const {
    if (services_.dialogs == nullptr) {
        return false;
    }
    if (kind_ == kLoadKind) {
        randdlg dialog(range.min, range.max, range.unit, range.seed, services_.host);
        dialog.SetCaption(kRateRangeCaption);
        if (services_.dialogs->runModal(dialog) != tbxui::IDOK) {
            return false;
        }
        range.min = dialog.min;
        range.max = dialog.max;
        if (withUnitAndSeed) {
            range.unit = dialog.unit;
            range.seed = dialog.seed;
        }
        return true;
    }
    // The frame size dialog has no unit or seed, so those two fields of the range keep their
    // values whatever the flag says.
    randtype dialog(services_.host, uint32_t(range.min), uint32_t(range.max));
    if (services_.dialogs->runModal(dialog) != tbxui::IDOK) {
        return false;
    }
    // The dialog gives its limits as text; strtoul yields 0 where no number can be read.
    range.min = int32_t(std::strtoul(dialog.minText.c_str(), nullptr, 10));
    range.max = int32_t(std::strtoul(dialog.maxText.c_str(), nullptr, 10));
    return true;
}

// While a cell is being edited its stored value can lag behind what was typed. Reading through
// here lets the checks, the counts and the commands see the same text as the user.
std::string TableGridBase::GetCellText(int32_t row, int32_t column) const {
    if (editorActive() && row == currentRow() && column == currentCol()) {
        return editorText();
    }
    return value(row, column);
}

bool TableGridBase::IsRandomText(int32_t row, int32_t column) const {
    return isRandomText(GetCellText(row, column));
}

// Null when the cell has no entry. Callers test for that even when the text is "R", because text
// and list are stored separately.
const tagRandomCell* TableGridBase::RandomCell(int32_t row, int32_t column) const {
    return randomLoadList_.Find(row, column);
}

void TableGridBase::ForEachRandomCell(const std::function<void(tagRandomCell&)>& visit) {
    randomLoadList_.ForEach(visit);
}

void TableGridBase::WriteCell(int32_t row, int32_t column, const std::string& text) {
    if (editorActive() && row == currentRow() && column == currentCol()) {
        editorTyped(text);
    } else {
        setValue(row, column, text);
    }
}

void TableGridBase::AddRandomCell(const tagRandomCell& cell) { randomLoadList_.Put(cell); }

void TableGridBase::RemoveRandomCell(int32_t row, int32_t column) {
    randomLoadList_.Erase(row, column);
}

// Minimum and maximum come from the grid's own kind, unit and seed from the load range for both
// kinds. The 1 sets followsDefault, which lets ApplyTableWideRange update the entry later.
tagRandomCell TableGridBase::DefaultRandomCell(int32_t row, int32_t column) const {
    const RandomRange& own = kind_ == kLoadKind ? defaultLoadRange : defaultFrameRange;
    return tagRandomCell{
        row, column, 1, own.min, own.max, defaultLoadRange.unit, defaultLoadRange.seed};
}

void TableGridBase::SetTableSize(int32_t rows, int32_t columns) {
    if (rows == rows_ && columns == columns_) {
        return;
    }
    if (columns != columns_) {
        usedRows_->resize(size_t(std::max(columns, 0)), 0);
    }
    // Rows cut off must not stay counted: going from 10 rows to 6 turns a count of 8 into 6 and
    // leaves a count of 4 alone. The random entries are cut to the same size below.
    for (uint16_t& count : *usedRows_) {
        count = uint16_t(std::min<int32_t>(count, rows));
    }
    randomLoadList_.Cut(rows, columns);
    rows_ = rows;
    columns_ = columns;
}

// Checks that each used column is filled without gaps and that used columns have equal length,
// skipping columns with count 0. Counts 3, 0, 3 pass and store 3 in nonEmptyRows; 3, 0, 4 are
// refused. A table with no used column passes with 0. On refusal the user gets a message and
// nonEmptyRows keeps its former value.
int32_t TableGridBase::ValidateTable() {
    int32_t common = 0;
    for (int32_t c = 1; c <= columns_; ++c) {
        const int32_t n = UsedRows(c);
        if (n == 0) {
            continue;
        }
        for (int32_t r = 1; r <= n; ++r) {
            if (GetCellText(r, c).empty()) {
                Tell(kHole);
                return 0;
            }
        }
        if (common == 0) {
            common = n;
        } else if (n != common) {
            Tell(kUnequal);
            return 0;
        }
    }
    nonEmptyRows = common;
    return 1;
}

void TableGridBase::onModifyCell(int32_t row, int32_t column, std::string& text) {
    if (text.empty()) {
        return;
    }
    // Anything that starts with r becomes exactly "R", which EndCellEdit and StoreTable rely on
    // when they compare with kRandomText.
    if (text[0] == 'R' || text[0] == 'r') {
        text = kRandomText;
        return;
    }
    // Cuts at the first character not allowed instead of dropping single ones: "12x3" becomes
    // "12". A decimal point is allowed for loads only, so "12.5" stays whole there and becomes
    // "12" for a frame size.
    const auto kept = std::find_if(text.begin(), text.end(), [this](char ch) {
        return !(std::isdigit(static_cast<unsigned char>(ch)) || (kind_ == kLoadKind && ch == '.'));
    });
    text.erase(kept, text.end());
    FilterKindText(row, column, text);
}

// The limits check comes first because EndCellEdit reads the cell afresh, so text the check has
// changed is what gets recorded.
void TableGridBase::onEndEditing(int32_t row, int32_t column) {
    CheckCellLimits(row, column);
    EndCellEdit(row, column);
}

void TableGridBase::EndCellEdit(int32_t row, int32_t column) {
    const std::string text = GetCellText(row, column);
    if (text == kRandomText) {
        RandomRange& own = kind_ == kLoadKind ? defaultLoadRange : defaultFrameRange;
        // The first "R" in a grid asks for the table-wide range, and a cancelled dialog is shown
        // again until it is confirmed. After that rangeConfirmed keeps later "R" cells from
        // asking.
        while (rangeConfirmed != 1) {
            // Works on a copy, so the shared default changes only after OK.
            RandomRange asked = own;
            if (AskRange(asked, true)) {
                own = asked;
                rangeConfirmed = 1;
            } else if (services_.dialogs == nullptr) {
                break; // no screen to ask on: the range stays as it is
            }
        }
        AddRandomCell(DefaultRandomCell(row, column));
    } else {
        RemoveRandomCell(row, column);
    }
    if (kind_ == kFrameSizeKind && checkTrueRandomColumns == 1) {
        CheckTrueRandomColumn(column);
    }
    // Read again instead of using the text from above, so that a change made by the column check
    // is counted.
    if (!GetCellText(row, column).empty()) {
        RaiseUsedRows(column, row);
    } else {
        LowerUsedRows(column, row);
    }
    MarkModified();
}

// Turns the selection into data ranges without the headings. When each selected range spans whole
// columns, from the heading row down, the result is just the column the menu was opened on: with
// 10 rows and menu column 3, rows 1 to 10 of column 3. Ranges left empty by clipping are dropped,
// so callers may take the first cell of any range they get.
std::vector<CellRange> TableGridBase::BuildSelection() {
    std::vector<CellRange> ranges = effectiveSelection();
    bool wholeColumns = !ranges.empty();
    for (const CellRange& r : ranges) {
        wholeColumns = wholeColumns && r.top == 0 && r.bottom >= rows_;
    }
    if (wholeColumns && menuColumn_ >= 1) {
        ranges = {CellRange{1, menuColumn_, rows_, menuColumn_}};
    }
    std::vector<CellRange> clipped;
    for (const CellRange& r : ranges) {
        const CellRange data = clipToData(r);
        if (data.top <= data.bottom && data.left <= data.right) {
            clipped.push_back(data);
        }
    }
    return clipped;
}

// Greys paste unless the clipboard holds a block in this grid's own format. Each menu built here
// contains just one of the three paste ids, so the same loop serves them all.
MenuTemplate TableGridBase::PreparedMenu(MenuTemplate menu) const {
    const bool offered =
        services_.clipboard != nullptr && services_.clipboard->has(clipboardFormat_);
    for (const CommandId id : kPasteIds) {
        tbxui::greyMenuItem(menu, id, !offered);
    }
    return menu;
}

// Shows the single-cell menu when nothing is selected and the column menu when the selection lies
// in the clicked column. Returns false only for a position outside the grid.
bool TableGridBase::ShowContextMenu(int32_t row, int32_t column, bool fromEditor) {
    if (row > rowCount() || column > colCount() || row < 0 || column < 0) {
        return false;
    }
    const std::vector<CellRange>& chosen = selection();
    const bool inside = std::any_of(chosen.begin(), chosen.end(),
                                    [&](const CellRange& r) { return r.contains(row, column); });
    // A click outside the selection drops it, so the command applies to the clicked cell and not
    // to cells selected elsewhere.
    if (!chosen.empty() && !inside) {
        clearSelection();
    }
    MenuTemplate menu;
    // Asked again because the selection may just have been cleared.
    if (selection().empty()) {
        if (!fromEditor && row >= 1 && column >= 1 && !editorActive()) {
            setCurrentCell(row, column);
        }
        menu = SingleCellMenu();
        if (!isRandomText(GetCellText(row, column))) {
            tbxui::removeMenuItem(menu, ID_CELL_RANGE);
            tbxui::tidySeparators(menu);
        }
        // Stored before the menu opens, since RunCommand passes this cell to EditCellRange.
        singleRow_ = row;
        singleColumn_ = column;
    } else {
        const bool oneColumn =
            std::all_of(selection().begin(), selection().end(),
                        [&](const CellRange& r) { return r.left == column && r.right == column; });
        // A selection that reaches beyond the clicked column gets no menu, yet the click counts as
        // handled.
        if (!oneColumn) {
            return true;
        }
        // Must be set before BuildSelection is called below, which reads menuColumn_ for
        // whole-column selections.
        menuRow_ = row;
        menuColumn_ = column;
        menu = kind_ == kLoadKind ? LoadMenu() : FrameSizeMenu();
        const std::vector<CellRange> ranges = BuildSelection();
        if (!ranges.empty() && IsRandomText(ranges.front().top, ranges.front().left)) {
            for (const CommandId id : kFillIds) {
                tbxui::greyMenuItem(menu, id);
            }
        }
    }
    // Without a menu service the result is 0, the same as closing the menu without a choice.
    const CommandId picked =
        services_.menus != nullptr ? services_.menus->popup(PreparedMenu(std::move(menu))) : 0;
    if (picked != 0) {
        RunCommand(picked);
    }
    // Runs whatever was picked, even nothing: a right click in the editor of an "R" cell leads on
    // to its range dialog.
    if (fromEditor && IsRandomText(currentRow(), currentCol())) {
        EditCellRange(currentRow(), currentCol());
    }
    return true;
}

bool TableGridBase::onRightClick(int32_t row, int32_t column, bool fromEditor) {
    return ShowContextMenu(row, column, fromEditor);
}

void TableGridBase::onDoubleClick(int32_t row, int32_t column) {
    if (IsRandomText(row, column)) {
        EditCellRange(row, column);
    }
}

bool TableGridBase::onKeyDown(int32_t vk, bool shift) {
    // With an open editor the key belongs to the text being typed, so the records are left alone.
    if (vk == tbxui::VK_DELETE && !shift && !editorActive()) {
        DeleteSelected();
    }
    return false; // the grid clears the cells itself
}

// Runs before the grid clears the cells, so the "R" texts are still there to show which entries
// must go.
void TableGridBase::DeleteSelected() {
    for (const CellRange& range : effectiveSelection()) {
        const CellRange data = clipToData(range);
        for (int32_t c = data.left; c <= data.right; ++c) {
            for (int32_t r = data.top; r <= data.bottom; ++r) {
                if (IsRandomText(r, c)) {
                    RemoveRandomCell(r, c);
                }
            }
            // Only a deletion reaching the end of the used rows shortens the column. With count 8,
            // deleting rows 5 to 9 gives 4, while deleting rows 3 to 5 leaves 8 and a gap for
            // ValidateTable to report. The inner test keeps a deletion below the used rows from
            // raising the count.
            if (range.bottom >= UsedRows(c)) {
                const int32_t below = std::max(range.top - 1, 0);
                if (below < UsedRows(c)) {
                    SetUsedRows(c, below);
                }
            }
        }
    }
    MarkModified();
}

bool TableGridBase::RunCommand(CommandId id) {
    const auto route = std::find_if(kRoutes.begin(), kRoutes.end(),
                                    [id](const CommandRoute& r) { return r.id == id; });
    if (route == kRoutes.end()) {
        return RunKindCommand(id);
    }
    switch (route->operation) {
    case Operation::CopyDown:
        CopyDown();
        break;
    case Operation::FillIncrement:
        FillIncrement();
        break;
    case Operation::FillDecrement:
        FillDecrement();
        break;
    case Operation::Copy:
        CopyToClipboard();
        break;
    case Operation::Paste:
        PasteFromClipboard();
        break;
    case Operation::CellRange:
        EditCellRange(singleRow_, singleColumn_);
        break;
    }
    return true;
}

// Adds one object per cell, with its source position; PasteRows uses the column to tell where a
// new source column begins. Empty and random cells are marked by special values, and a random cell
// also carries its minimum, maximum and unit, but not its seed.
int32_t TableGridBase::CollectSelection(CMyObList& list) {
    for (const CellRange& range : BuildSelection()) {
        forEachCell(range, [&](int32_t r, int32_t c) {
            const std::string text = GetCellText(r, c);
            CopiedCell cell;
            if (isRandomText(text)) {
                cell.value = kCopiedRandom;
                cell.range = std::make_unique<RandomRange>();
                if (const tagRandomCell* own = RandomCell(r, c)) {
                    cell.range->min = own->min;
                    cell.range->max = own->max;
                    cell.range->unit = own->unit;
                }
            } else {
                cell.value = text.empty() ? kCopiedEmpty : CellNumber(text);
            }
            auto row = std::make_unique<CMyObj>();
            row->Set(r, c, cell);
            list.AddTail(std::move(row));
        });
    }
    return 1;
}

void TableGridBase::CopyToClipboard() {
    CMyObList list;
    // With nothing collected the clipboard keeps its former content.
    if (CollectSelection(list) == 0 || list.IsEmpty() || services_.clipboard == nullptr) {
        return;
    }
    std::vector<uint8_t> block = list.Serialize();
    list.RemoveAllRows();
    services_.clipboard->set({{clipboardFormat_, std::move(block)}});
}

void TableGridBase::PasteFromClipboard() {
    if (services_.clipboard == nullptr) {
        return;
    }
    const std::optional<tbxui::Bytes> block = services_.clipboard->get(clipboardFormat_);
    if (!block) {
        return;
    }
    // The block is decoded and checked before any cell is touched, so unreadable data leaves the
    // table and its modified mark as they were.
    const std::optional<CMyObList> list = CMyObList::Load(*block);
    if (!list || list->IsEmpty()) {
        return;
    }
    PasteRows(*list);
    MarkModified();
}

// Writes one copied cell together with its random entry and its column's count. A random cell with
// no range, or with minimum above maximum, is skipped and the target keeps its content. Numbers
// pass through the kind's PastedNumber rule, and a number that rule rejects empties the cell.
void TableGridBase::WritePasted(int32_t row, int32_t column, const CMyObj& source) {
    if (source.Value() == kCopiedRandom) {
        const RandomRange* range = source.Range();
        if (range == nullptr || range->min > range->max) {
            return; // a range the dialogs would refuse
        }
        if (tagRandomCell* own = randomLoadList_.Find(row, column);
            own != nullptr && IsRandomText(row, column)) {
            // An existing random cell takes the copied limits and unit but keeps its seed and
            // followsDefault mark. A new entry starts with both at 0.
            own->min = range->min;
            own->max = range->max;
            own->unit = range->unit;
        } else {
            AddRandomCell(tagRandomCell{row, column, 0, range->min, range->max, range->unit, 0});
            WriteCell(row, column, kRandomText);
        }
        RaiseUsedRows(column, row);
        return;
    }
    if (IsRandomText(row, column)) {
        RemoveRandomCell(row, column);
    }
    std::optional<double> number;
    if (source.Value() != kCopiedEmpty) {
        number = PastedNumber(source.Value());
    }
    if (number) {
        WriteCell(row, column, FormatNumber(*number));
        RaiseUsedRows(column, row);
    } else {
        WriteCell(row, column, "");
        LowerUsedRows(column, row);
    }
}

// Walks the copied cells and the target ranges side by side, moving to the next range whenever the
// source column changes. Two copied cells a, b pasted on five rows give a, b, a, b, a. Pasting
// ends when the list is used up with the current range full, or when a new source column finds no
// range left.
void TableGridBase::PasteRows(const CMyObList& list) {
    const std::vector<CellRange> ranges = BuildSelection();
    if (ranges.empty() || list.IsEmpty()) {
        return;
    }
    beginTransaction("Paste");
    size_t rangeIndex = 0;
    RangeCursor target(ranges.front());
    size_t i = 0;
    int32_t remembered = list[0].Column();
    while (true) {
        if (i == list.GetCount()) {
            if (target.Done()) {
                break;
            }
            i = 0; // a copy shorter than its target repeats
            // Reset with the index, so that starting over is not mistaken for a change of column.
            remembered = list[0].Column();
            continue;
        }
        const CMyObj& source = list[i];
        if (source.Column() != remembered) {
            remembered = source.Column();
            if (++rangeIndex >= ranges.size()) {
                break;
            }
            target = RangeCursor(ranges[rangeIndex]);
        }
        // Once the range is full the remaining source cells are still stepped through, since a
        // later one may belong to the next column.
        if (!target.Done()) {
            WritePasted(target.row, target.column, source);
            target.Advance();
        }
        ++i;
    }
    commitTransaction();
    redraw();
}

// Copies the first cell of the first range into each selected cell, the first included. Text and
// random entry are taken by value beforehand, because the loops below write to the same cells and
// list.
void TableGridBase::CopyDown() {
    MarkModified();
    const std::vector<CellRange> ranges = BuildSelection();
    if (ranges.empty()) {
        return;
    }
    const int32_t sourceRow = ranges.front().top;
    const int32_t sourceColumn = ranges.front().left;
    const std::string text = GetCellText(sourceRow, sourceColumn);
    if (isRandomText(text)) {
        tagRandomCell source = DefaultRandomCell(sourceRow, sourceColumn);
        if (const tagRandomCell* own = RandomCell(sourceRow, sourceColumn)) {
            source = *own;
        }
        for (const CellRange& range : ranges) {
            forEachCell(range, [&](int32_t r, int32_t c) {
                tagRandomCell copy = source;
                copy.row = r;
                copy.column = c;
                // The copies hold a range of their own, so a later table-wide change passes them
                // by; this includes the source cell, which is rewritten too.
                copy.followsDefault = 0;
                AddRandomCell(copy);
                if (!IsRandomText(r, c)) {
                    WriteCell(r, c, kRandomText);
                }
                RaiseUsedRows(c, r);
            });
        }
        return;
    }
    for (const CellRange& range : ranges) {
        forEachCell(range, [&](int32_t r, int32_t c) {
            if (IsRandomText(r, c)) {
                RemoveRandomCell(r, c);
            }
            WriteCell(r, c, text);
            if (!text.empty()) {
                RaiseUsedRows(c, r);
            } else {
                // Works because rows are visited downwards: with count 5 and rows 2 to 5 emptied,
                // rows 2 to 4 change nothing and row 5 lowers the count to row 1, if that is
                // filled.
                LowerUsedRows(c, r);
            }
        });
    }
}

void TableGridBase::FillIncrement() { ApplyFill(true); }
void TableGridBase::FillDecrement() { ApplyFill(false); }

void TableGridBase::ApplyFill(bool increment) {
    const double step = kind_ == kLoadKind ? loadFillStep : double(frameFillStep);
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(step > 0)) {
        Tell(kInvalidStep);
        return;
    }
    MarkModified();
    beginTransaction("Fill");
    const std::vector<CellRange> ranges = BuildSelection();
    const std::string source =
        ranges.empty() ? std::string() : GetCellText(ranges.front().top, ranges.front().left);
    if (source.empty() || isRandomText(source)) {
        // The transaction is already open, so this early exit has to close it as well.
        commitTransaction();
        return;
    }
    const double floor = kind_ == kLoadKind ? kLoadFloor : kFrameFloor;
    double value = CellNumber(source);
    bool ended = false;
    // The first cell is rewritten with its own number and the value runs on from one range to the
    // next. A load of 98 with step 1 writes 98, 99, 100 and then stops, leaving later cells as
    // they were. A frame size of 50 falling by 2 writes 50, 48, 46 and then repeats 46.
    for (const CellRange& range : ranges) {
        forEachCell(range, [&](int32_t r, int32_t c) {
            if (ended) {
                return;
            }
            if (IsRandomText(r, c)) {
                RemoveRandomCell(r, c);
            }
            WriteCell(r, c, FormatNumber(value));
            RaiseUsedRows(c, r);
            if (increment) {
                value += step;
                ended = kind_ == kLoadKind && value > kLoadCeiling;
            } else {
                value = std::max(value - step, floor);
            }
        });
    }
    commitTransaction();
    redraw();
}

void TableGridBase::EditTableWideRange() {
    RandomRange& own = kind_ == kLoadKind ? defaultLoadRange : defaultFrameRange;
    RandomRange asked = own;
    if (!AskRange(asked, true)) {
        return;
    }
    // An OK counts as confirmation even when nothing was changed, so EndCellEdit will not ask
    // again.
    rangeConfirmed = 1;
    if (asked.min == own.min && asked.max == own.max && asked.unit == own.unit &&
        asked.seed == own.seed) {
        return;
    }
    own = asked;
    ApplyTableWideRange();
    modified = 1;
}

// Passes the new defaults to entries still marked followsDefault. Cells filled by copy down or
// given a range of their own have the mark cleared and keep their numbers.
void TableGridBase::ApplyTableWideRange() {
    const RandomRange& own = kind_ == kLoadKind ? defaultLoadRange : defaultFrameRange;
    randomLoadList_.ForEach([&](tagRandomCell& cell) {
        if (cell.followsDefault == 1) {
            cell.min = own.min;
            cell.max = own.max;
            cell.unit = defaultLoadRange.unit;
            cell.seed = defaultLoadRange.seed;
        }
    });
}

// Does nothing for a cell without a random entry, so callers may pass any position.
void TableGridBase::EditCellRange(int32_t row, int32_t column) {
    tagRandomCell* found = randomLoadList_.Find(row, column);
    if (found == nullptr) {
        return;
    }
    tagRandomCell& cell = *found;
    RandomRange asked{cell.min, cell.max, cell.unit, {}, cell.seed};
    if (!AskRange(asked, true)) {
        return;
    }
    // An OK without changes returns here, so the cell goes on following the table-wide range.
    if (asked.min == cell.min && asked.max == cell.max && asked.unit == cell.unit &&
        asked.seed == cell.seed) {
        return;
    }
    cell.min = asked.min;
    cell.max = asked.max;
    cell.unit = asked.unit;
    cell.seed = asked.seed;
    cell.followsDefault = 0;
    MarkModified();
}

} // namespace wickmere
