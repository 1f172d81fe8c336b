/*
 * Turns Qt events into calls on the two GUI-free models and paints what those models report back.
 * Input goes one way: a key, mouse, wheel or focus event is translated to Windows key numbers,
 * code-page characters or client coordinates and handed to the model. Output comes back as a
 * redraw or relayout request, after which painting reads the model's text, styles, caret and
 * scroll state afresh. Font measurement and byte-editor painting share one font builder, so the
 * cell sizes the model works out match what is drawn. Neither widget owns its model; each looks it
 * up on construction and unhooks itself on destruction.
 */
#include "control_widgets.h"

#include "hex_printer.h"

#include "tbxctrls/exports.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/services.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <memory>

namespace tbxctrls::qt {

namespace {

// Builds the font for measuring as well as for painting, so a change here moves both together. An
// empty face keeps the application font; a named one asks for a fixed-pitch typewriter face, so
// that a substitute for a missing font still has equal widths. A height of zero or less leaves the
// default size, since Qt accepts only positive pixel sizes.
QFont qfont(const FontSpec& shape, bool bold) {
    QFont f = QApplication::font();
    if (!shape.face.empty()) {
        f = QFont(tbxui::qt::toQt(shape.face));
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    }
    if (shape.height > 0) {
        f.setPixelSize(shape.height);
    }
    f.setBold(bold);
    return f;
}

// Splits a Windows colour value, which has red in the lowest byte. For example 0x00FF8000 gives
// red 0, green 128 and blue 255.
QColor colour(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

// Goes through the code page first, because the byte is not a Unicode value: above 127 the two can
// differ, and the width would be that of another glyph.
int32_t QtFontMeasure::charWidth(const FontSpec& font, bool bold, uint8_t c) const {
    return QFontMetrics(qfont(font, bold)).horizontalAdvance(QChar(tbxui::codePageToUnicode(c)));
}

// Uses the regular weight even when bold cells are drawn, so every line has the same height.
int32_t QtFontMeasure::lineHeight(const FontSpec& font) const {
    return QFontMetrics(qfont(font, false)).height();
}

// The services are function statics because the registry is handed plain pointers to them: they
// must outlive the call. They are built on the first call, and a later call installs the same
// objects again.
void installQtControlServices() {
    static QtFontMeasure measure;
    static tbxui::qt::QtClipboard clipboard;
    static tbxui::qt::QtTimerService timers;
    static QtHexPrinter printer;
    installControlServices({&measure, &clipboard, &timers, &printer});
}

// Tab and Backtab both give 9, so the direction is lost here and callers must take it from the
// shift state or from the Qt key itself.
int32_t virtualKey(int key) {
    struct Entry {
        int qt;
        int32_t vk;
    };
    static constexpr std::array<Entry, 14> kKeys{{{Qt::Key_Backspace, 8},
                                                  {Qt::Key_Tab, 9},
                                                  {Qt::Key_Backtab, 9},
                                                  {Qt::Key_Space, 32},
                                                  {Qt::Key_PageUp, 33},
                                                  {Qt::Key_PageDown, 34},
                                                  {Qt::Key_End, 35},
                                                  {Qt::Key_Home, 36},
                                                  {Qt::Key_Left, 37},
                                                  {Qt::Key_Up, 38},
                                                  {Qt::Key_Right, 39},
                                                  {Qt::Key_Down, 40},
                                                  {Qt::Key_Insert, 45},
                                                  {Qt::Key_Delete, 46}}};
    if (key == Qt::Key_F6) {
        return 117;
    }
    for (const Entry& e : kKeys) {
        if (e.qt == key) {
            return e.vk;
        }
    }
    return 0;
}

// With Ctrl held, only letters count: Ctrl+C becomes 'C' - 'A' + 1 = 3, the control character
// Windows would send. Otherwise the first character of the event's text is taken, and one that has
// no place in the code page gives 0.
uint8_t typedChar(const QKeyEvent& event) {
    if ((event.modifiers() & Qt::ControlModifier) != 0) {
        const int key = event.key();
        return key >= Qt::Key_A && key <= Qt::Key_Z ? uint8_t(key - Qt::Key_A + 1) : 0;
    }
    const QString text = event.text();
    const uint8_t byte =
        text.isEmpty() ? 0 : uint8_t(tbxui::qt::codePageCharOf(text[0]).value_or(0));
    // Drops the control characters Qt puts in the text of keys such as Backspace and Return.
    // Backspace already reaches the model through its virtual key and would otherwise act twice.
    return byte < 32 ? 0 : byte;
}

// ---- byte editor ----

HexEditorWidget::HexEditorWidget(QWidget* parent)
    : QWidget(parent), editor_(&hexEditorFor(this)), vBar_(new QScrollBar(Qt::Vertical, this)),
      hBar_(new QScrollBar(Qt::Horizontal, this)) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background with this attribute, so paintEvent must cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    editor_->setWindow(this);
    // The model needs the bar sizes to lay out its text area, so it gets them before the first
    // relayout.
    editor_->setSystemScrollBarSize(vBar_->sizeHint().width(), hBar_->sizeHint().height());
    // Builds the slot for either bar. Only moves made by the user reach the model; those made by
    // syncScrollBars raise the same signal and are held back by syncing_.
    auto track = [this](bool vertical) {
        return [this, vertical](int value) {
            if (!syncing_) {
                editor_->scroll(vertical, HexEditor::ScrollCode::Track, value);
            }
        };
    };
    connect(vBar_, &QScrollBar::valueChanged, this, track(true));
    connect(hBar_, &QScrollBar::valueChanged, this, track(false));
    relayout();
}

namespace {
// The lines a byte editor shows at its preferred size.
constexpr int kPreferredLines = 8;
} // namespace

// The line height is taken as at least 1, so a font that has not been measured yet still gives a
// usable height.
QSize HexEditorWidget::sizeHint() const {
    const HexEditor::Margins& m = editor_->margins();
    const int lines = std::max(editor_->metrics().lineHeight, 1) * kPreferredLines;
    return {editor_->contentWidth() + m.left + m.right + vBar_->sizeHint().width(),
            lines + m.top + m.bottom};
}

HexEditorWidget::~HexEditorWidget() {
    // Detach first, while the widget is still whole, so that the model keeps no pointer through
    // which it could redraw a window that is going away.
    editor_->setWindow(nullptr);
    windowDestroyed(this);
}

void HexEditorWidget::relayout() {
    syncScrollBars();
    updateGeometry(); // the font or the columns may have changed the preferred size
    update();
}

// Copies the model's scroll state to the Qt bars and places them. The flag must stay set for the
// whole update: setRange and setValue can both emit valueChanged, which would send a half-updated
// position back to the model as if the user had scrolled.
void HexEditorWidget::syncScrollBars() {
    syncing_ = true;
    const ScrollBar& v = editor_->vScroll();
    const ScrollBar& h = editor_->hScroll();
    vBar_->setVisible(v.shown);
    hBar_->setVisible(h.shown);
    // The model's range is the last position inclusive, as in Windows, while Qt wants the highest
    // value the bar may take. With a range of 99 and a page of 10 the bar stops at 99 - 10 + 1 =
    // 90, where the last page is in view. A page larger than the range gives 0.
    vBar_->setRange(0, std::max(0, v.range - v.page + 1));
    vBar_->setPageStep(v.page);
    vBar_->setValue(v.pos);
    hBar_->setRange(0, std::max(0, h.range - h.page + 1));
    hBar_->setPageStep(h.page);
    hBar_->setValue(h.pos);
    // A hidden bar takes no room, so the other one runs to the edge. With both shown, each stops
    // short of the corner they would share.
    const int vw = v.shown ? vBar_->sizeHint().width() : 0;
    const int hh = h.shown ? hBar_->sizeHint().height() : 0;
    vBar_->setGeometry(width() - vw, 0, vw, height() - hh);
    hBar_->setGeometry(0, height() - hh, width() - vw, hh);
    syncing_ = false;
}

// The tooltip asks for its text when it is about to show; the parent may set a new one.
bool HexEditorWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        if (editor_->tipsEnabled()) {
            const std::string& tip = editor_->needTip();
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tbxui::qt::toQt(tip),
                               this);
        }
        // The event counts as handled even with tips switched off, so the base class does not look
        // for a tip of its own.
        return true;
    }
    return QWidget::event(event);
}

