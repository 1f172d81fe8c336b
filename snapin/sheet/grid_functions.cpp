/*
 * Finds a grid function by name in a fixed table and runs its body on one grid. Bodies that read a
 * single cell take it from argument 0 as a row and column list. Those that scroll, click or type
 * find the column by its title in argument 0 and take the row from argument 1. Clicks and keys go
 * to points worked out from the cell's rectangle. Where a body has to know what its input did, it
 * reads the text back through GetCellText, which looks into an open editor first.
 */
#include "sheet/grid_functions.h"

#include "automation/grid_target.h"

#include <algorithm>
#include <functional>
#include <map>

namespace wickmere {

namespace {

namespace ta = tbx::automation;
using ta::Call;
using ta::CellRect;
using ta::Point;
using tbxui::CellStyle;

// The titles stand in row 0. The loops over rows and columns start at 0 and include the count
// itself, so a column count of 3 covers columns 0 to 3.
constexpr int32_t kTitleRow = 0;
constexpr int32_t kLeftButton = 1;
constexpr int32_t kRightButton = 2;
constexpr int32_t kOneClick = 1;
constexpr int32_t kClickInCellX = 10; // the check box sits this far into its cell
constexpr int32_t kClickInCellY = 8;
constexpr int32_t kButtonInset = 8; // the drop-down button's place from the bottom right
// Also the answer of SearchColNo for an unknown title. Column 0 is a column like the others, so 0
// could not mean none.
constexpr int32_t kNotFound = -1;
// A list walk ends after this many keys even when the texts keep changing.
constexpr int32_t kMostWalkKeys = 100000;
constexpr const char* kKeyDown = "<Down>";
constexpr const char* kKeyUp = "<Up>";
constexpr const char* kKeyEnter = "<Enter>";

// Reports and returns: a body that must stop after an error needs its own return, and one without
// it carries on.
void Raise(Call& call, const GridError& error) { call.RaiseError(error.code, error.text); }

// A style that sets no control matches no kind; the optional is tested before its value is read.
template <size_t N> bool IsOneOf(const CellStyle& style, const std::array<int32_t, N>& controls) {
    return style.control && std::ranges::find(controls, *style.control) != controls.end();
}

struct Cell {
    int32_t row = 0;
    int32_t col = 0;
};

// Argument 0 is the row, then the column. A missing entry becomes 0: the list 7 gives row 7,
// column 0, and an empty list gives the title row's first cell.
Cell CellArgument(const Call& call) {
    const std::vector<int32_t> list = call.IntegerList(0);
    return {!list.empty() ? list[0] : 0, list.size() > 1 ? list[1] : 0};
}

// The cell's rectangle in the grid window's client coordinates, reduced by its style's borders
// (the set-up grids' styles draw none): the view's, or without a view the layout of the visible
// rows and columns; empty for a cell the grid does not lay out.
CellRect RectOf(const tbxui::GridModel& grid, Cell cell) {
    if (const std::optional<tbxui::PixelRect> shown = grid.cellRect(cell.row, cell.col)) {
        return {shown->left, shown->top, shown->right, shown->bottom};
    }
    // GridTarget is handed a model that is not const, hence the cast. The bodies that call RectOf
    // all hold a mutable grid, so the object behind the reference is not a const one; keep that
    // true for new callers.
    auto& layout = const_cast<tbxui::GridModel&>(grid);
    return ta::GridTarget(layout).Rect(cell.row, cell.col).value_or(CellRect{});
}

// Half the width is added to the left edge and rounds down: edges 10 and 31 give 10 + 21 / 2 = 20.
// The empty rectangle gives the point 0, 0.
Point Centre(const CellRect& r) {
    return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}
// Measured from the bottom right corner, so the column's width does not matter: right 110 and
// bottom 40 give the point 102, 32.
Point DropButton(const CellRect& r) { return {r.right - kButtonInset, r.bottom - kButtonInset}; }

// The cell a column title (argument 0) and a row (argument 1) name; none after error 6.
std::optional<Cell> TitledCell(Call& call, const tbxui::GridModel& grid) {
    // The title is looked up first, and the row is read only once the column is known. The row is
    // passed on as given, with no check against the row count.
    const int32_t col = FindColumnByTitle(call, grid, call.Text(0));
    if (col == kNotFound) {
        return std::nullopt;
    }
    return Cell{call.Integer(1), col};
}

void GetColCount(tbxui::GridModel& grid, Call& call) {
    // Set before the try block, so a failing grid still yields an answer: the error is raised and
    // 0 is returned. The other reading bodies prepare their fallback in the same way.
    int32_t count = 0;
    try {
        count = grid.colCount();
    } catch (...) {
        Raise(call, kErrColumnCount);
    }
    call.ReturnInteger(count);
}

void GetRowCount(tbxui::GridModel& grid, Call& call) {
    int32_t count = 0;
    try {
        count = grid.rowCount();
    } catch (...) {
        Raise(call, kErrRowCount);
    }
    call.ReturnInteger(count);
}

// Columns (or rows) that are not hidden and show a text in a row (column) that is not hidden;
// a failure answers the count reached so far.
void GetVisibleNonEmpty(tbxui::GridModel& grid, Call& call, bool columns) {
    int32_t count = 0;
    try {
        const int32_t lines = columns ? grid.colCount() : grid.rowCount();
        const int32_t across = columns ? grid.rowCount() : grid.colCount();
        // One loop serves both counts: i runs along what is counted, j across it, and the two swap
        // places as row and column below. Row 0 and column 0 take part, so a column whose only
        // text is its title counts while the title row is not hidden.
        for (int32_t i = 0; i <= lines; ++i) {
            if (columns ? grid.isColHidden(i) : grid.isRowHidden(i)) {
                continue;
            }
            for (int32_t j = 0; j <= across; ++j) {
                const bool hidden = columns ? grid.isRowHidden(j) : grid.isColHidden(j);
                if (!hidden && !GetCellText(grid, columns ? j : i, columns ? i : j).empty()) {
                    ++count;
                    // The first text settles this line; without leaving here a column with three
                    // filled cells would count three times.
                    break;
                }
            }
        }
    } catch (...) {
        Raise(call, columns ? kErrVisibleColumnCount : kErrVisibleRowCount);
    }
    call.ReturnInteger(count);
}

void GetCellValue(tbxui::GridModel& grid, Call& call) {
    std::string text;
    try {
        const Cell cell = CellArgument(call);
        text = GetCellText(grid, cell.row, cell.col);
    } catch (...) {
        Raise(call, kErrCellValue);
    }
    call.ReturnString(text);
}

void GetCheckBoxText(tbxui::GridModel& grid, Call& call) {
    std::string text;
    try {
        const Cell cell = CellArgument(call);
        const CellStyle style = grid.style(cell.row, cell.col);
        if (IsOneOf(style, kCheckBoxControls)) {
            // A check box without a label answers empty text and raises no error. Another kind of
            // control also answers empty text, but with error 9.
            text = style.label.value_or(std::string());
        } else {
            Raise(call, kErrNotCheckBox);
        }
    } catch (...) {
        Raise(call, kErrCheckBoxText);
    }
    call.ReturnString(text);
}

void GetCellRect(tbxui::GridModel& grid, Call& call) {
    CellRect rect{};
    try {
        rect = RectOf(grid, CellArgument(call));
    } catch (...) {
        Raise(call, kErrCellRect);
        rect = {};
    }
    call.ReturnListOpen();
    // Answers left, top, width and height, not the right and bottom edges: a rectangle from 10, 20
    // to 110, 40 is returned as 10, 20, 100, 20. A cell that is not laid out gives four zeros.
    for (const int32_t value :
         {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}) {
        call.ReturnInteger(value);
    }
    call.ReturnListClose();
}

void IsCellEnabled(tbxui::GridModel& grid, Call& call) {
    bool enabled = false;
    try {
        const Cell cell = CellArgument(call);
        // A style that says nothing about being enabled counts as enabled; the clicking and typing
        // bodies use the same default.
        enabled = grid.style(cell.row, cell.col).enabled.value_or(true);
    } catch (...) {
        Raise(call, kErrCellStatus);
        enabled = false;
    }
    call.ReturnBoolean(enabled);
}

void SearchColNo(tbxui::GridModel& grid, Call& call) {
    int32_t found = kNotFound;
    try {
        const std::string title = call.Text(0);
        // Ends at the first match because found is part of the condition, so of two equal titles
        // the lower column wins. Unlike FindColumnByTitle, this compares what GetCellText gives,
        // including text in an open editor on the title, and an unknown title is answered with -1
        // without error 6.
        for (int32_t c = 0; c <= grid.colCount() && found == kNotFound; ++c) {
            if (GetCellText(grid, kTitleRow, c) == title) {
                found = c;
            }
        }
    } catch (...) {
        Raise(call, kErrColumnNumber);
    }
    call.ReturnInteger(found);
}

void ScrollCellInView(tbxui::GridModel& grid, Call& call) {
    try {
        // Without a cell, error 6 has been raised already and nothing is scrolled.
        if (const auto cell = TitledCell(call, grid)) {
            grid.scrollCellIntoView(cell->row, cell->col);
        }
    } catch (...) {
        Raise(call, kErrScroll);
    }
}

void ToggleCheckBox(tbxui::GridModel& grid, Call& call) {
    try {
        const auto cell = TitledCell(call, grid);
        if (!cell) {
            return;
        }
        const CellStyle style = grid.style(cell->row, cell->col);
        // A disabled check box is reported, yet the work goes on to the clicks, so error 8 may
        // follow error 2. A wrong control ends the work before any click.
        if (!style.enabled.value_or(true)) {
            Raise(call, kErrCheckBoxDisabled);
        }
        if (!IsOneOf(style, kCheckBoxControls)) {
            Raise(call, kErrNotCheckBox);
            return;
        }
        // Must be read before the clicks: the comparison at the end is the test of whether the box
        // changed.
        const std::string before = GetCellText(grid, cell->row, cell->col);
        const CellRect title = RectOf(grid, {kTitleRow, cell->col});
        // The right click lands on the top right corner of the column's title cell, before the box
        // itself is clicked.
        call.ClickMouse(call.Window(), {title.right, title.top}, kRightButton, kOneClick);
        // The box's rectangle is taken after the first click, so it reflects the grid as that
        // click left it. A cell starting at 100, 40 is clicked at 110, 48.
        const CellRect box = RectOf(grid, *cell);
        call.ClickMouse(call.Window(), {box.left + kClickInCellX, box.top + kClickInCellY},
                        kLeftButton, kOneClick);
        if (GetCellText(grid, cell->row, cell->col) == before) {
            Raise(call, kErrToggle);
        }
    } catch (...) {
        Raise(call, kErrToggle);
    }
}

// Sends the key at the point and answers whether the cell's text is the item's afterwards; the
// text it shows goes to `text`.
bool KeyShows(Call& call, const tbxui::GridModel& grid, Cell cell, const char* key, Point at,
              const std::string& item, std::string& text) {
    call.TypeKeys(call.Window(), key, at, ta::kKeysFlags);
    text = GetCellText(grid, cell.row, cell.col);
    return text == item;
}

// Down to the bottom, one back up, then up to the top and one back down; true when a key
// brought the item.
bool WalkList(Call& call, const tbxui::GridModel& grid, Cell cell, Point at,
              const std::string& item) {
    // A key that leaves the text unchanged marks the end of the list. With items A, B, C, the cell
    // on B and A wanted: Down shows C, Down shows C again, so the bottom is reached; Up shows B,
    // and the upward pass then finds A with its first key.
    std::string last = GetCellText(grid, cell.row, cell.col);
    std::string text;
    int32_t keys = 0;
    for (const char* key : {kKeyDown, kKeyUp}) {
        const char* back = key == kKeyDown ? kKeyUp : kKeyDown;
        // The counter is shared by both directions and not reset, so a walk that spends the limit
        // going down sends nothing going up. The single step back at an end is not counted.
        while (keys++ < kMostWalkKeys) {
            if (KeyShows(call, grid, cell, key, at, item, text)) {
                return true;
            }
            const bool end = text == last;
            // The comparison with the previous text comes first; updating last before it would
            // make every key look like the end of the list.
            last = text;
            if (end) {
                if (KeyShows(call, grid, cell, back, at, item, text)) {
                    return true;
                }
                last = text;
                break;
            }
        }
    }
    return false;
}

void SelectDropDown(tbxui::GridModel& grid, Call& call) {
    try {
        const auto cell = TitledCell(call, grid);
        if (!cell) {
            return;
        }
        const CellStyle style = grid.style(cell->row, cell->col);
        if (!style.enabled.value_or(true)) {
            Raise(call, kErrDropDownDisabled);
        }
        if (!IsOneOf(style, kDropDownListControls)) {
            Raise(call, kErrNotDropDownList);
            return;
        }
        const CellRect rect = RectOf(grid, *cell);
        const std::string item = call.Text(2);
        // The item is already shown, so the list is never opened and no input is sent.
        if (GetCellText(grid, cell->row, cell->col) == item) {
            return;
        }
        call.ClickMouse(call.Window(), Centre(rect), kLeftButton, kOneClick);
        call.ClickMouse(call.Window(), DropButton(rect), kLeftButton, kOneClick);
        // The keys go to the drop-down button's point, and the button is clicked again whether or
        // not the item was found; only then is a missing item reported.
        const bool found = WalkList(call, grid, *cell, DropButton(rect), item);
        call.ClickMouse(call.Window(), DropButton(rect), kLeftButton, kOneClick);
        if (!found) {
            Raise(call, kErrItemMissing);
        }
    } catch (...) {
        Raise(call, kErrSelectDropDown);
    }
}

// The cell a typing function works on, after its checks: disabled raises `disabled` and goes
// on, a control not of `controls` raises `wrong` and stops.
template <size_t N>
std::optional<Cell> TypedCell(Call& call, const tbxui::GridModel& grid, const GridError& disabled,
                              const std::array<int32_t, N>& controls, const GridError& wrong) {
    // An empty result means the error has been raised already, so callers just return.
    const auto cell = TitledCell(call, grid);
    if (!cell) {
        return std::nullopt;
    }
    const CellStyle style = grid.style(cell->row, cell->col);
    if (!style.enabled.value_or(true)) {
        Raise(call, disabled);
    }
    if (!IsOneOf(style, controls)) {
        Raise(call, wrong);
        return std::nullopt;
    }
    return cell;
}

void SetTextDropDown(tbxui::GridModel& grid, Call& call) {
    try {
        const auto cell =
            TypedCell(call, grid, kErrDropDownDisabled, kDropDownControls, kErrNotDropDown);
        if (!cell) {
            return;
        }
        // The rectangle is taken once, before the first click, and the button's point serves both
        // clicks on it and both key sequences. The order is cell, button, text, button, Enter; the
        // resulting text is not compared with argument 2.
        const CellRect rect = RectOf(grid, *cell);
        const Point button = DropButton(rect);
        call.ClickMouse(call.Window(), Centre(rect), kLeftButton, kOneClick);
        call.ClickMouse(call.Window(), button, kLeftButton, kOneClick);
        call.TypeKeys(call.Window(), call.Text(2), button, ta::kKeysFlags);
        call.ClickMouse(call.Window(), button, kLeftButton, kOneClick);
        call.TypeKeys(call.Window(), kKeyEnter, button, ta::kKeysFlags);
    } catch (...) {
        Raise(call, kErrSetDropDown);
    }
}

void SetText(tbxui::GridModel& grid, Call& call) {
    try {
        const auto cell =
            TypedCell(call, grid, kErrTextFieldDisabled, kTextFieldControls, kErrNotTextField);
        if (!cell) {
            return;
        }
        const Point centre = Centre(RectOf(grid, *cell));
        // A left and then a right click at the centre come before the text, and Enter follows it;
        // all four use the same point.
        call.ClickMouse(call.Window(), centre, kLeftButton, kOneClick);
        call.ClickMouse(call.Window(), centre, kRightButton, kOneClick);
        call.TypeKeys(call.Window(), call.Text(2), centre, ta::kKeysFlags);
        call.TypeKeys(call.Window(), kKeyEnter, centre, ta::kKeysFlags);
    } catch (...) {
        Raise(call, kErrSetTextField);
    }
}

using Body = void (*)(tbxui::GridModel&, Call&);

// Built on the first call and shared afterwards. Names match exactly, including case, and each
// value is a plain function pointer, so the two lambdas that fix the direction of
// GetVisibleNonEmpty must not capture anything.
const std::map<std::string, Body, std::less<>>& Bodies() {
    static const std::map<std::string, Body, std::less<>> bodies = {
        {"GetColCount", GetColCount},
        {"GetRowCount", GetRowCount},
        {"GetVisibleNonEmptyColCount",
         [](tbxui::GridModel& g, Call& c) { GetVisibleNonEmpty(g, c, true); }},
        {"GetVisibleNonEmptyRowCount",
         [](tbxui::GridModel& g, Call& c) { GetVisibleNonEmpty(g, c, false); }},
        {"GetCellValue", GetCellValue},
        {"GetCheckBoxText", GetCheckBoxText},
        {"GetCellRect", GetCellRect},
        {"IsCellEnabled", IsCellEnabled},
        {"SearchColNo", SearchColNo},
        {"ScrollCellInView", ScrollCellInView},
        {"ToggleCheckBox", ToggleCheckBox},
        {"SelectDropDown", SelectDropDown},
        {"SetTextDropDown", SetTextDropDown},
        {"SetText", SetText},
    };
    return bodies;
}

} // namespace

// While a cell is being edited its typed text can differ from its stored value, so the editor
// wins, but only for the current cell. The read-backs after clicks and keys depend on this.
std::string GetCellText(const tbxui::GridModel& grid, int32_t row, int32_t col) {
    if (grid.editorActive() && grid.currentRow() == row && grid.currentCol() == col) {
        return grid.editorText();
    }
    return grid.value(row, col);
}

// Reads stored values, so text still open in a title's editor is not matched. The error is raised
// here, and callers must not raise it a second time.
int32_t FindColumnByTitle(Call& call, const tbxui::GridModel& grid, const std::string& title) {
    for (int32_t c = 0; c <= grid.colCount(); ++c) {
        if (grid.value(kTitleRow, c) == title) {
            return c;
        }
    }
    Raise(call, kErrNoColumn);
    return kNotFound;
}

// False means that no body ran and nothing was answered. True means only that the body ran; its
// problems are reported through the call.
bool RunGridFunction(const std::string& name, tbxui::GridModel& grid, Call& call) {
    const auto it = Bodies().find(name);
    if (it == Bodies().end()) {
        return false;
    }
    it->second(grid, call);
    return true;
}

// The name matters only for integer answers, where -1 keeps SearchColNo's meaning of no such
// column. The four zeros have the shape of GetCellRect's answer, and a type not listed here
// answers nothing.
void AnswerEmpty(const std::string& name, int32_t answerType, Call& call) {
    switch (answerType) {
    case ta::kTypeInteger:
        call.ReturnInteger(name == "SearchColNo" ? kNotFound : 0);
        break;
    case ta::kTypeText:
        call.ReturnString({});
        break;
    case ta::kTypeBoolean:
        call.ReturnBoolean(false);
        break;
    case ta::kTypeList:
        call.ReturnListOpen();
        for (int32_t i = 0; i < 4; ++i) {
            call.ReturnInteger(0);
        }
        call.ReturnListClose();
        break;
    default:
        break;
    }
}

} // namespace wickmere
