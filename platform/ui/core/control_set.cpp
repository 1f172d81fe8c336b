#include "ui/core/control_set.h"

#include "ui/core/desktop.h"
#include "ui/core/edit_filters.h"
#include "ui/core/wipe_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace tbxui {

namespace {

char lowerAscii(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool isListKind(ControlKind k) {
    return k == ControlKind::Combo || k == ControlKind::ComboList || k == ControlKind::List ||
           k == ControlKind::Tab || k == ControlKind::Tree;
}

bool hasTextOfItem(ControlKind k) {
    return k == ControlKind::Combo || k == ControlKind::ComboList || k == ControlKind::List;
}

} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

bool lessNoCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return lowerAscii(x) < lowerAscii(y);
    });
}

std::string maskValue(std::string_view shown, std::string_view mask) {
    std::string out;
    for (size_t i = 0; i < mask.size() && i < shown.size(); ++i) {
        if (mask[i] == 'A') {
            out += shown[i];
        }
    }
    return out;
}

std::string maskShow(std::string_view value, std::string_view mask, char prompt) {
    std::string out;
    size_t next = 0;
    for (char m : mask) {
        out += m != 'A' ? m : next < value.size() ? value[next++] : prompt;
    }
    return out;
}

std::optional<int32_t> maskLiteralStep(std::string_view mask, int32_t caret, char typed) {
    if (typed == 'A' || mask.find(typed) == std::string_view::npos) {
        return std::nullopt;
    }
    const auto at = size_t(std::clamp(caret, 0, int32_t(mask.size())));
    if (at > 0 && mask[at - 1] == typed) {
        return int32_t(at);
    }
    const size_t next = mask.find(typed, at);
    return next != std::string_view::npos ? int32_t(next + 1) : int32_t(at);
}

IpFields ipFieldsOf(std::string_view text) {
    IpFields fields;
    for (size_t i = 0; i < 4 && !text.empty(); ++i) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        int32_t v = 0;
        bool digits = !part.empty() && part.size() <= 3;
        for (char ch : part) {
            digits = digits && ch >= '0' && ch <= '9';
            v = v * 10 + (ch - '0');
        }
        if (digits) {
            fields[i] = v;
        }
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    }
    return fields;
}

std::string ipTextOf(const IpFields& fields) {
    std::string out;
    for (size_t i = 0; i < 4; ++i) {
        out += (i > 0 ? "." : "") + (fields[i] ? std::to_string(*fields[i]) : std::string());
    }
    return out;
}

ControlState& ControlSet::add(ControlId id, ControlKind kind, std::string_view text) {
    if (controls_.contains(id)) {
        throw std::logic_error("control id declared twice: " + std::to_string(id));
    }
    ControlState& s = controls_[id];
    s.kind = kind;
    s.text = text;
    order_.push_back(id);
    return s;
}

void ControlSet::addRadioGroup(const std::vector<ControlId>& ids) {
    for (ControlId id : ids) {
        if (!has(id)) {
            add(id, ControlKind::Radio);
        }
        mut(id).group = ids.front();
    }
}

const ControlState& ControlSet::state(ControlId id) const {
    auto it = controls_.find(id);
    if (it == controls_.end()) {
        throw std::out_of_range("no control with id " + std::to_string(id));
    }
    return it->second;
}

ControlState& ControlSet::mut(ControlId id) { return const_cast<ControlState&>(state(id)); }

void ControlSet::defineGroup(std::string name, std::vector<ControlId> ids) {
    groups_[std::move(name)] = std::move(ids);
}

std::vector<ControlId> ControlSet::idsAfter(ControlId first) const {
    auto it = std::find(order_.begin(), order_.end(), first);
    return it == order_.end() ? std::vector<ControlId>{}
                              : std::vector<ControlId>(it + 1, order_.end());
}

std::vector<ControlId> ControlSet::idsFromTo(ControlId first, ControlId last) const {
    auto from = std::find(order_.begin(), order_.end(), first);
    auto to = std::find(from, order_.end(), last);
    return to == order_.end() ? std::vector<ControlId>{} : std::vector<ControlId>(from, to + 1);
}

