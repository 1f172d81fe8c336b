#include "tbxctrls/hex_editor.h"

#include "tbxctrls/virtual_keys.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace tbxctrls {

namespace {

constexpr int32_t kBorder = 1; // SM_CXBORDER and SM_CYBORDER

int hexValue(uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

HexEditor::HexEditor(const IFontMeasure& measure, tbxui::IClipboard& clipboard,
                     tbxui::TimerService& timers)
    : measure_(measure), clipboard_(clipboard), timers_(timers),
      binaryFormat_(clipboard.registerFormat(kBinaryFormat)), palette_(standardPalette(0)) {}

HexEditor::~HexEditor() {
    if (timers_.isActive(kAutoScrollTimer)) {
        timers_.stop(kAutoScrollTimer);
    }
}

// ---- notifications ----

void HexEditor::send(HexNotice notice) {
    if (parent) {
        parent(notice);
    }
}

void HexEditor::NotifySelChange() {
    const bool sel = hasSelection();
    send({false, EN_SELCHANGE, {selStart(), selEnd(), sel ? 1u : 0u}});
}
void HexEditor::NotifyDataChange(uint32_t, uint32_t, uint32_t, const std::vector<uint8_t>&) {
    send({false, HXN_DATACHANGE, {}});
}
void HexEditor::NotifyOverwriteChange() { send({false, HXN_OVERWRITECHANGE, {}}); }
void HexEditor::NotifyCursorMove(uint32_t offset) { send({false, HXN_CURSORMOVE, {offset}}); }
void HexEditor::NotifyClipboardSave(uint32_t n) { send({false, EN_SAVECLIPBOARD, {2, n}}); }
void HexEditor::NotifySetFocus() { send({true, EN_SETFOCUS, {}}); }
void HexEditor::NotifyKillFocus() { send({true, EN_KILLFOCUS, {}}); }
void HexEditor::NotifyNeedTip() { send({false, HXN_NEEDTIP, {}}); }
void HexEditor::NotifyContextMenu(int32_t x, int32_t y) {
    send({false, HXN_CONTEXTMENU, {static_cast<uint32_t>(x), static_cast<uint32_t>(y)}});
}

void HexEditor::redraw() {
    if (window_ != nullptr) {
        window_->redraw();
    }
}

// ---- data ----

uint32_t HexEditor::lastOffset() const {
    if (showAscii_ || allowSizeChange_ || data_.empty()) {
        return size();
    }
    return size() - 1;
}

bool HexEditor::isInsertMode() const {
    return editable_ && allowSizeChange_ && (!overwrite_ || cursor_ == size());
}

void HexEditor::applySizeLimits() {
    if (data_.size() < static_cast<size_t>(std::max(minimumSize_, 0))) {
        data_.resize(static_cast<size_t>(minimumSize_), 0);
    }
    if (data_.size() > static_cast<size_t>(std::max(maximumSize_, 0))) {
        data_.resize(static_cast<size_t>(std::max(maximumSize_, 0)));
    }
}

void HexEditor::setData(const uint8_t* bytes, uint32_t count) {
    data_.assign(bytes, bytes + (bytes == nullptr ? 0 : count));
    selStart_ = selEnd_ = selAnchor_ = kNone;
    undoBytes_.clear();
    undoOffset_ = kNone;
    undoLength_ = 0;
    applySizeLimits();
    onMajorChange();
}

void HexEditor::setMinimumSize(int32_t n) {
    minimumSize_ = n;
    if (maximumSize_ < n) {
        maximumSize_ = n;
    }
    const size_t before = data_.size();
    applySizeLimits();
    if (data_.size() != before) {
        onMajorChange();
    }
}

void HexEditor::setMaximumSize(int32_t n) {
    maximumSize_ = n;
    if (minimumSize_ > n) {
        minimumSize_ = n;
    }
    const size_t before = data_.size();
    applySizeLimits();
    if (data_.size() != before) {
        onMajorChange();
    }
}

bool HexEditor::changeData(const uint8_t* source, uint32_t offset, uint32_t newLength,
                           uint32_t oldLength) {
    if (uint64_t{offset} + oldLength > data_.size() || (source == nullptr && newLength > 0)) {
        return false;
    }
    const int64_t newSize = int64_t(data_.size()) - oldLength + newLength;
    if (newSize < minimumSize_ || newSize > maximumSize_) {
        tbxui::desktop().beep(tbxui::BeepKind::Exclamation);
        return false;
    }
    // The source may point into our own bytes (undo): copy it first.
    const std::vector<uint8_t> incoming(source, source + newLength);
    undoBytes_.assign(data_.begin() + offset, data_.begin() + offset + oldLength);
    data_.erase(data_.begin() + offset, data_.begin() + offset + oldLength);
    data_.insert(data_.begin() + offset, incoming.begin(), incoming.end());
    if (newLength != oldLength) {
        if (cursor_ >= offset + oldLength) {
            cursor_ = cursor_ + newLength - oldLength;
            nibble_ = 0;
        } else if (cursor_ >= offset) {
            cursor_ = offset;
            nibble_ = 0;
        }
        onMajorChange();
    } else {
        redraw();
    }
    undoOffset_ = offset;
    undoLength_ = newLength;
    dirty_ = true;
    NotifyDataChange(offset, newLength, oldLength, undoBytes_);
    return true;
}

void HexEditor::undo() {
    if (!canUndo()) {
        return;
    }
    const std::vector<uint8_t> bytes = undoBytes_;
    changeData(bytes.data(), undoOffset_, static_cast<uint32_t>(bytes.size()), undoLength_);
    updateCaret(false);
}

bool HexEditor::loadData(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // Bytes past the maximum size would be cut off at once: they are not read at all.
    const auto limit = static_cast<size_t>(std::max(maximumSize_, 0));
    std::vector<uint8_t> bytes;
    char chunk[65536];
    while (bytes.size() < limit && in) {
        in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, limit - bytes.size())));
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    if (in.bad()) {
        return false;
    }
    data_ = std::move(bytes);
    selStart_ = selEnd_ = selAnchor_ = kNone;
    undoBytes_.clear();
    undoOffset_ = kNone;
    undoLength_ = 0;
    onMajorChange();
    applySizeLimits();
    onMajorChange();
    return true;
}

