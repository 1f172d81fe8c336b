/*
 * Keeps the rows, columns, selection and label editor of a list and passes changes on to its
 * observers. Setters called by code change the rows and notify; the user* entry points work on the
 * same state and also call the owner's handlers. Rows are known by index, so an insertion, a
 * removal or a sort changes what an index means, and notifyList closes an open label editor for
 * that reason. Row access through item_ and mut throws std::out_of_range on a bad index.
 */
#include "ui/core/report_list.h"

#include <algorithm>

namespace tbxui {

int32_t ReportList::addColumn(std::string heading, int32_t width, Align align) {
    columns_.push_back({std::move(heading), width, align});
    notifyList();
    return columnCount() - 1;
}

void ReportList::setColumnWidth(int32_t c, int32_t width) {
    columns_.at(size_t(c)).width = width;
    notifyList();
}

int32_t ReportList::insertItem(std::string label, uint32_t data, int32_t at) {
    if (at < 0 || at > itemCount()) {
        at = itemCount();
    }
    ReportItem item;
    item.texts.push_back(std::move(label));
    item.data = data;
    items_.insert(items_.begin() + at, std::move(item));
    notifyList();
    return at;
}

void ReportList::removeItem(int32_t item) {
    // Read before the erase, while the row still exists; a bad index throws here and never reaches
    // the iterator arithmetic below.
    const bool wasSelected = item_(item).selected;
    items_.erase(items_.begin() + item);
    notifyList();
    if (wasSelected) {
        notifySelection();
    }
}

void ReportList::clear() {
    items_.clear();
    notifyList();
}

std::string ReportList::text(int32_t item, int32_t col) const {
    const auto& texts = item_(item).texts;
    // A new row holds its label alone, so a column that was never set has no entry and reads as
    // empty.
    return size_t(col) < texts.size() ? texts[size_t(col)] : std::string();
}

void ReportList::setText(int32_t item, int32_t col, std::string text) {
    auto& texts = mut(item).texts;
    // Setting column 3 of a row that has only its label grows it to four texts, with 1 and 2 left
    // empty.
    if (size_t(col) >= texts.size()) {
        texts.resize(size_t(col) + 1);
    }
    texts[size_t(col)] = std::move(text);
    notifyItem(item);
}

void ReportList::setData(int32_t item, uint32_t data) { mut(item).data = data; }

void ReportList::setChecked(int32_t item, bool checked) {
    mut(item).checked = checked;
    notifyItem(item);
}

void ReportList::setImage(int32_t item, int32_t image) {
    mut(item).image = image;
    notifyItem(item);
}

void ReportList::setBackground(int32_t item, std::optional<Rgb> colour) {
    mut(item).background = colour;
    notifyItem(item);
}

void ReportList::setDimmed(int32_t item, bool dimmed) {
    mut(item).dimmed = dimmed;
    notifyItem(item);
}

int32_t ReportList::findData(uint32_t data) const {
    // Several items may hold the same value; the lowest index is the answer.
    auto it = std::ranges::find(items_, data, &ReportItem::data);
    return it == items_.end() ? -1 : int32_t(it - items_.begin());
}

void ReportList::setSelected(int32_t item, bool selected) {
    if (selected && !options_.multiSelect) {
        applySelection({item});
        return;
    }
    if (mut(item).selected != selected) {
        mut(item).selected = selected;
        notifySelection();
    }
}

std::vector<int32_t> ReportList::selectedItems() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < itemCount(); ++i) {
        if (items_[size_t(i)].selected) {
            out.push_back(i);
        }
    }
    return out;
}

// Makes the selection exactly the given rows and answers whether a flag changed. Indices out of
// range are skipped, so an empty or wholly invalid list deselects everything. Without multiSelect,
// {-1, 4, 2} in a list of five rows selects row 4 only.
bool ReportList::applySelection(const std::vector<int32_t>& items) {
    std::vector<bool> want(items_.size(), false);
    for (int32_t i : items) {
        if (i >= 0 && i < itemCount()) {
            want[size_t(i)] = true;
            if (!options_.multiSelect) {
                break; // one item only: the first named
            }
        }
    }
    bool changed = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        // The old flag has to be compared before the next line overwrites it.
        changed = changed || items_[i].selected != want[i];
        items_[i].selected = want[i];
    }
    if (changed) {
        notifySelection();
    }
    return changed;
}

int32_t ReportList::hitTest(ClientPoint p) const {
    if (hitTest_ != nullptr) {
        return hitTest_->itemAt(p);
    }
    int32_t width = 0;
    for (const ReportColumn& c : columns_) {
        width += c.width;
    }
    const int32_t top = options_.noHeader ? 0 : kReportHeaderHeight;
    // Points above the first row must go here: integer division rounds toward zero, so y = 10
    // under a heading of 20 would give -10 / 16 = 0 and hit row 0.
    if (p.x < 0 || p.x >= width || p.y < top) {
        return -1;
    }
    // With the heading shown, y = 52 gives (52 - 20) / 16 = row 2.
    const int32_t row = (p.y - top) / kReportRowHeight;
    return row < itemCount() ? row : -1;
}

