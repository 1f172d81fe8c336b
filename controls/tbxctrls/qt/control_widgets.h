// The Qt windows of the control library: the byte editor and the address window, each a thin
// widget over its model, plus the services (font measurement, clipboard, timers, printing) the
// models use in a Qt program.
#pragma once

#include "tbxctrls/control_registry.h"

#include <QScrollBar>
#include <QWidget>

namespace tbxctrls::qt {

// Measures with QFontMetrics; an empty face is the application's font.
class QtFontMeasure : public IFontMeasure {
public:
    int32_t charWidth(const FontSpec& font, bool bold, uint8_t c) const override;
    int32_t lineHeight(const FontSpec& font) const override;
};

// Installs the Qt services for every control of the process (call once the application exists).
void installQtControlServices();

class HexEditorWidget : public QWidget, public IHexWindow {
    Q_OBJECT
public:
    explicit HexEditorWidget(QWidget* parent = nullptr);
    ~HexEditorWidget() override;
    HexEditor& editor() { return *editor_; }
    // A whole line of bytes across, with the margins and room for the vertical scroll bar, and
    // a few lines down.
    QSize sizeHint() const override;

    void redraw() override { update(); }
    void relayout() override;
    void takeFocus() override { setFocus(Qt::MouseFocusReason); }
    void caretChanged(const Caret&) override { update(); }
    void printDefault() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void syncScrollBars();
    HexEditor* editor_;
    QScrollBar* vBar_;
    QScrollBar* hBar_;
    bool syncing_ = false;
};

class Ip4Widget : public QWidget {
    Q_OBJECT
public:
    explicit Ip4Widget(QWidget* parent = nullptr, uint32_t style = 0);
    ~Ip4Widget() override;
    Ip4Window& window() { return *window_; }
    // The fields and dots with the margins the model keeps, inside the sunken frame.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the model's client area begins: inside the frame, the text centred down.
    QPoint clientOrigin() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    Ip4Window* window_;
};

// Windows virtual-key number of a Qt key (0 when it has none), and the character a key event
// types (control characters for Ctrl with a letter; 0 when none).
int32_t virtualKey(int key);
uint8_t typedChar(const QKeyEvent& event);

} // namespace tbxctrls::qt
