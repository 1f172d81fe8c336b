/*
 * Holds the cells of a grid and carries out what the user does to them: editing, pasting, sorting,
 * searching, expanding rows, undoing. Rows are stored sparsely in a gap buffer, and a row or value
 * that was not stored reads as default or empty. Typed, pasted, cleared, replaced and undone texts
 * all pass through setValue, which records them in the open transaction and reaches the observers
 * through storeCell. Changes to layout or styles end in notifyStructure, which also drops the
 * cached row counts. While updates are locked, cell and structure notices are held back and one
 * structure notice follows at the end. Password texts are overwritten before their storage is
 * given up.
 */
#include "ui/core/grid_model.h"

#include "ui/core/application.h"
#include "ui/core/control_set.h"
#include "ui/core/grid_cell_filters.h"
#include "ui/core/number_text.h"
#include "ui/core/wipe_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <utility>

namespace tbxui {

namespace {

struct KindOfControl {
    int32_t control;
    CellKind kind;
};

// Controls that share a kind can still differ where the control itself is asked: kCellNumeric and
// kCellNumericEdit are both Numeric, but cellEditFilter gives them different filters.
constexpr std::array kCellKinds{
    KindOfControl{kCellEdit, CellKind::Edit},
    KindOfControl{kCellStatic, CellKind::Static},
    KindOfControl{kCellCheckBox, CellKind::Check},
    KindOfControl{kCellCheckBoxNoModify, CellKind::Check},
    KindOfControl{kCellDropList, CellKind::DropList},
    KindOfControl{kCellDropListAlt, CellKind::DropList},
    KindOfControl{kCellDropDown, CellKind::Combo},
    KindOfControl{kCellComboBox, CellKind::Combo},
    KindOfControl{kCellUnitCombo, CellKind::Combo},
    KindOfControl{kCellIpv4, CellKind::IpAddress},
    KindOfControl{kCellIpv6, CellKind::IpAddress},
    KindOfControl{kCellPushButton, CellKind::PushButton},
    KindOfControl{kCellNumeric, CellKind::Numeric},
    KindOfControl{kCellNumericEdit, CellKind::Numeric},
    KindOfControl{kCellMacMask, CellKind::Masked},
    KindOfControl{kCellPassword, CellKind::Password},
    KindOfControl{kCellButtonEdit, CellKind::ButtonEdit},
    KindOfControl{kCellExpandEdit, CellKind::ExpandEdit},
    KindOfControl{kCellBitmapText, CellKind::BitmapText},
    KindOfControl{kCellPicture, CellKind::Picture},
};

// The expand button's pictures for no block, a hidden block and a shown block.
struct ButtonPicture {
    ExpandButton state;
    int32_t picture;
};
// A new button state needs an entry here, because expandButtonPicture dereferences what its search
// finds.
constexpr std::array kExpandPictures{
    ButtonPicture{ExpandButton::None, 287},
    ButtonPicture{ExpandButton::Collapsed, 284},
    ButtonPicture{ExpandButton::Expanded, 285},
};

// These stand in for columns and rows with no stored size, so a plain row needs no storage.
constexpr int32_t kDefaultColWidth = 64;
constexpr int32_t kDefaultRowHeight = 20;

// An unset field leaves the layer below as it was. A higher layer can therefore replace a setting
// but not take it back to unset.
template <typename T> void overlayField(std::optional<T>& under, const std::optional<T>& over) {
    if (over) {
        under = over;
    }
}

} // namespace

CellKind cellKindOf(int32_t control) {
    for (const KindOfControl& k : kCellKinds) {
        if (k.control == control) {
            return k.kind;
        }
    }
    // A control number that is not in the table is treated as a plain text cell.
    return CellKind::Edit;
}

const EditFilter* cellEditFilter(int32_t control, bool integerOnly) {
    // The filters are made on the first call and shared by all grids. Callers get a pointer they
    // must not delete, and can share it because the filters are const.
    static const GridIpFilter ipv4(false);
    static const GridIpFilter ipv6(true);
    static const GridNumericFilter decimals(false);
    static const GridNumericFilter wholeNumbers(true);
    static const NumericFilter numericEdit;
    switch (control) {
    case kCellIpv4:
        return &ipv4;
    case kCellIpv6:
        return &ipv6;
    case kCellNumeric:
        return integerOnly ? &wholeNumbers : &decimals;
    case kCellNumericEdit:
        return &numericEdit;
    default:
        // Null means that nothing is filtered: acceptsText and editorKey then let everything
        // through.
        return nullptr;
    }
}

int32_t expandButtonPicture(ExpandButton button) {
    return std::ranges::find(kExpandPictures, button, &ButtonPicture::state)->picture;
}

std::vector<PixelRect> cellButtonRects(const PixelRect& cell, int32_t count, int32_t size) {
    // Centres the buttons: a cell 20 high with buttons of 16 puts them 2 below its top. A cell
    // lower than a button would give a negative margin, so the button then starts at the cell's
    // top.
    const int32_t top = cell.top + std::max((cell.bottom - cell.top - size) / 2, 0);
    std::vector<PixelRect> rects;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t left = cell.left + kCellButtonGap + i * size;
        // Parts beyond the cell are cut off, if need be down to an empty rectangle. The result
        // thus has one rectangle for each button, and its position in the list is the button's
        // number.
        rects.push_back(PixelRect{std::min(left, cell.right), std::min(top, cell.bottom),
                                  std::min(left + size, cell.right),
                                  std::min(top + size, cell.bottom)});
    }
    return rects;
}

// Works field by field, so a field added to CellStyle needs a line here, or style() and the
// setters lose it when layers are combined.
void CellStyle::overlay(const CellStyle& over) {
    overlayField(interior, over.interior);
    overlayField(textColour, over.textColour);
    overlayField(align, over.align);
    overlayField(readOnly, over.readOnly);
    overlayField(enabled, over.enabled);
    overlayField(toolTip, over.toolTip);
    overlayField(label, over.label);
    overlayField(choices, over.choices);
    overlayField(control, over.control);
    overlayField(format, over.format);
    overlayField(styleType, over.styleType);
    overlayField(mask, over.mask);
    overlayField(maskPrompt, over.maskPrompt);
}