bool HexEditor::saveData(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out.write(reinterpret_cast<const char*>(data_.data()), std::streamsize(data_.size()));
    return static_cast<bool>(out.flush());
}

// ---- selection ----

bool HexEditor::setSelectionRange(uint32_t start, uint32_t end) {
    const bool had = hasSelection();
    const uint32_t oldStart = selStart(), oldEnd = selEnd();
    selStart_ = start;
    selEnd_ = end;
    return had != hasSelection() || oldStart != selStart() || oldEnd != selEnd();
}

void HexEditor::setSelection(uint32_t start, uint32_t end) {
    const bool changed = setSelectionRange(start, end);
    selAnchor_ = start;
    if (!changed) {
        return;
    }
    if (hasSelection()) {
        cursor_ = start;
        updateCaret(false);
    }
    redraw();
    NotifySelChange();
}

void HexEditor::clearSelection() {
    const bool had = hasSelection();
    selStart_ = selEnd_ = selAnchor_ = kNone;
    if (had) {
        redraw();
        NotifySelChange();
    }
}

void HexEditor::extendSelection(uint32_t previousCursor) {
    if (!hasSelection()) {
        selAnchor_ = previousCursor;
    }
    const uint32_t a = selAnchor_;
    const uint32_t c = cursor_;
    uint32_t start = a;
    uint32_t end = a;
    if (a < c) {
        const bool onLow = !cursorInAscii_ && nibble_ == 1;
        end = onLow || c == 0 ? c : c - 1;
    } else if (a > c) {
        start = c;
        end = a - 1;
    }
    if (setSelectionRange(start, end)) {
        redraw();
        NotifySelChange();
    }
}

void HexEditor::deleteSelection() {
    if (!hasSelection() || !editable_ || !allowSizeChange_) {
        return;
    }
    const uint32_t start = selStart_;
    const uint32_t end = std::min(selEnd_, size() - 1);
    if (start <= end) {
        changeData(nullptr, start, 0, end - start + 1);
    }
    clearSelection();
    updateCaret(false);
}

void HexEditor::setCursorOffset(uint32_t offset, int32_t nibble, bool inAscii) {
    cursor_ = offset;
    nibble_ = nibble != 0 ? 1 : 0;
    if (showAscii_) {
        cursorInAscii_ = inAscii;
    }
    clearSelection();
    updateCaret(true);
}

// ---- settings ----

void HexEditor::setOverwrite(bool on) {
    if (allowSizeChange_) {
        overwrite_ = on;
        onMajorChange();
    }
}

void HexEditor::setEditable(bool on) {
    editable_ = on;
    if (!on) {
        allowSizeChange_ = false;
        overwrite_ = true;
    }
    onMajorChange();
}

void HexEditor::setAllowSizeChange(bool on) {
    allowSizeChange_ = on;
    if (!on) {
        overwrite_ = true;
    }
    onMajorChange();
}

void HexEditor::setSingleLine(bool on) {
    singleLine_ = on;
    showOffset_ = showAscii_ = spaceOctets_ = !on;
    lowerCase_ = on;
    margins_ = {1, 1, 1, 1};
    dropMetrics();
    onMajorChange();
}

void HexEditor::setShowOffset(bool on) {
    if (!singleLine_) {
        showOffset_ = on;
        onMajorChange();
    }
}

void HexEditor::setLowerCase(bool on) {
    if (!singleLine_) {
        lowerCase_ = on;
        dropMetrics();
        onMajorChange();
    }
}

void HexEditor::setShowAscii(bool on) {
    if (!singleLine_) {
        showAscii_ = on;
        if (!on) {
            cursorInAscii_ = false;
        }
        onMajorChange();
    }
}

void HexEditor::setSpaceOctets(bool on) {
    if (!singleLine_) {
        spaceOctets_ = on;
        onMajorChange();
    }
}

void HexEditor::setSpaceChar(uint8_t c) {
    spaceChar_ = c;
    dropMetrics();
    redraw();
}

