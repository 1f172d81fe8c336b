// Property sheets: pages made on first showing, a current page that may refuse to be left, tabs
// that can be hidden, shown again and dragged to another place.
#pragma once

#include "ui/core/control_set.h"
#include "ui/core/dispatch.h"
#include "ui/core/image_list.h"
#include "ui/core/slot_grid.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tbxui {

class Dialog;
class Sheet;
class GridModel;

class Page {
public:
    explicit Page(std::string caption, Regime regime = Regime::ClassLibrary)
        : caption_(std::move(caption)), controls_(regime) {}
    virtual ~Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    ControlSet& controls() { return controls_; }
    const ControlSet& controls() const { return controls_; }
    bool realised() const { return realised_; }
    bool enabled() const { return enabled_; }

    // A sheet the page shows inside itself, in a slot of its layout (a page holding a sheet of
    // its own pages); none by default. Asked once the page's window exists.
    struct Nested {
        Sheet* sheet = nullptr;
        ControlId slot = 0;
    };
    virtual Nested nestedSheet() { return {}; }
    // The grids the page shows in slots of its layout; none by default. Asked once the page's
    // window exists.
    using SlotGrid = tbxui::SlotGrid;
    virtual std::vector<SlotGrid> slotGrids() { return {}; }
    // The dialogs whose controls the page shows in slots of its layout (without the dialogs'
    // buttons); none by default. Every slot that may ever host one is listed, with nullptr
    // while it hosts none. Asked once the page's window exists, and again for a slot the page
    // names through hostedPanelChanged.
    struct HostedPanel {
        ControlId slot = 0;
        Dialog* panel = nullptr;
    };
    virtual std::vector<HostedPanel> hostedPanels() { return {}; }
    // The panel the page hosts in a slot now; nullptr for none.
    Dialog* hostedPanel(ControlId slot);
    // The page tells those showing it that another panel (or none) belongs in a slot: each
    // listener asks hostedPanel again. One listener per owner; a listener removed while others
    // run is not called.
    void hostedPanelChanged(ControlId slot);
    void addPanelListener(const void* owner, std::function<void(ControlId slot)> listener) {
        panelListeners_[owner] = std::move(listener);
    }
    void removePanelListener(const void* owner) { panelListeners_.erase(owner); }

    // Called once, when the page is first shown: its window comes into being.
    virtual void onCreate() {}
    // False keeps this page: the other tab does not show.
    virtual bool onKillActive() { return true; }
    virtual void onSetActive() {}
    // Storing the page's values; only pages that were ever shown are asked.
    virtual bool onApply() { return true; }
    // A page's message to its siblings (see Sheet::querySiblings); non-zero ends the round.
    virtual int32_t onQuerySiblings(int64_t /*wParam*/, int64_t /*lParam*/) { return 0; }
    // The sheet's enable flag reached this page.
    virtual void onEnable(bool enabled);
    // Wizard buttons: false keeps the page (after telling the user why).
    virtual bool onWizardNext() { return true; }
    virtual bool onWizardBack() { return true; }
    virtual bool onWizardFinish() { return true; }

    // In a wizard: the header's title and subtitle, and the buttons the page offers (a mix of
    // kWizardBack, kWizardNext and kWizardFinish; 0 leaves the wizard's choice for its place).
    const std::string& headerTitle() const { return headerTitle_; }
    const std::string& headerSubtitle() const { return headerSubtitle_; }
    void setHeader(std::string title, std::string subtitle) {
        headerTitle_ = std::move(title);
        headerSubtitle_ = std::move(subtitle);
    }
    uint32_t wizardButtons() const { return wizardButtons_; }
    void setWizardButtons(uint32_t buttons) { wizardButtons_ = buttons; }

private:
    friend class Sheet;
    std::string caption_;
    ControlSet controls_;
    bool realised_ = false;
    bool enabled_ = true;
    std::string headerTitle_;
    std::string headerSubtitle_;
    uint32_t wizardButtons_ = 0;
    std::map<const void*, std::function<void(ControlId)>> panelListeners_;
};

class ISheetObserver {
public:
    virtual ~ISheetObserver() = default;
    virtual void activeChanged(int32_t page) = 0;
    virtual void tabsChanged() = 0;
    virtual void pageRealised(int32_t page) = 0;
};

struct TabRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const TabRect&, const TabRect&) = default;
};

// A resized sheet of client size cx × cy: its tab control keeps its top-left corner and reaches
// cx and cy; a page whose window exists keeps its top-left corner and ends `inset` short of
// them (10 on the main set-up sheet, 5 on the flow sheet). Sizes never go below 0.
TabRect fitTabControl(const TabRect& tabs, int32_t cx, int32_t cy);
TabRect fitPage(const TabRect& page, int32_t cx, int32_t cy, int32_t inset);
// A sheet nested in a page at a frame box: the box's left, top and width, the sheet's own
// height.
TabRect nestedSheetRect(const TabRect& frame, int32_t sheetHeight);