std::vector<std::string> CellStyle::choiceList() const {
    std::vector<std::string> out;
    const std::string& all = choices ? *choices : std::string();
    size_t start = 0;
    // Empty lines in the middle count as choices, a final newline does not: "a\n\nb\n" gives "a",
    // "" and "b".
    while (start < all.size()) {
        size_t nl = all.find('\n', start);
        if (nl == std::string::npos) {
            nl = all.size();
        }
        out.push_back(all.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

GridPageRows gridPageRows(const GridModel& grid, int32_t firstRow, double pageHeight,
                          double scale) {
    // Starts as an empty range, last being one before first; that is also the result when firstRow
    // is past the row count.
    GridPageRows rows{firstRow, firstRow - 1};
    // The heading row's height is counted on the page whichever row the page starts with.
    double used = grid.rowHeight(0) * scale;
    for (int32_t r = firstRow; r <= grid.rowCount(); ++r) {
        // A hidden row takes no height and joins the page it follows, so the next page does not
        // have to begin with it.
        if (grid.isRowHidden(r)) {
            rows.last = r;
            continue;
        }
        used += grid.rowHeight(r) * scale;
        // With a page of 70 and rows and heading of 20, rows 1 and 2 bring the height to 60 and
        // row 3 to 80, so the page ends at row 2. The second test lets a row taller than the page
        // onto it when the page is still empty; without it paging would not move on.
        if (used > pageHeight && rows.last >= rows.first) {
            break;
        }
        rows.last = r;
    }
    return rows;
}

int32_t offsetShowingRow(int32_t top, int32_t height, int32_t offset, int32_t frozenHeight,
                         int32_t viewHeight) {
    const int32_t highest = top - frozenHeight; // the row just below the frozen band
    // The row is above the view or under the frozen band. With top 300, band 40 and offset 280 it
    // would show at 20, so the offset becomes 260 and the row sits right below the band.
    if (top - offset < frozenHeight) {
        return std::max(highest, 0);
    }
    // The row ends below the view: top 300, height 20, view 200 and offset 50 give the new offset
    // 120. The limit `highest` matters for a row taller than the free space, whose top is then
    // shown instead of its end.
    if (top + height - offset > viewHeight) {
        return std::max(std::min(top + height - viewHeight, highest), 0);
    }
    return offset;
}

std::vector<std::vector<std::string>> splitTsv(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    // A final newline starts no further row, so "a\tb\r\nc\n" gives two rows, the first with two
    // cells and the second with one.
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            nl = text.size();
        }
        std::string_view line = text.substr(start, nl - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        std::vector<std::string> cells;
        size_t cs = 0;
        // A line has one cell more than it has tabs: an empty line gives one empty cell and "a\t"
        // gives two cells. shapeOfTsv counts by the same rule, and the two have to stay in step.
        for (;;) {
            const size_t tab = line.find('\t', cs);
            cells.emplace_back(
                line.substr(cs, tab == std::string_view::npos ? line.npos : tab - cs));
            if (tab == std::string_view::npos) {
                break;
            }
            cs = tab + 1;
        }
        rows.push_back(std::move(cells));
        start = nl + 1;
    }
    return rows;
}

void GridModel::notifyCells(const CellRange& range) {
    // A notice held back here is not kept; lockUpdates makes up for it with a structure notice
    // when the lock ends.
    if (!locked_) {
        for (IGridObserver* o : observers_) {
            o->cellsChanged(range);
        }
    }
}

void GridModel::notifyStructure() {
    // Dropped even while updates are locked, because shownRowsThrough may be asked before the lock
    // ends and must not answer from the old rows.
    shownRowsThrough_.clear();
    if (!locked_) {
        for (IGridObserver* o : observers_) {
            o->structureChanged();
        }
        reportChangeToParent();
    }
}

// Sent in spite of a lock: callers that took child grids out destroy them when they return, and
// the views have to hear of it before that.
void GridModel::notifyHierarchy() {
    for (IGridObserver* o : observers_) {
        o->hierarchyChanged();
    }
    reportChangeToParent();
}

void GridModel::notifyCurrent() {
    for (IGridObserver* o : observers_) {
        o->currentChanged();
    }
}

void GridModel::notifySelection() {
    for (IGridObserver* o : observers_) {
        o->selectionChanged();
    }
}

bool GridModel::inCounts(int32_t r, int32_t c) const {
    // Both ends belong to the grid, since row 0 and column 0 are the headings: with three rows the
    // numbers 0 to 3 are valid.
    return r >= 0 && c >= 0 && r <= rows_ && c <= cols_;
}

// Moves the entries between the old and the new place across the gap, so the cost is the distance
// and not the number of rows. With [A B _ _ C D] and at = 3, C moves over and the result is [A B C
// _ _ D], the gap running from 3 to 5. Moving a unique_ptr out leaves null, which keeps the gap's
// slots empty.
void GridModel::RowIndex::moveGapTo(size_t at) {
    if (at < gapBegin_) {
        // The ranges may overlap when the gap is shorter than the distance, so entries that move
        // towards the end are moved last one first.
        std::move_backward(slots_.begin() + ptrdiff_t(at), slots_.begin() + ptrdiff_t(gapBegin_),
                           slots_.begin() + ptrdiff_t(gapEnd_));
    } else if (at > gapBegin_) {
        std::move(slots_.begin() + ptrdiff_t(gapEnd_),
                  slots_.begin() + ptrdiff_t(gapEnd_ + at - gapBegin_),
                  slots_.begin() + ptrdiff_t(gapBegin_));
    }
    // Has to come before gapBegin_ changes, because the length of the gap is taken from both ends.
    gapEnd_ = at + gapLength();
    gapBegin_ = at;
}

void GridModel::RowIndex::resize(size_t count) {
    // Entries come and go at the end, behind the gap, which stays where it is while entries
    // behind it remain.
    if (count >= gapBegin_) {
        slots_.resize(count + gapLength());
    } else {
        // The cut reaches entries in front of the gap. The gap and all that is behind it go, and
        // an empty gap is left at the end.
        slots_.resize(count);
        gapBegin_ = gapEnd_ = count;
    }
}

void GridModel::RowIndex::insert(size_t at, size_t count) {
    if (gapLength() < count) {
        // Room for as many rows again as the index holds, so that inserts cost amortised
        // constant time a row.
        const size_t rows = size();
        // With the gap at the end, enlarging the vector only lengthens the gap and shifts no
        // entry. One row inserted into a full index of 4 gives 8 slots, so the next three single
        // inserts need no new memory.
        moveGapTo(rows);
        slots_.resize(rows + std::max(count, rows));
        gapEnd_ = slots_.size();
    }
    moveGapTo(at);
    gapBegin_ += count; // the gap's slots are empty: they become the new entries
}

void GridModel::RowIndex::erase(size_t from, size_t to) {
    // Puts the doomed entries right in front of the gap. Once they are reset the gap just grows
    // downwards over them, and the entries behind need not move.
    moveGapTo(to);
    for (size_t r = from; r < to; ++r) {
        slots_[r].reset();
    }
    gapBegin_ = from;
}

std::span<std::unique_ptr<GridModel::Row>> GridModel::RowIndex::contiguous() {
    // With the gap at the end the entries lie in one block, as rotating and walking them needs.
    // The span holds until the index is next resized or its gap moved.
    moveGapTo(size());
    return {slots_.data(), size()};
}

const GridModel::Row* GridModel::rowAt(int32_t r) const {
    // Null means either a row outside the index or one for which nothing was stored; callers read
    // both as defaults.
    return r >= 0 && size_t(r) < rowIndex_.size() ? rowIndex_.at(size_t(r)).get() : nullptr;
}

GridModel::Row* GridModel::storedRow(int32_t r) {
    return r >= 0 && size_t(r) < rowIndex_.size() ? rowIndex_.at(size_t(r)).get() : nullptr;
}

// Gives the row storage if it has none, and returns null just for negative numbers. The row is
// held by pointer, so the result stays valid when the index grows. Code that merely reads should
// use rowAt or storedRow, which create nothing.
GridModel::Row* GridModel::rowFor(int32_t r) {
    if (r < 0) {
        return nullptr;
    }
    if (size_t(r) >= rowIndex_.size()) {
        rowIndex_.resize(size_t(r) + 1);
    }
    std::unique_ptr<Row>& row = rowIndex_.at(size_t(r));
    if (row == nullptr) {
        row = std::make_unique<Row>();
    }
    return row.get();
}

void GridModel::renumberChildren(int32_t from) {
    // The count of child grids spares grids without children a walk through the rows on each
    // insert or removal.
    if (childGrids_ == 0) {
        return;
    }
    for (size_t r = size_t(std::max(from, 0)); r < rowIndex_.size(); ++r) {
        if (const std::unique_ptr<Row>& row = rowIndex_.at(r);
            row != nullptr && row->child != nullptr) {
            // The child reports its changes under this number, so a stale one would make the
            // parent announce the wrong row.
            row->child->parentRow_ = int32_t(r);
        }
    }
}

GridModel::~GridModel() {
    // An open editor has its own copy of the text, apart from the cell's value, so both are wiped.
    wipeIfPassword(curRow_, curCol_, editorText_);
    wipePasswords({0, 0, INT32_MAX, INT32_MAX});
}

void GridModel::setRowCount(int32_t rows) {
    // Has to happen while the rows still exist: whether a cell holds a password is read from its
    // style.
    wipePasswords({std::max(rows, 0) + 1, 0, INT32_MAX, INT32_MAX});
    rows_ = std::max(rows, 0);
    // The child grids are taken out and live on in `gone` until this method returns, so the views
    // can let go of them in notifyHierarchy.
    const auto gone = takeChildren(rows_ + 1, INT32_MAX);
    if (!gone.empty()) {
        notifyHierarchy();
    }
    if (rowIndex_.size() > size_t(rows_) + 1) {
        rowIndex_.resize(size_t(rows_) + 1);
    }
    // The cap does not fall below 1, so in a grid without rows the current cell can lie outside
    // the counts; startEdit checks for that.
    curRow_ = std::min(curRow_, std::max(rows_, 1));
    notifyStructure();
}

void GridModel::setColCount(int32_t cols) {
    const bool shrinks = std::max(cols, 0) < cols_;
    wipePasswords({0, std::max(cols, 0) + 1, INT32_MAX, INT32_MAX});
    cols_ = std::max(cols, 0);
    // Only fewer columns leave cells behind: a grid growing a column at a time touches no row.
    if (shrinks) {
        const auto dropBeyond = [&](auto& byColumn) {
            // Column keys are sorted, so all those beyond the new count form one run at the end.
            byColumn.erase(byColumn.upper_bound(cols_), byColumn.end());
        };
        for (const std::unique_ptr<Row>& row : rowIndex_.contiguous()) {
            if (row != nullptr) {
                dropBeyond(row->values);
                dropBeyond(row->cellStyles);
            }
        }
        dropBeyond(colStyles_);
        dropBeyond(colWidths_);
        hiddenCols_.erase(hiddenCols_.upper_bound(cols_), hiddenCols_.end());
    }
    curCol_ = std::min(curCol_, std::max(cols_, 1));
    notifyStructure();
}

void GridModel::insertRows(int32_t at, int32_t count) {
    // Row 0 cannot be moved down, and at = rows_ + 1 appends at the end.
    if (count <= 0 || at < 1 || at > rows_ + 1) {
        return;
    }
    // Rows past the end of the index have nothing stored, so raising the count is enough for them.
    if (size_t(at) < rowIndex_.size()) {
        rowIndex_.insert(size_t(at), size_t(count));
        renumberChildren(at + count);
    }
    rows_ += count;
    notifyStructure();
}

void GridModel::removeRows(int32_t from, int32_t to) {
    // The heading row is kept whatever range is given, and rows past the end are ignored.
    from = std::max(from, 1);
    to = std::min(to, rows_);
    if (from > to) {
        return;
    }
    const int32_t count = to - from + 1;
    // Texts are wiped and child grids taken out before the index drops the rows, because both
    // steps need the rows in place.
    wipePasswords({from, 0, to, INT32_MAX});
    const auto gone = takeChildren(from, to);
    if (size_t(from) < rowIndex_.size()) {
        rowIndex_.erase(size_t(from), std::min(size_t(to) + 1, rowIndex_.size()));
        renumberChildren(from);
    }
    rows_ -= count;
    curRow_ = std::clamp(curRow_, 1, std::max(rows_, 1));
    if (!gone.empty()) {
        notifyHierarchy(); // the views let go of the child grids before they are destroyed
    }
    notifyStructure();
}

void GridModel::moveRows(int32_t from, int32_t to, int32_t dest) {
    // dest is the row in front of which the block goes, numbered as before the move. A dest from
    // `from` to `to` + 1 would leave the block where it is, so it is ignored.
    if (from < 1 || to > rows_ || from > to || (dest >= from && dest <= to + 1) || dest < 1 ||
        dest > rows_ + 1) {
        return;
    }
    // Rows at the end may have no entry yet, and the iterators below need one for each row up to
    // rows_.
    if (rowIndex_.size() < size_t(rows_) + 1) {
        rowIndex_.resize(size_t(rows_) + 1);
    }
    const std::span<std::unique_ptr<Row>> rows = rowIndex_.contiguous();
    const auto first = rows.begin() + from;
    const auto last = rows.begin() + to + 1;
    const auto d = rows.begin() + dest;
    if (d < first) {
        std::rotate(d, first, last);
    } else {
        // With rows 1 to 5, from 2, to 3 and dest 5, the rows end up as 1 4 2 3 5.
        std::rotate(first, last, d);
    }
    renumberChildren(std::min(from, dest));
    notifyStructure();
}

// `order` holds old row numbers: the first one listed becomes row `first`, the next one the row
// after. With first 2 and order 4, 2, 3 the old row 4 becomes row 2. The list has to name each row
// of the block exactly once, since the rows are moved out and then written over the same places.
// Observers are told by the caller.
void GridModel::reorderRows(int32_t first, const std::vector<int32_t>& order) {
    if (rowIndex_.size() < size_t(first) + order.size()) {
        rowIndex_.resize(size_t(first) + order.size());
    }
    std::vector<std::unique_ptr<Row>> moved;
    moved.reserve(order.size());
    for (int32_t r : order) {
        moved.push_back(std::move(rowIndex_.at(size_t(r))));
    }
    std::ranges::move(moved, rowIndex_.contiguous().begin() + first);
    renumberChildren(first);
}

std::string GridModel::value(int32_t r, int32_t c) const {
    const Row* row = rowAt(r);
    if (row == nullptr) {
        return {};
    }
    auto it = row->values.find(c);
    return it == row->values.end() ? std::string() : it->second;
}

void GridModel::setValue(int32_t r, int32_t c, std::string_view text) {
    if (!inCounts(r, c)) {
        return;
    }
    std::string stored(text);
    CellStyle own = ownStyle(r, c);
    const CellStyle before = own;
    // The hook gets the style and the text by reference and may change both, so what is stored can
    // differ from what was passed in.
    storeStyle(r, c, own, stored);
    // The style is written back just when it changed, so that a plain value does not give the cell
    // a style of its own. It goes in before the value because recordAndStore judges by the stored
    // style whether the cell holds a password.
    if (own != before) {
        rowFor(r)->cellStyles[c] = std::move(own);
    }
    recordAndStore(r, c, stored);
    wipeIfPassword(r, c, stored);
}

// A password cell's values stay out of the undo log: undoing would give them back unwiped.
void GridModel::recordAndStore(int32_t r, int32_t c, const std::string& text) {
    // Nothing is logged without an open transaction, and undo and redo set replaying_ so that
    // their own changes are not logged again. The old value has to be read here, before storeCell
    // replaces it.
    if (open_ && !undoSuspended_ && !replaying_ && !holdsPassword(r, c)) {
        open_->changes.push_back({r, c, value(r, c), text});
    }
    storeCell(r, c, text);
}

bool GridModel::holdsPassword(int32_t r, int32_t c) const {
    // The flag is tested first because it is cheap: a grid that was never given a password style
    // need not compose a style for each cell it stores.
    return passwordStyled_ && kindOf(r, c) == CellKind::Password;
}

void GridModel::wipeIfPassword(int32_t r, int32_t c, std::string& text) const {
    if (holdsPassword(r, c)) {
        WipeString(text);
    }
}

void GridModel::wipePasswords(const CellRange& cells) {
    if (!passwordStyled_) {
        return;
    }
    // Callers pass INT32_MAX for "to the end"; cutting it to the stored rows keeps the loop short.
    const int32_t last = std::min(cells.bottom, int32_t(rowIndex_.size()) - 1);
    for (int32_t r = std::max(cells.top, 0); r <= last; ++r) {
        if (Row* row = storedRow(r)) {
            // Starts at the first stored value in the range, so columns without a value cost
            // nothing.
            for (auto it = row->values.lower_bound(cells.left);
                 it != row->values.end() && it->first <= cells.right; ++it) {
                wipeIfPassword(r, it->first, it->second);
            }
        }
    }
}

void GridModel::notePasswordStyle(const CellStyle& s) {
    // Once set it stays set, even if the cell later gets another control. That costs some time but
    // misses no password style given before.
    passwordStyled_ = passwordStyled_ || s.control == kCellPassword;
}

// Returns the text in place, so that displayText can measure a password without copying it. The
// pointer must not be kept across a change to the cell.
const std::string* GridModel::storedValue(int32_t r, int32_t c) const {
    const Row* row = rowAt(r);
    if (row == nullptr) {
        return nullptr;
    }
    const auto it = row->values.find(c);
    return it == row->values.end() ? nullptr : &it->second;
}

CellStyle GridModel::ownStyle(int32_t r, int32_t c) const {
    const Row* row = rowAt(r);
    if (row == nullptr) {
        return {};
    }
    auto it = row->cellStyles.find(c);
    return it == row->cellStyles.end() ? CellStyle{} : it->second;
}

void GridModel::storeCell(int32_t r, int32_t c, std::string_view text) {
    // A password replaced or removed is wiped first, so that no freed buffer holds it.
    wipePasswords({r, c, r, c});
    // An empty text removes the entry, so a cleared cell and one that was never filled are the
    // same thing and take no room.
    if (text.empty()) {
        if (Row* row = storedRow(r)) {
            row->values.erase(c);
        }
    } else {
        rowFor(r)->values[c] = text;
    }
    notifyCells({r, c, r, c});
}

std::string GridModel::displayText(int32_t r, int32_t c) const {
    const std::string* stored = storedValue(r, c);
    const std::string_view v = stored != nullptr ? std::string_view(*stored) : std::string_view();
    const CellStyle s = style(r, c);
    const CellKind kind = cellKindOf(s.control.value_or(kCellEdit));
    // A label stands in for the value whatever the other settings say, so it comes before the
    // rules for pictures, passwords and number formats. Check cells are left out and show their
    // value.
    if (s.label && kind != CellKind::Check) {
        return *s.label;
    }
    if (kind == CellKind::Picture) {
        return {}; // the value is the picture's number, not a text to show
    }
    if (kind == CellKind::Password) {
        return std::string(v.size(), '*'); // the password itself is never copied to be shown
    }
    if (!s.format || !s.format->fixed) {
        return std::string(v);
    }
    auto number = parseDouble(v);
    // Text that is not a number is shown as stored and not hidden by the format.
    return number ? formatFixed(*number, s.format->decimals) : std::string(v);
}

void GridModel::setStandardStyle(const CellStyle& s) {
    notePasswordStyle(s);
    standard_.overlay(s);
    notifyStructure();
}

void GridModel::setColStyle(int32_t c, const CellStyle& s) {
    notePasswordStyle(s);
    colStyles_[c].overlay(s);
    notifyStructure();
}

void GridModel::setRowStyle(int32_t r, const CellStyle& s) {
    Row* row = rowFor(r);
    if (row == nullptr) {
        return;
    }
    notePasswordStyle(s);
    // Made on first use, so that style() can pass over rows without a style of their own.
    if (!row->style) {
        row->style.emplace();
    }
    row->style->overlay(s);
    notifyStructure();
}

void GridModel::setCellStyle(int32_t r, int32_t c, const CellStyle& s) {
    if (!inCounts(r, c)) {
        return;
    }
    notePasswordStyle(s);
    CellStyle own = ownStyle(r, c);
    own.overlay(s);
    std::string v = value(r, c);
    std::string was = v;
    // The text goes through the hook as well, since another style may call for another form of the
    // same value.
    storeStyle(r, c, own, v);
    // Stored before the value for the reason given in setValue: the password test must see the new
    // style, or a password could enter the undo log.
    rowFor(r)->cellStyles[c] = std::move(own);
    if (v != was) {
        recordAndStore(r, c, v);
    }
    // Both local copies may hold a password and are wiped before they are freed.
    wipeIfPassword(r, c, v);
    wipeIfPassword(r, c, was);
    notifyCells({r, c, r, c});
}

// Builds the style from the bottom up: grid, column, row, cell. A column that sets the interior
// and a row that sets the alignment both take effect, and where two layers set the same field the
// later one wins. composeStyle sees the combined result and may change it, and the highlight comes
// last, so no layer can override its interior. Nothing is cached, so callers that need several
// fields should ask once.
CellStyle GridModel::style(int32_t r, int32_t c) const {
    CellStyle s = standard_;
    if (auto it = colStyles_.find(c); it != colStyles_.end()) {
        s.overlay(it->second);
    }
    if (const Row* row = rowAt(r)) {
        if (row->style) {
            s.overlay(*row->style);
        }
        if (auto it = row->cellStyles.find(c); it != row->cellStyles.end()) {
            s.overlay(it->second);
        }
    }
    composeStyle(r, c, s);
    if (s.styleType == kStyleHighlight) {
        s.interior = kHighlightInterior;
    }
    return s;
}

CellKind GridModel::kindOf(int32_t r, int32_t c) const {
    return cellKindOf(style(r, c).control.value_or(kCellEdit));
}

const EditFilter* GridModel::editFilter(int32_t r, int32_t c) const {
    return cellEditFilter(style(r, c).control.value_or(kCellEdit), numericIntegerOnly_);
}

bool GridModel::acceptsText(int32_t r, int32_t c, std::string_view text) const {
    const EditFilter* filter = editFilter(r, c);
    return filter == nullptr || filter->acceptsText(text);
}

std::string GridModel::editorShows(int32_t r, int32_t c) const {
    const CellStyle s = style(r, c);
    // Masked cells store a bare value but are edited with the mask around it. This method goes
    // from value to editor, editorStores goes back, and both must use the same default mask.
    if (cellKindOf(s.control.value_or(kCellEdit)) != CellKind::Masked) {
        return value(r, c);
    }
    return maskShow(value(r, c), s.mask.value_or(std::string(kMacCellMask)),
                    s.maskPrompt.value_or(' '));
}

std::string GridModel::editorStores(int32_t r, int32_t c) const {
    const CellStyle s = style(r, c);
    if (cellKindOf(s.control.value_or(kCellEdit)) != CellKind::Masked) {
        return editorText_;
    }
    return maskValue(editorText_, s.mask.value_or(std::string(kMacCellMask)));
}

int32_t GridModel::colWidth(int32_t c) const {
    auto it = colWidths_.find(c);
    return it == colWidths_.end() ? kDefaultColWidth : it->second;
}

void GridModel::setColWidth(int32_t c, int32_t width) {
    colWidths_[c] = std::max(width, 0);
    notifyStructure();
}

void GridModel::fitColWidths(const CellRange& cells, bool noShrink) {
    // Leaves the widths and the observers alone altogether on such systems.
    if (platformFacts().cjkLanguage) {
        return; // fitted widths cut those scripts' texts short
    }
    const int32_t lastRow = std::min(cells.bottom, rows_);
    const int32_t lastCol = std::min(cells.right, cols_);
    for (int32_t c = std::max(cells.left, 0); c <= lastCol; ++c) {
        // Starting from the present width lets a column grow but not shrink; starting from 0 fits
        // it to the texts alone.
        int32_t width = noShrink ? colWidth(c) : 0;
        for (int32_t r = std::max(cells.top, 0); r <= lastRow; ++r) {
            if (isRowHidden(r)) {
                continue;
            }
            const std::string text = displayText(r, c);
            // Without a measuring function the width is estimated from the number of bytes: four
            // of them give 4 * 7 + 6 = 34.
            const int32_t textWidth =
                measure_ ? measure_(r, c, text) : int32_t(text.size()) * 7 + 6;
            width = std::max(width, textWidth + cellButtonsWidth(r, c));
        }
        // Written directly and not through setColWidth, so that the observers get one structure
        // notice for the whole range and not one for each column.
        colWidths_[c] = width;
    }
    notifyStructure();
}

void GridModel::fitRowHeights(const CellRange& cells, bool noShrink) {
    const int32_t lastRow = std::min(cells.bottom, rows_);
    const int32_t lastCol = std::min(cells.right, cols_);
    for (int32_t r = std::max(cells.top, 0); r <= lastRow; ++r) {
        int32_t height = noShrink ? rowHeight(r) : 0;
        for (int32_t c = std::max(cells.left, 0); c <= lastCol; ++c) {
            if (isColHidden(c)) {
                continue;
            }
            const std::string text = displayText(r, c);
            // Without a measuring function each line counts 16, plus 4 for the row: a text with
            // one newline has two lines and gives 36.
            height = std::max(height, heightMeasure_
                                          ? heightMeasure_(r, c, text)
                                          : int32_t(std::ranges::count(text, '\n') + 1) * 16 + 4);
        }
        rowFor(r)->height = height;
    }
    notifyStructure();
}

int32_t GridModel::rowHeight(int32_t r) const {
    const Row* row = rowAt(r);
    return row != nullptr && row->height ? *row->height : kDefaultRowHeight;
}

void GridModel::setRowHeight(int32_t r, int32_t height) {
    if (Row* row = rowFor(r)) {
        row->height = std::max(height, 0);
    }
    notifyStructure();
}

bool GridModel::isRowHidden(int32_t r) const {
    const Row* row = rowAt(r);
    return row != nullptr && row->hidden;
}

void GridModel::setRowHidden(int32_t r, bool hidden) {
    // Showing a row for which nothing is stored needs no storage, because such a row is not hidden
    // anyway.
    if (Row* row = hidden ? rowFor(r) : storedRow(r)) {
        row->hidden = hidden;
    }
    notifyStructure();
}

void GridModel::setColHidden(int32_t c, bool hidden) {
    if (hidden) {
        hiddenCols_.insert(c);
    } else {
        hiddenCols_.erase(c);
    }
    notifyStructure();
}

int32_t GridModel::nearestVisibleRowAbove(int32_t r) const {
    // The heading row counts as a candidate, so -1 comes back when it is hidden too or when r is
    // 0.
    for (int32_t i = r - 1; i >= 0; --i) {
        if (!isRowHidden(i)) {
            return i;
        }
    }
    return -1;
}

// Counts the shown rows from 1 to r, the heading row left out. The running totals are built on the
// first call after a structure change: with four rows and row 2 hidden they are 0, 1, 1, 2, 3.
// Later calls are a single lookup, as long as whatever hides, adds or removes rows goes through
// notifyStructure.
int32_t GridModel::shownRowsThrough(int32_t r) const {
    if (shownRowsThrough_.empty()) {
        shownRowsThrough_.assign(size_t(rows_) + 1, 0);
        for (int32_t i = 1; i <= rows_; ++i) {
            shownRowsThrough_[size_t(i)] =
                shownRowsThrough_[size_t(i) - 1] + (isRowHidden(i) ? 0 : 1);
        }
    }
    return shownRowsThrough_[size_t(std::clamp(r, 0, rows_))];
}

void GridModel::setCovered(const CellRange& range) {
    // Ranges that touch the new one are dropped whole, so no two ranges overlap and coveringRange
    // can stop at the first match.
    std::erase_if(covered_, [&](const CellRange& c) {
        return !(c.bottom < range.top || c.top > range.bottom || c.right < range.left ||
                 c.left > range.right);
    });
    // A range of a single cell covers nothing. Passing one removes the ranges over that cell
    // without adding a new one.
    if (range.bottom > range.top || range.right > range.left) {
        covered_.push_back(range);
    }
    notifyStructure();
}

void GridModel::clearCovered(int32_t r, int32_t c) {
    std::erase_if(covered_, [&](const CellRange& cr) { return cr.contains(r, c); });
    notifyStructure();
}

std::optional<CellRange> GridModel::coveringRange(int32_t r, int32_t c) const {
    for (const CellRange& cr : covered_) {
        if (cr.contains(r, c)) {
            return cr;
        }
    }
    return std::nullopt;
}

int32_t GridModel::composedColWidth(int32_t c) const {
    int32_t width = colWidth(c);
    composeColWidth(c, width);
    return width;
}

int32_t GridModel::lastShownCol() const {
    int32_t c = cols_;
    // Ends at -1 when all columns are hidden, the heading column included.
    while (c >= 0 && isColHidden(c)) {
        --c;
    }
    return c;
}

int32_t GridModel::lastShownRow() const {
    int32_t r = rows_;
    while (r >= 0 && isRowHidden(r)) {
        --r;
    }
    return r;
}

void GridModel::widenLastColumn() {
    const int32_t last = lastShownCol();
    if (last < 0) {
        return;
    }
    int32_t used = 0;
    for (int32_t c = 0; c <= cols_; ++c) {
        used += isColHidden(c) ? 0 : composedColWidth(c);
    }
    // Free space is added to the stored width once: 500 wide with 420 used makes the last column
    // 80 wider. Unlike the fill setting, this does not follow a later change of size.
    const int32_t left = clientSize().width - used;
    if (left > 0) {
        // Adds to the plain width, not the composed one, so that what composeColWidth changes is
        // not stored and then applied again.
        setColWidth(last, colWidth(last) + left);
    }
}

void GridModel::setFillLastColumn(bool fill) {
    fillLastCol_ = fill;
    notifyStructure();
}

void GridModel::setFillLastRow(bool fill) {
    fillLastRow_ = fill;
    notifyStructure();
}

// With the fill setting on, the last shown column reaches to the edge of the client area, worked
// out anew on each call and not stored. A client width of 300 with 180 before the column gives at
// least 120, and more if the column itself is wider.
int32_t GridModel::shownColWidth(int32_t c) const {
    const int32_t width = composedColWidth(c);
    if (!fillLastCol_ || c != lastShownCol()) {
        return width;
    }
    int32_t others = 0;
    // Columns after c need no look, because c is the last shown one here and those behind it are
    // hidden.
    for (int32_t i = 0; i < c; ++i) {
        others += isColHidden(i) ? 0 : composedColWidth(i);
    }
    return std::max(width, clientSize().width - others);
}

int32_t GridModel::shownRowHeight(int32_t r) const {
    const int32_t height = rowHeight(r);
    if (!fillLastRow_ || r != lastShownRow()) {
        return height;
    }
    int32_t others = 0;
    for (int32_t i = 0; i < r; ++i) {
        others += isRowHidden(i) ? 0 : rowHeight(i);
    }
    return std::max(height, clientSize().height - others);
}

void GridModel::scrollBarsNeeded(bool horizontal, bool vertical) {
    const bool horizontalChanged = needsHorizontalBar_ != horizontal;
    const bool verticalChanged = needsVerticalBar_ != vertical;
    // Both flags are stored before showScrollBars is called, so a call back into this method with
    // the same needs finds nothing changed.
    needsHorizontalBar_ = horizontal;
    needsVerticalBar_ = vertical;
    // Two bars that appear or vanish together make one call. If one appears while the other goes,
    // two calls follow.
    if (horizontalChanged && verticalChanged && horizontal == vertical) {
        showScrollBars(ScrollBars::Both, vertical);
        return;
    }
    if (horizontalChanged) {
        showScrollBars(ScrollBars::Horizontal, horizontal);
    }
    if (verticalChanged) {
        showScrollBars(ScrollBars::Vertical, vertical);
    }
}

void GridModel::showViewScrollBars(ScrollBars which, bool show) {
    for (IGridObserver* o : observers_) {
        o->scrollBarsShown(which, show);
    }
}

void GridModel::setFrozenRows(int32_t rows) {
    frozenRows_ = std::max(rows, 0);
    notifyStructure();
}

// Takes the child grids of the rows out and hands them to the caller, who has to keep them until
// notifyHierarchy has run and so decides when they are destroyed.
std::vector<std::unique_ptr<GridModel>> GridModel::takeChildren(int32_t from, int32_t to) {
    std::vector<std::unique_ptr<GridModel>> taken;
    // Worked out in a wider type, because `to` may be INT32_MAX and adding 1 to it as int32_t
    // would overflow.
    const auto last = int64_t(std::min(size_t(to) + 1, rowIndex_.size()));
    for (int64_t r = std::max(from, 0); r < last; ++r) {
        if (const std::unique_ptr<Row>& row = rowIndex_.at(size_t(r));
            row != nullptr && row->child != nullptr) {
            taken.push_back(std::move(row->child));
        }
    }
    childGrids_ -= int32_t(taken.size());
    return taken;
}

bool GridModel::expandEnabled(int32_t r) const {
    const Row* row = rowAt(r);
    // The stored flag says "off", so a row without storage can be expanded, and enabling one needs
    // no storage either.
    return row == nullptr || !row->expandOff;
}

void GridModel::setExpandEnabled(int32_t r, bool enabled) {
    if (Row* row = enabled ? storedRow(r) : rowFor(r)) {
        row->expandOff = !enabled;
    }
    notifyCells({r, 0, r, 0});
}

bool GridModel::expandRow(int32_t r) {
    // An expanded row counts as success, which lets expandAll go down into child grids that were
    // open already.
    if (isRowExpanded(r)) {
        return true;
    }
    if (!childFactory_ || r < 1 || r > rows_ || !expandEnabled(r)) {
        return false;
    }
    std::unique_ptr<GridModel> child = childFactory_(r);
    if (child == nullptr) {
        return false;
    }
    // The child knows its parent and sits in its row before onInitialUpdate runs, so changes it
    // makes there are reported to this grid under the right row.
    child->parent_ = this;
    child->parentRow_ = r;
    GridModel& made = *child;
    rowFor(r)->child = std::move(child);
    ++childGrids_;
    // Runs before the views are told, so they meet a child grid that is already filled.
    made.onInitialUpdate();
    notifyHierarchy();
    return true;
}

void GridModel::collapseRow(int32_t r) {
    const auto gone = takeChildren(r, r);
    if (!gone.empty()) {
        notifyHierarchy();
    }
}

void GridModel::recreateChildGrid(int32_t r) {
    // Has to be asked before the collapse. A row that was not expanded stays closed.
    const bool expanded = isRowExpanded(r);
    collapseRow(r);
    if (expanded) {
        expandRow(r);
    }
}

void GridModel::expandAll(bool deep) {
    for (int32_t r = 1; r <= rows_; ++r) {
        if (expandRow(r) && deep) {
            // Goes down until it meets grids whose rows cannot be expanded; a child factory that
            // could supply children at every level would not let it end.
            childGrid(r)->expandAll(true);
        }
    }
}

void GridModel::collapseAll() {
    const auto gone = takeChildren(0, INT32_MAX);
    if (!gone.empty()) {
        notifyHierarchy();
    }
}

std::vector<int32_t> GridModel::expandedRows() const {
    std::vector<int32_t> rows;
    for (size_t r = 0; r < rowIndex_.size(); ++r) {
        if (rowIndex_.at(r) != nullptr && rowIndex_.at(r)->child != nullptr) {
            rows.push_back(int32_t(r));
        }
    }
    return rows;
}

GridModel* GridModel::childGrid(int32_t r) const {
    const Row* row = rowAt(r);
    return row == nullptr ? nullptr : row->child.get();
}

void GridModel::reportChangeToParent() {
    if (parent_ != nullptr) {
        parent_->childChanged(parentRow_);
    }
}

void GridModel::childChanged(int32_t row) {
    // The lock silences this grid's own observers only. The hook and the grids further up still
    // hear of the change.
    if (!locked_) {
        for (IGridObserver* o : observers_) {
            o->childGridChanged(row);
        }
    }
    onChildGridChanged(row);
    reportChangeToParent(); // this grid's height changed with it
}

bool GridModel::setCurrentCell(int32_t r, int32_t c) {
    if (!inCounts(r, c)) {
        return false;
    }
    // Leaving a cell ends its edit, and a text that is refused keeps the current cell where it is.
    // The edit has to end first because it stores into curRow_ and curCol_.
    if (editing_ && !endEdit()) {
        return false;
    }
    // A covered range acts as one cell, its top left one: with rows 2 to 3 and columns 2 to 4
    // covered, asking for (3, 4) makes (2, 2) current.
    if (auto cover = coveringRange(r, c)) {
        r = cover->top;
        c = cover->left;
    }
    curRow_ = r;
    curCol_ = c;
    notifyCurrent();
    return true;
}

bool GridModel::scrollCellIntoView(int32_t r, int32_t c) {
    if (!inCounts(r, c)) {
        return false;
    }
    for (IGridObserver* o : observers_) {
        o->scrollRequested(r, c);
    }
    return true;
}

std::optional<PixelRect> GridModel::cellRect(int32_t r, int32_t c) const {
    return cellRectQuery_ && inCounts(r, c) ? cellRectQuery_(r, c) : std::nullopt;
}

void GridModel::scrollToTop() {
    clearSelection();
    for (IGridObserver* o : observers_) {
        o->scrolledToTop();
    }
}

bool GridModel::startEdit() {
    if (editing_) {
        return true;
    }
    const CellStyle s = style(curRow_, curCol_);
    const CellKind kind = cellKindOf(s.control.value_or(kCellEdit));
    // These kinds are clicked or just shown, not typed in. The count check is needed because an
    // empty grid can still have a current cell at (1, 1).
    if (s.isReadOnly() || kind == CellKind::Static || kind == CellKind::Check ||
        kind == CellKind::PushButton || kind == CellKind::ExpandEdit ||
        kind == CellKind::BitmapText || kind == CellKind::Picture || !inCounts(curRow_, curCol_)) {
        return false;
    }
    editing_ = true;
    editorText_ = editorShows(curRow_, curCol_);
    notifyCurrent();
    return true;
}

void GridModel::editorTyped(std::string_view text) {
    if (!editing_) {
        return;
    }
    std::string typed(text);
    // A MAC text is checked and put in upper case against its mask first, since its control has no
    // edit filter that would do so.
    if (const CellStyle s = style(curRow_, curCol_); s.control == kCellMacMask) {
        const std::optional<std::string> mac = macMaskText(
            text, s.mask.value_or(std::string(kMacCellMask)), s.maskPrompt.value_or(' '));
        if (!mac) {
            notifyCurrent(); // the editor shows its text again
            return;
        }
        typed = *mac;
    }
    if (!acceptsText(curRow_, curCol_, typed)) {
        wipeIfPassword(curRow_, curCol_, typed);
        notifyCurrent(); // the editor shows its text again
        return;
    }
    wipeIfPassword(curRow_, curCol_, editorText_); // the text typed so far
    editorText_ = std::move(typed);
    // The hook hears of accepted text only; refused text leaves editorText_ as it was and makes
    // the editor show it again.
    onModifyCell(curRow_, curCol_, editorText_);
    notifyCurrent();
}

bool GridModel::endEdit() {
    if (!editing_) {
        return true;
    }
    // Kept apart, because the hooks and observers called below may move the current cell.
    const int32_t r = curRow_;
    const int32_t c = curCol_;
    const bool valid = validateCell(r, c);
    if (!editing_) {
        return true; // the check ended or cancelled the edit itself: nothing more to store
    }
    if (!valid) {
        notifyCurrent(); // the editor stays open and keeps the focus
        return false;
    }
    std::string stored = editorStores(r, c);
    // The hook may rewrite the text on its way into the cell or refuse it. A refusal leaves the
    // editor open with what was typed.
    if (!storeValue(r, c, stored, kStoreTyped)) {
        wipeIfPassword(r, c, stored);
        notifyCurrent();
        return false;
    }
    // Cleared before the value is stored, so that an endEdit called from a notice returns at once
    // and does not store a second time.
    editing_ = false;
    const bool own = autoTransaction("Typing");
    setValue(r, c, stored);
    if (own) {
        commitTransaction();
    }
    // The cell holds what was typed now: a password is wiped from the editor's text and this
    // copy.
    wipeIfPassword(r, c, stored);
    wipeIfPassword(r, c, editorText_);
    notifyCurrent();
    onEndEditing(r, c);
    return true;
}

bool GridModel::endEditLosingFocus() {
    // Tells hooks run by endEdit why the edit ends. The former value is put back, so a nested call
    // does not clear the flag for the outer one.
    const bool was = std::exchange(losingFocus_, true);
    const bool ended = endEdit();
    losingFocus_ = was;
    return ended;
}

KeyResult GridModel::editorKey(const KeyPress& key, EditBuffer& edit) const {
    const EditFilter* filter = editFilter(curRow_, curCol_);
    if (filter == nullptr || !editing_) {
        return KeyResult::Take;
    }
    const KeyResult result = filter->key(key, edit);
    if (result != KeyResult::Take || key.ctrl) {
        return result; // a Ctrl chord is a command; a paste it makes is checked as typed text
    }
    // Tries the key on a copy of the edit. A second period in "1.5" passes the key check but would
    // leave "1.5." with two periods, so it is dropped here. Keys that change no text, such as
    // those that move the caret, pass even when the present text is not acceptable.
    EditBuffer after = edit;
    after.defaultKey(key);
    return after.text == edit.text || filter->acceptsText(after.text) ? KeyResult::Take
                                                                      : KeyResult::Drop;
}

bool GridModel::userEditorKey(const KeyPress& key, int32_t& selStart, int32_t& selLength) {
    EditBuffer edit{editorText_, selStart, selLength};
    // Any result but Done leaves the text alone here and just answers whether the edit is to
    // handle the key. With Done the filter has already changed the copy, so its caret and text are
    // taken over below and false keeps the key from being applied twice.
    if (const KeyResult result = editorKey(key, edit); result != KeyResult::Done) {
        return editTakesKey(result);
    }
    selStart = edit.selStart;
    selLength = edit.selLength;
    editorTyped(edit.text);
    return false;
}

// Stores what was typed so far while the edit stays open, unlike endEdit, and skips validateCell.
// The result is false when no edit is running or storeValue refuses the text.
bool GridModel::transferEditorText() {
    std::string stored = editorStores(curRow_, curCol_);
    const bool taken = editing_ && storeValue(curRow_, curCol_, stored, kStoreTyped);
    if (taken) {
        const bool own = autoTransaction("Typing");
        setValue(curRow_, curCol_, stored);
        if (own) {
            commitTransaction();
        }
    }
    wipeIfPassword(curRow_, curCol_, stored);
    return taken;
}

void GridModel::refreshEditor() {
    // Replaces what was typed with the cell's present value, so anything not yet stored is lost.
    if (editing_) {
        wipeIfPassword(curRow_, curCol_, editorText_);
        editorText_ = editorShows(curRow_, curCol_);
        notifyCells({curRow_, curCol_, curRow_, curCol_});
        notifyCurrent();
    }
}

void GridModel::cancelEdit() {
    if (editing_) {
        editing_ = false;
        wipeIfPassword(curRow_, curCol_, editorText_);
        editorText_.clear();
        notifyCurrent();
    }
}

void GridModel::select(const CellRange& range, bool add) {
    if (!add) {
        selection_.clear();
    }
    selection_.push_back(range);
    notifySelection();
}

void GridModel::clearSelection() {
    selection_.clear();
    notifySelection();
}

// Reaches from the heading row to the last row; clipToData later takes the heading out again for
// clearing and pasting.
void GridModel::selectColumnByHeading(int32_t c) { select({0, c, rows_, c}); }

void GridModel::selectRows(int32_t top, int32_t bottom) { select({top, 0, bottom, cols_}); }

std::vector<CellRange> GridModel::effectiveSelection() const {
    if (!selection_.empty()) {
        return selection_;
    }
    // With nothing selected the current cell stands for the selection, so Delete and the like
    // still have a target.
    return {CellRange{curRow_, curCol_, curRow_, curCol_}};
}

CellRange GridModel::clipToData(const CellRange& range) const {
    // A range that lies in the headings comes out upside down: rows 0 to 0 become 1 to 0. Loops
    // over it then do nothing, which callers rely on instead of testing for it.
    return CellRange{std::max(range.top, 1), std::max(range.left, 1), std::min(range.bottom, rows_),
                     std::min(range.right, cols_)};
}

bool GridModel::lockUpdates(bool lock) {
    const bool was = locked_;
    locked_ = lock;
    // Notices lost during the lock are made up for by one structure notice. The former state is
    // returned so that a nested user can put it back and leave the outer lock in force.
    if (was && !lock) {
        notifyStructure();
    }
    return was;
}

bool GridModel::setDrawing(bool on) {
    const bool was = drawing_;
    drawing_ = on;
    if (was != on) {
        for (IGridObserver* o : observers_) {
            o->drawingSwitched(on);
        }
    }
    return was;
}

void GridModel::redraw() {
    // While drawing is off the request is dropped, not kept for later.
    if (drawing_) {
        for (IGridObserver* o : observers_) {
            o->redrawNow();
        }
    }
}

std::string GridModel::copyText(const CellRange& range) const {
    std::string out;
    for (int32_t r = range.top; r <= range.bottom; ++r) {
        for (int32_t c = range.left; c <= range.right; ++c) {
            if (c > range.left) {
                out += '\t';
            }
            // Takes the text as shown: a password is copied as asterisks and a label in place of
            // its value. Text pasted back may therefore differ from what the cells held.
            out += displayText(r, c);
        }
        out += "\r\n";
    }
    return out;
}

int32_t GridModel::pasteText(int32_t r, int32_t c, std::string_view text) {
    return pasteRows(r, c, splitTsv(text));
}

namespace {

// Kept in size_t so that the limits can be tested before any of the counts is turned into an
// int32_t.
struct TsvShape {
    size_t rows = 0;
    size_t widest = 0;
    size_t cells = 0;
};

// The rows and cells splitTsv would make of the text, counted without making them.
TsvShape shapeOfTsv(std::string_view text) {
    TsvShape shape;
    // A line has one cell more than it has tabs: "a\tb\nc" counts as 2 rows, a widest row of 2 and
    // 3 cells.
    size_t cells = 1;
    for (const char ch : text) {
        if (ch == '\t') {
            ++cells;
        } else if (ch == '\n') {
            ++shape.rows;
            shape.widest = std::max(shape.widest, cells);
            shape.cells += cells;
            cells = 1;
        }
    }
    // The last line may lack its newline and is counted here; with the newline the loop has
    // counted it already.
    if (!text.empty() && text.back() != '\n') {
        ++shape.rows;
        shape.widest = std::max(shape.widest, cells);
        shape.cells += cells;
    }
    return shape;
}

} // namespace

bool GridModel::pasteTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // The size is taken from the end of the file, so one that is too large is refused before
    // memory is set aside for it.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<size_t>(size) > kMaxPastedFileBytes) {
        return false;
    }
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size)) {
        return false;
    }
    // The limits are tested on counts alone, because splitTsv makes a string for each cell: a
    // small file full of tabs would otherwise grow many times over in memory.
    const TsvShape shape = shapeOfTsv(text);
    if (shape.rows > kMaxPastedRows || shape.widest > kMaxPastedColumns ||
        shape.cells > kMaxPastedCells) {
        return false;
    }
    const auto rows = splitTsv(text);
    const size_t widest = shape.widest;
    // The first line fills the heading row, so five lines need four data rows. The grid grows to
    // fit the file but does not shrink.
    if (int32_t(rows.size()) - 1 > rows_) {
        setRowCount(int32_t(rows.size()) - 1);
    }
    if (int32_t(widest) - 1 > cols_) {
        setColCount(int32_t(widest) - 1);
    }
    pasteRows(0, 0, rows);
    return true;
}