void HexEditor::setOffsetSeparator(uint8_t c) {
    offsetSeparator_ = c;
    dropMetrics();
    redraw();
}

// Texts of these controls are bounded.
namespace {
constexpr size_t kMaxTipText = 1024;
constexpr size_t kMaxDocTitle = 256;
} // namespace

void HexEditor::setTipText(std::string_view text) { tipText_ = text.substr(0, kMaxTipText); }

void HexEditor::setDocTitle(std::string_view text) { docTitle_ = text.substr(0, kMaxDocTitle); }

void HexEditor::setDefaultPalette(const HexPalette& palette) {
    palette_ = palette;
    dropMetrics();
    redraw();
}

void HexEditor::highlight(uint32_t id, uint32_t start, uint32_t length, const HexPalette& palette) {
    std::erase_if(highlights_, [id](const HexHighlight& h) { return h.id == id; });
    auto at = std::find_if(highlights_.begin(), highlights_.end(),
                           [id](const HexHighlight& h) { return h.id > id; });
    highlights_.insert(at, HexHighlight{palette, start, length, id});
    dropMetrics();
    redraw();
}

void HexEditor::removeHighlight(uint32_t id) {
    auto it = std::find_if(highlights_.begin(), highlights_.end(),
                           [id](const HexHighlight& h) { return h.id == id; });
    if (it != highlights_.end()) {
        highlights_.erase(it);
    }
    redraw();
}

void HexEditor::setMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    margins_ = {left, top, right, bottom};
    onMajorChange();
}

void HexEditor::setFont(const FontSpec& font) {
    font_ = font;
    dropMetrics();
}

bool HexEditor::setCourierFont(int32_t height, int32_t dpi) {
    const int32_t h = height != 0 ? height : (dpi * 11 + 48) / 96;
    if (h < 0) {
        return false;
    }
    setFont({"Courier", h, 400, true});
    return true;
}

// ---- layout ----

bool HexEditor::boldNeeded() const {
    auto bold = [this](const HexPalette& p) {
        return ((p.normal.flags | p.selectedCursorColumn.flags) & kStyleBold) != 0 ||
               (showAscii_ && (p.selectedOtherColumn.flags & kStyleBold) != 0);
    };
    return bold(palette_) || std::any_of(highlights_.begin(), highlights_.end(),
                                         [&](const HexHighlight& h) { return bold(h.palette); });
}

const HexMetrics& HexEditor::metrics() const {
    if (metrics_) {
        return *metrics_;
    }
    const bool bold = boldNeeded();
    auto width = [&](uint8_t c) { return measure_.charWidth(font_, bold, c); };
    HexMetrics m;
    m.lineHeight = measure_.lineHeight(font_);
    const char* digits = lowerCase_ ? "0123456789abcdef" : "0123456789ABCDEF";
    for (const char* d = digits; *d != 0; ++d) {
        m.cw = std::max(m.cw, width(static_cast<uint8_t>(*d)));
    }
    m.aw = m.cw;
    for (int c = 0; c < 256; ++c) {
        m.aw = std::max(m.aw, width(static_cast<uint8_t>(c)));
    }
    const int32_t space = width(' ');
    switch (spaceChar_) {
    case 1:
        m.sw = 0;
        break;
    case 2:
        m.sw = (space + 3) / 4;
        break;
    case 3:
        m.sw = (space + 1) / 2;
        break;
    case 4:
        m.sw = space * 3 / 4;
        break;
    case 5:
        m.sw = space - 1;
        break;
    case 6:
        m.sw = m.cw;
        break;
    default:
        m.sw = width(spaceChar_);
        break;
    }
    m.gw = m.sw < 1 ? m.cw : 2 * m.sw;
    m.separatorWidth = offsetSeparator_ == 0 ? 0 : width(offsetSeparator_);
    metrics_ = m;
    return *metrics_;
}

int32_t HexEditor::hexAreaWidth() const {
    const HexMetrics& m = metrics();
    return 32 * m.cw + 14 * m.sw + (spaceOctets_ ? m.gw : m.sw);
}

int32_t HexEditor::offsetColumnWidth() const {
    const HexMetrics& m = metrics();
    return showOffset_ ? m.separatorWidth + 4 * m.cw + m.gw : 0;
}

int32_t HexEditor::contentWidth() const {
    const HexMetrics& m = metrics();
    if (singleLine_) {
        return static_cast<int32_t>(size()) * (2 * m.cw + m.sw) - m.sw;
    }
    return offsetColumnWidth() + hexAreaWidth() + (showAscii_ ? 16 * m.aw + m.gw : 0);
}

int32_t HexEditor::lineCount() const {
    return singleLine_ ? 1 : static_cast<int32_t>(lastOffset() / 16 + 1);
}

int32_t HexEditor::contentHeight() const { return lineCount() * metrics().lineHeight; }

void HexEditor::setClientSize(int32_t width, int32_t height) {
    clientWidth_ = width;
    clientHeight_ = height;
    recalcScrollBars();
    redraw();
}

void HexEditor::setSystemScrollBarSize(int32_t cx, int32_t cy) {
    sysScrollCx_ = cx;
    sysScrollCy_ = cy;
}