const std::vector<ControlId>& ControlSet::group(std::string_view name) const {
    static const std::vector<ControlId> kNone;
    auto it = groups_.find(name);
    return it == groups_.end() ? kNone : it->second;
}

void ControlSet::setGroupEnabled(std::string_view name, bool enabled) {
    for (ControlId id : group(name)) {
        setEnabled(id, enabled);
    }
}

void ControlSet::setGroupVisible(std::string_view name, bool visible) {
    for (ControlId id : group(name)) {
        setVisible(id, visible);
    }
}

void ControlSet::on(ControlId id, Notify what, Handler handler) {
    state(id); // the control must exist
    handlers_[{id, what}] = std::move(handler);
}

void ControlSet::setTabVeto(ControlId id, TabVeto veto) { vetoes_[id] = std::move(veto); }

void ControlSet::setKeyFilter(ControlId id, KeyFilter filter) {
    state(id); // the control must exist
    keyFilters_[id] = std::move(filter);
}

void ControlSet::setContextMenu(ControlId id, ContextMenuHandler handler) {
    state(id); // the control must exist
    contextMenus_[id] = std::move(handler);
}

bool ControlSet::userContextMenu(ControlId id, int32_t x, int32_t y) {
    const auto it = contextMenus_.find(id);
    if (it == contextMenus_.end() || !takesInput(state(id))) {
        return false;
    }
    const ContextMenuHandler handler = it->second; // the handler may replace itself
    return handler(x, y);
}

void ControlSet::setRightDoubleClick(ControlId id, ContextMenuHandler handler) {
    state(id); // the control must exist
    rightDoubleClicks_[id] = std::move(handler);
}

bool ControlSet::userRightDoubleClick(ControlId id, int32_t x, int32_t y) {
    const auto it = rightDoubleClicks_.find(id);
    if (it == rightDoubleClicks_.end() || !takesInput(state(id))) {
        return false;
    }
    const ContextMenuHandler handler = it->second; // the handler may replace itself
    return handler(x, y);
}

void ControlSet::setEditFilter(ControlId id, std::shared_ptr<const EditFilter> filter) {
    state(id); // the control must exist
    editFilters_[id] = std::move(filter);
}

bool ControlSet::userKey(ControlId id, const KeyPress& key) {
    constexpr int32_t kVkUp = 38;
    constexpr int32_t kVkDown = 40;
    if (auto spin = arrowBuddies_.find(id);
        spin != arrowBuddies_.end() && (key.vk == kVkUp || key.vk == kVkDown)) {
        userSpin(spin->second, key.vk == kVkUp ? 1 : -1);
        return false; // the spin took the key
    }
    auto it = keyFilters_.find(id);
    if (it != keyFilters_.end() && !it->second(id, key)) {
        desktop().beep(BeepKind::Default);
        return false;
    }
    return applyEditFilter(id, key);
}

bool ControlSet::applyEditFilter(ControlId id, const KeyPress& key) {
    auto it = editFilters_.find(id);
    ControlState& s = mut(id);
    if (it == editFilters_.end() || !takesInput(s) || s.readOnly || s.locked) {
        return true; // nothing to judge: the edit takes nothing from the user anyway
    }
    EditBuffer edit{s.text, s.selStart, s.selLength, s.maxLength};
    if (const KeyResult result = it->second->key(key, edit); result != KeyResult::Done) {
        return editTakesKey(result);
    }
    const bool textChanged = edit.text != s.text;
    s.text = std::move(edit.text);
    s.selStart = edit.selStart;
    s.selLength = edit.selLength;
    if (textChanged) {
        changed(id, Property::Text);
    }
    changed(id, Property::TextSelection);
    if (textChanged) {
        fire(id, Notify::Change);
    }
    return false; // applied here: the view shows the result
}

void ControlSet::addObserver(IControlObserver* observer) { observers_.push_back(observer); }

void ControlSet::removeObserver(IControlObserver* observer) { std::erase(observers_, observer); }

void ControlSet::changed(ControlId id, Property what) {
    for (IControlObserver* o : std::vector<IControlObserver*>(observers_)) {
        o->controlChanged(id, what);
    }
}

