// Check list boxes: a check box in front of every item of a list. CheckListBox keeps each item's
// check state and enabled flag in the list control's items, hit-tests clicks and keys and tells
// its parent when the user changed a check. IconCheckListBox is the flows list of the flows
// page: its items carry an icon number after their text, and check changes become the flows'
// active flags.
#pragma once

#include "ui/core/control_set.h"
#include "ui/core/image_list.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wickmere {

// The check image: bitmap 684, three 13 x 13 images side by side (unchecked, checked,
// indeterminate).
inline constexpr int32_t kCheckBitmap = 684;
inline constexpr int32_t kCheckBitmapWidth = 39;
inline constexpr int32_t kCheckBitmapHeight = 13;
inline constexpr int32_t kCheckImages = 3;
// The flows list's icons.
inline constexpr int32_t kFlowIcon = 388;
inline constexpr int32_t kVoiceFlowIcon = 389;
// The pictures of the shared controls in the snap-in's share folder: the check image and the
// flows list's icons, and the fold buttons of the grids' expand cells.
inline constexpr std::array<int32_t, 3> kControlPictures{kCheckBitmap, kFlowIcon, kVoiceFlowIcon};
inline constexpr std::array<int32_t, 3> kFoldPictures{284, 285, 287};
// The system's question and exclamation icons, which icon statics ask for by these numbers.
inline constexpr std::array<int32_t, 2> kMessageIcons{32514, 32515};
// The system's small-icon width, as the UI layer draws small icons.
inline constexpr int32_t kSmallIconWidth = 16;

class CheckListBox {
public:
    // How the list selects: one item, several by toggling clicks (LBS_MULTIPLESEL), or several
    // by Shift and Ctrl (LBS_EXTENDEDSEL).
    enum class Selection : uint8_t { Single, Multiple, Extended };
    // Button styles of the check boxes.
    enum CheckStyle : int32_t {
        kNoStyle = 0,
        kCheckBox = 2,       // the user cannot change checks
        kAutoCheckBox = 3,   // unchecked and checked
        kThreeState = 5,     // the user cannot change checks
        kAutoThreeState = 6, // unchecked, checked, indeterminate
    };
    static constexpr int32_t kCheckChangeCode = 40;
    static constexpr int32_t kVkSpace = 32;
    static constexpr int32_t kCheckGap = 2; // between the check and the text

    using ParentNotify = std::function<void(int32_t code, tbxui::ControlId id)>;

    // Adds the list control `id` to `controls`.
    CheckListBox(tbxui::ControlSet& controls, tbxui::ControlId id, Selection selection);
    virtual ~CheckListBox() = default;
    CheckListBox(const CheckListBox&) = delete;
    CheckListBox& operator=(const CheckListBox&) = delete;

    tbxui::ControlId Id() const { return id_; }
    tbxui::ControlSet& Controls() const { return controls_; }
    void SetParentNotify(ParentNotify notify) { notify_ = std::move(notify); }

    void SetCheckStyle(int32_t style);
    int32_t GetCheckStyle() const { return m_nStyle; }
    // Refuses state 2 on two-state styles; nothing for an index that does not exist.
    void SetCheck(int32_t index, int32_t state);
    // 0 for an index that does not exist.
    int32_t GetCheck(int32_t index) const;
    void Enable(int32_t index, bool enabled);
    // 1 for an index that does not exist.
    int32_t IsEnabled(int32_t index) const;
    static int32_t GetCheckWidth() { return kCheckBitmapWidth / kCheckImages; }
    static int32_t GetCheckHeight() { return kCheckBitmapHeight; }
    // The least item height: the font's height (owner-drawn lists with strings), at least the
    // check's height + 1.
    static int32_t MinimumItemHeight(bool ownerDrawWithStrings, int32_t fontHeight);

    int32_t GetCount() const { return controls_.itemCount(id_); }
    int32_t AddString(std::string_view text, uint32_t data = 0);
    int32_t GetCaretIndex() const { return m_caret; }
    void SetCaretIndex(int32_t index) { m_caret = index; }
    std::vector<int32_t> SelectedItems() const { return controls_.selectedItems(id_); }

    // The item at (x, y) of a list of fixed item height whose first shown item is `topIndex`,
    // and whether the point lies on its check box; -1 for none.
    virtual int32_t CheckFromPoint(int32_t x, int32_t y, int32_t itemHeight, int32_t topIndex,
                                   bool& inCheck) const;

    // The user: a press (on an item's check box or elsewhere on it, with the keys held), a
    // double click and a key down with the caret item.
    virtual void OnLButtonDown(int32_t index, bool onCheck, bool shift = false, bool ctrl = false);
    virtual void OnLButtonDblClk(int32_t index, bool onCheck);
    virtual void OnKeyDown(int32_t vk);

protected:
    // The list's own handling of a press: the selection.
    void SelectByClick(int32_t index, bool shift, bool ctrl);
    bool IsMultiSelect() const { return selection_ != Selection::Single; }

private:
    tbxui::ControlSet& controls_;
    tbxui::ControlId id_;
    tbxui::ControlState& state_; // the list's state, made with the list
    Selection selection_;
    ParentNotify notify_;
    int32_t m_nStyle = kNoStyle;
    int32_t m_caret = -1;
};