int32_t GridModel::pasteRows(int32_t r, int32_t c,
                             const std::vector<std::vector<std::string>>& rows) {
    // The whole paste is one undo step, unless the caller has a transaction open and the changes
    // join that one.
    const bool own = autoTransaction("Paste");
    int32_t stored = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < rows[i].size(); ++j) {
            const auto tr = int32_t(r + int32_t(i));
            const auto tc = int32_t(c + int32_t(j));
            // A skipped cell uses up its piece of the text, so the cells after it still get the
            // value meant for their place.
            if (!inCounts(tr, tc) || style(tr, tc).isReadOnly()) {
                continue;
            }
            // A copy, because storeValue may rewrite the text before it is stored.
            std::string v = rows[i][j];
            if (acceptsText(tr, tc, v) && storeValue(tr, tc, v, kStoreTyped)) {
                setValue(tr, tc, v);
                ++stored;
            }
        }
    }
    if (own) {
        commitTransaction();
    }
    return stored;
}

int32_t GridModel::pasteAtCurrent(std::string_view text) {
    int32_t r = curRow_;
    int32_t c = curCol_;
    if (!selection_.empty()) {
        // Clipping moves a start in the headings into the data: a column selected by its heading
        // is pasted from row 1 on.
        const CellRange first = clipToData(selection_.front());
        r = first.top;
        c = first.left;
    }
    return pasteText(r, c, text);
}