void ControlSet::fire(ControlId id, Notify what, ControlId other, bool shift,
                      std::string otherName) {
    auto it = handlers_.find({id, what});
    if (it != handlers_.end()) {
        Handler h = it->second; // the handler may replace itself
        h(ControlEvent{id, what, other, shift, std::move(otherName)});
    }
}

void ControlSet::setText(ControlId id, std::string_view text) {
    ControlState& s = mut(id);
    if (s.kind == ControlKind::ComboList) {
        selectText(id, text);
        return;
    }
    const bool differs = s.text != text;
    s.text = text;
    changed(id, Property::Text);
    const bool editable = s.kind == ControlKind::Edit || s.kind == ControlKind::Combo;
    if (regime_ == Regime::ClassLibrary ? s.kind == ControlKind::Edit : editable && differs) {
        fire(id, Notify::Change);
    }
}

bool ControlSet::selectText(ControlId id, std::string_view text) {
    const int32_t index = findExact(id, text);
    if (index < 0) {
        return false;
    }
    if (applySelection(id, index) && regime_ == Regime::Forms) {
        fire(id, Notify::Click);
    }
    return true;
}

void ControlSet::setEnabled(ControlId id, bool enabled) {
    mut(id).enabled = enabled;
    changed(id, Property::Enabled);
}

void ControlSet::setWindowEnabled(bool enabled) {
    if (windowEnabled_ == enabled) {
        return;
    }
    windowEnabled_ = enabled;
    for (ControlId id : order_) {
        changed(id, Property::Enabled);
    }
}

void ControlSet::setVisible(ControlId id, bool visible) {
    mut(id).visible = visible;
    changed(id, Property::Visible);
}

void ControlSet::setToolTip(ControlId id, std::string_view tip) {
    mut(id).toolTip = tip;
    changed(id, Property::ToolTip);
}

void ControlSet::setReadOnly(ControlId id, bool readOnly) {
    mut(id).readOnly = readOnly;
    changed(id, Property::ReadOnly);
}

void ControlSet::setLocked(ControlId id, bool locked) {
    mut(id).locked = locked;
    changed(id, Property::Locked);
}

void ControlSet::setMaxLength(ControlId id, size_t maxLength) {
    mut(id).maxLength = maxLength;
    changed(id, Property::MaxLength);
}

void ControlSet::setTextSelection(ControlId id, int32_t start, int32_t length) {
    ControlState& s = mut(id);
    const auto size = int32_t(s.text.size());
    s.selStart = std::clamp(start, 0, size);
    s.selLength = length < 0 ? size - s.selStart : std::min(length, size - s.selStart);
    changed(id, Property::TextSelection);
}

void ControlSet::setColours(ControlId id, std::optional<Rgb> text, std::optional<Rgb> background) {
    ControlState& s = mut(id);
    s.textColour = text;
    s.background = background;
    changed(id, Property::Colours);
}

void ControlSet::setPassword(ControlId id, bool password) {
    mut(id).password = password;
    changed(id, Property::Text);
}

void ControlSet::wipePasswords() {
    for (auto& [id, s] : controls_) {
        if (!s.password) {
            continue;
        }
        WipeString(s.text);
        changed(id, Property::Text);
    }
}

void ControlSet::setFont(ControlId id, ControlFont font) {
    mut(id).font = std::move(font);
    changed(id, Property::Font);
}

void ControlSet::setAlignment(ControlId id, TextAlign align) {
    mut(id).align = align;
    changed(id, Property::Alignment);
}

void ControlSet::setHideSelection(ControlId id, bool hide) {
    mut(id).hideSelection = hide;
    changed(id, Property::HideSelection);
}

void ControlSet::appendLine(ControlId id, std::string_view text) {
    std::string all = state(id).text;
    all.append(text).append("\r\n");
    setText(id, all);
    setTextSelection(id, int32_t(all.size()), 0);
}

