/*
 * Runs a dialog that turns ticked names and numeric ranges into an SQL condition and a short
 * description of it. SetTest and then AddColumnsForTest prepare the columns, whose values are kept
 * in columns_ between showings. The controls show one column at a time, the one current_ points
 * to: StoreColumnValues copies them into columns_, BuildWhere composes the clause from there, and
 * ShowColumnValues fills them for the next column. Values must therefore be stored before the
 * clause is built or the column changes. The clamping_ flag separates text set by the code from
 * text the user types.
 */
#include "host/views/query_user.h"

#include "ui/core/prompt.h"
#include "ui/core/window_layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <span>

namespace host {

namespace {

using namespace tbxui;

constexpr DialogUnits kQueryUserSize{339, 213};
constexpr const char* kNameColumn = "Name";
constexpr const char* kDescriptionPrefix = " -Filtered by ";
constexpr int32_t kLargestFrameSize = 99999;

// The columns each test offers, in order.
constexpr const char* kFrameLossColumns[] = {"Name", "FrameSize", "Load", "Lost (%)",
                                             "OutOfSequence"};
constexpr const char* kNameSizeLoad[] = {"Name", "FrameSize", "Load"};
constexpr const char* kNameOnly[] = {"Name"};
constexpr const char* kJumboColumns[] = {"Name", "FrameSize", "Load", "Lost", "OutOfSequence"};
constexpr const char* kThroughputColumns[] = {"Name", "FrameSize", "Load", "Lost (%)"};

// An unknown test type gives an empty span, so AddColumnsForTest adds nothing.
std::span<const char* const> ColumnsOf(int32_t testType) {
    switch (testType) {
    case 0:
        return kFrameLossColumns;
    case 1:
    case 2:
    case 6:
    case 7:
        return kNameSizeLoad;
    case 3:
        return kNameOnly;
    case 4:
        return kJumboColumns;
    case 5:
        return kThroughputColumns;
    default:
        return {};
    }
}

// How a range column is written into the clause and shown in the dialog.
enum class RangeKind { Whole, Percent, Count };
// Ties the name shown in the column list to the database column in the clause and the wording in
// the description; "Lost", for instance, queries LostFrames and is described as "Lost Frames".
struct RangeColumn {
    const char* name;
    const char* tableColumn;
    const char* description;
    RangeKind kind;
    bool valueOf; // compared through Val() (a column stored as text)
};
// The order here is the order of the range conditions in the clause, whatever the order of the
// column list.
constexpr RangeColumn kRangeColumns[] = {
    {"FrameSize", "FrameSize", "FrameSize", RangeKind::Whole, false},
    {"Load", "Load", "Load", RangeKind::Percent, false},
    {"OutOfSequence", "OutOfSequence", "OutOfSequence", RangeKind::Count, false},
    {"Lost (%)", "Lost (%)", "Lost (%)", RangeKind::Percent, false},
    {"Lost", "LostFrames", "Lost Frames", RangeKind::Count, true},
};

// Gives nullptr for the name column and for unknown names; the callers then treat the value as a
// Count.
const RangeColumn* FindRange(const std::string& name) {
    for (const RangeColumn& r : kRangeColumns) {
        if (name == r.name) {
            return &r;
        }
    }
    return nullptr;
}

// Numbers in the clause and the edits, the same in every locale.
std::string Fixed(double value, int32_t decimals) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating zero, so the string's end comes from the returned pointer.
    return std::string(text, end.ptr);
}

std::string Whole(int64_t value) { return std::to_string(value); }

// Used for both the edits and the clause, so they agree: 12.5 becomes "12.500" as Percent, while
// Whole cuts 64.9 to "64".
std::string RangeText(RangeKind kind, double value) {
    switch (kind) {
    case RangeKind::Whole:
        return Whole(static_cast<int32_t>(value));
    case RangeKind::Percent:
        return Fixed(value, 3);
    case RangeKind::Count:
        return Fixed(value, 0);
    }
    return {};
}

// Names containing "Total" or "Group" are listed with a blank in front, which sorts ahead of
// letters in the sorted name list.
bool NeedsLeadingBlank(const std::string& name) {
    return name.find("Total") != std::string::npos || name.find("Group") != std::string::npos;
}

// Reverses that for the lookup in the stored names: " Group 1" becomes "Group 1". Just one blank
// goes, and other names keep theirs.
std::string WithoutLeadingBlank(const std::string& text) {
    return NeedsLeadingBlank(text) && !text.empty() && text.front() == ' ' ? text.substr(1) : text;
}

} // namespace

