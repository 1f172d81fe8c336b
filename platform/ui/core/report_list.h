// A list view in report form: columns with headings and widths, items with a text per column,
// 32-bit data, a check box, an image and a background colour; one or several selected items;
// in-place editing of an item's label with a length limit, opened by the user or by code;
// sorting by item data; the item at a point. Code that changes the list raises nothing; what
// the user does reaches the handlers.
#pragma once

#include "ui/core/grid_model.h"
#include "ui/core/image_list.h"
#include "ui/core/ui_types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tbxui {

struct ReportColumn {
    std::string heading;
    int32_t width = 80; // pixels
    Align align = Align::Left;
};

struct ReportItem {
    std::vector<std::string> texts; // one per column; the first is the label
    uint32_t data = 0;
    bool checked = false;
    int32_t image = -1; // index into the small image list, -1: none
    std::optional<Rgb> background;
    bool selected = false;
    bool dimmed = false; // drawn greyed, as an item not at hand; the user may still select it
};

struct ReportOptions {
    bool checkBoxes = false;
    bool fullRowSelect = false;
    bool gridLines = false;
    bool multiSelect = false;
    size_t labelLimit = 0; // characters an edited label may hold; 0: no limit
    bool editLabels = false;
    bool noHeader = false; // no heading row above the items
};

// A point of the list's client area in pixels, the heading row included.
struct ClientPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// The mouse actions the list's owner sees before the list handles them.
enum class ListMouse : uint8_t { LeftDown, LeftDoubleClick, RightDoubleClick, Move };

// The layout hit tests are answered from while no view shows the list: the heading row on top
// (none with noHeader), then one row per item from the first, nothing scrolled. Each row is as
// wide as the columns together; the space to their right and below the last row is empty.
inline constexpr int32_t kReportHeaderHeight = 20;
inline constexpr int32_t kReportRowHeight = 16;

// A view that shows the list answers hit tests from its real geometry.
class IReportHitTest {
public:
    virtual ~IReportHitTest() = default;
    virtual int32_t itemAt(ClientPoint p) const = 0; // -1: no item there
};

class IReportListObserver {
public:
    virtual ~IReportListObserver() = default;
    virtual void listChanged() = 0; // columns, items or options
    virtual void itemChanged(int32_t item) = 0;
    virtual void selectionChanged() = 0;
    virtual void labelEditChanged() {}         // an editor opened or closed from code
    virtual void showItem(int32_t /*item*/) {} // scroll so that the item is in view
};

class ReportList {
public:
    ReportOptions& options() { return options_; }
    const ReportOptions& options() const { return options_; }
    void optionsChanged() { notifyList(); }
    // The small pictures items name by index (the caller's list; nullptr: none).
    void setSmallImages(const ImageList* images) {
        images_ = images;
        notifyList();
    }
    const ImageList* smallImages() const { return images_; }

    int32_t addColumn(std::string heading, int32_t width, Align align = Align::Left);
    int32_t columnCount() const { return int32_t(columns_.size()); }
    const ReportColumn& column(int32_t c) const { return columns_.at(size_t(c)); }
    void setColumnWidth(int32_t c, int32_t width);

    // Inserts before `at` (-1 or beyond the end: at the end); answers the new index.
    int32_t insertItem(std::string label, uint32_t data = 0, int32_t at = -1);
    void removeItem(int32_t item);
    void clear();
    int32_t itemCount() const { return int32_t(items_.size()); }
    const ReportItem& item(int32_t i) const { return items_.at(size_t(i)); }
    std::string text(int32_t item, int32_t col) const;
    void setText(int32_t item, int32_t col, std::string text);
    uint32_t data(int32_t item) const { return item_(item).data; }
    void setData(int32_t item, uint32_t data);
    void setChecked(int32_t item, bool checked);
    void setImage(int32_t item, int32_t image);
    void setBackground(int32_t item, std::optional<Rgb> colour);
    void setDimmed(int32_t item, bool dimmed);
    int32_t findData(uint32_t data) const; // -1 when no item holds it

    // Selection from code; without multiSelect, selecting one item clears the others.
    void setSelected(int32_t item, bool selected);
    // Scrolls the shown list, as little as needed, so that the item is in view.
    void ensureVisible(int32_t item);
    std::vector<int32_t> selectedItems() const;

    // The item at a point of the client area, -1 for none (heading row, empty space).
    int32_t hitTest(ClientPoint p) const;
    void setHitTest(const IReportHitTest* view) { hitTest_ = view; }
    const IReportHitTest* hitTester() const { return hitTest_; }

    // Opens the in-place editor on an item's label as a user's edit would open (the begin
    // handler is asked); false when it does not open.
    bool editLabel(int32_t item);
    int32_t editingItem() const { return editing_; } // -1 while no editor is open
    const std::string& editText() const { return editText_; }
    // Closes the open editor: the label stays and the end handler is not called.
    void cancelLabelEdit();

    // Stable sort by item data; a negative answer puts a before b. Selection travels along.
    void sortByData(const std::function<int(uint32_t a, uint32_t b)>& compare);

    // What the user did, reported by the view.
    void userSelect(const std::vector<int32_t>& items);
    void userCheck(int32_t item, bool checked);
    void userClickHeading(int32_t col);
    void userDoubleClick(int32_t item);
    // What the owner makes of a mouse action; false: the list does not handle it.
    bool userMouse(ListMouse what, ClientPoint p);
    // In-place label editing: false when editing is off or the begin handler refused.
    bool userBeginLabelEdit(int32_t item);
    void userTypeLabel(std::string text); // the editor's text as the user types it
    void userCancelLabelEdit();
    // The typed text, cut to the label limit; the end handler may change it or refuse it (the
    // label stays). Answers whether the label took the text.
    bool userEndLabelEdit(int32_t item, std::string text);

    std::function<void()> onSelectionChanged;
    std::function<void(int32_t item)> onCheckChanged;
    std::function<void(int32_t col)> onHeadingClick;
    std::function<void(int32_t item)> onDoubleClick;
    std::function<bool(int32_t item)> onBeginLabelEdit;
    std::function<bool(int32_t item, std::string& text)> onEndLabelEdit;
    std::function<bool(ListMouse what, ClientPoint p)> onMouse;

    void addObserver(IReportListObserver* o) { observers_.push_back(o); }
    void removeObserver(IReportListObserver* o) { std::erase(observers_, o); }

private:
    const ReportItem& item_(int32_t i) const { return items_.at(size_t(i)); }
    ReportItem& mut(int32_t i) { return items_.at(size_t(i)); }
    bool applySelection(const std::vector<int32_t>& items);
    void notifyList();
    void notifyItem(int32_t item);
    void notifySelection();
    void notifyLabelEdit();
    void cutToLimit(std::string& text) const;

    ReportOptions options_;
    const ImageList* images_ = nullptr;
    std::vector<ReportColumn> columns_;
    std::vector<ReportItem> items_;
    std::vector<IReportListObserver*> observers_;
    const IReportHitTest* hitTest_ = nullptr;
    int32_t editing_ = -1;
    std::string editText_;
};

} // namespace tbxui