// What the flows list asks of the flows page, the groups page and the host. Every hook may be
// empty.
struct FlowListHooks {
    bool flowsPage = false; // the list's parent is the flows page
    // False keeps the one selected flow's editor pages: the list then ignores the user.
    std::function<bool()> saveSelectedFlow;
    std::function<void(int32_t index)> beginRename;
    std::function<void()> deleteFlows;
    // The right button with more than one item selected: the context menu at the pointer.
    std::function<void(int32_t x, int32_t y)> contextMenu;
    // The groups page takes the check when its window exists (answers false when it does not).
    std::function<bool(int32_t index, int32_t check, bool active)> groupsPageTakes;
    // The flows, by index: their count, DHCP binding state and active flag.
    std::function<int32_t()> flowCount;
    std::function<int32_t(int32_t index)> dhcpBindState;
    std::function<void(int32_t index, bool active)> setFlowActive;
    std::function<bool()> dhcpDisplay;
    std::function<void()> documentModified;
};

// An item's text split into the text shown and its icon number: "Flow A(388)" shows "Flow A"
// with icon 388; a text without a number suffix shows whole with 0.
struct CountedText {
    std::string shown;
    uint32_t number = 0;
};
CountedText SplitCountedText(std::string_view text);
std::string CountedString(std::string_view shown, uint32_t number);

class IconCheckListBox : public CheckListBox {
public:
    static constexpr tbxui::Rgb kDisabledText{128, 128, 128};
    static constexpr tbxui::Rgb kDhcpBound{0, 255, 0};
    static constexpr tbxui::Rgb kDhcpUnbound{255, 128, 64};
    static constexpr int32_t kIconTop = 2; // the icon sits this far below the item's top
    static constexpr int32_t kIconGap = 4; // between the icon and the text

    // The icon of number n is the picture iconBase + n of the UI layer's image table.
    IconCheckListBox(tbxui::ControlSet& controls, tbxui::ControlId id, Selection selection,
                     int32_t iconBase);
    int32_t IconBase() const { return iconBase_; }

    void SetHooks(FlowListHooks hooks) { hooks_ = std::move(hooks); }
    void SetIconsShown(bool shown) { iconsShown = shown; }
    bool IconsShown() const { return iconsShown; }

    int32_t AddCountedString(std::string_view text, uint32_t number);
    int32_t InsertCountedString(int32_t index, std::string_view text, uint32_t number);
    int32_t SetItemCount(int32_t index, uint32_t number);
    int32_t FindCountedString(int32_t start, std::string_view text) const;
    void DeleteString(int32_t index);
    void ResetContent();
    // The item's whole text, its number suffix included.
    std::string GetText(int32_t index) const;
    uint32_t GetItemNumber(int32_t index) const { return numbers_.at(size_t(index)); }
    int32_t GetTextIndent() const;

    struct ItemColours {
        tbxui::Rgb text;
        std::optional<tbxui::Rgb> background; // nothing: the window colour
        uint32_t icon = 0;                    // 0: no icon drawn
    };
    // How an item is drawn (a selected item that is not disabled takes the highlight colours
    // over these).
    ItemColours ItemDrawing(int32_t index) const;

    int32_t CheckFromPoint(int32_t x, int32_t y, int32_t itemHeight, int32_t topIndex,
                           bool& inCheck) const override;
    void OnLButtonDown(int32_t index, bool onCheck, bool shift = false, bool ctrl = false) override;
    void OnLButtonDblClk(int32_t index, bool onCheck) override;
    void OnKeyDown(int32_t vk) override;
    // Answers whether the press was swallowed (the parent is not the flows page).
    bool OnRButtonDown(int32_t x, int32_t y);

    // Every selected item's (or the caret selection's) check becomes its flow's active flag.
    void ApplyChecks();
    // On the flows page, the selected flow is stored from its pages before a click, double
    // click or key in the list may change the selection: false when the store refused (it has
    // said why), and the click or key is to be left undone so the selection stays.
    bool StoreBeforeSelectionChange() const { return !Ignored(); }

private:
    static constexpr int32_t kVkDelete = 46;
    bool Ignored() const;
    bool OnFlowsPage() const;
    int32_t IconImage(uint32_t number);
    void Rebuild(const std::vector<tbxui::ListItem>& items);

    FlowListHooks hooks_;
    int32_t iconBase_;
    bool iconsShown = true;
    std::vector<uint32_t> numbers_;
    tbxui::ImageList icons_{kSmallIconWidth, tbxui::Rgb{192, 192, 192}};
    std::map<uint32_t, int32_t> iconImages_;
};

} // namespace wickmere