bool ReportList::editLabel(int32_t item) {
    if (!userBeginLabelEdit(item)) {
        return false;
    }
    // Tells the views to show the editor; a view that then calls userBeginLabelEdit for this item
    // gets true without the begin handler being asked a second time.
    notifyLabelEdit();
    return true;
}

void ReportList::cancelLabelEdit() {
    if (editing_ >= 0) {
        userCancelLabelEdit();
        notifyLabelEdit();
    }
}

void ReportList::sortByData(const std::function<int(uint32_t a, uint32_t b)>& compare) {
    // Flags, texts and data live in the item and move with it, but indices a caller kept may now
    // name other rows. An answer of 0 keeps two rows in their present order.
    std::ranges::stable_sort(items_, [&](const ReportItem& a, const ReportItem& b) {
        return compare(a.data, b.data) < 0;
    });
    notifyList();
}

void ReportList::userSelect(const std::vector<int32_t>& items) {
    if (applySelection(items) && onSelectionChanged) {
        onSelectionChanged();
    }
}

void ReportList::userCheck(int32_t item, bool checked) {
    // A report of the state the item already has stops here, so the handler hears real changes
    // only.
    if (!options_.checkBoxes || item_(item).checked == checked) {
        return;
    }
    setChecked(item, checked);
    if (onCheckChanged) {
        onCheckChanged(item);
    }
}

void ReportList::userClickHeading(int32_t col) {
    if (onHeadingClick && col >= 0 && col < columnCount()) {
        onHeadingClick(col);
    }
}

void ReportList::userDoubleClick(int32_t item) {
    if (onDoubleClick && item >= 0 && item < itemCount()) {
        onDoubleClick(item);
    }
}

// Without a handler the answer is true: the list handles the mouse action itself.
bool ReportList::userMouse(ListMouse what, ClientPoint p) { return !onMouse || onMouse(what, p); }

bool ReportList::userBeginLabelEdit(int32_t item) {
    if (item >= 0 && item == editing_) {
        return true; // opened from code, now shown
    }
    // The handler comes last, so it is asked only about an existing row with editing on. A refusal
    // leaves an editor open on another row as it was.
    if (!options_.editLabels || item < 0 || item >= itemCount() ||
        (onBeginLabelEdit && !onBeginLabelEdit(item))) {
        return false;
    }
    editing_ = item;
    editText_ = text(item, 0);
    cutToLimit(editText_);
    return true;
}

void ReportList::userTypeLabel(std::string text) {
    if (editing_ >= 0) {
        cutToLimit(text);
        editText_ = std::move(text);
    }
}

void ReportList::userCancelLabelEdit() {
    editing_ = -1;
    editText_.clear();
}

void ReportList::cutToLimit(std::string& text) const {
    if (options_.labelLimit > 0 && text.size() > options_.labelLimit) {
        text.resize(options_.labelLimit);
    }
}

bool ReportList::userEndLabelEdit(int32_t item, std::string text) {
    // The editor closes before the handler runs, so the handler sees editingItem() as -1. The text
    // is a copy, so a caller may pass editText() although this clears it.
    userCancelLabelEdit();
    cutToLimit(text);
    // The handler gets the text already cut and by reference; what it leaves there becomes the
    // label.
    if (onEndLabelEdit && !onEndLabelEdit(item, text)) {
        notifyItem(item); // the view shows the kept label again
        return false;
    }
    setText(item, 0, std::move(text));
    return true;
}

void ReportList::notifyList() {
    userCancelLabelEdit(); // items moved or went: an open editor closes with the old rows
    // Looping over a copy lets an observer add or remove observers during the call. One removed in
    // mid-round is still in the copy and gets called, so it must live until the round ends.
    for (IReportListObserver* o : std::vector<IReportListObserver*>(observers_)) {
        o->listChanged();
    }
}

void ReportList::notifyItem(int32_t item) {
    for (IReportListObserver* o : std::vector<IReportListObserver*>(observers_)) {
        o->itemChanged(item);
    }
}

void ReportList::notifySelection() {
    for (IReportListObserver* o : std::vector<IReportListObserver*>(observers_)) {
        o->selectionChanged();
    }
}

void ReportList::ensureVisible(int32_t item) {
    item_(item); // the item must exist
    for (IReportListObserver* o : std::vector<IReportListObserver*>(observers_)) {
        o->showItem(item);
    }
}

void ReportList::notifyLabelEdit() {
    for (IReportListObserver* o : std::vector<IReportListObserver*>(observers_)) {
        o->labelEditChanged();
    }
}

} // namespace tbxui
