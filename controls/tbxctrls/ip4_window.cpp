#include "tbxctrls/ip4_window.h"

#include "tbxctrls/virtual_keys.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>

namespace tbxctrls {

namespace {

constexpr int32_t kLastPosition = 15;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number the digits of a field make (blanks skipped).
int32_t fieldValue(std::string_view field) {
    int32_t value = 0;
    for (char c : field) {
        if (isDigit(c)) {
            value = value * 10 + (c - '0');
        }
    }
    return value;
}

} // namespace

std::optional<Ip4Address> parseAddressText(std::string_view text) {
    std::array<int32_t, 4> values{};
    std::array<bool, 4> seen{};
    size_t field = 0;
    for (char c : text) {
        if (c == '.') {
            if (++field > 3) {
                return std::nullopt;
            }
        } else if (isDigit(c)) {
            seen[field] = true;
            values[field] = std::min(values[field] * 10 + (c - '0'), 1000);
        }
    }
    Ip4Address a{};
    for (size_t i = 0; i < 4; ++i) {
        if (field != 3 || !seen[i] || values[i] > 255) {
            return std::nullopt;
        }
        a[i] = static_cast<uint8_t>(values[i]);
    }
    return a;
}

bool isValidMask(const Ip4Address& a) {
    size_t first = 3;
    for (size_t i = 0; i < 3; ++i) {
        if (a[i] < 255) {
            first = i;
            break;
        }
    }
    for (size_t i = first + 1; i < 4; ++i) {
        if (a[i] != 0) {
            return false;
        }
    }
    constexpr std::array<uint8_t, 9> kMaskBytes{255, 254, 252, 248, 240, 224, 192, 128, 0};
    return std::find(kMaskBytes.begin(), kMaskBytes.end(), a[first]) != kMaskBytes.end();
}

Ip4Window::Ip4Window(const IFontMeasure& measure, tbxui::IClipboard& clipboard, uint32_t style)
    : measure_(measure), clipboard_(clipboard), style_(style) {
    setFont({});
}

void Ip4Window::setFont(const FontSpec& font) {
    font_ = font;
    digitWidth_ = 0;
    for (int d = 0; d < 10; ++d) {
        widths_[size_t(d)] = measure_.charWidth(font_, false, static_cast<uint8_t>('0' + d));
        digitWidth_ = std::max(digitWidth_, widths_[size_t(d)]);
    }
    textHeight_ = measure_.lineHeight(font_);
    redraw();
}

void Ip4Window::redraw() {
    if (onRedraw) {
        onRedraw();
    }
}

void Ip4Window::send(int32_t code, std::vector<uint32_t> payload) {
    if (parent) {
        parent(HexNotice{false, code, std::move(payload)});
    }
}

template <class F> void Ip4Window::message(bool keys, F&& handle) {
    const bool hadSelection = hasSelection();
    const std::string before = text_;
    handle();
    if (keys && text_ != before) {
        send(IP4N_CHANGE);
    }
    if (hasSelection() != hadSelection) {
        send(IP4N_SELSTATE);
    }
}

// ---- positions ----

bool Ip4Window::usable(int32_t p) const {
    const int32_t index = p % 4;
    return index == 3 || at(p / 4, index) != ' ';
}

int32_t Ip4Window::normalised(int32_t p) const {
    while (!usable(p)) {
        ++p;
    }
    return p;
}

int32_t Ip4Window::nextUsable(int32_t p) const {
    for (int32_t q = p + 1; q <= kLastPosition; ++q) {
        if (usable(q)) {
            return q;
        }
    }
    return p;
}

int32_t Ip4Window::previousUsable(int32_t p) const {
    for (int32_t q = p - 1; q >= 0; --q) {
        if (usable(q)) {
            return q;
        }
    }
    return p;
}

int32_t Ip4Window::charWidth(char c) const {
    return isDigit(c) ? widths_[size_t(c - '0')] : digitWidth_;
}

int32_t Ip4Window::positionX(int32_t p) const {
    const int32_t field = p / 4;
    const int32_t index = p % 4;
    int32_t x = fieldLeft(field) + 3 * digitWidth_;
    for (int32_t i = 2; i >= index; --i) {
        x -= charWidth(at(field, i));
    }
    return x;
}

int32_t Ip4Window::positionAt(int32_t x) const {
    if (x < 1) {
        return normalised(0);
    }
    for (int32_t p = 0; p <= kLastPosition; ++p) {
        if (!usable(p)) {
            continue;
        }
        const int32_t index = p % 4;
        const int32_t right =
            index == 3 ? positionX(p) + digitWidth_ : positionX(p) + charWidth(at(p / 4, index));
        if (right > x) {
            return p;
        }
    }
    return kLastPosition;
}

std::string Ip4Window::dottedText() const {
    std::string out;
    for (int32_t f = 0; f < 4; ++f) {
        out += text_.substr(size_t(f * 3), 3);
        if (f < 3) {
            out += '.';
        }
    }
    return out;
}

// ---- selection ----

void Ip4Window::selectField(int32_t field) {
    selStart_ = anchor_ = normalised(field * 4);
    caret_ = selEnd_ = field * 4 + 3;
}

void Ip4Window::selectAll() {
    selStart_ = anchor_ = normalised(0);
    caret_ = selEnd_ = kLastPosition;
}

void Ip4Window::clearSelection() { selStart_ = selEnd_ = anchor_ = -1; }

void Ip4Window::extendFrom(int32_t previousCaret) {
    if (anchor_ < 0) {
        anchor_ = previousCaret;
    }
    selStart_ = std::min(anchor_, caret_);
    selEnd_ = std::max(anchor_, caret_);
}

// ---- the address ----

bool Ip4Window::getAddress(Ip4Address& out) const {
    bool valid = true;
    for (int32_t f = 0; f < 4; ++f) {
        const std::string_view field = std::string_view(text_).substr(size_t(f * 3), 3);
        const int32_t value = fieldValue(field);
        const bool digits = field.find_first_not_of(' ') != std::string_view::npos;
        if (!digits || value > 255) {
            valid = false;
        }
        out[size_t(f)] = static_cast<uint8_t>(std::min(value, 255));
    }
    return valid;
}

void Ip4Window::setAddress(const Ip4Address& a) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d%3d%3d%3d", a[0], a[1], a[2], a[3]);
    text_ = buf;
    clearSelection();
    caret_ = kLastPosition;
    redraw();
}

