// The controls of one window, addressed by id. A presenter reads and writes them from code; a
// view (the Qt one, or a test standing in for the user) mirrors them and reports what the user
// did. The notification rules of both event regimes live here, so every back end behaves alike.
#pragma once

#include "ui/core/image_list.h"
#include "ui/core/ui_types.h"
#include "ui/core/window_layout.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

enum class ControlKind : uint8_t {
    Edit,
    Static,
    Button,
    Check,
    Radio,
    Combo,     // editable text with a drop-down list
    ComboList, // drop-down list only
    List,
    Spin,
    DateTime,
    IpAddress,
    Progress,
    Slider,
    Tree,
    Tab,
    SpinButton, // the forms' arrow pair: no value of its own, only its up and down presses
};

// Class-library regime: code that sets a selection, a check or a tab raises nothing, code that
// sets an edit's text raises its change notification. Forms regime: a value set by code raises
// the control's Click/Change exactly when the value changes.
enum class Regime : uint8_t { ClassLibrary, Forms };

enum class Notify : uint8_t {
    Change,
    Click,
    SelChange,
    SelEndOk,
    SetFocus,
    KillFocus,
    CheckChange,
    SpinUp,   // a spin's up arrow was pressed (also at the top of its range)
    SpinDown, // its down arrow
    // Trees, from the user only: the selection is about to move (the old one still holds),
    // and an item was opened or closed (the event's `other` is the item).
    SelChanging,
    ItemExpanded,
    // The mouse moved over the control (a hint in the status bar follows it); the view tracks
    // the mouse only over controls that have a handler for it.
    MouseMove,
};

enum class Property : uint8_t {
    Text,
    Enabled,
    Visible,
    Items,
    Selection,
    Check,
    Value,
    Range,
    Focus,
    ToolTip,
    ReadOnly,
    MaxLength,
    TextSelection,
    Colours,
    DefaultButton,
    Locked,
    Font,
    Alignment,
    HideSelection,
};

struct ListItem {
    std::string text;
    uint32_t data = 0;
    int32_t parent = -1;     // tree items: index of the parent item, -1 at the root
    int32_t check = 0;       // check lists: 0, 1 or 2
    bool enabled = true;     // check lists: a disabled item swallows clicks
    bool selected = false;   // lists with several selected items
    bool visible = true;     // tabs: a hidden tab keeps its place and cannot be chosen
    int32_t helpContext = 0; // tabs: the help topic of the tab's page
    int32_t image = -1;      // combos and lists with pictures: the index in their image list
    bool expanded = true;    // tree items: the children show
};

// A control's own font, in place of the window's.
struct ControlFont {
    std::string face;   // "Courier New"
    int32_t points = 0; // the size in points
    bool bold = false;
    bool underline = false;
    friend bool operator==(const ControlFont&, const ControlFont&) = default;
};

// Where the text of an edit or a static lies across the control.
enum class TextAlign : uint8_t { Left, Centre, Right };

// Spin acceleration: once an arrow has been held `afterMs`, each step moves by `step`.
struct SpinAccel {
    int32_t afterMs = 0;
    int64_t step = 1;
};