void HexEditor::recalcScrollBars() {
    const HexMetrics& m = metrics();
    int32_t w = clientWidth_ - margins_.left - margins_.right;
    int32_t h = clientHeight_ - margins_.top - margins_.bottom;
    const int32_t cw = contentWidth();
    const int32_t ch = contentHeight();
    bool needV = !singleLine_ && ch > h;
    if (needV) {
        w += margins_.right - sysScrollCx_;
    }
    bool needH = cw > w;
    if (needH && !singleLine_) {
        h += margins_.bottom - sysScrollCy_;
        if (!needV && ch > h) {
            needV = true;
            w += margins_.right - sysScrollCx_;
        }
    }
    vBar_.shown = needV;
    if (needV && m.lineHeight > 0) {
        const int32_t extra = h % m.lineHeight < margins_.bottom ? 1 : 0;
        vBar_.range = ch / m.lineHeight + extra;
        vBar_.page = h / m.lineHeight;
        vBar_.pos = std::min(vBar_.pos, vBar_.range);
    } else {
        vBar_ = {};
    }
    if (singleLine_) {
        hBar_ = {};
        if (needH) {
            lineScrollPage_ = w;
            lineScrollPos_ = std::min(lineScrollPos_, cw - w + 1);
        } else {
            lineScrollPage_ = lineScrollPos_ = 0;
        }
        return;
    }
    hBar_.shown = needH;
    if (needH) {
        hBar_.range = cw;
        hBar_.page = w;
        hBar_.pos = std::min(hBar_.pos, hBar_.range);
    } else {
        hBar_ = {};
    }
}

Rect HexEditor::textRect() const {
    const int32_t clientW = clientWidth_ - (vBar_.shown ? sysScrollCx_ : 0);
    const int32_t clientH = clientHeight_ - (hBar_.shown ? sysScrollCy_ : 0);
    Rect r{margins_.left, margins_.top, clientW - (vBar_.shown ? 0 : margins_.right),
           clientH - (!singleLine_ && hBar_.shown ? 0 : margins_.bottom)};
    const int32_t hpos = singleLine_ ? lineScrollPos_ : hBar_.pos;
    r.right = std::min(r.right, r.left + contentWidth() - hpos);
    r.bottom = std::min(r.bottom, r.top + contentHeight() - vBar_.pos * metrics().lineHeight);
    return r;
}

void HexEditor::onMajorChange() {
    recalcScrollBars();
    if (window_ != nullptr) {
        window_->relayout();
    }
    updateCaret(false);
    redraw();
}

void HexEditor::onMinorChange() { redraw(); }

int32_t HexEditor::caretX() const {
    const HexMetrics& m = metrics();
    const uint32_t column = singleLine_ ? cursor_ : cursor_ % 16;
    int32_t x = margins_.left + offsetColumnWidth();
    if (cursorInAscii_ && showAscii_) {
        return x + m.gw + hexAreaWidth() + static_cast<int32_t>(column) * m.aw;
    }
    x += static_cast<int32_t>(column) * (2 * m.cw + m.sw);
    if (nibble_ == 1) {
        x += m.cw;
    }
    if (spaceOctets_ && column >= 8 && !singleLine_) {
        x += m.gw - m.sw;
    }
    return x;
}

void HexEditor::updateCaret(bool scrollIntoView) {
    if (cursor_ >= size()) {
        cursor_ = std::min(cursor_, lastOffset());
        if (cursor_ == lastOffset()) {
            nibble_ = 0;
        }
    }
    const HexMetrics& m = metrics();
    const auto row = static_cast<int32_t>(singleLine_ ? 0 : cursor_ / 16);
    const int32_t x = caretX();
    if (scrollIntoView) {
        bool moved = false;
        if (vBar_.shown) {
            if (row < vBar_.pos) {
                vBar_.pos = row;
                moved = true;
            } else if (row >= vBar_.pos + vBar_.page) {
                vBar_.pos = row - vBar_.page + 1;
                moved = true;
            }
        }
        int32_t& hpos = singleLine_ ? lineScrollPos_ : hBar_.pos;
        const int32_t page = singleLine_ ? lineScrollPage_ : hBar_.page;
        if ((singleLine_ ? page > 0 : hBar_.shown)) {
            if (x - margins_.left < hpos) {
                hpos = x - margins_.left;
                moved = true;
            } else if (x + m.aw >= hpos + page) {
                hpos = m.aw - page + x + 1;
                moved = true;
            }
        }
        if (moved) {
            redraw();
        }
    }
    Caret c;
    if (focused_) {
        c.y = (row - vBar_.pos) * m.lineHeight + margins_.top;
        c.x = x - (singleLine_ ? lineScrollPos_ : hBar_.pos);
        if (overwrite_) {
            c.width = m.cw;
            c.height = 2 * kBorder;
            c.y += m.lineHeight - c.height;
        } else {
            c.width = 2 * kBorder;
            c.height = m.lineHeight;
        }
        c.shown = c.x >= 0 && c.x < clientWidth_ && c.y >= 0 && c.y < clientHeight_;
    }
    caret_ = c;
    if (window_ != nullptr) {
        window_->caretChanged(caret_);
    }
}