int32_t ControlSet::addItem(ControlId id, std::string_view text, uint32_t data, int32_t parent) {
    ControlState& s = mut(id);
    auto pos = s.items.end();
    if (s.sorted) {
        pos = std::find_if(s.items.begin(), s.items.end(),
                           [&](const ListItem& item) { return lessNoCase(text, item.text); });
    }
    const auto index = int32_t(pos - s.items.begin());
    s.items.insert(pos, ListItem{std::string(text), data, parent, 0});
    if (s.selection >= index) {
        ++s.selection; // the selected item keeps its selection
    }
    changed(id, Property::Items);
    return index;
}

void ControlSet::clearItems(ControlId id) {
    ControlState& s = mut(id);
    s.items.clear();
    s.selection = -1;
    if (hasTextOfItem(s.kind)) {
        s.text.clear();
    }
    changed(id, Property::Items);
}

void ControlSet::removeItem(ControlId id, int32_t index) {
    ControlState& s = mut(id);
    if (index < 0 || index >= int32_t(s.items.size())) {
        return;
    }
    // A tree item goes with its descendants (a parent always comes before its children).
    std::vector<int32_t> newIndex(s.items.size());
    int32_t kept = 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const int32_t parent = s.items[i].parent;
        const bool goes =
            int32_t(i) == index || (s.kind == ControlKind::Tree && parent >= 0 &&
                                    size_t(parent) < i && newIndex[size_t(parent)] < 0);
        newIndex[i] = goes ? -1 : kept++;
    }
    std::vector<ListItem> items;
    for (size_t i = 0; i < s.items.size(); ++i) {
        if (newIndex[i] >= 0) {
            items.push_back(std::move(s.items[i]));
            int32_t& parent = items.back().parent;
            if (parent >= 0 && size_t(parent) < i) {
                parent = newIndex[size_t(parent)];
            }
        }
    }
    s.items = std::move(items);
    s.selection = s.selection >= 0 ? newIndex[size_t(s.selection)] : -1;
    changed(id, Property::Items);
}

void ControlSet::setItemEnabled(ControlId id, int32_t index, bool enabled) {
    mut(id).items.at(size_t(index)).enabled = enabled;
    changed(id, Property::Items);
}

void ControlSet::setItemVisible(ControlId id, int32_t index, bool visible) {
    mut(id).items.at(size_t(index)).visible = visible;
    changed(id, Property::Items);
}

void ControlSet::setImages(ControlId id, const ImageList* images) {
    mut(id).images = images;
    changed(id, Property::Items);
}

void ControlSet::setItemImage(ControlId id, int32_t index, int32_t image) {
    mut(id).items.at(size_t(index)).image = image;
    changed(id, Property::Items);
}

void ControlSet::setButtonImage(ControlId id, const ImageList* images, int32_t image) {
    ControlState& s = mut(id);
    s.images = images;
    s.image = image;
    changed(id, Property::Items);
}

void ControlSet::setPicture(ControlId id, int32_t resource) {
    mut(id).picture = resource;
    changed(id, Property::Items);
}

void ControlSet::setItemHelpContext(ControlId id, int32_t index, int32_t context) {
    mut(id).items.at(size_t(index)).helpContext = context;
}

int32_t ControlSet::itemHelpContext(ControlId id, int32_t index) const {
    return state(id).items.at(size_t(index)).helpContext;
}

void ControlSet::setItemSelected(ControlId id, int32_t index, bool selected) {
    mut(id).items.at(size_t(index)).selected = selected;
    changed(id, Property::Selection);
}

std::vector<int32_t> ControlSet::selectedItems(ControlId id) const {
    const ControlState& s = state(id);
    if (!s.multiSelect) {
        return s.selection < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{s.selection};
    }
    std::vector<int32_t> out;
    for (size_t i = 0; i < s.items.size(); ++i) {
        if (s.items[i].selected) {
            out.push_back(int32_t(i));
        }
    }
    return out;
}

void ControlSet::userSelectItems(ControlId id, const std::vector<int32_t>& indexes) {
    ControlState& s = mut(id);
    if (!takesInput(s) || !s.multiSelect) {
        return;
    }
    bool any = false;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const bool want = std::find(indexes.begin(), indexes.end(), int32_t(i)) != indexes.end();
        any = any || s.items[i].selected != want;
        s.items[i].selected = want;
    }
    if (!any) {
        return;
    }
    changed(id, Property::Selection);
    fire(id, regime_ == Regime::Forms ? Notify::Click : Notify::SelChange);
}