struct ControlState {
    ControlKind kind = ControlKind::Edit;
    std::string text;
    bool enabled = true;
    bool visible = true;
    bool readOnly = false;
    bool sorted = false;
    bool password = false;
    bool tristate = false;
    bool multiSelect = false; // lists: several items may be selected
    bool checkList = false;   // lists: every item has a check box
    bool multiLine = false;   // edits: several lines (CR LF between them)
    bool wholeLines = false;  // multi-line edits: no line wraps; the box is as wide as the longest
    bool hyperlink = false;   // statics: underlined, a hand over it, the hover colour, clickable
    bool elided = false;      // statics: one line cut short with "..." where its width ends
    bool tabsBelow = false;   // tabs: the tabs under the pages
    int32_t tabsPerRow = 0;   // tabs: rows of this many tabs; 0 keeps them in one row
    std::string toolTip;
    size_t maxLength = 0; // 0: no limit
    std::vector<ListItem> items;
    int32_t selection = -1;
    int32_t check = 0;
    int64_t value = 0;
    int64_t minValue = 0;
    int64_t maxValue = 100;
    int32_t selStart = 0;
    int32_t selLength = 0;
    std::optional<Rgb> textColour;
    std::optional<Rgb> background;
    ControlId group = 0; // radio buttons: the first id of their group
    // Masked edits: 'A' holds one typed character, anything else is a literal ("AA-AA");
    // a position not typed yet shows the prompt character.
    std::string mask;
    char maskPrompt = '_';
    // IPv4 address controls: the range of each of the four fields.
    std::array<std::pair<uint8_t, uint8_t>, 4> ipRanges{{{0, 255}, {0, 255}, {0, 255}, {0, 255}}};
    const ImageList* images = nullptr;   // combos and lists with pictures (the caller's list)
    int32_t image = -1;                  // buttons with a picture: its index in images
    std::vector<SpinAccel> acceleration; // spins: ascending times; none: steps of 1
    bool locked = false;                 // forms edits: the box takes no typing while locked
    // Lists with several selected items: a plain click selects one item and Shift or Ctrl
    // extend the selection; without it every click toggles its item.
    bool extendedSelect = false;
    std::string name; // the name focus-out rules compare ("CommandOK"); may be empty
    // Statics: the resource number of the bitmap or icon shown instead of the text (0: none).
    int32_t picture = 0;
    bool notify = false; // statics: a click raises Click (as hyperlinks do)
    // Spins: the edit that shows the value (0: none). The edit may hold more than the spin,
    // whose own range stays within 32 signed bits.
    ControlId buddy = 0;
    std::optional<ControlFont> font;   // nothing: the window's font
    TextAlign align = TextAlign::Left; // edits and statics
    bool hideSelection = false;        // edits: the selection shows only while focused
};

// The typed characters of a masked text, literals left out ("00-1A-..." gives "001A...").
std::string maskValue(std::string_view shown, std::string_view mask);
// A value shown through a mask; missing characters show the prompt.
std::string maskShow(std::string_view value, std::string_view mask, char prompt);
// A character typed at `caret` of a masked text that is one of the mask's literals fills no typed
// place, as in a masked edit: it steps over the next such literal at or after the caret, and
// right after one (where the caret stands once the place before it is typed) it is taken where
// the caret is. Answers the caret's place then, or nothing for a character the mask has no
// literal of.
std::optional<int32_t> maskLiteralStep(std::string_view mask, int32_t caret, char typed);

// The four fields of an IPv4 address text ("10.0..1": the third is blank).
using IpFields = std::array<std::optional<int32_t>, 4>;
IpFields ipFieldsOf(std::string_view text);
std::string ipTextOf(const IpFields& fields);

struct ControlEvent {
    ControlId id = 0;
    Notify what = Notify::Change;
    ControlId other = 0; // focus events: the control that takes or gives the focus (0: none);
                         // CheckChange: the item whose check changed
    bool shift = false;  // clicks: Shift was held (buttons that hand the press on with it)
    // Focus events: the name of that control, or of the window's widget outside the set that
    // takes the focus (the dialog's "IDOK"); empty for none, another window, or no name.
    std::string otherName;
};

// A keystroke as key handlers see it: the Windows virtual-key number and the character typed.
struct KeyPress {
    int32_t vk = 0;
    char ch = 0;
    bool shift = false;
    bool ctrl = false;
};

class EditFilter;

class IControlObserver {
public:
    virtual ~IControlObserver() = default;
    virtual void controlChanged(ControlId id, Property what) = 0;
};

class ControlSet {
public:
    using Handler = std::function<void(const ControlEvent&)>;
    using TabVeto = std::function<bool(int32_t from, int32_t to)>;
    // Asked before the control takes a key; false refuses the key.
    using KeyFilter = std::function<bool(ControlId id, const KeyPress& key)>;

    explicit ControlSet(Regime regime = Regime::ClassLibrary) : regime_(regime) {}
    ControlSet(const ControlSet&) = delete;
    ControlSet& operator=(const ControlSet&) = delete;

    Regime regime() const { return regime_; }