void HexEditor::scroll(bool vertical, ScrollCode code, int32_t trackPos) {
    const ScrollBar& bar = vertical ? vBar_ : hBar_;
    const int32_t line = vertical ? 1 : metrics().cw;
    int32_t page = bar.page;
    int32_t range = bar.range;
    int32_t pos = vertical ? vBar_.pos : (singleLine_ ? lineScrollPos_ : hBar_.pos);
    if (!vertical && singleLine_) {
        page = lineScrollPage_;
        range = contentWidth();
    }
    switch (code) {
    case ScrollCode::LineUp:
        pos -= line;
        break;
    case ScrollCode::LineDown:
        pos += line;
        break;
    case ScrollCode::PageUp:
        pos -= page;
        break;
    case ScrollCode::PageDown:
        pos += page;
        break;
    case ScrollCode::Track:
        pos = trackPos;
        break;
    case ScrollCode::Top:
        pos = 0;
        break;
    case ScrollCode::Bottom:
        pos = range - page + 1;
        break;
    case ScrollCode::EndScroll:
        return;
    }
    pos = std::max(0, std::min(pos, range - page + 1));
    int32_t& target = vertical ? vBar_.pos : (singleLine_ ? lineScrollPos_ : hBar_.pos);
    if (pos != target) {
        target = pos;
        redraw();
        updateCaret(false);
    }
}

// ---- paint styles ----

const HexPalette& HexEditor::paletteAt(uint32_t offset) const {
    for (const HexHighlight& h : highlights_) {
        if (h.contains(offset)) {
            return h.palette;
        }
    }
    return palette_;
}

bool HexEditor::cursorColumnIs(bool asciiColumn) const {
    return asciiColumn == (cursorInAscii_ && showAscii_);
}

HexStyle HexEditor::cellStyle(uint32_t offset, bool asciiColumn) const {
    if (offset > lastOffset()) {
        return palette_.normal;
    }
    const HexPalette& p = paletteAt(offset);
    const bool selected = hasSelection() && offset >= selStart_ && offset <= selEnd_;
    if (!selected) {
        return p.normal;
    }
    return cursorColumnIs(asciiColumn) ? p.selectedCursorColumn : p.selectedOtherColumn;
}

HexStyle HexEditor::gapStyle(uint32_t offset, bool asciiColumn, const HexStyle& current) const {
    const HexStyle t = cellStyle(offset, asciiColumn);
    if (t == current) {
        return current;
    }
    const bool selected = hasSelection() && offset > selStart_ && offset <= selEnd_;
    const HexStyle g = !selected                     ? palette_.normal
                       : cursorColumnIs(asciiColumn) ? palette_.selectedCursorColumn
                                                     : palette_.selectedOtherColumn;
    return {t.text == current.text ? t.text : g.text,
            t.background == current.background ? current.background : g.background, g.flags};
}

std::string HexEditor::offsetLabel(uint32_t lineOffset) const {
    const char* digits = lowerCase_ ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string label(4, '0');
    for (int i = 0; i < 4; ++i) {
        label[static_cast<size_t>(3 - i)] = digits[(lineOffset >> (4 * i)) & 0xF];
    }
    return label;
}

// ---- typing ----

void HexEditor::charTyped(uint8_t c) {
    const uint32_t before = cursor_;
    typeCharacter(c);
    if (cursor_ != before) {
        NotifyCursorMove(cursor_);
    }
}

void HexEditor::typeCharacter(uint8_t c) {
    switch (c) {
    case 3:
        copy();
        return;
    case 1:
        if (!data_.empty()) {
            setSelection(0, size() - 1);
        }
        return;
    case 16:
        if (!singleLine_ && window_ != nullptr) {
            window_->printDefault();
        }
        return;
    default:
        break;
    }
    if (!editable_) {
        return;
    }
    switch (c) {
    case 22:
        paste();
        return;
    case 24:
        cut();
        return;
    case 26:
        undo();
        return;
    default:
        break;
    }
    const bool replaceSel = hasSelection() && allowSizeChange_;
    if (!allowSizeChange_ && cursor_ == size()) {
        return;
    }
    uint8_t value = 0;
    bool stay = false;
    if (cursorInAscii_) {
        if (c < 32 || c == 127) {
            return;
        }
        value = c;
    } else {
        const int d = hexValue(c);
        if (d < 0) {
            return;
        }
        if (replaceSel) {
            nibble_ = 0;
        }
        const bool fresh = replaceSel || (isInsertMode() && nibble_ == 0) || cursor_ >= size();
        const uint8_t b = fresh ? 0 : data_[cursor_];
        if (nibble_ == 0) {
            value = static_cast<uint8_t>(d * 16 + (b % 16));
            nibble_ = 1;
        } else {
            value = static_cast<uint8_t>((b & 0xF0) + d);
            stay = cursor_ == lastOffset();
            nibble_ = stay ? 1 : 0;
        }
    }
    if (replaceSel) {
        const int32_t oldNibble = cursorInAscii_ ? nibble_ : 0;
        const uint32_t start = selStart_;
        const uint32_t end = std::min(selEnd_, size() - 1);
        if (!changeData(&value, start, 1, end - start + 1)) {
            nibble_ = oldNibble;
        } else {
            clearSelection();
            if (cursorInAscii_) {
                cursor_ = std::min(start + 1, lastOffset());
            } else {
                cursor_ = start;
                nibble_ = 1;
            }
        }
    } else if (isInsertMode() && (cursorInAscii_ || nibble_ == 1)) {
        const uint32_t at = cursor_;
        if (!changeData(&value, at, 1, 0)) {
            nibble_ = 0;
        } else {
            cursor_ = at;
            nibble_ = 1;
            if (cursorInAscii_) {
                ++cursor_;
            }
        }
    } else {
        if (cursor_ < size()) {
            changeData(&value, cursor_, 1, 1);
        }
        if (!stay && (cursorInAscii_ || nibble_ == 0)) {
            cursor_ = std::min(cursor_ + 1, lastOffset());
        }
    }
    updateCaret(true);
    redraw();
}