void ControlSet::userCheckItem(ControlId id, int32_t index, int32_t check) {
    ControlState& s = mut(id);
    if (!takesInput(s) || index < 0 || index >= int32_t(s.items.size())) {
        return;
    }
    ListItem& item = s.items[size_t(index)];
    if (!item.enabled || item.check == check) {
        changed(id, Property::Items); // the view shows the kept state again
        return;
    }
    item.check = check;
    changed(id, Property::Items);
    fire(id, Notify::CheckChange, index);
}

namespace {

// The check a click or Space gives: unchecked, checked and, in tristate lists, indeterminate,
// round again.
int32_t nextCheck(const ControlState& s, int32_t check) {
    return (check + 1) % (s.tristate ? 3 : 2);
}

// Every selected enabled item takes the check.
void checkSelected(ControlState& s, int32_t check) {
    for (ListItem& item : s.items) {
        if (item.selected && item.enabled) {
            item.check = check;
        }
    }
}

} // namespace

bool ControlSet::userCheckClick(ControlId id, int32_t index, bool onCheck) {
    ControlState& s = mut(id);
    if (!takesInput(s) || index < 0 || index >= int32_t(s.items.size()) ||
        !s.items[size_t(index)].enabled) {
        return false;
    }
    if (!onCheck || s.readOnly) {
        return true;
    }
    ListItem& item = s.items[size_t(index)];
    item.check = nextCheck(s, item.check);
    const bool wholeSelection = s.multiSelect && item.selected;
    if (wholeSelection) {
        checkSelected(s, item.check);
    }
    changed(id, Property::Items);
    fire(id, Notify::CheckChange, index);
    return !wholeSelection; // the selection stays as it is when the check spread over it
}

bool ControlSet::userCheckSpace(ControlId id, int32_t caret) {
    ControlState& s = mut(id);
    if (!takesInput(s) || s.readOnly || caret < 0 || caret >= int32_t(s.items.size())) {
        return false;
    }
    ListItem& item = s.items[size_t(caret)];
    if (!item.enabled) {
        item.selected = false;
        if (s.selection == caret) {
            s.selection = -1;
        }
        changed(id, Property::Selection);
        return true;
    }
    const bool checks = !s.multiSelect || s.extendedSelect || item.selected;
    if (checks) {
        item.check = nextCheck(s, item.check);
        if (s.multiSelect && s.extendedSelect) {
            checkSelected(s, item.check);
        }
        changed(id, Property::Items);
        fire(id, Notify::CheckChange, caret);
    }
    if (s.multiSelect && !s.extendedSelect) {
        item.selected = !item.selected; // Space also toggles the caret item's selection
        changed(id, Property::Selection);
    }
    return true;
}

const std::string& ControlSet::itemText(ControlId id, int32_t index) const {
    return state(id).items.at(size_t(index)).text;
}

uint32_t ControlSet::itemData(ControlId id, int32_t index) const {
    return state(id).items.at(size_t(index)).data;
}

void ControlSet::setItemData(ControlId id, int32_t index, uint32_t data) {
    mut(id).items.at(size_t(index)).data = data;
}

void ControlSet::setItemCheck(ControlId id, int32_t index, int32_t check) {
    ControlState& s = mut(id);
    if (s.checkList && !s.tristate && check == 2) {
        return; // a two-state check list has no indeterminate state
    }
    s.items.at(size_t(index)).check = check;
    changed(id, Property::Items);
}

namespace {

int32_t findWrapped(const std::vector<ListItem>& items, int32_t start,
                    const std::function<bool(const std::string&)>& match) {
    const auto n = int32_t(items.size());
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t i = ((start < 0 ? -1 : start) + k) % n;
        if (match(items[size_t(i)].text)) {
            return i;
        }
    }
    return -1;
}

} // namespace

int32_t ControlSet::findExact(ControlId id, std::string_view text, int32_t start) const {
    return findWrapped(state(id).items, start,
                       [&](const std::string& item) { return equalsNoCase(item, text); });
}