void HexEditorWidget::printDefault() { TbxHexWndPrintData(this, 0); }

void HexEditorWidget::paintEvent(QPaintEvent*) {
    syncScrollBars();
    const HexEditor& e = *editor_;
    const HexMetrics& m = e.metrics();
    QPainter p(this);
    const QColor normalBack = colour(e.defaultPalette().normal.background);
    p.fillRect(rect(), normalBack);
    const Rect text = e.textRect();
    // Nothing can be laid out before the font is measured or when not even one character fits; the
    // background is already filled by then.
    if (m.lineHeight <= 0 || text.right - text.left < m.aw) {
        return;
    }
    const QFont normal = qfont(e.font(), false);
    const QFont bold = qfont(e.font(), true);
    p.setClipRect(QRect(text.left, text.top, text.right - text.left, text.bottom - text.top));
    // A single line scrolls sideways by its own position, other layouts by the horizontal bar.
    const int hpos = e.singleLine() ? e.lineScrollPos() : e.hScroll().pos;
    // Every piece of text goes through this: it fills its cell with the style's background before
    // drawing, so neighbouring cells must meet without gaps for the line to look whole.
    auto cell = [&](int x, int y, int w, const HexStyle& s, const QString& t, int align) {
        p.fillRect(QRect(x, y, w, m.lineHeight), colour(s.background));
        p.setPen(colour(s.text));
        p.setFont((s.flags & kStyleBold) != 0 ? bold : normal);
        p.drawText(QRect(x, y, w, m.lineHeight), align | Qt::AlignVCenter, t);
    };
    const char* digits = e.lowerCase() ? "0123456789abcdef" : "0123456789ABCDEF";
    const uint32_t last = e.lastOffset();
    // A single line holds all the bytes; an empty one still gets one position, so that a blank
    // cell is drawn.
    const uint32_t perLine = e.singleLine() ? std::max<uint32_t>(e.size(), 1) : 16;
    int y = text.top;
    // The offset is kept in 64 bits because the last line may lie near the top of the 32-bit
    // range. With a last offset of 0xFFFFFFF8, the step from 0xFFFFFFF0 gives 0x100000000 and ends
    // the loop, where 32 bits would wrap to 0. The vertical position counts lines, so position 2
    // starts at offset 32 with 16 bytes a line.
    for (uint64_t line = uint64_t(e.vScroll().pos) * perLine; line <= last && y < text.bottom;
         line += perLine, y += m.lineHeight) {
        int x = text.left - hpos;
        const HexStyle normalStyle = e.defaultPalette().normal;
        if (e.showOffset()) {
            cell(x, y, 4 * m.cw + m.separatorWidth, normalStyle,
                 tbxui::qt::toQt(e.offsetLabel(uint32_t(line))) +
                     (e.offsetSeparator() != 0
                          ? QChar(tbxui::codePageToUnicode(e.offsetSeparator()))
                          : QChar()),
                 Qt::AlignLeft);
            x += 4 * m.cw + m.separatorWidth;
            cell(x, y, m.gw, normalStyle, {}, Qt::AlignLeft);
            x += m.gw;
        }
        // Holds the style of the byte to the left, which gapStyle receives when it picks the look
        // of the gap before the next byte.
        HexStyle current = normalStyle;
        for (uint32_t i = 0; i < perLine; ++i) {
            const uint64_t offset = line + i;
            if (i > 0) {
                // With octets spaced, the gap before the ninth byte is the wide one, and it never
                // shows the space character.
                const bool wide = e.spaceOctets() && i == 8 && !e.singleLine();
                const int gap = wide ? m.gw : m.sw;
                const HexStyle g = e.gapStyle(uint32_t(offset), false, current);
                const QString mark = !wide && e.spaceChar() >= 32
                                         ? QString(QChar(tbxui::codePageToUnicode(e.spaceChar())))
                                         : QString();
                cell(x, y, gap, g, mark, Qt::AlignHCenter);
                x += gap;
            }
            // Positions at or beyond the size show two blanks in the normal style.
            const HexStyle s =
                offset < e.size() ? e.cellStyle(uint32_t(offset), false) : normalStyle;
            QString pair = QStringLiteral("  ");
            if (offset < e.size()) {
                const uint8_t b = e.data()[size_t(offset)];
                // High half first: 0x3F shows as "3" and "F".
                pair = QString(QChar(digits[b >> 4])) + QChar(digits[b & 0xF]);
            }
            // The two digits are aligned towards each other, so the pair stays together when a
            // glyph is narrower than its cell.
            cell(x, y, m.cw, s, pair.left(1), Qt::AlignRight);
            cell(x + m.cw, y, m.cw, s, pair.mid(1), Qt::AlignLeft);
            x += 2 * m.cw;
            current = s;
        }
        if (e.showAscii()) {
            cell(x, y, m.gw, normalStyle, {}, Qt::AlignLeft);
            x += m.gw;
            // Positions past the end still get a blank cell, so the column keeps its full width on
            // the last line.
            for (uint32_t i = 0; i < 16; ++i) {
                const uint64_t offset = line + i;
                QString ch(' ');
                if (offset < e.size()) {
                    const uint8_t b = e.data()[size_t(offset)];
                    // Control characters have no glyph and show as a dot.
                    ch = QChar(tbxui::codePageToUnicode(b < 32 ? '.' : b));
                }
                cell(x, y, m.aw, e.cellStyle(uint32_t(offset), true), ch, Qt::AlignHCenter);
                x += m.aw;
            }
        }
    }
    const Caret& c = e.caret();
    // Drawn last and without the clip, so no cell covers it and the text rectangle does not cut
    // it.
    if (c.shown && hasFocus()) {
        p.setClipping(false);
        p.fillRect(QRect(c.x, c.y, c.width, c.height), palette().text());
    }
}