// ---- keys ----

uint32_t HexEditor::lineStart(uint32_t offset) const {
    return singleLine_ ? 0 : offset - offset % 16;
}

void HexEditor::keyDown(int32_t vk, bool shift, bool ctrl) {
    const uint32_t before = cursor_;
    switch (vk) {
    case vk::Insert:
        if (allowSizeChange_) {
            overwrite_ = !overwrite_;
            onMajorChange();
            updateCaret(false);
            NotifyOverwriteChange();
        }
        break;
    case vk::Delete:
        if (editable_ && allowSizeChange_) {
            if (hasSelection()) {
                deleteSelection();
            } else if (cursor_ < size()) {
                changeData(nullptr, cursor_, 0, 1);
            }
        }
        break;
    case vk::Back:
        if (!editable_ || !allowSizeChange_) {
            moveKey(vk::Left, shift, ctrl);
        } else if (hasSelection()) {
            cursor_ = selStart_;
            deleteSelection();
        } else {
            const bool onLow = !cursorInAscii_ && nibble_ == 1;
            if (cursor_ > 0 || onLow) {
                if (!onLow) {
                    --cursor_;
                }
                if (cursor_ < size()) {
                    changeData(nullptr, cursor_, 0, 1);
                }
                nibble_ = 0;
                updateCaret(true);
            }
        }
        break;
    case vk::F6:
        if (showAscii_) {
            cursorInAscii_ = !cursorInAscii_;
            nibble_ = 0;
            updateCaret(true);
            redraw();
        }
        break;
    default:
        moveKey(vk, shift, ctrl);
        break;
    }
    if (cursor_ != before) {
        NotifyCursorMove(cursor_);
    }
}

void HexEditor::moveKey(int32_t vk, bool shift, bool ctrl) {
    const uint32_t previous = cursor_;
    const bool withSel = !shift && hasSelection();
    const uint32_t low = withSel ? selStart_ : cursor_;
    const uint32_t high = withSel ? std::max(selEnd_, cursor_) : cursor_;
    const uint32_t last = lastOffset();
    const bool hex = !cursorInAscii_;
    switch (vk) {
    case vk::Left:
        cursor_ = low;
        if (hex && !ctrl && nibble_ == 1) {
            nibble_ = 0;
        } else if (cursor_ > 0) {
            --cursor_;
            nibble_ = hex && !ctrl ? 1 : nibble_;
        }
        break;
    case vk::Space:
        if (!hex) {
            return;
        }
        [[fallthrough]];
    case vk::Right:
        cursor_ = high;
        if (hex && !ctrl && nibble_ == 0) {
            nibble_ = 1;
        } else if (cursor_ < last) {
            ++cursor_;
            nibble_ = hex && !ctrl ? 0 : nibble_;
        }
        break;
    case vk::Up:
        cursor_ = low >= 16 ? low - 16 : low;
        break;
    case vk::Down:
        cursor_ = high + 16 <= last ? high + 16 : high;
        break;
    case vk::Prior:
    case vk::Next: {
        if (!vBar_.shown) {
            return;
        }
        const auto page = static_cast<uint32_t>(std::max(vBar_.page - 1, 1)) * 16;
        if (vk == vk::Prior) {
            cursor_ = low < page ? low % 16 : low - page;
        } else {
            cursor_ = high;
            if (cursor_ + page <= last) {
                cursor_ += page;
            } else {
                while (cursor_ + 16 <= last) {
                    cursor_ += 16;
                }
            }
        }
        break;
    }
    case vk::Home:
        cursor_ = ctrl ? 0 : lineStart(low);
        nibble_ = 0;
        break;
    case vk::End:
        cursor_ = ctrl ? last : std::min(lineStart(high) + 15, last);
        nibble_ = 1;
        break;
    default:
        return;
    }
    updateCaret(true);
    if (shift) {
        extendSelection(previous);
    } else {
        clearSelection();
    }
}

// ---- mouse ----