bool GridModel::canPaste(bool clipboardHasText) {
    return clipboardHasText && !editing_ && onCanPaste();
}

std::string GridModel::cutCells(const CellRange& range) {
    // The text has to be read before the cells are emptied.
    std::string text = copyText(range);
    // Opened before clearCells, whose own transaction is then not started, so the step is named
    // "Cut" and not "Clear".
    const bool own = autoTransaction("Cut");
    clearCells(range);
    if (own) {
        commitTransaction();
    }
    return text;
}

HiRect GridModel::printRect(const HiRect& page) const {
    HiRect rect = page;
    onPrintRect(rect);
    return rect;
}

void GridModel::clearCells(const CellRange& range) {
    const bool own = autoTransaction("Clear");
    const CellRange clipped = clipToData(range);
    for (int32_t r = clipped.top; r <= clipped.bottom; ++r) {
        for (int32_t c = clipped.left; c <= clipped.right; ++c) {
            // Read-only cells inside the range keep their values.
            if (!style(r, c).isReadOnly()) {
                setValue(r, c, "");
            }
        }
    }
    if (own) {
        commitTransaction();
    }
}

void GridModel::sortRows(int32_t top, int32_t bottom, const std::vector<int32_t>& keys) {
    top = std::max(top, 1);
    bottom = std::min(bottom, rows_);
    if (top >= bottom) {
        return;
    }
    std::vector<int32_t> order;
    for (int32_t r = top; r <= bottom; ++r) {
        order.push_back(r);
    }
    auto less = [&](int32_t a, int32_t b) {
        // A later key column decides only between rows that are equal in the ones before it.
        for (int32_t k : keys) {
            const std::string va = value(a, k);
            const std::string vb = value(b, k);
            // Empty cells come before filled ones.
            if (va.empty() != vb.empty()) {
                return va.empty();
            }
            auto na = parseDouble(va);
            auto nb = parseDouble(vb);
            if (na && nb) {
                if (*na != *nb) {
                    return *na < *nb;
                }
            } else if (!equalsNoCase(va, vb)) {
                return lessNoCase(va, vb);
            }
        }
        return false;
    };
    // The sort is stable, so rows equal in all keys keep their order, and sorting by one column
    // after another builds on the earlier result.
    std::stable_sort(order.begin(), order.end(), less);
    // Whole rows change places, so styles, heights, hidden flags and child grids move along with
    // the values.
    reorderRows(top, order);
    notifyStructure();
}