    // Declaration, in window order.
    ControlState& add(ControlId id, ControlKind kind, std::string_view text = {});
    void addRadioGroup(const std::vector<ControlId>& ids);
    bool has(ControlId id) const { return controls_.contains(id); }
    // Whether a handler follows this notification of the control.
    bool handles(ControlId id, Notify what) const { return handlers_.contains({id, what}); }
    const ControlState& state(ControlId id) const;
    const std::vector<ControlId>& order() const { return order_; }
    // How the window lays its controls out; without a description of its own, the default one.
    void setLayout(WindowLayout layout) { layout_ = std::move(layout); }
    bool hasLayout() const { return layout_.has_value(); }
    WindowLayout layout() const { return layout_ ? *layout_ : defaultLayout(*this); }

    // Named groups of controls the window acts on together ("every control after X", "every
    // control from label A to label B"); the ids are taken from window order when defined.
    void defineGroup(std::string name, std::vector<ControlId> ids);
    // The ids after `first` in window order, or from `first` to `last` inclusive.
    std::vector<ControlId> idsAfter(ControlId first) const;
    std::vector<ControlId> idsFromTo(ControlId first, ControlId last) const;
    const std::vector<ControlId>& group(std::string_view name) const;
    void setGroupEnabled(std::string_view name, bool enabled);
    void setGroupVisible(std::string_view name, bool visible);

    void on(ControlId id, Notify what, Handler handler);
    void setTabVeto(ControlId id, TabVeto veto);
    void setKeyFilter(ControlId id, KeyFilter filter);
    // Whether the control's keys go through the set first (userKey) before it takes them.
    bool hasKeyFilter(ControlId id) const {
        return keyFilters_.contains(id) || editFilters_.contains(id) || arrowBuddies_.contains(id);
    }
    // A filter that sees each key of an edit with its text and caret and may rewrite both;
    // it runs after the key filter, when that one accepts the key.
    void setEditFilter(ControlId id, std::shared_ptr<const EditFilter> filter);
    bool hasEditFilter(ControlId id) const { return editFilters_.contains(id); }
    // What a right click (or the menu key) on the control opens, at a screen point; the handler
    // answers whether it took the click.
    using ContextMenuHandler = std::function<bool(int32_t x, int32_t y)>;
    void setContextMenu(ControlId id, ContextMenuHandler handler);
    bool hasContextMenu(ControlId id) const { return contextMenus_.contains(id); }
    // The user asked for the control's context menu at a screen point; false when the control
    // has none or its handler did not take the click (the view's own menu may show then).
    bool userContextMenu(ControlId id, int32_t x, int32_t y);
    // What a double click with the right button on the control opens, at a screen point (a list
    // whose options come so); the handler answers whether it took the click.
    void setRightDoubleClick(ControlId id, ContextMenuHandler handler);
    bool hasRightDoubleClick(ControlId id) const { return rightDoubleClicks_.contains(id); }
    bool userRightDoubleClick(ControlId id, int32_t x, int32_t y);
    void addObserver(IControlObserver* observer);
    void removeObserver(IControlObserver* observer);

    // Code side: what a presenter does.
    void setText(ControlId id, std::string_view text); // list-only combos: see selectText
    const std::string& text(ControlId id) const { return state(id).text; }
    bool selectText(ControlId id, std::string_view text); // exact, case-insensitive match
    void setEnabled(ControlId id, bool enabled);
    bool isEnabled(ControlId id) const { return state(id).enabled; }
    // The window holding the controls, enabled or disabled as a whole: every control keeps its
    // own flag (isEnabled answers it and it comes back with the window), and none takes the
    // user's input while the window is disabled.
    void setWindowEnabled(bool enabled);
    bool windowEnabled() const { return windowEnabled_; }
    void setVisible(ControlId id, bool visible);
    bool isVisible(ControlId id) const { return state(id).visible; }
    void setToolTip(ControlId id, std::string_view tip);
    void setReadOnly(ControlId id, bool readOnly);
    void setMaxLength(ControlId id, size_t maxLength);
    void setTextSelection(ControlId id, int32_t start, int32_t length);
    void setColours(ControlId id, std::optional<Rgb> text, std::optional<Rgb> background);
    void setPassword(ControlId id, bool password);
    // Overwrites the texts of the password edits, then empties them (a closing dialog's
    // passwords do not stay in memory); no change is signalled to the window's code.
    void wipePasswords();
    void setFont(ControlId id, ControlFont font);
    void setAlignment(ControlId id, TextAlign align);
    void setHideSelection(ControlId id, bool hide);
    void setLocked(ControlId id, bool locked);
    bool isLocked(ControlId id) const { return state(id).locked; }
    // A log edit: appends the text and CR LF, and puts the caret at the end.
    void appendLine(ControlId id, std::string_view text);