HitResult HexEditor::offsetFromPoint(int32_t x, int32_t y, bool inAscii, bool keepColumn) const {
    const HexMetrics& m = metrics();
    HitResult hit;
    hit.inAscii = inAscii;
    hit.nibble = nibble_;
    x = x - margins_.left + (singleLine_ ? lineScrollPos_ : hBar_.pos);
    int32_t row = m.lineHeight > 0 ? (y - margins_.top) / m.lineHeight + vBar_.pos : 0;
    if (x < 0) {
        x = 0;
        hit.valid = false;
    }
    if (row < 0 || y < margins_.top) {
        row = std::max(row, 0);
        hit.valid = false;
    }
    if (showOffset_) {
        x -= offsetColumnWidth();
        if (x < 0) {
            x = 0;
            hit.valid = false;
        }
    }
    // Single-line mode has one hexadecimal area across every byte.
    const int32_t area = singleLine_ ? std::max(contentWidth(), 1) : hexAreaWidth();
    const bool ascii = showAscii_ && (keepColumn ? inAscii : x > area + m.gw / 2);
    int32_t index = 0;
    if (ascii) {
        index = m.aw > 0 ? (x - area - m.gw) / m.aw : 0;
        if (x - area - m.gw < 0 || index > 15) {
            hit.valid = false;
        }
        index = std::clamp(index, 0, 15);
        hit.inAscii = true;
    } else {
        hit.inAscii = false;
        if (x >= area) {
            x = area - 1;
            hit.valid = false;
        }
        const int32_t pitch = 2 * m.cw + m.sw;
        if (!singleLine_ && spaceOctets_ && x > area / 2) {
            x -= 16 * m.cw + 7 * m.sw + m.gw;
            if (x < 0) {
                x = 0;
                hit.valid = false;
            }
            index = 8;
        }
        const int32_t i = pitch > 0 ? (x + m.sw / 2) / pitch : 0;
        const int32_t rest = x - i * pitch;
        index += i;
        if (rest < 0 || rest > 2 * m.cw - 1) {
            hit.valid = false;
        }
        hit.nibble = rest >= m.cw ? 1 : 0;
        if (!singleLine_ && index > 15) {
            index = 15;
            hit.valid = false;
        }
    }
    uint64_t offset = singleLine_ ? uint64_t(index) : uint64_t(row) * 16 + uint64_t(index);
    if (offset > lastOffset()) {
        offset = lastOffset();
        hit.nibble = 1;
        hit.valid = false;
    }
    hit.offset = static_cast<uint32_t>(offset);
    return hit;
}

uint32_t HexEditor::mouseOffset(int32_t x, int32_t y, bool allowAscii) const {
    const HitResult hit = offsetFromPoint(x, y, false, !allowAscii);
    return hit.valid && hit.offset < size() ? hit.offset : kNone;
}

void HexEditor::followPointer(int32_t x, int32_t y) {
    const HitResult hit = offsetFromPoint(x, y, cursorInAscii_, true);
    const uint32_t previous = cursor_;
    cursor_ = hit.offset;
    nibble_ = hit.inAscii ? nibble_ : hit.nibble;
    updateCaret(false);
    extendSelection(previous);
}

void HexEditor::leftButtonDown(int32_t x, int32_t y, bool shift) {
    const uint32_t previous = cursor_;
    if (window_ != nullptr) {
        window_->takeFocus();
    }
    const HitResult hit = offsetFromPoint(x, y, cursorInAscii_, false);
    cursor_ = hit.offset;
    cursorInAscii_ = hit.inAscii;
    nibble_ = hit.nibble;
    if (shift) {
        extendSelection(previous);
    } else {
        clearSelection();
    }
    updateCaret(true);
    if (window_ != nullptr) {
        window_->setCapture(true);
    }
    capturing_ = true;
    if (cursor_ != previous) {
        NotifyCursorMove(cursor_);
    }
}

bool HexEditor::outsideScrollable(int32_t x, int32_t y) const {
    const Rect r = textRect();
    const bool horizontal = (x < r.left || x >= r.right) && hBar_.shown;
    const bool vertical = (y < r.top || y >= r.bottom) && vBar_.shown;
    return horizontal || vertical;
}

void HexEditor::mouseMove(int32_t x, int32_t y) {
    pointerX_ = x;
    pointerY_ = y;
    if (!capturing_) {
        return;
    }
    const uint32_t before = cursor_;
    if (outsideScrollable(x, y)) {
        if (!timers_.isActive(kAutoScrollTimer)) {
            timers_.start(kAutoScrollTimer, kAutoScrollMs, true, [this] { autoScrollTick(); });
        }
        return;
    }
    if (timers_.isActive(kAutoScrollTimer)) {
        timers_.stop(kAutoScrollTimer);
    }
    followPointer(x, y);
    if (cursor_ != before) {
        NotifyCursorMove(cursor_);
    }
}

void HexEditor::autoScrollTick() {
    if (!capturing_) {
        timers_.stop(kAutoScrollTimer);
        return;
    }
    const uint32_t before = cursor_;
    const Rect r = textRect();
    const int32_t x = pointerX_;
    const int32_t y = pointerY_;
    bool scrolled = false;
    if (vBar_.shown && (y < r.top || y >= r.bottom)) {
        scroll(true, y < r.top ? ScrollCode::LineUp : ScrollCode::LineDown);
        scrolled = true;
    }
    if (hBar_.shown && (x < r.left || x >= r.right)) {
        scroll(false, x < r.left ? ScrollCode::LineUp : ScrollCode::LineDown);
        scrolled = true;
    }
    if (!scrolled) {
        capturing_ = false;
        timers_.stop(kAutoScrollTimer);
        if (window_ != nullptr) {
            window_->setCapture(false);
        }
    }
    followPointer(x, y);
    if (cursor_ != before) {
        NotifyCursorMove(cursor_);
    }
}

