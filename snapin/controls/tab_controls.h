// The set-up sheet's tab bar, whose selected tab the user can drag to a new place, the
// "Customize Tabs" dialog that hides and shows the sheet's tabs, and the question box with the
// buttons Yes, No and Yes To All.
#pragma once

#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"
#include "ui/core/sheet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wickmere {

// The tab bar's messages to the sheet: sent before a tab moves (target, source), posted after it.
inline constexpr int32_t kTabMovingMessage = 1324;
inline constexpr int32_t kTabMovedMessage = 1325;

class CDragDropTabCtrl {
public:
    using ParentMessage = std::function<void(int32_t message, int64_t wParam, int64_t lParam)>;
    static constexpr int32_t kDragCursor = 20;

    // Hooks the sheet's moves, so every move of a tab (a drag here or in the sheet's Qt tab
    // bar) tells the parent before and after. The post goes through `ui`.
    CDragDropTabCtrl(tbxui::Sheet& sheet, tbxui::UiDispatcher& ui, const ParentMessage& parent);

    // The mouse on the tab bar, with the tabs' rectangles as it draws them.
    void OnLButtonDown(int32_t x, int32_t y, const std::vector<tbxui::TabRect>& tabs);
    void OnMouseMove(int32_t x, int32_t y);
    void OnLButtonUp(int32_t x, int32_t y, const std::vector<tbxui::TabRect>& tabs);

    bool Dragging() const { return m_bDragging; }
    // The cursor shown: the drag cursor once the pointer has left the 2-pixel band, else 0.
    int32_t Cursor() const { return m_cursor; }

private:
    tbxui::Sheet& sheet_;
    bool m_bDragging = false;
    int32_t m_cursor = 0;
    int32_t m_startX = 0;
    int32_t m_startY = 0;
};

// "Customize Tabs" (dialog 714): the pages of a sheet that can be hidden, shown ones under
// "Current Tabs :" and hidden ones under "Available Tabs :", by tab text.
class CCustomizeTabs final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_AVAILABLE = 479,
        IDC_CURRENT = 480,
        IDC_SHOW = 1165,
        IDC_HIDE = 1166,
    };
    static constexpr int32_t kDialogId = 714;

    CCustomizeTabs(tbxui::Sheet& sheet, std::vector<int32_t> hideablePages);
    int32_t DoModal(tbxui::IDialogRunner& runner) { return runner.runModal(*this); }

    // Page numbers a list holds, in list order.
    std::vector<int32_t> Pages(tbxui::ControlId list) const;

protected:
    void onInit() override;
    bool onOK() override;

private:
    void MoveSelected(tbxui::ControlId from, tbxui::ControlId to);

    tbxui::Sheet& sheet_;
    std::vector<int32_t> hideable_;
};

// The question box (dialog 362). Its message keeps at most 200 characters.
class customMsgBox final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_YES = 600,
        IDC_NO = 601,
        IDC_MESSAGE = 602,
        IDC_YES_TO_ALL = 603,
    };
    enum Button : uint32_t { kYes = 1, kNo = 2, kYesToAll = 4 };
    static constexpr int32_t kDialogId = 362;
    static constexpr size_t kMessageMax = 200;
    static constexpr const char* kDefaultCaption = "Rillway";

    // A null message is empty, a null caption the program's.
    customMsgBox(const char* message, const char* caption);

    void SetMessage(std::string_view text);
    const std::string& Message() const { return m_message; }
    // Before the box shows, the choice is recorded; while it shows, the button hides at once.
    void HideButton(uint32_t button);
    // 1 Yes, 2 No, 4 Yes To All.
    int32_t DoModal(tbxui::IDialogRunner& runner) { return runner.runModal(*this); }

    // The captions the box keeps (its buttons show their own).
    std::string m_yesCaption = "&Yes";
    std::string m_noCaption = "&No";
    std::string m_yesToAllCaption = "&Yes To All";

protected:
    void onInit() override;

private:
    std::string m_message;
    std::string m_caption;
    uint32_t m_hide = 0;
};

} // namespace wickmere