CQueryUser::CQueryUser() {
    setTitle("Detail page filter");
    ControlSet& c = controls();
    c.add(IDC_FILTER_ON_LABEL, ControlKind::Static, "Filter on");
    c.add(IDC_FILTER_COLUMNS, ControlKind::List);
    c.add(IDC_FILTER_VALUE_LABEL, ControlKind::Static, "Value");
    ControlState& names = c.add(IDC_FILTER_NAMES, ControlKind::List);
    names.checkList = true;
    names.sorted = true;
    names.multiSelect = true;
    names.extendedSelect = true;
    c.add(IDC_FILTER_SHIFT_HINT, ControlKind::Static, "Press Shift to highlight multiple values.");
    c.add(IDC_FILTER_FROM_LABEL, ControlKind::Static, "From");
    c.add(IDC_FILTER_FROM, ControlKind::Edit);
    c.add(IDC_FILTER_TO_LABEL, ControlKind::Static, "To");
    c.add(IDC_FILTER_TO, ControlKind::Edit);
    c.add(IDC_FILTER_SELECTED, ControlKind::Check, "Selected");
    // The clause in one read-only line: the window keeps its size with both lists above it.
    c.add(IDC_FILTER_WHERE, ControlKind::Edit).readOnly = true;
    c.add(IDC_FILTER_UPDATE, ControlKind::Button, "Update SQL");
    c.on(IDC_FILTER_COLUMNS, Notify::SelChange, [this](const ControlEvent&) { OnColumnChanged(); });
    c.on(IDC_FILTER_UPDATE, Notify::Click, [this](const ControlEvent&) { OnUpdateSql(); });
    // Ticking the range on or off rebuilds the clause at once, the same as the button.
    c.on(IDC_FILTER_SELECTED, Notify::Click, [this](const ControlEvent&) { OnUpdateSql(); });
    for (const ControlId id : {IDC_FILTER_FROM, IDC_FILTER_TO}) {
        c.on(id, Notify::Change, [this, id](const ControlEvent&) { OnLimitChange(id); });
    }
    c.setLayout(WindowLayout{
        column(
            {row({column({control(IDC_FILTER_ON_LABEL), control(IDC_FILTER_COLUMNS).stretched(1)}),
                  column({control(IDC_FILTER_VALUE_LABEL), control(IDC_FILTER_NAMES).stretched(1),
                          control(IDC_FILTER_SHIFT_HINT),
                          grid({fieldOfStatic(IDC_FILTER_FROM_LABEL, IDC_FILTER_FROM),
                                fieldOfStatic(IDC_FILTER_TO_LABEL, IDC_FILTER_TO),
                                control(IDC_FILTER_SELECTED)})})
                      .stretched(1)})
                 .stretched(1),
             row({control(IDC_FILTER_WHERE).stretched(1), control(IDC_FILTER_UPDATE)})}),
        kQueryUserSize});
}

// Only stores both values; the record set is not owned and must still exist when AddColumn reads
// the names from it.
void CQueryUser::SetTest(int32_t testType, CDaoBaseSet* recordSet) {
    testType_ = testType;
    recordSet_ = recordSet;
}

void CQueryUser::AddColumnsForTest() {
    for (const char* name : ColumnsOf(testType_)) {
        AddColumn(name);
    }
}

std::map<std::string, CSqlItem> CQueryUser::CollectNames() {
    std::map<std::string, CSqlItem> names;
    if (recordSet_ == nullptr) {
        return names;
    }
    // Every row of the table counts, whatever filter the set was last read with.
    const std::string filter = recordSet_->filter;
    // Saved along with the filter so that the set's owner finds both settings unchanged after the
    // names are read.
    const std::string sort = recordSet_->sort;
    recordSet_->filter.clear();
    FilterMap found;
    recordSet_->FillFilterMap(kNameColumn, found);
    recordSet_->filter = filter;
    recordSet_->sort = sort;
    for (const auto& [name, item] : found) {
        // Just the names are taken over; each starts with a default item, and AddColumn brings
        // back earlier ticks.
        names.emplace(name, CSqlItem{});
    }
    return names;
}

