// The address window behind a "TbxIPv4" window: one dotted IPv4 address as four right-aligned
// fields of up to three digits with fixed dots, its caret and selection over positions, typing,
// keys, mouse, clipboard and the notifications to the parent. GUI-free like the byte editor.
#pragma once

#include "tbxctrls/hex_editor.h"
#include "tbxctrls/hex_types.h"
#include "ui/core/clipboard.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tbxctrls {

inline constexpr int32_t IP4N_CHANGE = -2050;
inline constexpr int32_t IP4N_SELSTATE = -2051;
inline constexpr int32_t IP4N_COPY = -2052;
inline constexpr int32_t IP4N_NEEDTIP = -2056;
inline constexpr int32_t IP4N_CONTEXTMENU = -2057;

inline constexpr uint32_t ES_READONLY = 0x0800;
inline constexpr uint32_t IP4S_NOTIP = 0x0001;
inline constexpr int32_t DLGC_WANTALLKEYS = 0x0004;
inline constexpr int32_t DLGC_STATIC = 0x0100;

using Ip4Address = std::array<uint8_t, 4>;

// "a.b.c.d" with only digits and dots kept: exactly three dots and four numbers below 256.
std::optional<Ip4Address> parseAddressText(std::string_view text);
// A contiguous network mask.
bool isValidMask(const Ip4Address& a);

class Ip4Window {
public:
    static constexpr int32_t kPositions = 16; // field × 4 + index
    static constexpr size_t kMaxTipText = 1024;

    Ip4Window(const IFontMeasure& measure, tbxui::IClipboard& clipboard, uint32_t style = 0);

    std::function<void(const HexNotice&)> parent;
    std::function<void()> onRedraw;

    // ---- the exported operations ----
    // True when every field holds a value up to 255 (missing fields give 0, larger ones 255).
    bool getAddress(Ip4Address& out) const;
    void setAddress(const Ip4Address& a);
    void setCursorPos(int32_t mode);
    bool copySelection();
    void pasteClipboard();
    bool canPaste() const { return clipboard_.hasText(); }
    void setTipText(std::string_view text) { tipText_ = text.substr(0, kMaxTipText); }
    const std::string& tipText() const { return tipText_; }

    // ---- messages ----
    bool setText(std::string_view text);  // WM_SETTEXT
    std::string getText() const;          // WM_GETTEXT: "%d.%d.%d.%d"
    void charTyped(uint8_t c);            // WM_CHAR
    void keyDown(int32_t vk, bool shift); // WM_KEYDOWN
    int32_t dialogCode(bool tabDown, bool shift) const;
    void leftButtonDown(int32_t x, int32_t y, bool shift);
    void mouseMove(int32_t x, int32_t y);
    void leftButtonUp(int32_t x, int32_t y);
    void leftButtonDoubleClick(int32_t x, int32_t y);
    void rightButtonDown(int32_t screenX, int32_t screenY);
    void focusChanged(bool focused, bool tabDown = false, bool shift = false);
    const std::string& needTip();
    void setFont(const FontSpec& font);

    // ---- state and layout ----
    const std::string& text() const { return text_; } // 12 characters
    std::string dottedText() const;                   // 15 characters
    int32_t caret() const { return caret_; }
    int32_t selStart() const { return selStart_; }
    int32_t selEnd() const { return selEnd_; }
    bool hasSelection() const { return selStart_ >= 0 && selStart_ < selEnd_; }
    bool readOnly() const { return (style_ & ES_READONLY) != 0; }
    bool tooltip() const { return (style_ & IP4S_NOTIP) == 0; }
    bool focused() const { return focused_; }
    bool capturing() const { return capturing_; }
    int32_t digitWidth() const { return digitWidth_; }
    int32_t textHeight() const { return textHeight_; }
    int32_t fieldLeft(int32_t field) const { return field * 4 * digitWidth_ + 1; }
    // Left edge of the cell of the character at (field, index), or the dot for index 3.
    int32_t positionX(int32_t position) const;
    int32_t positionAt(int32_t x) const;

private:
    char& at(int32_t field, int32_t index) { return text_[size_t(field * 3 + index)]; }
    char at(int32_t field, int32_t index) const { return text_[size_t(field * 3 + index)]; }
    bool usable(int32_t position) const;
    int32_t normalised(int32_t position) const;
    int32_t nextUsable(int32_t position) const;
    int32_t previousUsable(int32_t position) const;
    void selectField(int32_t field);
    void clearSelection();
    void selectAll();
    void extendFrom(int32_t previousCaret);
    void typeDigit(char digit);
    void removeSelection();
    void removeChar(int32_t field, int32_t index);
    void replaceText(std::string_view text);
    void normalise();
    int32_t charWidth(char c) const;
    void redraw();
    void send(int32_t code, std::vector<uint32_t> payload = {});
    // Runs a message and sends IP4N_SELSTATE (and, for keys, IP4N_CHANGE) after it.
    template <class F> void message(bool keys, F&& handle);

    const IFontMeasure& measure_;
    tbxui::IClipboard& clipboard_;
    uint32_t style_;
    std::string tipText_;
    std::string text_ = "  0  0  0  0";
    bool capturing_ = false;
    bool focused_ = false;
    FontSpec font_;
    int32_t caret_ = 0;
    int32_t selStart_ = -1;
    int32_t selEnd_ = -1;
    int32_t anchor_ = -1;
    int32_t digitWidth_ = 0;
    int32_t textHeight_ = 0;
    std::array<int32_t, 10> widths_{};
};

// The dialog data exchange of the address window.
struct Ip4DataExchange {
    bool saveAndValidate = false;
    // The address window of a control identifier in the dialog.
    std::function<Ip4Window*(int32_t id)> control;
    Ip4Window* prepared = nullptr;
    bool failed = false;
};

void DDX_IP4Address(Ip4DataExchange& dx, int32_t id, Ip4Address& value);
void DDV_IP4Mask(Ip4DataExchange& dx);

} // namespace tbxctrls