int32_t ControlSet::findPrefix(ControlId id, std::string_view text, int32_t start) const {
    return findWrapped(state(id).items, start, [&](const std::string& item) {
        return item.size() >= text.size() && equalsNoCase(item.substr(0, text.size()), text);
    });
}

bool ControlSet::applySelection(ControlId id, int32_t index) {
    ControlState& s = mut(id);
    if (s.selection == index) {
        return false;
    }
    s.selection = index;
    if (hasTextOfItem(s.kind)) {
        s.text = index < 0 ? std::string() : s.items[size_t(index)].text;
    }
    changed(id, Property::Selection);
    return true;
}

bool ControlSet::setSelection(ControlId id, int32_t index) {
    const ControlState& s = state(id);
    if (!isListKind(s.kind) || index < -1 || index >= int32_t(s.items.size())) {
        return false;
    }
    if (applySelection(id, index) && regime_ == Regime::Forms) {
        fire(id, Notify::Click);
    }
    return true;
}

std::vector<ControlId> ControlSet::groupOf(ControlId id) const {
    std::vector<ControlId> ids;
    const ControlId group = state(id).group;
    for (ControlId other : order_) {
        if (group != 0 && state(other).group == group) {
            ids.push_back(other);
        }
    }
    return ids;
}

bool ControlSet::applyCheck(ControlId id, int32_t check) {
    ControlState& s = mut(id);
    if (s.kind == ControlKind::Radio && check != 0) {
        for (ControlId other : groupOf(id)) {
            if (other != id && state(other).check != 0) {
                mut(other).check = 0;
                changed(other, Property::Check);
            }
        }
    }
    if (s.check == check) {
        return false;
    }
    s.check = check;
    changed(id, Property::Check);
    return true;
}

void ControlSet::setCheck(ControlId id, int32_t check) {
    const bool changedNow = applyCheck(id, check);
    const bool radioOff = state(id).kind == ControlKind::Radio && check == 0;
    if (changedNow && !radioOff && regime_ == Regime::Forms) {
        fire(id, Notify::Click);
    }
}

void ControlSet::setRadioIndex(ControlId firstId, int32_t index) {
    const std::vector<ControlId> ids = groupOf(firstId);
    if (index < 0 || index >= int32_t(ids.size())) {
        for (ControlId id : ids) {
            applyCheck(id, 0);
        }
        return;
    }
    setCheck(ids[size_t(index)], 1);
}

int32_t ControlSet::radioIndex(ControlId firstId) const {
    const std::vector<ControlId> ids = groupOf(firstId);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (state(ids[i]).check != 0) {
            return int32_t(i);
        }
    }
    return -1;
}

void ControlSet::setRange(ControlId id, int64_t minValue, int64_t maxValue) {
    ControlState& s = mut(id);
    if (s.buddy != 0) {
        minValue = std::clamp<int64_t>(minValue, INT32_MIN, INT32_MAX);
        maxValue = std::clamp<int64_t>(maxValue, INT32_MIN, INT32_MAX);
    }
    s.minValue = std::min(minValue, maxValue);
    s.maxValue = std::max(minValue, maxValue);
    changed(id, Property::Range);
    applyValue(id, s.value);
}

bool ControlSet::applyValue(ControlId id, int64_t value) {
    ControlState& s = mut(id);
    value = std::clamp(value, s.minValue, s.maxValue);
    if (s.value == value) {
        return false;
    }
    s.value = value;
    changed(id, Property::Value);
    return true;
}

void ControlSet::setValue(ControlId id, int64_t value) {
    if (applyValue(id, value) && regime_ == Regime::Forms) {
        fire(id, Notify::Change);
    }
    showInBuddy(id);
}

void ControlSet::setIpFieldRange(ControlId id, int32_t field, uint8_t low, uint8_t high) {
    mut(id).ipRanges.at(size_t(field)) = {std::min(low, high), std::max(low, high)};
}