// The name list is rebuilt whenever the set of names changed; names still present keep their
// ticks.
void CQueryUser::AddColumn(const std::string& name) {
    const auto it = columns_.find(name);
    // A column's first call creates its values. Later calls leave range columns alone, so limits
    // the user entered survive.
    if (it == columns_.end()) {
        std::map<std::string, CSqlItem> items;
        if (name == kNameColumn) {
            items = CollectNames();
        } else {
            CSqlItem range;
            // These two columns get starting limits of their own; the others keep the defaults of
            // CSqlItem.
            if (name == "Lost (%)") {
                range.high = 100;
            } else if (name == "Lost") {
                range.low = 1;
                range.high = 1000000;
            }
            items.emplace(name, range);
        }
        columns_.emplace(name, std::move(items));
        if (std::ranges::find(columnList_, name) == columnList_.end()) {
            columnList_.push_back(name);
        }
        return;
    }
    if (name != kNameColumn) {
        return;
    }
    std::map<std::string, CSqlItem> fresh = CollectNames();
    // Both maps are sorted by name, so comparing keys pair by pair is enough; ticks play no part
    // in it.
    const bool same = std::ranges::equal(
        fresh, it->second, [](const auto& a, const auto& b) { return a.first == b.first; });
    if (same) {
        return;
    }
    // With A ticked and B stored, and A and C now in the table, A stays ticked, C is new and B is
    // gone.
    for (auto& [key, item] : fresh) {
        if (const auto old = it->second.find(key); old != it->second.end()) {
            item.selected = old->second.selected;
        }
    }
    it->second = std::move(fresh);
}

// Returns nullptr for a column that was not added; FreeColumns makes a pointer obtained earlier
// invalid.
std::map<std::string, CSqlItem>* CQueryUser::Items(const std::string& column) {
    const auto it = columns_.find(column);
    return it == columns_.end() ? nullptr : &it->second;
}

// Leaves description_ alone; ClearFilter is the one that empties it as well.
void CQueryUser::FreeColumns() {
    columns_.clear();
    columnList_.clear();
    where_.clear();
    current_ = -1;
}

void CQueryUser::ClearFilter() {
    for (auto& [column, items] : columns_) {
        for (auto& [key, item] : items) {
            item.selected = 0;
        }
    }
    description_.clear();
    // Drops the columns too, so they have to be added again before the dialog can offer them.
    FreeColumns();
}

// An index of -1 or past the end gives an empty name, which the callers take as no current column.
std::string CQueryUser::CurrentColumn() const {
    return current_ >= 0 && current_ < static_cast<int32_t>(columnList_.size())
               ? columnList_[current_]
               : std::string{};
}

void CQueryUser::onInit() {
    ControlSet& c = controls();
    c.clearItems(IDC_FILTER_COLUMNS);
    for (const std::string& name : columnList_) {
        c.addItem(IDC_FILTER_COLUMNS, name);
    }
    // Set before ShowColumnValues, which looks up its column through current_.
    current_ = columnList_.empty() ? -1 : 0;
    c.setSelection(IDC_FILTER_COLUMNS, current_);
    ShowColumnValues();
    // Shows the clause from the last build, so a filter still in force is visible when the dialog
    // opens again.
    c.setText(IDC_FILTER_WHERE, where_);
}

// The name list and the range edits are alternatives; the hidden group is disabled as well, so it
// takes no input.
void CQueryUser::ShowRangeControls(bool range) {
    ControlSet& c = controls();
    for (const ControlId id : {IDC_FILTER_NAMES, IDC_FILTER_VALUE_LABEL, IDC_FILTER_SHIFT_HINT}) {
        c.setVisible(id, !range);
        c.setEnabled(id, !range);
    }
    for (const ControlId id : {IDC_FILTER_FROM_LABEL, IDC_FILTER_FROM, IDC_FILTER_TO_LABEL,
                               IDC_FILTER_TO, IDC_FILTER_SELECTED}) {
        c.setVisible(id, range);
        c.setEnabled(id, range);
    }
}

