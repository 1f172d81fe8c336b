#include "ui/qt/frame_window.h"

#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScrollBar>
#include <QStackedWidget>

#include <array>
#include <utility>

namespace tbxui::qt {

SetupScrollArea::SetupScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(false);
}

void SetupScrollArea::setScreen(QWidget* screen) {
    if (screen == nullptr) {
        delete takeWidget();
        return;
    }
    setWidget(screen);
    screen->move(0, 0);
    screen->show();
    layoutScreen();
}

void SetupScrollArea::layoutScreen() {
    QWidget* screen = widget();
    if (screen == nullptr) {
        return;
    }
    const QSize view = viewport()->size();
    const auto size =
        SetupHost::screenSize(view.width(), view.height(), {screen->width(), screen->height()});
    screen->resize(size.width, size.height);
}

void SetupScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutScreen();
}

MarqueeLabel::MarqueeLabel(Marquee& marquee, QWidget* parent) : QLabel(parent), marquee_(marquee) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    marquee_.addObserver(this);
    marqueeChanged();
}

MarqueeLabel::~MarqueeLabel() { marquee_.removeObserver(this); }

void MarqueeLabel::marqueeChanged() {
    setText(toQt(marquee_.shownText()));
    setVisible(marquee_.visible());
}

FrameWindow::FrameWindow(MainFrame& frame, ViewStack& views, QWidget* parent)
    : QMainWindow(parent), frame_(frame), views_(views), stack_(new QStackedWidget(this)),
      setup_(new SetupScrollArea(stack_)) {
    setMinimumSize(MainFrame::kMinWidth, MainFrame::kMinHeight);
    stack_->addWidget(setup_);
    setCentralWidget(stack_);
    frame_.setView(this);
    views_.addObserver(this);
    frameChanged();
}

FrameWindow::~FrameWindow() {
    views_.removeObserver(this);
    frame_.setView(nullptr);
}

void FrameWindow::setResultsWidget(int32_t index, QWidget* widget) {
    if (auto it = results_.find(index); it != results_.end()) {
        stack_->removeWidget(it->second);
        delete it->second;
    }
    results_[index] = widget;
    stack_->addWidget(widget);
    viewsChanged();
}

QWidget* FrameWindow::currentView() const { return stack_->currentWidget(); }

void FrameWindow::frameChanged() {
    setWindowTitle(toQt(frame_.title()));
    if (frame_.fullScreen() != isFullScreen()) {
        if (frame_.fullScreen()) {
            showFullScreen();
        } else {
            showNormal();
        }
    }
}

bool FrameWindow::activeIsFrame() const {
    const QWidget* active = QApplication::activeWindow();
    return active == nullptr || active == this;
}

bool FrameWindow::sendToFocused(CommandId id) {
    // The editing slots every text widget of Qt offers under these names.
    static constexpr std::array<std::pair<CommandId, const char*>, 4> kSlots{{
        {kCmdEditCopy, "copy"},
        {kCmdEditPaste, "paste"},
        {kCmdEditUndo, "undo"},
        {kCmdEditRedo, "redo"},
    }};
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused->window() == this) {
        return false;
    }
    for (const auto& [command, slot] : kSlots) {
        if (command == id) {
            return QMetaObject::invokeMethod(focused, slot);
        }
    }
    return false;
}

std::vector<uint8_t> FrameWindow::barState() const {
    const QByteArray state = saveState();
    return {state.begin(), state.end()};
}

bool FrameWindow::restoreBarState(const std::vector<uint8_t>& state) {
    return restoreState(
        QByteArray(reinterpret_cast<const char*>(state.data()), qsizetype(state.size())));
}

void FrameWindow::viewsChanged() {
    const int32_t active = views_.active();
    auto it = results_.find(active);
    stack_->setCurrentWidget(active == ViewStack::kSetupView || it == results_.end()
                                 ? static_cast<QWidget*>(setup_)
                                 : it->second);
}

void FrameWindow::closeEvent(QCloseEvent* event) {
    const QPoint at = pos();
    if (frame_.requestClose({at.x(), at.y()}, isMinimized())) {
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace tbxui::qt
