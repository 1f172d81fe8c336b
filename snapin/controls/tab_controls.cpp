/*
 * Turns a press, a move and a release of the mouse on the selected tab into a tab move in the
 * sheet, and holds two dialogs. The tab control keeps no tab order of its own: it asks the sheet
 * for the selected tab at the press and again at the release. The tabs dialog works on its two
 * lists alone until it is accepted, and only then hides and shows tabs in the sheet. The question
 * box ends with the value of the button that was clicked.
 */
#include "controls/tab_controls.h"

#include <algorithm>
#include <cstdlib>

namespace wickmere {

namespace {

using tbxui::ControlKind;

// Moving the pointer more than this far sideways shows the drag cursor.
constexpr int32_t kDragSlop = 2;
constexpr tbxui::DialogUnits kCustomizeSize{356, 150};
constexpr tbxui::DialogUnits kQuestionSize{230, 84};
// Our own ids for the labels over the two lists.
constexpr tbxui::ControlId kAvailableLabel = 481;
constexpr tbxui::ControlId kCurrentLabel = 482;

// Right and bottom edges lie outside a tab, so where two tabs touch, say at x = 80, the point
// belongs to the one that starts there. A point beside the tabs gives -1.
int32_t tabUnder(const std::vector<tbxui::TabRect>& tabs, int32_t x, int32_t y) {
    for (size_t i = 0; i < tabs.size(); ++i) {
        const tbxui::TabRect& t = tabs[i];
        if (x >= t.left && x < t.right && y >= t.top && y < t.bottom) {
            return int32_t(i);
        }
    }
    return -1;
}

} // namespace

// Both hooks hold their own copy of `parent`. The moved message carries zeros, so a parent that
// needs the two places must take them from the moving message.
CDragDropTabCtrl::CDragDropTabCtrl(tbxui::Sheet& sheet, tbxui::UiDispatcher& ui,
                                   const ParentMessage& parent)
    : sheet_(sheet) {
    sheet.onPreMove(
        [parent](int32_t target, int32_t source) { parent(kTabMovingMessage, target, source); });
    sheet.onPostMove(ui, [parent](int32_t, int32_t) { parent(kTabMovedMessage, 0, 0); });
}

void CDragDropTabCtrl::OnLButtonDown(int32_t x, int32_t y,
                                     const std::vector<tbxui::TabRect>& tabs) {
    const int32_t selected = sheet_.tabOfPage(sheet_.activePage());
    // Without a tab for the active page `selected` is negative; the first test keeps that from
    // matching the -1 that tabUnder gives for a press beside the tabs.
    if (selected >= 0 && tabUnder(tabs, x, y) == selected) {
        m_bDragging = true; // the mouse is captured until the button comes up
        m_startX = x;
        m_startY = y;
    }
}

// Only the sideways distance counts, and exactly 2 pixels are not enough: from x = 100, 102
// changes nothing and 103 sets the cursor. It then stays until the release, even if the pointer
// comes back.
void CDragDropTabCtrl::OnMouseMove(int32_t x, int32_t) {
    if (m_bDragging && std::abs(x - m_startX) > kDragSlop) {
        m_cursor = kDragCursor;
    }
}

void CDragDropTabCtrl::OnLButtonUp(int32_t x, int32_t y, const std::vector<tbxui::TabRect>& tabs) {
    if (!m_bDragging) {
        return;
    }
    // Cleared before the move, so a parent told of the move through the hooks already finds
    // Dragging() false.
    m_bDragging = false;
    m_cursor = 0; // the previous cursor comes back and the capture goes
    const int32_t target = tbxui::tabDropTarget(tabs, x, y);
    const int32_t selected = sheet_.tabOfPage(sheet_.activePage());
    // Whether the drag cursor ever showed plays no part here; the drop place alone decides.
    if (target >= 0 && target != selected) {
        sheet_.moveTab(selected, target);
    }
}

// `sheet` is kept by reference and must outlive the dialog.
CCustomizeTabs::CCustomizeTabs(tbxui::Sheet& sheet, std::vector<int32_t> hideablePages)
    : sheet_(sheet), hideable_(std::move(hideablePages)) {
    setTitle("Customize Tabs");
    tbxui::ControlSet& c = controls();
    c.add(kAvailableLabel, ControlKind::Static, "Available Tabs :");
    for (tbxui::ControlId list : {IDC_AVAILABLE, IDC_CURRENT}) {
        tbxui::ControlState& s = c.add(list, ControlKind::List);
        // Sorting means that a row's position says nothing about its page, so the page number
        // travels with the row as item data.
        s.sorted = true;
        s.multiSelect = true;
        s.extendedSelect = true;
        if (list == IDC_AVAILABLE) {
            c.add(IDC_SHOW, ControlKind::Button, "Show ->");
            c.add(IDC_HIDE, ControlKind::Button, "<- Hide");
            c.add(kCurrentLabel, ControlKind::Static, "Current Tabs :");
        }
    }
    c.add(tbxui::IDOK, ControlKind::Button, "&Apply");
    c.add(tbxui::IDCANCEL, ControlKind::Button, "&Cancel");
    c.setDefaultButton(tbxui::IDOK);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {row({column({control(kAvailableLabel), control(IDC_AVAILABLE).stretched(1)})
                      .stretched(1),
                  column({stretch(), control(IDC_SHOW), control(IDC_HIDE), stretch()}),
                  column({control(kCurrentLabel), control(IDC_CURRENT).stretched(1)}).stretched(1)})
                 .stretched(1),
             buttonRow({IDOK, IDCANCEL})}),
        kCustomizeSize});
    c.on(IDC_SHOW, Notify::Click,
         [this](const ControlEvent&) { MoveSelected(IDC_AVAILABLE, IDC_CURRENT); });
    c.on(IDC_HIDE, Notify::Click,
         [this](const ControlEvent&) { MoveSelected(IDC_CURRENT, IDC_AVAILABLE); });
}