// Where a dragged tab lands: the tab under the pointer, after the last tab when right of its
// right edge, tab 0 when x <= 0, else -1.
int32_t tabDropTarget(const std::vector<TabRect>& tabs, int32_t x, int32_t y);
// A drag starts only when the pointer left the 2-pixel square around the press.
bool tabDragStarted(int32_t pressX, int32_t pressY, int32_t x, int32_t y);

// The tab order as the programs keep it in their settings ("Page Seq"): the number of every
// page that has a tab, in tab order, each followed by a comma.
std::string formatPageSequence(const std::vector<int32_t>& tabs);

struct PageSequence {
    std::vector<int32_t> order; // every page, the listed ones first
    int32_t listed = 0;         // the first `listed` pages of the order have tabs
    friend bool operator==(const PageSequence&, const PageSequence&) = default;
};
// Reads a stored sequence for a sheet of `pages` pages. Only numbers followed by a comma
// count (read as by atoi). A number outside 0..pages-1 makes every page listed in the default
// order; pages not listed follow in ascending order; a repeated number gives the default order
// with the count of numbers taken left as it was.
PageSequence parsePageSequence(std::string_view text, int32_t pages);

// What a tab shows: its text, an image number in the sheet's image list (-1 none) and the
// caller's value.
struct TabItem {
    std::string text;
    int32_t image = -1;
    int64_t data = 0;
    friend bool operator==(const TabItem&, const TabItem&) = default;
};

class Sheet {
public:
    // A hidden tab's saved item keeps this much of its text.
    static constexpr size_t kSavedTabText = 260;

    using MoveHook = std::function<void(int32_t target, int32_t source)>;

    // Pages are owned by the caller and must outlive the sheet.
    int32_t addPage(Page& page);
    int32_t pageCount() const { return int32_t(pages_.size()); }
    Page& page(int32_t index) { return *pages_.at(size_t(index)); }
    const Page& page(int32_t index) const { return *pages_.at(size_t(index)); }

    int32_t activePage() const { return active_; }
    // Leaves the current page only when its onKillActive agrees; the user's tab clicks and keys
    // come here too.
    bool setActivePage(int32_t page);
    bool pageRealised(int32_t page) const { return pages_.at(size_t(page))->realised_; }
    // Shows every page once, last to first, so every page window exists; ends on the first.
    void realiseAll();
    // Enables or disables every page; pages made later read the flag.
    void enableAll(bool enabled);
    bool allEnabled() const { return enabled_; }
    // Asks every realised page to store its values; false when one refuses.
    bool apply();
    // Hands a message to every page whose window exists, in page order, until one answers
    // non-zero; answers that answer, or 0.
    int32_t querySiblings(int64_t wParam, int64_t lParam);

    // Tab positions hold page indices; hidden pages have no tab.
    const std::vector<int32_t>& tabOrder() const { return tabs_; }
    void setTabOrder(const std::vector<int32_t>& order);
    int32_t tabOfPage(int32_t page) const;
    // A page's tab item; a new page's tab shows its caption.
    const TabItem& tabItem(int32_t page) const { return items_.at(size_t(page)); }
    // The pictures the tab items name (the caller's list; nullptr for none).
    void setImages(const ImageList* images);
    const ImageList* images() const { return images_; }
    void setTabItem(int32_t page, TabItem item);
    // Hiding saves the tab's item (text cut to kSavedTabText); showing re-inserts the tab at
    // the end with that item.
    void hideTab(int32_t page);
    void showTab(int32_t page);
    // Drag rule: pre-move hook (target, source), move, the moved tab selected, then the
    // post-move hook posted to the UI thread, so it runs once the move has returned.
    // Answers the tab position the page ended at, or -1 when nothing moved.
    int32_t moveTab(int32_t source, int32_t target);
    void onPreMove(MoveHook hook) { preMove_ = std::move(hook); }
    void onPostMove(UiDispatcher& ui, MoveHook hook) {
        postMoveUi_ = &ui;
        postMove_ = std::move(hook);
    }

    void addObserver(ISheetObserver* observer) { observers_.push_back(observer); }
    void removeObserver(ISheetObserver* observer) { std::erase(observers_, observer); }

private:
    void realise(int32_t page);
    void notifyTabs();

    std::vector<Page*> pages_;
    std::vector<TabItem> items_; // per page
    std::vector<int32_t> tabs_;
    const ImageList* images_ = nullptr;
    int32_t active_ = -1;
    bool enabled_ = true;
    MoveHook preMove_;
    MoveHook postMove_;
    UiDispatcher* postMoveUi_ = nullptr;
    std::vector<ISheetObserver*> observers_;
};

} // namespace tbxui