    int32_t addItem(ControlId id, std::string_view text, uint32_t data = 0, int32_t parent = -1);
    void clearItems(ControlId id);
    void removeItem(ControlId id, int32_t index);
    int32_t itemCount(ControlId id) const { return int32_t(state(id).items.size()); }
    const std::string& itemText(ControlId id, int32_t index) const;
    uint32_t itemData(ControlId id, int32_t index) const;
    void setItemData(ControlId id, int32_t index, uint32_t data);
    void setItemCheck(ControlId id, int32_t index, int32_t check);
    void setItemEnabled(ControlId id, int32_t index, bool enabled); // tabs: disabled ones
                                                                    // cannot be chosen
    void setItemVisible(ControlId id, int32_t index, bool visible);
    void setImages(ControlId id, const ImageList* images);
    void setItemImage(ControlId id, int32_t index, int32_t image);
    // A button that shows a picture of the caller's list (-1: none) beside its text.
    void setButtonImage(ControlId id, const ImageList* images, int32_t image);
    // A static that shows the picture registered under a resource number (0: its text again).
    void setPicture(ControlId id, int32_t resource);
    void setItemHelpContext(ControlId id, int32_t index, int32_t context);
    int32_t itemHelpContext(ControlId id, int32_t index) const;
    void setItemSelected(ControlId id, int32_t index, bool selected);
    std::vector<int32_t> selectedItems(ControlId id) const; // the caret's item in single lists
    // Search after `start` and wrap around, without regard to case; -1 when nothing matches.
    int32_t findExact(ControlId id, std::string_view text, int32_t start = -1) const;
    int32_t findPrefix(ControlId id, std::string_view text, int32_t start = -1) const;

    bool setSelection(ControlId id, int32_t index); // false for an index out of range
    int32_t selection(ControlId id) const { return state(id).selection; }
    void setCheck(ControlId id, int32_t check);
    int32_t check(ControlId id) const { return state(id).check; }
    void setRadioIndex(ControlId firstId, int32_t index);
    int32_t radioIndex(ControlId firstId) const;
    void setRange(ControlId id, int64_t minValue, int64_t maxValue);
    void setAcceleration(ControlId id, std::vector<SpinAccel> acceleration);
    // Pairs a spin with the edit that shows its value: the arrows step from the edit's number
    // and write the result back into it; the spin's range is held to 32 signed bits. With
    // arrowKeys, Up and Down in the edit press the spin's arrows.
    void setBuddy(ControlId spin, ControlId edit, bool arrowKeys = false);
    // The step of one press of an arrow held for heldMs.
    int64_t spinStep(ControlId id, int64_t heldMs) const;
    void setValue(ControlId id, int64_t value);
    int64_t value(ControlId id) const { return state(id).value; }
    void setIpFieldRange(ControlId id, int32_t field, uint8_t low, uint8_t high);
    void setIpAddress(ControlId id, const std::array<uint8_t, 4>& address);
    // Nothing while a field is blank.
    std::optional<std::array<uint8_t, 4>> ipAddress(ControlId id) const;
    void setFocus(ControlId id);
    ControlId focus() const { return focus_; }
    // The button Enter presses in a dialog (0: none, as on embedded pages); a dialog may move
    // it as the focus moves.
    void setDefaultButton(ControlId id);
    ControlId defaultButton() const { return defaultButton_; }
    // The user pressed Enter: a button that has the focus is clicked, else the default button;
    // only an enabled one; false when there is none to click.
    bool userEnter();
    // The button Escape presses (the forms' Cancel button; 0: none).
    void setCancelButton(ControlId id) { cancelButton_ = id; }
    ControlId cancelButton() const { return cancelButton_; }
    // The user pressed Escape: the cancel button is clicked when it is enabled; false when
    // there is none to click.
    bool userEscape();

