/*
 * Answers script calls on a grid and a shortcut bar by turning each call's arguments into an
 * operation on the user-interface models. Registration walks a table and gives the agent one
 * closure per row, which passes the call and the window lookup to a plain handler. A handler first
 * resolves the call's window, then the cell or button, then acts. The helper that finds something
 * missing raises the error itself and returns null or empty, so handlers mostly just stop on an
 * empty result. Nothing is kept between calls; the state lives in the grid, the bar and the call.
 */
#include "host/app/automation_functions.h"

#include "automation/grid_target.h"
#include "ui/core/bars.h"
#include "ui/core/grid_model.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace host {
namespace {

using tbx::automation::Call;
using tbx::automation::CellRect;
using tbx::automation::Point;
namespace ta = tbx::automation;

constexpr int32_t kLeftButton = 1;
constexpr int32_t kOneClick = 1;
// Row 0 holds the column headings, so a script's row 1 is the first row below them.
constexpr int32_t kHeadingRow = 0;
constexpr const char* kKeyDown = "<Down>";
constexpr const char* kKeyUp = "<Up>";

struct Cell {
    int32_t row = 0;
    int32_t col = 0;
};

void Raise(Call& call, int32_t code, const char* text) { call.RaiseError(code, text); }

// The grid of the current results view the call names; error 2 when it names another window.
tbxui::GridModel* TargetGrid(Call& call, IAutomationWindows& windows) {
    // The error is raised here, so a caller that gets null must not raise another; those that
    // answer with text still return an empty string.
    tbxui::GridModel* grid = windows.ResultsGrid(call.Window());
    if (grid == nullptr) {
        Raise(call, kErrNotDataGrid, kTextNotDataGrid);
    }
    return grid;
}

// The first column whose heading is exactly `heading`; error 6 when none.
std::optional<int32_t> FindColumn(Call& call, const tbxui::GridModel& grid,
                                  const std::string& heading) {
    // The bound is inclusive because colCount() is the highest column index, not a count of
    // columns. With equal headings the leftmost wins, and the comparison is case-sensitive.
    for (int32_t c = 0; c <= grid.colCount(); ++c) {
        if (grid.value(kHeadingRow, c) == heading) {
            return c;
        }
    }
    Raise(call, kErrNoColumn, kTextNoColumn);
    return std::nullopt;
}

// The cell named by a column heading (argument 0) and a row (argument 1).
std::optional<Cell> HeadedCell(Call& call, const tbxui::GridModel& grid) {
    const auto col = FindColumn(call, grid, call.Text(0));
    if (!col) {
        return std::nullopt;
    }
    // Only the column has been verified at this point. The row is whatever the script passed, so
    // each user of the cell must check it or handle the failure that follows.
    return Cell{call.Integer(1), *col};
}

// Both upper bounds are inclusive: with rowCount() 3, rows 0 to 3 pass and row 4 fails. Row 0, the
// heading row, counts as inside.
bool InGrid(const tbxui::GridModel& grid, Cell cell) {
    return cell.row >= 0 && cell.row <= grid.rowCount() && cell.col >= 0 &&
           cell.col <= grid.colCount();
}

// What the cell shows: the open editor's text on the current cell, else the stored value.
std::optional<std::string> CellText(const tbxui::GridModel& grid, Cell cell) {
    if (!InGrid(grid, cell)) {
        return std::nullopt;
    }
    // The editor comes first because its text can differ from the stored value while it is open.
    // WalkList depends on this to see the effect of each key it types.
    if (grid.editorActive() && grid.currentRow() == cell.row && grid.currentCol() == cell.col) {
        return grid.editorText();
    }
    return grid.value(cell.row, cell.col);
}

// The centre of the cell in the grid window's client coordinates: its view's rectangle of the
// cell, or without a view the layout of the visible rows and columns.
std::optional<Point> CellCentre(tbxui::GridModel& grid, Cell cell) {
    if (const std::optional<tbxui::PixelRect> shown = grid.cellRect(cell.row, cell.col)) {
        // The midpoint uses integer division, so edges 10 and 31 give 20.
        return Point{(shown->left + shown->right) / 2, (shown->top + shown->bottom) / 2};
    }
    const std::optional<CellRect> rect = ta::GridTarget(grid).Rect(cell.row, cell.col);
    if (!rect) {
        return std::nullopt;
    }
    return Point{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
}

// An empty cell means the caller could not name one; it ends in the same error as a cell outside
// the grid. The string is returned even then, empty, so the call gets a text answer on every path.
void AnswerCellText(Call& call, const tbxui::GridModel& grid, std::optional<Cell> cell) {
    const std::optional<std::string> text =
        cell ? CellText(grid, *cell) : std::optional<std::string>();
    if (!text) {
        Raise(call, kErrCellValue, kTextCellValue);
    }
    call.ReturnString(text.value_or(std::string()));
}

void GetColCellValue(Call& call, IAutomationWindows& windows) {
    tbxui::GridModel* grid = TargetGrid(call, windows);
    if (grid == nullptr) {
        call.ReturnString({});
        return;
    }
    const auto col = FindColumn(call, *grid, call.Text(0));
    AnswerCellText(call, *grid,
                   col ? std::optional<Cell>(Cell{call.Integer(1), *col}) : std::nullopt);
}

void GetCellValue(Call& call, IAutomationWindows& windows) {
    tbxui::GridModel* grid = TargetGrid(call, windows);
    if (grid == nullptr) {
        call.ReturnString({});
        return;
    }
    const std::vector<int32_t> cell = call.IntegerList(0);
    // The list must be exactly row then column: {3, 1} is row 3, column 1. Any other length
    // becomes an empty cell and so error 1.
    AnswerCellText(call, *grid,
                   cell.size() == 2 ? std::optional<Cell>(Cell{cell[0], cell[1]}) : std::nullopt);
}

void ScrollCellInView(Call& call, IAutomationWindows& windows) {
    tbxui::GridModel* grid = TargetGrid(call, windows);
    const auto cell = grid != nullptr ? HeadedCell(call, *grid) : std::nullopt;
    // An empty cell has already raised its error, so only a refused scroll raises one here.
    if (cell && !grid->scrollCellIntoView(cell->row, cell->col)) {
        Raise(call, kErrScrollCell, kTextScrollCell);
    }
}

void ClickColCell(Call& call, IAutomationWindows& windows) {
    tbxui::GridModel* grid = TargetGrid(call, windows);
    const auto cell = grid != nullptr ? HeadedCell(call, *grid) : std::nullopt;
    if (!cell) {
        return;
    }
    // The cell is not scrolled first. One without a rectangle has no centre and ends in the same
    // error as a failed click.
    const std::optional<Point> centre = CellCentre(*grid, *cell);
    if (!centre || !call.ClickMouse(call.Window(), *centre, kLeftButton, kOneClick)) {
        Raise(call, kErrClickCell, kTextClickCell);
    }
}

bool IsDropDown(const tbxui::GridModel& grid, Cell cell) {
    const tbxui::CellKind kind = grid.kindOf(cell.row, cell.col);
    return kind == tbxui::CellKind::Combo || kind == tbxui::CellKind::DropList;
}

// Steps the open list one way until the wanted text shows or the text stops changing: each step
// types the key, scrolls the cell into view, clicks it and reads the text again. Nothing when
// an input failed.
std::optional<bool> WalkList(Call& call, tbxui::GridModel& grid, Cell cell, Point centre,
                             const char* key, const std::string& wanted) {
    std::optional<std::string> text = CellText(grid, cell);
    while (text && *text != wanted) {
        if (!call.TypeKeys(call.Window(), key, centre, ta::kKeysFlags) ||
            !grid.scrollCellIntoView(cell.row, cell.col) ||
            !call.ClickMouse(call.Window(), centre, kLeftButton, kOneClick)) {
            return std::nullopt;
        }
        std::optional<std::string> next = CellText(grid, cell);
        // An unchanged text is taken as the end of the list, which is what ends the loop when the
        // wanted text is absent.
        if (next == text) {
            return false;
        }
        text = std::move(next);
    }
    return text.has_value();
}

void SelectDropDown(Call& call, IAutomationWindows& windows) {
    tbxui::GridModel* grid = TargetGrid(call, windows);
    const auto cell = grid != nullptr ? HeadedCell(call, *grid) : std::nullopt;
    if (!cell) {
        return;
    }
    // The order matters: the kind is asked only for a cell known to lie in the grid.
    if (!InGrid(*grid, *cell) || !IsDropDown(*grid, *cell)) {
        Raise(call, kErrNotDropDown, kTextNotDropDown);
        return;
    }
    const std::string wanted = call.Text(2);
    const std::optional<Point> centre = CellCentre(*grid, *cell);
    if (!centre || !call.ClickMouse(call.Window(), *centre, kLeftButton, kOneClick)) {
        Raise(call, kErrSelectText, kTextSelectText);
        return;
    }
    std::optional<bool> found = WalkList(call, *grid, *cell, *centre, kKeyDown, wanted);
    // This holds only for a walk that ran to its end; an empty result, a failed input, compares
    // unequal to false and skips the second walk. The upward walk starts where the downward one
    // stopped. In a list A, B, C, D showing C with A wanted, it goes down to D, then up through C
    // and B to A.
    if (found == false) {
        found = WalkList(call, *grid, *cell, *centre, kKeyUp, wanted);
    }
    if (!found) {
        Raise(call, kErrSelectText, kTextSelectText);
    } else if (!*found) {
        Raise(call, kErrTextNotInList, kTextTextNotInList);
    }
}

// The shortcut bar the call names; error 2 when it names another window.
tbxui::ShortcutBar* TargetBar(Call& call, IAutomationWindows& windows) {
    tbxui::ShortcutBar* bar = windows.ShortcutBar(call.Window());
    if (bar == nullptr) {
        Raise(call, kErrWindowHandle, kTextWindowHandle);
    }
    return bar;
}

// The 0-based index of the call's 1-based number among `count`; error 3 when out of range.
std::optional<int32_t> Index(Call& call, int32_t count) {
    const int32_t number = call.Integer(0);
    // With a count of 5, number 5 gives index 4, while 0 and 6 raise the error. A count of 0
    // refuses every number.
    if (number < 1 || number > count) {
        Raise(call, kErrIndexRange, kTextIndexRange);
        return std::nullopt;
    }
    return number - 1;
}

int32_t ActiveItemCount(const tbxui::ShortcutBar& bar) {
    const int32_t group = bar.activeGroup();
    // A negative group means none is active; counting it as 0 items makes Index refuse the call
    // before any item is looked up.
    return group < 0 ? 0 : static_cast<int32_t>(bar.items(group).size());
}

void AnswerRect(Call& call, const std::optional<tbxui::BarRect>& rect) {
    if (!rect) {
        Raise(call, kErrButtonRect, kTextButtonRect);
        return;
    }
    call.ReturnListOpen();
    // The list's order is what scripts read by position: left, top, then width and height, not the
    // right and bottom edges.
    for (const int32_t value : {rect->left, rect->top, rect->width, rect->height}) {
        call.ReturnInteger(value);
    }
    call.ReturnListClose();
}

void GetTestBtnRect(Call& call, IAutomationWindows& windows) {
    tbxui::ShortcutBar* bar = TargetBar(call, windows);
    const auto index = bar != nullptr ? Index(call, ActiveItemCount(*bar)) : std::nullopt;
    if (index) {
        AnswerRect(call, bar->itemRect(*index));
    }
}

void ScrollTestBtnInView(Call& call, IAutomationWindows& windows) {
    tbxui::ShortcutBar* bar = TargetBar(call, windows);
    const auto index = bar != nullptr ? Index(call, ActiveItemCount(*bar)) : std::nullopt;
    if (index && !bar->scrollItemIntoView(*index)) {
        Raise(call, kErrScrollButton, kTextScrollButton);
    }
}

void GetViewBtnRect(Call& call, IAutomationWindows& windows) {
    tbxui::ShortcutBar* bar = TargetBar(call, windows);
    const auto index = bar != nullptr ? Index(call, bar->groupCount()) : std::nullopt;
    if (index) {
        AnswerRect(call, bar->groupButtonRect(*index));
    }
}

using Handler = void (*)(Call&, IAutomationWindows&);

// The argument types must match, by position, what the handler reads: SelectDropDown takes
// Text(0), Integer(1) and Text(2). The compiler cannot check this, so change both together.
struct FunctionEntry {
    const char* className;
    const char* name;
    Handler handler;
    int32_t answerType;
    std::vector<int32_t> argumentTypes;
};

// Keep the array size equal to the number of rows. A larger size would compile and leave entries
// with a null handler, which registration would still hand to the agent.
const std::array<FunctionEntry, 8>& Functions() {
    static const std::array<FunctionEntry, 8> table{{
        {"DataGrid",
         "GetColCellValue",
         GetColCellValue,
         ta::kTypeTextAnswer,
         {ta::kArgText, ta::kArgInteger}},
        {"DataGrid", "GetCellValue", GetCellValue, ta::kTypeTextAnswer, {ta::kArgIntegerList}},
        {"DataGrid",
         "SelectDropDown",
         SelectDropDown,
         ta::kTypeNone,
         {ta::kArgText, ta::kArgInteger, ta::kArgText}},
        {"DataGrid",
         "ScrollCellInView",
         ScrollCellInView,
         ta::kTypeNone,
         {ta::kArgText, ta::kArgInteger}},
        {"DataGrid",
         "ClickColCell",
         ClickColCell,
         ta::kTypeNone,
         {ta::kArgText, ta::kArgInteger, ta::kArgInteger}},
        {"ShortCutBar", "GetTestBtnRect", GetTestBtnRect, ta::kTypeListAnswer, {ta::kArgInteger}},
        {"ShortCutBar",
         "ScrollTestBtnInView",
         ScrollTestBtnInView,
         ta::kTypeNone,
         {ta::kArgInteger}},
        {"ShortCutBar", "GetViewBtnRect", GetViewBtnRect, ta::kTypeListAnswer, {ta::kArgInteger}},
    }};
    return table;
}

} // namespace

bool RegisterAutomationFunctions(ta::Agent& agent, IAutomationWindows& windows) {
    bool all = true;
    for (const FunctionEntry& entry : Functions()) {
        const Handler handler = entry.handler;
        // The registration stands left of && so that it runs even after an earlier one failed;
        // with `all` first, one refusal would skip the rest. The closure holds `windows` by
        // reference, so that object must outlive the agent's use of these functions.
        all = agent.RegisterClassFunction(
                  entry.className, entry.name,
                  [handler, &windows](Call& call) { handler(call, windows); }, entry.answerType,
                  entry.argumentTypes) &&
              all;
    }
    return all;
}

} // namespace host