void ControlSet::setIpAddress(ControlId id, const std::array<uint8_t, 4>& address) {
    IpFields fields;
    for (size_t i = 0; i < 4; ++i) {
        fields[i] = address[i];
    }
    mut(id).text = ipTextOf(fields);
    changed(id, Property::Text);
}

std::optional<std::array<uint8_t, 4>> ControlSet::ipAddress(ControlId id) const {
    const IpFields fields = ipFieldsOf(text(id));
    std::array<uint8_t, 4> out{};
    for (size_t i = 0; i < 4; ++i) {
        if (!fields[i] || *fields[i] > 255) {
            return std::nullopt;
        }
        out[i] = uint8_t(*fields[i]);
    }
    return out;
}

void ControlSet::userSetIpField(ControlId id, int32_t field, std::optional<int32_t> value,
                                bool complete) {
    ControlState& s = mut(id);
    if (!takesInput(s) || s.readOnly || field < 0 || field > 3) {
        return;
    }
    IpFields fields = ipFieldsOf(s.text);
    if (value && complete) {
        const auto [low, high] = s.ipRanges[size_t(field)];
        const int32_t kept = std::clamp<int32_t>(*value, low, high);
        if (kept != *value) {
            desktop().beep(BeepKind::Exclamation);
        }
        value = kept;
    }
    if (fields[size_t(field)] == value) {
        changed(id, Property::Text); // the view shows the kept value again
        return;
    }
    fields[size_t(field)] = value;
    s.text = ipTextOf(fields);
    changed(id, Property::Text);
    fire(id, Notify::Change, field);
}

void ControlSet::setFocus(ControlId id) { moveFocus(id, {}); }

void ControlSet::setDefaultButton(ControlId id) {
    const ControlId was = defaultButton_;
    defaultButton_ = id;
    for (ControlId changedId : {was, id}) {
        if (changedId != 0 && has(changedId)) {
            changed(changedId, Property::DefaultButton);
        }
    }
}

bool ControlSet::userEnter() {
    const bool onButton = focus_ != 0 && has(focus_) && state(focus_).kind == ControlKind::Button;
    return pressButton(onButton ? focus_ : defaultButton_);
}

bool ControlSet::userEscape() { return pressButton(cancelButton_); }

bool ControlSet::pressButton(ControlId id) {
    if (id == 0 || !has(id) || !takesInput(state(id))) {
        return false;
    }
    userClick(id);
    return true;
}

void ControlSet::moveFocus(ControlId id, std::string_view takerName) {
    if (id == focus_ || (id != 0 && !takesInput(state(id)))) {
        return;
    }
    const ControlId old = focus_;
    focus_ = id;
    changed(id != 0 ? id : old, Property::Focus);
    if (inFocusOut_) {
        return;
    }
    if (old != 0) {
        inFocusOut_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{inFocusOut_};
        fire(old, Notify::KillFocus, id, false, id != 0 ? state(id).name : std::string(takerName));
    }
    if (id != 0 && focus_ == id) { // a focus-out handler may have taken the focus back
        fire(id, Notify::SetFocus, old, false, old != 0 ? state(old).name : std::string());
    }
}

void ControlSet::userType(ControlId id, std::string_view text) {
    ControlState& s = mut(id);
    if (!takesInput(s) || s.readOnly || s.locked) {
        return;
    }
    if (s.maxLength != 0 && text.size() > s.maxLength) {
        text = text.substr(0, s.maxLength);
    }
    if (s.text == text) {
        return;
    }
    if (s.password) {
        // Typing leaves no earlier password behind: the old text is wiped before its buffer
        // takes the new one or is given back.
        std::string next(text);
        WipeString(s.text);
        s.text.swap(next);
    } else {
        s.text = text;
    }
    s.selStart = int32_t(s.text.size()); // the caret follows the typing
    s.selLength = 0;
    changed(id, Property::Text);
    fire(id, Notify::Change);
}