std::optional<std::pair<int32_t, int32_t>> GridModel::find(std::string_view text, int32_t fromRow,
                                                           int32_t fromCol, bool matchCase) const {
    for (int32_t r = std::max(fromRow, 1); r <= rows_; ++r) {
        // In the starting row the search begins behind the starting cell, so repeating it moves
        // on. A start in row 0 begins at row 1, column 1, and the search does not wrap round at
        // the end.
        for (int32_t c = (r == fromRow ? fromCol + 1 : 1); c <= cols_; ++c) {
            // Looks through the text as shown, so a password cannot be found by its value.
            const std::string shown = displayText(r, c);
            const bool hit =
                matchCase
                    ? shown.find(text) != std::string::npos
                    : std::search(
                          shown.begin(), shown.end(), text.begin(), text.end(), [](char a, char b) {
                              return equalsNoCase(std::string_view(&a, 1), std::string_view(&b, 1));
                          }) != shown.end();
            // An empty search text would match in the first cell, so it counts as no hit.
            if (hit && !text.empty()) {
                return std::pair{r, c};
            }
        }
    }
    return std::nullopt;
}

namespace {

// Where text occurs in value from position from, with or without regard to case.
size_t findText(std::string_view value, std::string_view text, size_t from, bool matchCase) {
    if (matchCase) {
        return value.find(text, from);
    }
    const auto at = std::search(
        value.begin() + ptrdiff_t(from), value.end(), text.begin(), text.end(), [](char a, char b) {
            return equalsNoCase(std::string_view(&a, 1), std::string_view(&b, 1));
        });
    return at == value.end() ? std::string_view::npos : size_t(at - value.begin());
}

} // namespace