void CQueryUser::ShowColumnValues() {
    const std::string column = CurrentColumn();
    std::map<std::string, CSqlItem>* items = Items(column);
    if (items == nullptr) {
        return;
    }
    ControlSet& c = controls();
    if (column == kNameColumn) {
        ShowRangeControls(false);
        c.clearItems(IDC_FILTER_NAMES);
        for (const auto& [name, item] : *items) {
            const int32_t at =
                c.addItem(IDC_FILTER_NAMES, NeedsLeadingBlank(name) ? " " + name : name);
            c.setItemCheck(IDC_FILTER_NAMES, at, item.selected != 0 ? 1 : 0);
        }
        return;
    }
    ShowRangeControls(true);
    // A range column holds exactly one item, stored under the column's own name, so the first
    // entry is the range.
    CSqlItem& item = items->begin()->second;
    const RangeColumn* range = FindRange(column);
    const RangeKind kind = range != nullptr ? range->kind : RangeKind::Count;
    if (kind == RangeKind::Percent) {
        // The stored limits are changed here, not just the displayed text.
        item.low = std::max(item.low, 0.0);
        item.high = std::min(item.high, 100.0);
    }
    // Setting the text can raise the edits' change event; the flag stops OnLimitChange from
    // treating it as typing.
    clamping_ = true;
    c.setText(IDC_FILTER_FROM, RangeText(kind, item.low));
    c.setText(IDC_FILTER_TO, RangeText(kind, item.high));
    clamping_ = false;
    c.setCheck(IDC_FILTER_SELECTED, item.selected != 0 ? 1 : 0);
}

// Copies the controls into the current column. False means there is no such column or the limits
// are reversed, and nothing is stored then.
bool CQueryUser::StoreColumnValues() {
    const std::string column = CurrentColumn();
    std::map<std::string, CSqlItem>* items = Items(column);
    if (items == nullptr) {
        return false;
    }
    ControlSet& c = controls();
    if (column == kNameColumn) {
        for (int32_t i = 0; i < c.itemCount(IDC_FILTER_NAMES); ++i) {
            // Looked up by text, not by position, because the list sorts its entries with the
            // added blanks.
            const auto it = items->find(WithoutLeadingBlank(c.itemText(IDC_FILTER_NAMES, i)));
            if (it != items->end()) {
                it->second.selected = c.state(IDC_FILTER_NAMES).items[i].check != 0 ? 1 : 0;
            }
        }
        return true;
    }
    for (const ControlId id : {IDC_FILTER_FROM, IDC_FILTER_TO}) {
        // An edit may be left empty while typing; it counts as 0 here and shows that.
        if (c.text(id).empty()) {
            clamping_ = true;
            c.setText(id, "0");
            clamping_ = false;
        }
    }
    const RangeColumn* range = FindRange(column);
    const RangeKind kind = range != nullptr ? range->kind : RangeKind::Count;
    double low = std::atof(c.text(IDC_FILTER_FROM).c_str());
    double high = std::atof(c.text(IDC_FILTER_TO).c_str());
    if (kind == RangeKind::Whole) {
        low = std::atoi(c.text(IDC_FILTER_FROM).c_str());
        high = std::atoi(c.text(IDC_FILTER_TO).c_str());
    } else if (kind == RangeKind::Percent) {
        low = std::max(low, 0.0);
        high = std::min(high, 100.0);
    }
    // Equal limits are accepted and select a single value; 80 to 20 is refused with a message.
    if (low > high) {
        prompts().messageBox(kLimitOrder);
        // By the time OnColumnChanged calls this the list has already moved on, so the selection
        // is put back on the column whose edits are still shown.
        c.setSelection(IDC_FILTER_COLUMNS, current_);
        return false;
    }
    CSqlItem& item = items->begin()->second;
    item.low = low;
    item.high = high;
    item.selected = c.state(IDC_FILTER_SELECTED).check != 0 ? 1 : 0;
    return true;
}

