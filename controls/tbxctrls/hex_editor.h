// The byte editor behind a "TbxHexWnd" window: lines of sixteen bytes with an offset column, a
// hexadecimal column and a character column; the cursor, the selection, the one-step undo,
// highlight ranges, the layout and hit test, typing, keys, mouse, clipboard, files and the
// notifications to the parent. GUI-free: the window (a Qt widget or a test) supplies the font
// measurements, the client size and the desktop services, and paints from the layout.
#pragma once

#include "tbxctrls/hex_types.h"
#include "ui/core/clipboard.h"
#include "ui/core/dispatch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tbxctrls {

// The editor's font as the program chose it: the parent's, or one it created.
struct FontSpec {
    std::string face;   // empty: the parent's font
    int32_t height = 0; // character height in pixels
    int32_t weight = 400;
    bool owned = false; // the editor created it and deletes it
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Measures characters of a font; the window's own implementation uses its toolkit.
class IFontMeasure {
public:
    virtual ~IFontMeasure() = default;
    virtual int32_t charWidth(const FontSpec& font, bool bold, uint8_t c) const = 0;
    virtual int32_t lineHeight(const FontSpec& font) const = 0; // the height of "A"
};

struct HexMetrics {
    int32_t lineHeight = 0;
    int32_t cw = 0; // widest hexadecimal digit
    int32_t aw = 0; // character cell
    int32_t sw = 0; // gap between bytes
    int32_t gw = 0; // wide gap
    int32_t separatorWidth = 0;
};

struct ScrollBar {
    bool shown = false;
    int32_t range = 0;
    int32_t page = 0;
    int32_t pos = 0;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool contains(int32_t x, int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

struct Caret {
    bool shown = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct HitResult {
    uint32_t offset = 0;
    bool inAscii = false;
    int32_t nibble = 0;
    bool valid = true;
};

// What the editor asks of its window and the desktop.
class IHexWindow {
public:
    virtual ~IHexWindow() = default;
    virtual void redraw() {}
    virtual void relayout() {}
    virtual void setCapture(bool) {}
    virtual void takeFocus() {}
    virtual void caretChanged(const Caret&) {}
    // Ctrl+P: print to the default printer; the window owns printing.
    virtual void printDefault() {}
};

class HexEditor {
public:
    HexEditor(const IFontMeasure& measure, tbxui::IClipboard& clipboard,
              tbxui::TimerService& timers);
    virtual ~HexEditor();
    HexEditor(const HexEditor&) = delete;
    HexEditor& operator=(const HexEditor&) = delete;

    // The window and the parent; both may be absent.
    void setWindow(IHexWindow* window) { window_ = window; }
    std::function<void(const HexNotice&)> parent;

    // ---- data and changes ----
    const std::vector<uint8_t>& data() const { return data_; }
    uint32_t size() const { return static_cast<uint32_t>(data_.size()); }
    void setData(const uint8_t* bytes, uint32_t count);
    // Replaces oldLength bytes at offset by newLength bytes of `source`; false when refused.
    bool changeData(const uint8_t* source, uint32_t offset, uint32_t newLength, uint32_t oldLength);
    bool canUndo() const { return undoOffset_ != kNone; }
    void undo();
    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    int32_t minimumSize() const { return minimumSize_; }
    void setMinimumSize(int32_t size);
    int32_t maximumSize() const { return maximumSize_; }
    void setMaximumSize(int32_t size);
    bool loadData(const std::string& path);
    bool saveData(const std::string& path) const;

    // ---- cursor and selection ----
    uint32_t cursor() const { return cursor_; }
    int32_t nibble() const { return nibble_; }
    bool cursorInAscii() const { return cursorInAscii_; }
    void setCursorOffset(uint32_t offset, int32_t nibble, bool inAscii);
    uint32_t lastOffset() const;
    bool isInsertMode() const;
    bool hasSelection() const { return selStart_ != kNone && selStart_ != size(); }
    uint32_t selStart() const { return hasSelection() ? selStart_ : kNone; }
    uint32_t selEnd() const { return hasSelection() ? selEnd_ : kNone; }
    void setSelection(uint32_t start, uint32_t end);
    void clearSelection();
    void deleteSelection();

    // ---- settings ----
    bool overwrite() const { return overwrite_; }
    void setOverwrite(bool on);
    bool editable() const { return editable_; }
    void setEditable(bool on);
    bool allowSizeChange() const { return allowSizeChange_; }
    void setAllowSizeChange(bool on);
    bool singleLine() const { return singleLine_; }
    void setSingleLine(bool on);
    bool showOffset() const { return showOffset_; }
    void setShowOffset(bool on);
    bool lowerCase() const { return lowerCase_; }
    void setLowerCase(bool on);
    bool showAscii() const { return showAscii_; }
    void setShowAscii(bool on);
    bool spaceOctets() const { return spaceOctets_; }
    void setSpaceOctets(bool on);
    uint8_t spaceChar() const { return spaceChar_; }
    void setSpaceChar(uint8_t c);
    uint8_t offsetSeparator() const { return offsetSeparator_; }
    void setOffsetSeparator(uint8_t c);
    bool tipsEnabled() const { return tipsEnabled_; }
    void setTipsEnabled(bool on) { tipsEnabled_ = on; }
    const std::string& tipText() const { return tipText_; }
    void setTipText(std::string_view text);
    const std::string& docTitle() const { return docTitle_; }
    void setDocTitle(std::string_view text);
    const HexPalette& defaultPalette() const { return palette_; }
    void setDefaultPalette(const HexPalette& palette);
    void highlight(uint32_t id, uint32_t start, uint32_t length, const HexPalette& palette);
    void removeHighlight(uint32_t id);
    const std::vector<HexHighlight>& highlights() const { return highlights_; }
    struct Margins {
        int32_t left = 2, top = 2, right = 2, bottom = 2;
    };
    const Margins& margins() const { return margins_; }
    void setMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    const FontSpec& font() const { return font_; }
    void setFont(const FontSpec& font); // drops the metrics; no redraw
    // "Courier" of `height` pixels (0: 11 pixels at 96 dots per inch, scaled by `dpi`).
    bool setCourierFont(int32_t height, int32_t dpi = 96);

    // ---- layout ----
    const HexMetrics& metrics() const;
    void setClientSize(int32_t width, int32_t height);
    void setSystemScrollBarSize(int32_t cx, int32_t cy);
    int32_t contentWidth() const;
    int32_t contentHeight() const;
    int32_t lineCount() const;
    const ScrollBar& vScroll() const { return vBar_; }
    const ScrollBar& hScroll() const { return hBar_; }
    int32_t lineScrollPos() const { return lineScrollPos_; }
    Rect textRect() const;
    int32_t hexAreaWidth() const;
    int32_t offsetColumnWidth() const;
    // Relayout: scroll bars, caret, redraw.
    void onMajorChange();
    void onMinorChange();
    const Caret& caret() const { return caret_; }
    void updateCaret(bool scrollIntoView);
    // Scroll requests: line and page steps, thumb positions, top and bottom.
    enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Track, Top, Bottom, EndScroll };
    void scroll(bool vertical, ScrollCode code, int32_t trackPos = 0);

    // Paint styles of a byte cell (step 8) in the hexadecimal or character column.
    HexStyle cellStyle(uint32_t offset, bool asciiColumn) const;
    // Style of the gap before a byte, given the attributes currently selected.
    HexStyle gapStyle(uint32_t offset, bool asciiColumn, const HexStyle& current) const;
    bool boldNeeded() const;
    // The offset column's four digits of a line (the offset modulo 65536).
    std::string offsetLabel(uint32_t lineOffset) const;

    // ---- input ----
    void charTyped(uint8_t c);
    void keyDown(int32_t vk, bool shift, bool ctrl);
    HitResult offsetFromPoint(int32_t x, int32_t y, bool inAscii, bool keepColumn) const;
    uint32_t mouseOffset(int32_t x, int32_t y, bool allowAscii) const;
    void leftButtonDown(int32_t x, int32_t y, bool shift);
    void mouseMove(int32_t x, int32_t y);
    void leftButtonUp();
    void leftButtonDoubleClick(int32_t x, int32_t y);
    void rightButtonDown(int32_t screenX, int32_t screenY);
    bool wheel(int32_t delta);
    void autoScrollTick();
    bool capturing() const { return capturing_; }
    void focusChanged(bool focused);
    bool focused() const { return focused_; }
    // The tooltip asks for its text: the parent may set a new one.
    const std::string& needTip();

    // ---- clipboard ----
    bool canPaste() const;
    bool copy();
    bool cut();
    bool paste();
    // The hexadecimal text of the bytes as copy writes it.
    std::string hexText(const uint8_t* bytes, size_t count) const;

    static constexpr uint32_t kPasteMax = 65535;
    static constexpr const char* kBinaryFormat = "BinaryData";

protected:
    // Notifications to the parent; overriders may add to them.
    virtual void NotifySelChange();
    virtual void NotifyDataChange(uint32_t offset, uint32_t newLength, uint32_t oldLength,
                                  const std::vector<uint8_t>& oldBytes);
    virtual void NotifyOverwriteChange();
    virtual void NotifyCursorMove(uint32_t offset);
    virtual void NotifyClipboardSave(uint32_t byteCount);
    virtual void NotifySetFocus();
    virtual void NotifyKillFocus();
    virtual void NotifyNeedTip();
    virtual void NotifyContextMenu(int32_t x, int32_t y);

private:
    void send(HexNotice notice);
    void redraw();
    void dropMetrics() { metrics_.reset(); }
    void recalcScrollBars();
    void applySizeLimits();
    void extendSelection(uint32_t previousCursor);
    bool setSelectionRange(uint32_t start, uint32_t end); // answers whether it changed
    void typeCharacter(uint8_t c);
    void followPointer(int32_t x, int32_t y);
    bool outsideScrollable(int32_t x, int32_t y) const;
    const HexPalette& paletteAt(uint32_t offset) const;
    bool cursorColumnIs(bool asciiColumn) const;
    uint32_t lineStart(uint32_t offset) const;
    int32_t caretX() const;
    void moveKey(int32_t vk, bool shift, bool ctrl);

    const IFontMeasure& measure_;
    tbxui::IClipboard& clipboard_;
    tbxui::TimerService& timers_;
    IHexWindow* window_ = nullptr;
    uint32_t binaryFormat_;

    bool editable_ = true;
    bool allowSizeChange_ = true;
    bool singleLine_ = false;
    bool showOffset_ = true;
    bool lowerCase_ = false;
    bool showAscii_ = true;
    bool spaceOctets_ = true;
    uint8_t spaceChar_ = 3;
    uint8_t offsetSeparator_ = ':';
    HexPalette palette_;
    Margins margins_;
    bool tipsEnabled_ = false;
    std::string tipText_;
    std::string docTitle_ = "Binary Data";
    int32_t minimumSize_ = 0;
    int32_t maximumSize_ = 2147483647;
    FontSpec font_;
    std::vector<HexHighlight> highlights_;
    std::vector<uint8_t> data_;
    bool dirty_ = false;
    bool overwrite_ = true;
    uint32_t cursor_ = 0;
    int32_t nibble_ = 0;
    bool cursorInAscii_ = false;
    uint32_t selStart_ = kNone;
    uint32_t selEnd_ = kNone;
    uint32_t selAnchor_ = kNone;
    bool capturing_ = false;
    bool focused_ = false;
    int32_t lineScrollPos_ = 0;
    int32_t lineScrollPage_ = 0;
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    mutable std::optional<HexMetrics> metrics_;
    std::vector<uint8_t> undoBytes_;
    uint32_t undoOffset_ = kNone;
    uint32_t undoLength_ = 0;

    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    int32_t sysScrollCx_ = 17;
    int32_t sysScrollCy_ = 17;
    ScrollBar vBar_;
    ScrollBar hBar_;
    Caret caret_;
};

} // namespace tbxctrls