void HexEditorWidget::resizeEvent(QResizeEvent*) {
    // The model gets the full widget size, bars included, and decides from it which bars to show;
    // only then can they be placed.
    editor_->setClientSize(width(), height());
    syncScrollBars();
}

// A key can reach the model twice, as a key and then as a character, like WM_KEYDOWN and WM_CHAR.
// Space is the exception: among the hex digits it is only a key and returns early, while in the
// character column it is only typed, so that a blank can be entered.
void HexEditorWidget::keyPressEvent(QKeyEvent* event) {
    QToolTip::hideText(); // a key pops a visible tip
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const int32_t vk = virtualKey(event->key());
    if (vk != 0 && vk != 32) {
        editor_->keyDown(vk, shift, ctrl);
    } else if (vk == 32 && !editor_->cursorInAscii()) {
        editor_->keyDown(vk, shift, ctrl);
        return;
    }
    if (const uint8_t c = typedChar(*event); c != 0) {
        editor_->charTyped(c);
    }
    event->accept();
}

void HexEditorWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The right button reports screen coordinates, unlike the others, which are relative to
        // the widget.
        const QPoint global = event->globalPosition().toPoint();
        editor_->rightButtonDown(global.x(), global.y());
        return;
    }
    editor_->leftButtonDown(at.x(), at.y(), (event->modifiers() & Qt::ShiftModifier) != 0);
}

void HexEditorWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    editor_->mouseMove(at.x(), at.y());
}

void HexEditorWidget::mouseReleaseEvent(QMouseEvent*) { editor_->leftButtonUp(); }

void HexEditorWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    editor_->leftButtonDoubleClick(at.x(), at.y());
}

void HexEditorWidget::wheelEvent(QWheelEvent* event) {
    // Qt's angle delta has the scale and sign of the Windows wheel: 120 for one notch, positive
    // away from the user.
    editor_->wheel(event->angleDelta().y());
    event->accept();
}

void HexEditorWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    editor_->focusChanged(true);
}

void HexEditorWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    editor_->focusChanged(false);
}

// ---- address window ----

Ip4Widget::Ip4Widget(QWidget* parent, uint32_t style)
    : QWidget(parent), window_(&ip4WindowFor(this, style)) {
    setFocusPolicy(Qt::StrongFocus);
    // The callback captures this widget, so the destructor has to clear it before the widget goes.
    window_->onRedraw = [this] { update(); };
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

namespace {
// The sunken edge around the client area, as an edit control has it, in pixels.
constexpr int kSunkenEdge = 2;
// Room above and below the text inside the edge.
constexpr int kTextMargin = 1;
} // namespace

QSize Ip4Widget::sizeHint() const {
    // The model draws the fields from x = 1 over a digit width a position (four fields of three
    // digits and a dot's room each) and the text from y = 1.
    const int clientWidth = Ip4Window::kPositions * window_->digitWidth() + 2;
    const int clientHeight = window_->textHeight() + 2;
    // With a digit width of 8 and a text height of 16, the client area is 130 by 18 and the widget
    // 134 by 24.
    return {clientWidth + 2 * kSunkenEdge, clientHeight + 2 * (kSunkenEdge + kTextMargin)};
}

// Painting and mouse handling both depend on this offset, so a click lands on the digit that is
// drawn there. At a height of 24 with text 16 high, 2 pixels are spare and the origin is (2, 3). A
// widget too low for its text keeps the origin at the edge instead of moving it up.
QPoint Ip4Widget::clientOrigin() const {
    const int spare = height() - 2 * kSunkenEdge - (window_->textHeight() + 2);
    return {kSunkenEdge, kSunkenEdge + std::max(spare, 0) / 2};
}

Ip4Widget::~Ip4Widget() {
    window_->onRedraw = nullptr;
    windowDestroyed(this);
}

bool Ip4Widget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        if (window_->tooltip()) {
            const std::string& tip = window_->needTip();
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tbxui::qt::toQt(tip),
                               this);
        }
        return true;
    }
    // Done here and not in keyPressEvent because Qt turns Tab into a focus change before that
    // handler, and Tab should hide the tip too.
    if (event->type() == QEvent::KeyPress) {
        QToolTip::hideText();
    }
    return QWidget::event(event);
}