void ControlSet::userSelect(ControlId id, int32_t index) {
    const ControlState& s = state(id);
    if (!takesInput(s) || index < -1 || index >= int32_t(s.items.size())) {
        return;
    }
    if (s.kind == ControlKind::Tab && s.selection != index) {
        if (index >= 0 && (!s.items[size_t(index)].enabled || !s.items[size_t(index)].visible)) {
            changed(id, Property::Selection); // not a tab the user can choose
            return;
        }
        auto veto = vetoes_.find(id);
        if (veto != vetoes_.end() && !veto->second(s.selection, index)) {
            changed(id, Property::Selection); // the view goes back to the kept tab
            return;
        }
    }
    if (s.kind == ControlKind::Tree && regime_ == Regime::ClassLibrary && s.selection != index) {
        fire(id, Notify::SelChanging);
    }
    applySelection(id, index);
    if (regime_ == Regime::Forms) {
        fire(id, Notify::Click);
        return;
    }
    fire(id, Notify::SelChange);
    if (s.kind == ControlKind::Combo || s.kind == ControlKind::ComboList) {
        fire(id, Notify::SelEndOk);
    }
}

void ControlSet::userExpand(ControlId id, int32_t index, bool expanded) {
    const ControlState& s = state(id);
    if (s.kind != ControlKind::Tree || !takesInput(s) || index < 0 ||
        index >= int32_t(s.items.size()) || s.items[size_t(index)].expanded == expanded) {
        return;
    }
    mut(id).items[size_t(index)].expanded = expanded;
    fire(id, Notify::ItemExpanded, index);
}

void ControlSet::userClick(ControlId id, bool shift) {
    const ControlState& s = state(id);
    if (!takesInput(s)) {
        return;
    }
    bool changedNow = true;
    if (s.kind == ControlKind::Check) {
        applyCheck(id, s.tristate ? (s.check + 1) % 3 : (s.check == 1 ? 0 : 1));
    } else if (s.kind == ControlKind::Radio) {
        changedNow = applyCheck(id, 1);
    }
    if (changedNow || regime_ == Regime::ClassLibrary) {
        fire(id, Notify::Click, 0, shift);
    }
}

void ControlSet::setAcceleration(ControlId id, std::vector<SpinAccel> acceleration) {
    mut(id).acceleration = std::move(acceleration);
}

int64_t ControlSet::spinStep(ControlId id, int64_t heldMs) const {
    int64_t step = 1;
    for (const SpinAccel& a : state(id).acceleration) {
        if (heldMs >= a.afterMs) {
            step = a.step;
        }
    }
    return step;
}

void ControlSet::setBuddy(ControlId spin, ControlId edit, bool arrowKeys) {
    state(edit); // an unknown edit is an error
    ControlState& s = mut(spin);
    s.buddy = edit;
    setRange(spin, s.minValue, s.maxValue);
    if (arrowKeys) {
        arrowBuddies_[edit] = spin;
    } else {
        arrowBuddies_.erase(edit);
    }
}

// The number the buddy edit shows, or the spin's own value when it shows none.
int64_t ControlSet::buddyValue(ControlId id) const {
    const ControlState& s = state(id);
    if (s.buddy == 0) {
        return s.value;
    }
    const std::string& text = state(s.buddy).text;
    uint64_t number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
        number > uint64_t(INT64_MAX)) {
        return s.value;
    }
    return int64_t(number);
}

void ControlSet::showInBuddy(ControlId id) {
    const ControlState& s = state(id);
    if (s.buddy != 0 && state(s.buddy).text != std::to_string(s.value)) {
        setText(s.buddy, std::to_string(s.value));
    }
}

void ControlSet::userSpin(ControlId id, int64_t delta) {
    if (!takesInput(state(id)) || delta == 0) {
        return;
    }
    fire(id, delta > 0 ? Notify::SpinUp : Notify::SpinDown);
    if (state(id).kind == ControlKind::SpinButton) {
        return; // the form's code does all the stepping
    }
    const int64_t from = buddyValue(id);
    const int64_t to = delta > INT64_MAX - from ? INT64_MAX : from + delta;
    if (applyValue(id, to)) {
        fire(id, Notify::Change);
    }
    showInBuddy(id);
}

void ControlSet::userSetValue(ControlId id, int64_t value) {
    if (takesInput(state(id)) && applyValue(id, value)) {
        fire(id, Notify::Change);
    }
}

} // namespace tbxui