bool GridModel::findNext(const FindRequest& request) {
    // Remembered before the search, so repeatFind can try again after a search without a hit.
    lastFind_ = request;
    const auto hit = find(request.text, curRow_, curCol_, request.matchCase);
    return hit && setCurrentCell(hit->first, hit->second);
}

bool GridModel::repeatFind() { return lastFind_ && findNext(*lastFind_); }

// A password cell shows no text to replace in.
bool GridModel::replaceIn(int32_t r, int32_t c, const FindRequest& request) {
    if (holdsPassword(r, c)) {
        return false;
    }
    // Works on the stored value, while find looks at the shown text: a cell found through its
    // label may have nothing to replace.
    std::string v = value(r, c);
    if (request.text.empty() || style(r, c).isReadOnly() ||
        findText(v, request.text, 0, request.matchCase) == std::string::npos) {
        return false;
    }
    // Goes on behind the inserted text, so a replacement that contains the search text is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa". Starting from the same place each time
    // would not end.
    for (size_t at = findText(v, request.text, 0, request.matchCase); at != std::string::npos;
         at = findText(v, request.text, at + request.replacement.size(), request.matchCase)) {
        v.replace(at, request.text.size(), request.replacement);
    }
    // The finished text has to pass the checks typed text passes, and a refusal leaves the cell as
    // it was.
    if (!acceptsText(r, c, v) || !storeValue(r, c, v, kStoreTyped)) {
        return false;
    }
    const bool own = autoTransaction("Replace");
    setValue(r, c, v);
    if (own) {
        commitTransaction();
    }
    return true;
}