std::string Ip4Window::getText() const {
    Ip4Address a{};
    getAddress(a);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    return buf;
}

bool Ip4Window::setText(std::string_view text) {
    const auto a = parseAddressText(text);
    if (!a) {
        return false;
    }
    message(false, [&] { setAddress(*a); });
    return true;
}

void Ip4Window::normalise() {
    bool changed = false;
    for (int32_t f = 0; f < 4; ++f) {
        std::string field = text_.substr(size_t(f * 3), 3);
        if (field == "   ") {
            field = "  0";
        } else if (fieldValue(field) > 255) {
            field = "255";
        }
        if (field != text_.substr(size_t(f * 3), 3)) {
            text_.replace(size_t(f * 3), 3, field);
            changed = true;
        }
    }
    caret_ = normalised(caret_);
    if (changed) {
        redraw();
    }
}

void Ip4Window::setCursorPos(int32_t mode) {
    message(false, [&] {
        normalise();
        switch (mode) {
        case 0:
            clearSelection();
            caret_ = normalised(0);
            break;
        case 1:
            selectField(0);
            break;
        case 2:
            selectAll();
            break;
        default:
            break;
        }
        redraw();
    });
}

// ---- editing ----

void Ip4Window::typeDigit(char digit) {
    if (hasSelection()) {
        replaceText(std::string(1, digit));
        return;
    }
    const int32_t field = caret_ / 4;
    const int32_t index = caret_ % 4;
    if (at(field, 0) == ' ' && index > 0) {
        for (int32_t i = 0; i + 1 < index; ++i) {
            at(field, i) = at(field, i + 1);
        }
        at(field, index - 1) = digit;
    }
    if (index == 3 && at(field, 0) != ' ') {
        const int32_t next = nextUsable(caret_);
        if (next / 4 == field && next != caret_) {
            caret_ = next;
        } else if (field < 3) {
            selectField(field + 1);
        }
    }
}

void Ip4Window::removeChar(int32_t field, int32_t index) {
    for (int32_t i = index; i > 0; --i) {
        at(field, i) = at(field, i - 1);
    }
    at(field, 0) = ' ';
}

void Ip4Window::removeSelection() {
    const int32_t first = selStart_ / 4;
    const int32_t last = (selEnd_ - 1) / 4;
    for (int32_t f = first; f <= last; ++f) {
        const int32_t from = f == first ? selStart_ % 4 : 0;
        const int32_t to = f == last ? std::min(selEnd_ - f * 4, 3) : 3;
        std::string kept;
        for (int32_t i = 0; i < 3; ++i) {
            if ((i < from || i >= to) && at(f, i) != ' ') {
                kept += at(f, i);
            }
        }
        kept.insert(0, 3 - kept.size(), ' ');
        text_.replace(size_t(f * 3), 3, kept);
    }
    caret_ = first != last ? first * 4 + 3 : selEnd_;
    clearSelection();
}

void Ip4Window::replaceText(std::string_view text) {
    if (readOnly()) {
        if (hasSelection()) {
            caret_ = selStart_;
            clearSelection();
        }
        return;
    }
    if (const auto a = parseAddressText(text)) {
        setAddress(*a);
    } else if (hasSelection()) {
        removeSelection();
        for (char c : text) {
            if (isDigit(c)) {
                typeDigit(c);
            }
        }
    }
    normalise();
    redraw();
}

void Ip4Window::charTyped(uint8_t c) {
    message(true, [&] {
        caret_ = normalised(caret_);
        const char ch = static_cast<char>(c);
        if (isDigit(ch)) {
            if (!readOnly()) {
                typeDigit(ch);
            }
        } else if (c == 1) {
            selectAll();
        } else if (c == 3) {
            copySelection();
        } else if (c == 22) {
            if (!readOnly()) {
                pasteClipboard();
            }
        } else if (c == 24) {
            if (hasSelection() && !readOnly() && copySelection()) {
                removeSelection();
            }
        } else if (ch == '.') {
            selectField(std::min(caret_ / 4 + 1, 3));
        }
        normalise();
        redraw();
    });
}

