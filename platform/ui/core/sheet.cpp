/*
 * Runs a set of pages behind tabs. pages_ and items_ share the page index, while tabs_ lists page
 * indices in tab order and leaves hidden pages out. Page changes go through setActivePage, which
 * asks the old page, creates the new one on its first showing and then tells the observers. The
 * free functions work out tab geometry and turn the tab order into text and back.
 */
#include "ui/core/sheet.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace tbxui {

void Page::onEnable(bool enabled) { controls_.setWindowEnabled(enabled); }

Dialog* Page::hostedPanel(ControlId slot) {
    // The page's list is asked for afresh on each call; a slot listed with no panel and a slot not
    // listed both answer nullptr.
    for (const HostedPanel& hosted : hostedPanels()) {
        if (hosted.slot == slot) {
            return hosted.panel;
        }
    }
    return nullptr;
}

void Page::hostedPanelChanged(ControlId slot) {
    // Listeners may add or erase map entries while they run, so the loop walks a copy of the keys
    // and looks each one up again.
    std::vector<const void*> owners;
    for (const auto& [owner, listener] : panelListeners_) {
        owners.push_back(owner);
    }
    for (const void* owner : owners) {
        if (auto it = panelListeners_.find(owner); it != panelListeners_.end()) {
            auto listener = it->second; // the listener may replace or remove itself
            listener(slot);
        }
    }
}

int32_t tabDropTarget(const std::vector<TabRect>& tabs, int32_t x, int32_t y) {
    for (size_t i = 0; i < tabs.size(); ++i) {
        const TabRect& t = tabs[i];
        if (x >= t.left && x < t.right && y >= t.top && y < t.bottom) {
            return int32_t(i);
        }
    }
    // The height of the pointer does not matter here. The answer is one past the last tab, which
    // moveTab accepts as a target because it inserts before the target.
    if (!tabs.empty() && x >= tabs.back().right) {
        return int32_t(tabs.size());
    }
    return x <= 0 ? 0 : -1;
}

TabRect fitTabControl(const TabRect& tabs, int32_t cx, int32_t cy) {
    return fitPage(tabs, cx, cy, 0);
}

TabRect fitPage(const TabRect& page, int32_t cx, int32_t cy, int32_t inset) {
    // The right and bottom edges never pass the left and top: with left 12, cx 10 and inset 5 the
    // right edge becomes 12, a width of 0.
    return {page.left, page.top, std::max(cx - inset, page.left), std::max(cy - inset, page.top)};
}

TabRect nestedSheetRect(const TabRect& frame, int32_t sheetHeight) {
    return {frame.left, frame.top, frame.right, frame.top + std::max(sheetHeight, 0)};
}

bool tabDragStarted(int32_t pressX, int32_t pressY, int32_t x, int32_t y) {
    return std::abs(x - pressX) > 2 || std::abs(y - pressY) > 2;
}

int32_t Sheet::addPage(Page& page) {
    pages_.push_back(&page);
    items_.push_back({page.caption()});
    const auto index = int32_t(pages_.size() - 1);
    // The tab must exist before setActivePage below, which turns down a page without one.
    tabs_.push_back(index);
    notifyTabs();
    if (active_ < 0) {
        setActivePage(index);
    }
    return index;
}

void Sheet::realise(int32_t page) {
    Page& p = *pages_.at(size_t(page));
    if (p.realised_) {
        return;
    }
    // Set before onCreate, so a call that comes back here during creation returns at once.
    p.realised_ = true;
    p.onCreate();
    // enableAll skips pages not yet made, so a page created while the sheet is disabled catches up
    // here, once its window exists.
    if (!enabled_) {
        p.enabled_ = false;
        p.onEnable(false);
    }
    for (ISheetObserver* o : observers_) {
        o->pageRealised(page);
    }
}

bool Sheet::setActivePage(int32_t page) {
    if (page < 0 || page >= pageCount() || tabOfPage(page) < 0) {
        return false;
    }
    if (page == active_) {
        return true;
    }
    if (active_ >= 0 && !pages_[size_t(active_)]->onKillActive()) {
        for (ISheetObserver* o : observers_) {
            o->activeChanged(active_); // views go back to the kept tab
        }
        return false;
    }
    // The page counts as active before its onCreate and onSetActive run; observers hear of it
    // after both.
    active_ = page;
    realise(page);
    pages_[size_t(page)]->onSetActive();
    for (ISheetObserver* o : observers_) {
        o->activeChanged(page);
    }
    return true;
}

void Sheet::realiseAll() {
    for (int32_t i = pageCount() - 1; i >= 0; --i) {
        // The walk stops at a page that has no tab, or when the current page refuses to be left.
        if (!setActivePage(i)) {
            return;
        }
    }
}

void Sheet::enableAll(bool enabled) {
    enabled_ = enabled;
    for (Page* p : pages_) {
        if (p->realised_ && p->enabled_ != enabled) {
            p->enabled_ = enabled;
            p->onEnable(enabled);
        }
    }
}

bool Sheet::apply() {
    for (Page* p : pages_) {
        // The first refusal ends the round: pages before it have already stored their values, and
        // pages after it are not asked.
        if (p->realised_ && !p->onApply()) {
            return false;
        }
    }
    return true;
}

