/*
 * Shows a BKSplitter as Qt widgets and feeds it their size and mouse input, converted to twips.
 * The splitter answers by two paths: onRedraw, which makes mirror place and repaint the bars, and
 * the IContainedControl wrappers, through which it moves the panes. It is referenced, not owned,
 * and holds raw pointers to the wrappers, so replacing them or destroying this widget must follow
 * a set order.
 */
#include "splitter_widget.h"

#include "tbx/ck/error.h"
#include "ui/core/desktop.h"
#include "ui/qt/qt_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <array>
#include <cmath>

namespace bkcontrols::qt {

namespace {

constexpr uint32_t kSystemColour = 0x80000000;

// The system colours (high bit set, index in the low byte) the palette has a role for.
struct SystemColour {
    uint32_t index;
    QPalette::ColorRole role;
};
constexpr std::array<SystemColour, 9> kSystemColours{{{5, QPalette::Base},
                                                      {8, QPalette::Text},
                                                      {13, QPalette::Highlight},
                                                      {14, QPalette::HighlightedText},
                                                      {15, QPalette::Button},
                                                      {16, QPalette::Dark},
                                                      {18, QPalette::ButtonText},
                                                      {20, QPalette::Light},
                                                      {22, QPalette::Midlight}}};

// A stored colour: 0x00BBGGRR, or a system colour (any unknown one is the button face).
QColor colourOf(uint32_t stored, const QPalette& palette) {
    if ((stored & kSystemColour) == 0) {
        return tbxui::qt::toQColor(tbxui::Rgb::fromPacked(stored));
    }
    for (const SystemColour& s : kSystemColours) {
        // 0x8000000F has the high bit set and a low byte of 15, so it takes the palette's Button
        // role.
        if (s.index == (stored & 0xFF)) {
            return palette.color(s.role);
        }
    }
    return palette.color(QPalette::Button);
}

int toPixels(double twips, int dpi) {
    // Rounded to a whole twip first, then converted: at 96 dpi, 1500 twips are 100 pixels.
    return tbxui::twipsToPixels(int32_t(std::lround(twips)), dpi);
}

float toTwips(qreal pixels, int dpi) { return float(pixels * tbxui::kTwipsPerInch / dpi); }

} // namespace

// A bar: a plain label in the bars' colour with the resize cursor across it.
class SplitterWidget::BarLabel : public QWidget {
public:
    BarLabel(BKSplitter& splitter, bool vertical, QWidget* parent)
        : QWidget(parent), splitter_(splitter), vertical_(vertical) {
        setObjectName(vertical ? QStringLiteral("lblVSplitter") : QStringLiteral("lblHSplitter"));
        setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    }

    // Asked of the splitter at each call, so painting and mirror see its current state.
    const Bar& bar() const { return vertical_ ? splitter_.vBar() : splitter_.hBar(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), colourOf(bar().backColor, palette()));
    }

    // The button down captures the mouse until its release, so moves beyond the bar still drag.
    void mousePressEvent(QMouseEvent* event) override {
        if (vertical_) {
            splitter_.vBarMouseDown(along(*event));
        } else {
            splitter_.hBarMouseDown(along(*event));
        }
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        // Mouse tracking is off by default in Qt, so moves arrive only while a button is held.
        if (vertical_) {
            splitter_.vBarMouseMove(along(*event));
        } else {
            splitter_.hBarMouseMove(along(*event));
        }
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        splitter_.barMouseUp();
        event->accept();
    }

private:
    // The mouse across the bar, in twips within it.
    float along(const QMouseEvent& e) const {
        // Measured from the bar's own edge, not the splitter's: 10 pixels into it at 96 dpi are
        // 150 twips.
        return vertical_ ? toTwips(e.position().x(), logicalDpiX())
                         : toTwips(e.position().y(), logicalDpiY());
    }

    BKSplitter& splitter_;
    bool vertical_;
};

// A placed control as the splitter moves it; a negative size is refused as the container does.
class SplitterWidget::ContainedWidget : public IContainedControl {
public:
    explicit ContainedWidget(QWidget* widget) : widget_(widget) {}

    void move(double left, double top, double width, double height) override {
        // Tested before the null check, so a negative size raises even when the widget is gone.
        if (width < 0 || height < 0) {
            tbx::ck::raise(tbx::ck::InvalidPropertyValue);
        }
        if (widget_ == nullptr) {
            return;
        }
        const int dx = widget_->logicalDpiX();
        const int dy = widget_->logicalDpiY();
        widget_->setGeometry(toPixels(left, dx), toPixels(top, dy), toPixels(width, dx),
                             toPixels(height, dy));
    }

private:
    // Becomes null when the widget is deleted, which turns later moves into no-ops.
    QPointer<QWidget> widget_;
};

SplitterWidget::SplitterWidget(BKSplitter& splitter, QWidget* parent)
    : QWidget(parent), splitter_(splitter), vBar_(new BarLabel(splitter, true, this)),
      hBar_(new BarLabel(splitter, false, this)) {
    // Hooked before the first size is sent, so that a redraw it causes reaches mirror.
    splitter_.onRedraw = [this] { mirror(); };
    sendSize();
}

SplitterWidget::~SplitterWidget() {
    // The splitter can outlive this widget. Its callback captures this, and its list points to the
    // wrappers in contained_, which are destroyed after this body; both must be cleared here.
    splitter_.onRedraw = nullptr;
    splitter_.setContained({});
}

void SplitterWidget::setContained(const QList<QWidget*>& controls) {
    std::vector<std::unique_ptr<ContainedWidget>> placed;
    std::vector<IContainedControl*> order;
    for (QWidget* w : controls) {
        w->setParent(this);
        placed.push_back(std::make_unique<ContainedWidget>(w));
        order.push_back(placed.back().get());
    }
    // The splitter gets the new list before contained_ is replaced, since that assignment destroys
    // the old wrappers it pointed to. Moving the vector leaves the wrappers where they are, so the
    // pointers in order stay valid.
    splitter_.setContained(std::move(order));
    contained_ = std::move(placed);
}

void SplitterWidget::sendSize() {
    splitter_.resize(tbxui::pixelsToTwips(width(), logicalDpiX()),
                     tbxui::pixelsToTwips(height(), logicalDpiY()));
}

void SplitterWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sendSize();
}

void SplitterWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends this event on later shows too, not just the first, so show() can run repeatedly.
    splitter_.show();
}

void SplitterWidget::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colourOf(splitter_.backColor(), palette()));
}

void SplitterWidget::mirror() {
    const int dx = logicalDpiX();
    const int dy = logicalDpiY();
    for (BarLabel* label : {vBar_, hBar_}) {
        // Places only the bars; the splitter moves the contained controls itself through
        // ContainedWidget.
        const Bar& b = label->bar();
        label->setGeometry(toPixels(b.left, dx), toPixels(b.top, dy), toPixels(b.width, dx),
                           toPixels(b.height, dy));
        label->setVisible(b.visible);
        // Asked for explicitly, because a new bar colour with the same geometry would not cause a
        // repaint.
        label->update();
    }
    update();
}

} // namespace bkcontrols::qt