bool GridModel::replaceNext(const FindRequest& request) {
    // An edit that cannot end holds text that is not stored yet, so nothing is replaced in its
    // cell.
    if (!editing_ || endEdit()) {
        replaceIn(curRow_, curCol_, request);
    }
    return findNext(request);
}

int32_t GridModel::replaceAll(const FindRequest& request) {
    if (editing_ && !endEdit()) {
        return 0;
    }
    lastFind_ = request;
    // Opened round the loop, so that one undo takes back the replacements in all cells.
    const bool own = autoTransaction("Replace");
    int32_t changed = 0;
    for (int32_t r = 1; r <= rows_; ++r) {
        for (int32_t c = 1; c <= cols_; ++c) {
            // Counts changed cells, not single matches: two matches in one cell add 1.
            changed += replaceIn(r, c, request) ? 1 : 0;
        }
    }
    if (own) {
        commitTransaction();
    }
    return changed;
}

bool GridModel::keyDown(int32_t vk, bool shift) {
    // The hook comes first and can take over any key, Delete included.
    if (onKeyDown(vk, shift)) {
        return true;
    }
    // Delete belongs to the editor while one is open.
    if (vk != VK_DELETE || shift || editing_) {
        return false;
    }
    for (const CellRange& range : effectiveSelection()) {
        clearCells(range);
    }
    return true;
}