// Starts from nothing and reads the stored items, not the controls, so StoreColumnValues has to
// run first.
void CQueryUser::BuildWhere() {
    where_.clear();
    description_.clear();
    const auto append = [this](const std::string& clause, const std::string& name) {
        if (clause.empty()) {
            return;
        }
        // Each part gets its own parentheses, so the ORs between names stay together when AND
        // follows: ([Name]="A" OR [Name]="B") AND (...).
        where_ += (where_.empty() ? "(" : " AND (") + clause + ")";
        description_ += (description_.empty() ? "" : ",") + name;
    };
    if (const auto* names = Items(kNameColumn)) {
        std::string clause;
        bool leftOut = false;
        for (const auto& [name, item] : *names) {
            if (item.selected == 0) {
                continue;
            }
            const bool dq = name.find('"') != std::string::npos;
            const bool sq = name.find('\'') != std::string::npos;
            // Neither quote character can enclose such a name, so it is left out of the clause and
            // a single message follows the loop.
            if (dq && sq) {
                leftOut = true;
                continue;
            }
            // Double quotes are the rule; a name that contains one, such as 5" link, is put in
            // single quotes instead.
            const char quote = dq ? '\'' : '"';
            clause +=
                (clause.empty() ? "" : " OR ") + std::string("[Name]=") + quote + name + quote;
        }
        if (leftOut) {
            prompts().messageBox(kBothQuotes);
        }
        // With no name ticked the clause is empty and append adds neither a condition nor a
        // description.
        append(clause, kNameColumn);
    }
    for (const RangeColumn& range : kRangeColumns) {
        const auto* items = Items(range.name);
        if (items == nullptr || items->empty() || items->begin()->second.selected == 0) {
            continue;
        }
        const CSqlItem& item = items->begin()->second;
        // The brackets are needed for column names with blanks and signs, such as Lost (%).
        const std::string column = std::string("[") + range.tableColumn + "]";
        const std::string operand = range.valueOf ? "Val(" + column + ")" : column;
        // For "Lost" from 1 to 1000000 this gives (Val([LostFrames])>=1 AND
        // Val([LostFrames])<=1000000), both limits included.
        std::string bounds = "(";
        bounds += operand;
        bounds += ">=";
        bounds += RangeText(range.kind, item.low);
        bounds += " AND ";
        bounds += operand;
        bounds += "<=";
        bounds += RangeText(range.kind, item.high);
        bounds += ")";
        append(bounds, range.description);
    }
    if (!description_.empty()) {
        // The prefix is added last, since append uses an empty description to decide about the
        // comma; Name and Load give " -Filtered by Name,Load".
        description_ = kDescriptionPrefix + description_;
    }
}

void CQueryUser::OnColumnChanged() {
    // current_ still names the column being left, so its values are stored there. Refused limits
    // stop the change; having no current column does not.
    if (!StoreColumnValues() && !CurrentColumn().empty()) {
        return;
    }
    BuildWhere();
    controls().setText(IDC_FILTER_WHERE, where_);
    // Without a selection the index is -1, which becomes the first column.
    current_ = std::max(0, controls().selection(IDC_FILTER_COLUMNS));
    ShowColumnValues();
}

void CQueryUser::OnUpdateSql() {
    if (StoreColumnValues()) {
        BuildWhere();
        controls().setText(IDC_FILTER_WHERE, where_);
    }
}

bool CQueryUser::onOK() {
    // Refused limits make this return false with the clause unchanged. Without any columns the
    // store fails too, but the dialog is accepted with an empty clause.
    if (!StoreColumnValues() && !CurrentColumn().empty()) {
        return false;
    }
    BuildWhere();
    return true;
}

void CQueryUser::OnLimitChange(ControlId id) {
    if (clamping_) {
        return;
    }
    const std::string typed = controls().text(id);
    // An empty edit is left alone so the user can clear it and type anew; StoreColumnValues turns
    // it into 0 later.
    if (typed.empty()) {
        return;
    }
    const std::string column = CurrentColumn();
    const RangeColumn* range = FindRange(column);
    std::string text = typed;
    if (range != nullptr && range->kind == RangeKind::Percent) {
        const double v = std::atof(typed.c_str());
        // Text within range stays as typed, so "12." can be continued, while "120" becomes
        // "100.00".
        text = v < 0 ? "0.00" : v > 100 ? "100.00" : typed;
    } else if (range != nullptr && range->kind == RangeKind::Whole) {
        const int32_t v = std::atoi(typed.c_str());
        // Rewrites the text as a plain number: "007" becomes "7", "-5" becomes "0" and "123456"
        // becomes "99999".
        text = Whole(v < 1 ? 0 : std::min(v, kLargestFrameSize));
    } else {
        // Cuts at the decimal point, "12.7" to "12"; without a point the whole text is kept.
        text = typed.substr(0, typed.find('.'));
        if (std::atof(text.c_str()) < 0) {
            text = "0";
        }
    }
    // Text is written back only when it differs, and under the flag so that the change does not
    // call this method's checks again.
    if (text != typed) {
        clamping_ = true;
        controls().setText(id, text);
        clamping_ = false;
    }
}

} // namespace host