    // User side: what a view reports.
    void userType(ControlId id, std::string_view text);
    void userSelect(ControlId id, int32_t index);
    void userClick(ControlId id, bool shift = false);
    void userSpin(ControlId id, int64_t delta);
    void userSetValue(ControlId id, int64_t value);
    // The user's new set of selected items in a list with several selected items.
    void userSelectItems(ControlId id, const std::vector<int32_t>& indexes);
    // The user typed into one field of an IPv4 address control. Once the field is complete
    // (three digits, or the user left it) a value beyond its range becomes the nearest end,
    // with a beep. The change notification carries the field.
    void userSetIpField(ControlId id, int32_t field, std::optional<int32_t> value,
                        bool complete = true);
    // The user opened or closed a tree item.
    void userExpand(ControlId id, int32_t index, bool expanded);
    // The mouse moved over the control.
    void userMouseMove(ControlId id) { fire(id, Notify::MouseMove); }
    // The user clicked an item's check box; a disabled item takes nothing.
    void userCheckItem(ControlId id, int32_t index, int32_t check);
    // The user pressed the mouse on an item of a check list, on its check box or elsewhere.
    // The check goes to the next state of its cycle (with a third, indeterminate state when
    // tristate; read-only lists keep their checks); a selected item of a list with several
    // selected items passes its state to every selected enabled item. A disabled item
    // swallows the press. True when the view still handles the press as a selection click.
    bool userCheckClick(ControlId id, int32_t index, bool onCheck);
    // The user pressed Space in a check list whose caret is on `caret`; false when the view
    // handles the key itself.
    bool userCheckSpace(ControlId id, int32_t caret);
    // The focus moved within the set. While a focus-out handler runs (and the message box it
    // shows moves the focus about), focus moves are kept without raising anything, so a
    // handler that gives the focus back is not called again for it.
    void userFocus(ControlId id) { moveFocus(id, {}); }
    // The focus left the set: to a widget of the window with that name, or elsewhere ("").
    void userFocusAway(std::string_view takerName = {}) { moveFocus(0, takerName); }
    // A keystroke before the control takes it; a refused key beeps and is not taken.
    bool userKey(ControlId id, const KeyPress& key);

private:
    ControlState& mut(ControlId id);
    void changed(ControlId id, Property what);
    void fire(ControlId id, Notify what, ControlId other = 0, bool shift = false,
              std::string otherName = {});
    bool applySelection(ControlId id, int32_t index);
    bool applyCheck(ControlId id, int32_t check);
    bool applyValue(ControlId id, int64_t value);
    bool applyEditFilter(ControlId id, const KeyPress& key);
    bool pressButton(ControlId id); // Enter and Escape
    int64_t buddyValue(ControlId id) const;
    void showInBuddy(ControlId id);
    void moveFocus(ControlId id, std::string_view takerName);
    std::vector<ControlId> groupOf(ControlId id) const;
    bool takesInput(const ControlState& s) const { return s.enabled && windowEnabled_; }

    Regime regime_;
    std::map<ControlId, ControlState> controls_;
    std::vector<ControlId> order_;
    std::map<std::string, std::vector<ControlId>, std::less<>> groups_;
    std::map<std::pair<ControlId, Notify>, Handler> handlers_;
    std::map<ControlId, TabVeto> vetoes_;
    std::map<ControlId, KeyFilter> keyFilters_;
    std::map<ControlId, ContextMenuHandler> contextMenus_;
    std::map<ControlId, ContextMenuHandler> rightDoubleClicks_;
    std::map<ControlId, std::shared_ptr<const EditFilter>> editFilters_;
    std::map<ControlId, ControlId> arrowBuddies_; // edit -> the spin its Up and Down keys press
    std::vector<IControlObserver*> observers_;
    ControlId focus_ = 0;
    ControlId defaultButton_ = 0;
    ControlId cancelButton_ = 0;
    bool inFocusOut_ = false;
    bool windowEnabled_ = true;
    std::optional<WindowLayout> layout_;
};

// Case-insensitive comparison as the list controls use it.
bool equalsNoCase(std::string_view a, std::string_view b);
bool lessNoCase(std::string_view a, std::string_view b);

} // namespace tbxui