void GridModel::clickCell(int32_t r, int32_t c, bool shift) {
    if (shift) {
        if (!inCounts(r, c) || (editing_ && !endEdit())) {
            return;
        }
        // The current cell stays the fixed corner: with (5, 2) current, a shift click on (3, 4)
        // selects rows 3 to 5 and columns 2 to 4.
        select({std::min(curRow_, r), std::min(curCol_, c), std::max(curRow_, r),
                std::max(curCol_, c)});
    } else if (setCurrentCell(r, c)) {
        clearSelection(); // a plain click selects nothing: the current cell stands for it
    } else {
        return;
    }
    const CellStyle s = style(r, c);
    const CellKind kind = cellKindOf(s.control.value_or(kCellEdit));
    if (s.isReadOnly() || (kind != CellKind::Check && kind != CellKind::PushButton)) {
        return;
    }
    if (kind == CellKind::Check) {
        // Anything but "1" counts as unchecked, so the first click on an empty cell stores "1".
        // The value is set before onButtonClicked, which can therefore read the new state.
        setValue(r, c, value(r, c) == "1" ? "0" : "1");
    }
    onButtonClicked(r, c);
}

void GridModel::clickCellButton(int32_t r, int32_t c) {
    // setCurrentCell stands last because it has effects: it may end an edit and move the current
    // cell, which a disabled button must not cause.
    if (!inCounts(r, c) || kindOf(r, c) != CellKind::ButtonEdit ||
        !style(r, c).enabled.value_or(true) || !setCurrentCell(r, c)) {
        return;
    }
    onButtonClicked(r, c);
}

void GridModel::clickExpandButton(int32_t r, int32_t c) {
    if (inCounts(r, c) && kindOf(r, c) == CellKind::ExpandEdit &&
        expandButtonOf(r, c) != ExpandButton::None) {
        onExpandButton(r, c);
    }
}

void GridModel::setBitmapTextPictures(int32_t first, int32_t second, int32_t third) {
    bitmapPictures_ = {first};
    for (int32_t picture : {second, third}) {
        // A second or third picture of 0 means there is none. The first is kept as given, so the
        // list has one to three entries.
        if (picture != 0) {
            bitmapPictures_.push_back(picture);
        }
    }
    notifyStructure();
}

int32_t GridModel::cellPicture(int32_t r, int32_t c) const {
    if (!inCounts(r, c) || kindOf(r, c) != CellKind::Picture) {
        return 0;
    }
    const std::string v = value(r, c);
    int32_t picture = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), picture);
    // The whole value has to be a number: "12" gives 12, while "12a", an empty text or a number
    // too large gives 0.
    return error == std::errc() && end == v.data() + v.size() ? picture : 0;
}

int32_t GridModel::cellButtonsWidth(int32_t r, int32_t c) const {
    switch (kindOf(r, c)) {
    case CellKind::ExpandEdit:
        return kExpandButtonSize + kCellButtonGap;
    case CellKind::BitmapText:
        // Counts the grid's pictures, which are the same for all cells of this kind, plus one gap
        // at the left.
        return int32_t(bitmapPictures_.size()) * kPictureButtonSize + kCellButtonGap;
    default:
        return 0;
    }
}

void GridModel::clickBitmapButton(int32_t r, int32_t c, int32_t button) {
    if (!inCounts(r, c) || kindOf(r, c) != CellKind::BitmapText || button < 0 ||
        button >= int32_t(bitmapPictures_.size()) || !style(r, c).enabled.value_or(true) ||
        !setCurrentCell(r, c)) {
        return;
    }
    onButtonClicked(r, c);
}

// Finds the block that belongs to the cell: the rows right below it whose cell in the same column
// is empty. With values in rows 2 and 5, row 2 has the block 3 to 4. If the next row has a value,
// last stays below first and the block is empty.
GridPageRows GridModel::rowsBelow(int32_t r, int32_t c) const {
    GridPageRows rows{r + 1, r};
    while (rows.last < rows_ && value(rows.last + 1, c).empty()) {
        ++rows.last;
    }
    return rows;
}

ExpandButton GridModel::expandButtonState(int32_t r, int32_t c) const {
    const GridPageRows rows = rowsBelow(r, c);
    if (value(r, c).empty() || rows.last < rows.first) {
        return ExpandButton::None;
    }
    // The first row of the block speaks for all of it, as it does in toggleRowsBelow.
    return isRowHidden(r + 1) ? ExpandButton::Collapsed : ExpandButton::Expanded;
}

void GridModel::toggleRowsBelow(int32_t r, int32_t c) {
    const GridPageRows rows = rowsBelow(r, c);
    const bool hide = !isRowHidden(r + 1);
    // setRowHidden sends a structure notice for each row; the lock holds them back until the loop
    // is done.
    GridUpdateLock lock(*this);
    for (int32_t i = rows.first; i <= rows.last; ++i) {
        setRowHidden(i, hide);
    }
}

bool GridModel::rightClick(int32_t r, int32_t c, bool fromEditor) {
    return onRightClick(r, c, fromEditor);
}

void GridModel::doubleClick(int32_t r, int32_t c) { onDoubleClick(r, c); }

void GridModel::beginTransaction(std::string name) {
    // Transactions nest by counting. An inner one adds its changes to the outermost, whose name is
    // the one kept.
    if (openDepth_++ == 0) {
        open_ = Transaction{std::move(name), {}};
    }
}

void GridModel::commitTransaction() {
    // A commit without a begin is ignored, and an inner commit just lowers the count.
    if (openDepth_ == 0 || --openDepth_ > 0) {
        return;
    }
    // A transaction without changes leaves both lists alone. A real change empties the redo list,
    // because the steps in it start from values that are no longer there.
    if (!open_->changes.empty()) {
        undo_.push_back(std::move(*open_));
        redo_.clear();
    }
    open_.reset();
}

// True tells the caller that it opened the transaction and has to commit it; false means that an
// outer one is open and will take the changes.
bool GridModel::autoTransaction(const char* name) {
    if (openDepth_ > 0) {
        return false;
    }
    beginTransaction(name);
    return true;
}

bool GridModel::undo() {
    if (undo_.empty() || openDepth_ > 0) {
        return false;
    }
    Transaction t = std::move(undo_.back());
    undo_.pop_back();
    replaying_ = true;
    // Runs backwards, because a cell may have changed more than once in a step: after A to B to C,
    // the last entry gives back B and the first one A.
    for (size_t i = t.changes.size(); i-- > 0;) {
        const auto& change = t.changes[i];
        setValue(change.row, change.col, change.before);
    }
    replaying_ = false;
    redo_.push_back(std::move(t));
    return true;
}

bool GridModel::redo() {
    if (redo_.empty() || openDepth_ > 0) {
        return false;
    }
    Transaction t = std::move(redo_.back());
    redo_.pop_back();
    replaying_ = true;
    // Runs forwards, so that a cell changed twice ends with its last value.
    for (const CellChange& change : t.changes) {
        setValue(change.row, change.col, change.after);
    }
    replaying_ = false;
    undo_.push_back(std::move(t));
    return true;
}

std::string GridModel::undoName() const {
    return undo_.empty() ? std::string() : undo_.back().name;
}

std::string GridModel::redoName() const {
    return redo_.empty() ? std::string() : redo_.back().name;
}

void GridModel::removeNewestUndo() {
    // The step is thrown away and not moved to the redo list, so its changes can no longer be
    // taken back.
    if (!undo_.empty()) {
        undo_.pop_back();
    }
}

} // namespace tbxui