void Ip4Window::keyDown(int32_t vk, bool shift) {
    message(true, [&] {
        caret_ = normalised(caret_);
        const int32_t field = caret_ / 4;
        const int32_t index = caret_ % 4;
        switch (vk) {
        case vk::Back:
            if (readOnly()) {
                break;
            }
            if (hasSelection()) {
                removeSelection();
            } else if (caret_ > normalised(field * 4)) {
                removeChar(field, index - 1);
            }
            break;
        case vk::Delete:
            if (readOnly()) {
                break;
            }
            if (hasSelection()) {
                removeSelection();
            } else if (index < 3) {
                removeChar(field, index);
                caret_ = caret_ + 1;
            } else {
                caret_ = nextUsable(caret_);
            }
            break;
        case vk::Tab:
            selectField(std::clamp(field + (shift ? -1 : 1), 0, 3));
            break;
        case vk::Left:
        case vk::Right: {
            const int32_t previous = caret_;
            caret_ = vk == vk::Right ? nextUsable(caret_) : previousUsable(caret_);
            if (shift) {
                extendFrom(previous);
            } else {
                clearSelection();
            }
            break;
        }
        default:
            return;
        }
        normalise();
        redraw();
    });
}

int32_t Ip4Window::dialogCode(bool tabDown, bool shift) const {
    if (tabDown && caret_ / 4 == (shift ? 0 : 3)) {
        return DLGC_STATIC;
    }
    return DLGC_WANTALLKEYS;
}

// ---- mouse and focus ----

void Ip4Window::leftButtonDown(int32_t x, int32_t, bool shift) {
    message(false, [&] {
        const int32_t previous = caret_;
        if (!shift) {
            clearSelection();
        }
        caret_ = positionAt(x);
        if (shift) {
            extendFrom(previous);
        }
        focused_ = true;
        capturing_ = true;
        redraw();
    });
}

void Ip4Window::mouseMove(int32_t x, int32_t) {
    if (!capturing_) {
        return;
    }
    message(false, [&] {
        const int32_t previous = caret_;
        caret_ = positionAt(x);
        extendFrom(previous);
        redraw();
    });
}

void Ip4Window::leftButtonUp(int32_t x, int32_t y) {
    mouseMove(x, y);
    capturing_ = false;
}

void Ip4Window::leftButtonDoubleClick(int32_t x, int32_t) {
    message(false, [&] {
        selectField(positionAt(x) / 4);
        redraw();
    });
}

void Ip4Window::rightButtonDown(int32_t screenX, int32_t screenY) {
    focused_ = true;
    send(IP4N_CONTEXTMENU, {static_cast<uint32_t>(screenX), static_cast<uint32_t>(screenY)});
}

void Ip4Window::focusChanged(bool focused, bool tabDown, bool shift) {
    message(false, [&] {
        focused_ = focused;
        if (focused && tabDown) {
            selectField(shift ? 3 : 0);
        }
        redraw();
    });
}

const std::string& Ip4Window::needTip() {
    send(IP4N_NEEDTIP);
    return tipText_;
}

// ---- clipboard ----

bool Ip4Window::copySelection() {
    if (!hasSelection()) {
        return false;
    }
    std::string text;
    for (char c : dottedText().substr(size_t(selStart_), size_t(selEnd_ - selStart_))) {
        if (c != ' ') {
            text += c;
        }
    }
    if (text.empty()) {
        return false;
    }
    clipboard_.setText(text);
    send(IP4N_COPY);
    return true;
}

void Ip4Window::pasteClipboard() {
    if (!clipboard_.hasText()) {
        return;
    }
    const std::string text = clipboard_.text();
    message(false, [&] { replaceText(text); });
}

// ---- data exchange ----

void DDX_IP4Address(Ip4DataExchange& dx, int32_t id, Ip4Address& value) {
    Ip4Window* w = dx.control ? dx.control(id) : nullptr;
    dx.prepared = w;
    if (w == nullptr || dx.failed) {
        return;
    }
    if (!dx.saveAndValidate) {
        w->setAddress(value);
        return;
    }
    Ip4Address read{};
    if (!w->getAddress(read)) {
        tbxui::prompts().messageBox("Invalid IP Address", {},
                                    tbxui::MB_OK | tbxui::MB_ICONEXCLAMATION);
        dx.failed = true;
        return;
    }
    value = read;
}

void DDV_IP4Mask(Ip4DataExchange& dx) {
    if (dx.prepared == nullptr || dx.failed || !dx.saveAndValidate) {
        return;
    }
    Ip4Address a{};
    if (!dx.prepared->getAddress(a) || !isValidMask(a)) {
        tbxui::prompts().messageBox("Invalid IP Mask", {},
                                    tbxui::MB_OK | tbxui::MB_ICONEXCLAMATION);
        dx.failed = true;
    }
}

} // namespace tbxctrls