void HexEditor::leftButtonUp() {
    if (window_ != nullptr) {
        window_->setCapture(false);
    }
    timers_.stop(kAutoScrollTimer);
    capturing_ = false;
}

void HexEditor::leftButtonDoubleClick(int32_t x, int32_t y) {
    const uint32_t previous = cursor_;
    const HitResult hit = offsetFromPoint(x, y, cursorInAscii_, false);
    cursor_ = hit.offset;
    cursorInAscii_ = hit.inAscii;
    nibble_ = hit.nibble;
    updateCaret(true);
    extendSelection(previous);
}

void HexEditor::rightButtonDown(int32_t screenX, int32_t screenY) {
    if (window_ != nullptr) {
        window_->takeFocus();
    }
    NotifyContextMenu(screenX, screenY);
}

bool HexEditor::wheel(int32_t delta) {
    if (vBar_.shown) {
        scroll(true, delta > 0 ? ScrollCode::LineUp : ScrollCode::LineDown);
        updateCaret(false);
    }
    return true;
}

void HexEditor::focusChanged(bool focused) {
    focused_ = focused;
    if (focused) {
        updateCaret(false);
        NotifySetFocus();
    } else {
        caret_.shown = false;
        if (window_ != nullptr) {
            window_->caretChanged(caret_);
        }
        NotifyKillFocus();
    }
}

const std::string& HexEditor::needTip() {
    NotifyNeedTip();
    return tipText_;
}

// ---- clipboard ----

std::string HexEditor::hexText(const uint8_t* bytes, size_t count) const {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    const char* digits = lowerCase_ ? kLower : kUpper;
    const char separator = spaceChar_ >= 32 && spaceChar_ <= 127 ? char(spaceChar_) : ' ';
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text += separator;
        }
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

bool HexEditor::canPaste() const { return clipboard_.has(binaryFormat_) || clipboard_.hasText(); }

bool HexEditor::copy() {
    if (!hasSelection()) {
        return false;
    }
    // A selection set by the program may reach past the data: only existing bytes are copied.
    const uint32_t start = std::min(selStart_, size());
    const uint32_t end = std::min(selEnd_, size() - 1);
    const uint32_t n = start < size() && start <= end ? end - start + 1 : 0;
    const uint8_t* first = data_.data() + start;
    tbxui::Bytes block{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    block.insert(block.end(), first, first + n);
    clipboard_.set({{binaryFormat_, std::move(block)}}, hexText(first, n));
    NotifyClipboardSave(n);
    return true;
}

bool HexEditor::cut() {
    if (!copy()) {
        return false;
    }
    if (editable_ && allowSizeChange_) {
        deleteSelection();
    }
    return true;
}

bool HexEditor::paste() {
    std::vector<uint8_t> bytes;
    if (auto block = clipboard_.get(binaryFormat_)) {
        if (block->size() < 4) {
            return false;
        }
        const uint32_t stored = uint32_t((*block)[0]) | uint32_t((*block)[1]) << 8 |
                                uint32_t((*block)[2]) << 16 | uint32_t((*block)[3]) << 24;
        // The count never reaches beyond the block that carries it.
        const size_t n = std::min<size_t>({stored, kPasteMax, block->size() - 4});
        bytes.assign(block->begin() + 4, block->begin() + 4 + static_cast<std::ptrdiff_t>(n));
    } else if (clipboard_.hasText()) {
        const std::string text = clipboard_.text();
        for (size_t i = 0; i < text.size();) {
            const int hi = hexValue(static_cast<uint8_t>(text[i]));
            const int lo = i + 1 < text.size() ? hexValue(static_cast<uint8_t>(text[i + 1])) : -1;
            if (hi >= 0 && lo >= 0) {
                bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
                i += 2;
            } else {
                ++i;
            }
        }
    } else {
        return false;
    }
    if (!editable_) {
        return true;
    }
    uint32_t start = cursor_;
    uint32_t replaced = 0;
    if (allowSizeChange_) {
        if (hasSelection()) {
            start = selStart_;
            replaced = std::min(selEnd_, size() - 1) - start + 1;
        }
    } else {
        if (hasSelection()) {
            start = selStart_;
            clearSelection();
        }
        start = std::min(start, size());
        bytes.resize(std::min<size_t>(bytes.size(), size() - start));
        replaced = static_cast<uint32_t>(bytes.size());
    }
    start = std::min(start, size());
    const auto pasted = static_cast<uint32_t>(bytes.size());
    if (changeData(bytes.data(), start, pasted, replaced)) {
        clearSelection();
        cursor_ = start + pasted - replaced;
        updateCaret(false);
    }
    return true;
}

} // namespace tbxctrls