int32_t Sheet::querySiblings(int64_t wParam, int64_t lParam) {
    for (Page* p : pages_) {
        if (p->realised_) {
            if (const int32_t answer = p->onQuerySiblings(wParam, lParam)) {
                return answer;
            }
        }
    }
    return 0;
}

void Sheet::setTabOrder(const std::vector<int32_t>& order) {
    tabs_.clear();
    for (int32_t page : order) {
        // tabOfPage looks at the order built so far, which drops repeats: {2, 0, 2, 9} on a sheet
        // of three pages gives tabs 2, 0.
        if (page >= 0 && page < pageCount() && tabOfPage(page) < 0) {
            tabs_.push_back(page);
        }
    }
    notifyTabs();
}

int32_t Sheet::tabOfPage(int32_t page) const {
    auto it = std::find(tabs_.begin(), tabs_.end(), page);
    return it == tabs_.end() ? -1 : int32_t(it - tabs_.begin());
}

void Sheet::setTabItem(int32_t page, TabItem item) {
    items_.at(size_t(page)) = std::move(item);
    if (tabOfPage(page) >= 0) {
        notifyTabs();
    }
}

void Sheet::setImages(const ImageList* images) {
    images_ = images;
    notifyTabs();
}

void Sheet::hideTab(int32_t page) {
    const int32_t tab = tabOfPage(page);
    // The last tab cannot be hidden, so tabs_.front() below has a page to name.
    if (tab < 0 || tabs_.size() == 1) {
        return;
    }
    std::string& text = items_[size_t(page)].text;
    text.resize(std::min(text.size(), kSavedTabText));
    tabs_.erase(tabs_.begin() + tab);
    notifyTabs();
    if (active_ == page) {
        active_ = -1; // the hidden page is left without asking it
        setActivePage(tabs_.front());
    }
}

void Sheet::showTab(int32_t page) {
    if (page >= 0 && page < pageCount() && tabOfPage(page) < 0) {
        tabs_.push_back(page);
        notifyTabs();
    }
}

int32_t Sheet::moveTab(int32_t source, int32_t target) {
    const auto count = int32_t(tabs_.size());
    if (source < 0 || source >= count || target < 0 || target > count || target == source) {
        return -1;
    }
    if (preMove_) {
        preMove_(target, source);
    }
    const int32_t page = tabs_[size_t(source)];
    tabs_.insert(tabs_.begin() + target, page);
    // The insertion shifts a source at or after the target by one place. From tabs 0 1 2 3, moving
    // 3 to 1 gives 0 3 1 2 3 and erases position 4; moving 0 to 2 gives 0 1 0 2 3 and erases
    // position 0, so the page lands at 1.
    tabs_.erase(tabs_.begin() + (target < source ? source + 1 : source));
    const int32_t landed = target < source ? target : target - 1;
    notifyTabs();
    setActivePage(page);
    if (postMove_) {
        // The closure holds its own copy of the hook, so setting another one before it runs does
        // not affect this move. onPostMove sets hook and dispatcher together.
        postMoveUi_->post([hook = postMove_, target, source] { hook(target, source); });
    }
    return landed;
}

void Sheet::notifyTabs() {
    for (ISheetObserver* o : observers_) {
        o->tabsChanged();
    }
}

std::string formatPageSequence(const std::vector<int32_t>& tabs) {
    std::string text;
    for (int32_t page : tabs) {
        // The comma after the last number is needed too, since parsePageSequence reads only
        // numbers that a comma follows: {2, 0} becomes "2,0,".
        text += std::to_string(page) + ",";
    }
    return text;
}

namespace {

// The C library's atoi: blanks, a sign, then digits; 0 when no number starts the text.
int64_t atoiOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    int64_t v = 0;
    // Reading stops once the value reaches 2^40: v * 10 then cannot overflow, and the number is
    // still beyond any 32-bit page count, so the caller rejects it.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && v < (int64_t(1) << 40); ++i) {
        v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

std::vector<int32_t> defaultOrder(int32_t pages) {
    // A negative count would turn into a huge size_t, hence the floor of 0.
    std::vector<int32_t> order(size_t(std::max(pages, 0)));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

} // namespace

PageSequence parsePageSequence(std::string_view text, int32_t pages) {
    PageSequence seq;
    for (size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',')) {
        const int64_t page = atoiOf(text.substr(0, comma));
        text.remove_prefix(comma + 1);
        if (page < 0 || page >= pages) {
            return {defaultOrder(pages), pages};
        }
        // Numbers beyond the page count are still checked for range but not stored.
        if (int32_t(seq.order.size()) < pages) {
            seq.order.push_back(int32_t(page));
        }
    }
    seq.listed = int32_t(seq.order.size());
    for (int32_t page = 0; page < pages; ++page) {
        if (std::ranges::find(seq.order, page) != seq.order.end()) {
            continue;
        }
        // With three pages, "2,0," lists two and becomes 2, 0, 1. "1,1," grows to 1, 1, 0, leaving
        // no room for page 2, so the order falls back to 0, 1, 2 while listed stays 2.
        if (int32_t(seq.order.size()) == pages) {
            seq.order = defaultOrder(pages); // a repeated number took a place
            break;
        }
        seq.order.push_back(page);
    }
    return seq;
}

} // namespace tbxui