void Ip4Widget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = kSunkenEdge;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    frame.frameShape = QFrame::StyledPanel;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
    // The clip is in widget coordinates and must be set before the translation, or it would shift
    // along with the text.
    p.setClipRect(rect().adjusted(kSunkenEdge, kSunkenEdge, -kSunkenEdge, -kSunkenEdge));
    p.translate(clientOrigin());
    const Ip4Window& w = *window_;
    const int h = w.textHeight();
    // The selection shows only with the focus; the model keeps it meanwhile.
    const bool showSelection = hasFocus() && w.hasSelection();
    if (showSelection) {
        // The end position is exclusive: a selection from 4 to 7 covers the three digits of the
        // second field and stops at its dot.
        const int x0 = w.positionX(w.selStart());
        const int x1 = w.positionX(w.selEnd());
        p.fillRect(QRect(x0, 1, x1 - x0, h), palette().highlight());
    }
    const std::string dotted = w.dottedText();
    // The text has 15 characters, one fewer than the positions, because no dot follows the last
    // field.
    for (int32_t pos = 0; pos < Ip4Window::kPositions - 1; ++pos) {
        const char c = dotted[size_t(pos)];
        if (c == ' ') {
            continue;
        }
        const bool selected = showSelection && pos >= w.selStart() && pos < w.selEnd();
        p.setPen(selected ? palette().highlightedText().color() : palette().text().color());
        const int x = w.positionX(pos);
        const int width = c == '.' ? w.digitWidth() : QFontMetrics(font()).horizontalAdvance(c);
        p.drawText(QRect(x, 1, width, h), Qt::AlignCenter, QString(QChar(c)));
    }
    // The caret is a one-pixel line at the left edge of its position, and a selection replaces it.
    if (hasFocus() && !w.hasSelection()) {
        p.fillRect(QRect(w.positionX(w.caret()), 1, 1, h), palette().text());
    }
}

void Ip4Widget::keyPressEvent(QKeyEvent* event) {
    const int32_t vk = virtualKey(event->key());
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    // Only Backspace, Tab, Left, Right and Delete are keys to the model. Anything else is tried as
    // a character, and what types nothing goes to the base class, which ignores it so that the
    // parent can use it, such as Escape in a dialog.
    if (vk == 8 || vk == 9 || vk == 37 || vk == 39 || vk == 46) {
        window_->keyDown(vk, shift || event->key() == Qt::Key_Backtab);
    } else if (const uint8_t c = typedChar(*event); c != 0) {
        window_->charTyped(c);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Qt calls this for Tab before any key handler. The model is asked first: DLGC_STATIC means it
// does not want the key and the focus may leave; otherwise it gets the key and true tells Qt that
// the move is done. Going backwards is passed as shift.
bool Ip4Widget::focusNextPrevChild(bool next) {
    // Tab inside the address moves between its fields; from the last (or first) it leaves.
    if (window_->dialogCode(true, !next) == DLGC_STATIC) {
        return QWidget::focusNextPrevChild(next);
    }
    window_->keyDown(9, !next);
    return true;
}

void Ip4Widget::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() - clientOrigin();
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        const QPoint global = event->globalPosition().toPoint();
        window_->rightButtonDown(global.x(), global.y());
        return;
    }
    // Focus is requested before the press is passed on, so that the model's handling of gaining
    // focus does not come after, and undo, what the click sets.
    setFocus(Qt::MouseFocusReason);
    window_->leftButtonDown(at.x(), at.y(), (event->modifiers() & Qt::ShiftModifier) != 0);
}

void Ip4Widget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() - clientOrigin();
    window_->mouseMove(at.x(), at.y());
}

void Ip4Widget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() - clientOrigin();
    window_->leftButtonUp(at.x(), at.y());
}

void Ip4Widget::mouseDoubleClickEvent(QMouseEvent* event) {
    window_->leftButtonDoubleClick(event->position().toPoint().x() - clientOrigin().x(), 0);
}

void Ip4Widget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The model is told whether Tab brought the focus and in which direction: Shift+Tab passes
    // true for both flags, a click false for both.
    const bool tab =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    window_->focusChanged(true, tab, event->reason() == Qt::BacktabFocusReason);
}

void Ip4Widget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    window_->focusChanged(false);
}

} // namespace tbxctrls::qt