// Clears both lists first, so another run of the same dialog starts from the sheet's present tabs
// and not from moves left over from a cancelled run.
void CCustomizeTabs::onInit() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_AVAILABLE);
    c.clearItems(IDC_CURRENT);
    for (int32_t page : hideable_) {
        c.addItem(sheet_.tabOfPage(page) >= 0 ? IDC_CURRENT : IDC_AVAILABLE,
                  sheet_.tabItem(page).text, uint32_t(page));
    }
}

std::vector<int32_t> CCustomizeTabs::Pages(tbxui::ControlId list) const {
    std::vector<int32_t> pages;
    // A negative count is raised to 0 before the cast, which would otherwise turn -1 into a huge
    // size.
    pages.reserve(size_t(std::max(controls().itemCount(list), 0)));
    for (int32_t i = 0; i < controls().itemCount(list); ++i) {
        pages.push_back(int32_t(controls().itemData(list, i)));
    }
    return pages;
}

void CCustomizeTabs::MoveSelected(tbxui::ControlId from, tbxui::ControlId to) {
    tbxui::ControlSet& c = controls();
    const std::vector<int32_t> selected = c.selectedItems(from);
    // Goes from the last index down, since a removal shifts the rows after it: with rows 1 and 3
    // selected, removing 1 first would make row 3 into row 2. This relies on selectedItems giving
    // ascending indices.
    for (size_t k = selected.size(); k-- > 0;) {
        const std::string text = c.itemText(from, selected[k]);
        const uint32_t page = c.itemData(from, selected[k]);
        c.removeItem(from, selected[k]);
        c.addItem(to, text, page);
    }
}

// Each page is checked against the sheet first, so a page whose state did not change is neither
// hidden nor shown again.
bool CCustomizeTabs::onOK() {
    tbxui::Sheet& sheet = sheet_;
    for (int32_t page : Pages(IDC_AVAILABLE)) {
        if (sheet.tabOfPage(page) >= 0) {
            sheet.hideTab(page); // its tab item is saved for showing it again
        }
    }
    for (int32_t page : Pages(IDC_CURRENT)) {
        if (sheet.tabOfPage(page) < 0) {
            sheet.showTab(page); // at the end of the tab bar
        }
    }
    // The page that was active may just have been hidden, so the first tab is made active whatever
    // changed.
    sheet.setActivePage(sheet.tabOrder().front());
    return true;
}

customMsgBox::customMsgBox(const char* message, const char* caption)
    : m_caption(caption != nullptr ? caption : kDefaultCaption) {
    SetMessage(message != nullptr ? message : "");
    setWindowButtons(false); // its three buttons answer it
    tbxui::ControlSet& c = controls();
    c.add(IDC_MESSAGE, ControlKind::Static);
    c.add(IDC_YES, ControlKind::Button, "&Yes");
    c.add(IDC_NO, ControlKind::Button, "&No");
    c.add(IDC_YES_TO_ALL, ControlKind::Button, "Yes To &All");
    c.setDefaultButton(IDC_YES);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({control(IDC_MESSAGE).wrapped().stretched(1),
                                     buttonRow({IDC_YES, IDC_NO, IDC_YES_TO_ALL})}),
                             kQuestionSize});
    // The button's value doubles as the dialog's result, so DoModal returns 1, 2 or 4 for these
    // three.
    for (const auto& [id, choice] :
         {std::pair{IDC_YES, kYes}, std::pair{IDC_NO, kNo}, std::pair{IDC_YES_TO_ALL, kYesToAll}}) {
        const auto answer = int32_t(choice);
        c.on(id, Notify::Click, [this, answer](const ControlEvent&) { endDialog(answer); });
    }
}

// Only stores the text. The control receives it in onInit, so a call has to come before the box
// runs to be seen.
void customMsgBox::SetMessage(std::string_view text) {
    m_message = std::string(text.substr(0, std::min(text.size(), kMessageMax)));
}

void customMsgBox::HideButton(uint32_t button) {
    if (!isOpen()) {
        m_hide |= button;
        return;
    }
    // While the box is open, a mask with several bits hides several buttons at once.
    for (auto [bit, id] :
         {std::pair{kYes, IDC_YES}, std::pair{kNo, IDC_NO}, std::pair{kYesToAll, IDC_YES_TO_ALL}}) {
        if ((button & bit) != 0) {
            controls().setVisible(id, false);
        }
    }
}

void customMsgBox::onInit() {
    setTitle(m_caption);
    tbxui::ControlSet& c = controls();
    c.setText(IDC_MESSAGE, m_message);
    // The first recorded choice, in the order Yes, No, Yes To All, hides its button.
    for (auto [bit, id] :
         {std::pair{kYes, IDC_YES}, std::pair{kNo, IDC_NO}, std::pair{kYesToAll, IDC_YES_TO_ALL}}) {
        // With m_hide = 6, that is No and Yes To All, No is hidden and Yes To All stays.
        if ((m_hide & bit) != 0) {
            c.setVisible(id, false);
            break;
        }
    }
}

} // namespace wickmere
