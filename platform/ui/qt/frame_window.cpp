/*
 * Ties the frame model and the view stack to a Qt main window. The window registers with both
 * models when it is built and leaves both when it goes; in between the models call frameChanged
 * and viewsChanged, and the window reads their state afresh each time. User actions go the other
 * way: closing asks the model, and hiding or showing a dock is reported to it. Results widgets and
 * docks are kept by number, so either model can name a view or bar without knowing its widget.
 */
#include "ui/qt/frame_window.h"

#include "ui/qt/menus.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QStackedWidget>

#include <algorithm>
#include <array>
#include <utility>

namespace tbxui::qt {

namespace {

// Where a bar of each side docks, the corners it takes to span the whole side, and the
// direction its thickness is measured in.
struct SidePlace {
    DockSide side;
    Qt::DockWidgetArea area;
    std::array<Qt::Corner, 2> corners;
    Qt::Orientation across;
};
constexpr std::array<SidePlace, 4> kSidePlaces{{
    {DockSide::Left,
     Qt::LeftDockWidgetArea,
     {Qt::TopLeftCorner, Qt::BottomLeftCorner},
     Qt::Horizontal},
    {DockSide::Right,
     Qt::RightDockWidgetArea,
     {Qt::TopRightCorner, Qt::BottomRightCorner},
     Qt::Horizontal},
    {DockSide::Top, Qt::TopDockWidgetArea, {Qt::TopLeftCorner, Qt::TopRightCorner}, Qt::Vertical},
    {DockSide::Bottom,
     Qt::BottomDockWidgetArea,
     {Qt::BottomLeftCorner, Qt::BottomRightCorner},
     Qt::Vertical},
}};

// The result of the search is dereferenced unchecked, so a side must have its row in kSidePlaces.
const SidePlace& placeOf(DockSide side) {
    return *std::ranges::find(kSidePlaces, side, &SidePlace::side);
}

} // namespace

SetupScrollArea::SetupScrollArea(QWidget* parent) : QScrollArea(parent) {
    // layoutScreen sets the screen's size itself; with a resizable widget the scroll area would do
    // so as well.
    setWidgetResizable(false);
}

// takeWidget hands ownership back, hence the delete. When a new screen follows an old one,
// setWidget deletes the old one.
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
    // The screen's present size goes into the calculation beside the viewport's, so the result can
    // depend on what the screen had before.
    const auto size =
        SetupHost::screenSize(view.width(), view.height(), {screen->width(), screen->height()});
    screen->resize(size.width, size.height);
}

// The base class goes first, then the screen is fitted to the viewport.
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
    // Takes over the text and visibility the marquee already has, since the observer hears of
    // later changes only.
    marqueeChanged();
}

MarqueeLabel::~MarqueeLabel() { marquee_.removeObserver(this); }

void MarqueeLabel::marqueeChanged() {
    setText(toQt(marquee_.shownText()));
    setVisible(marquee_.visible());
}

// The set-up area is created with the stack as its parent, so stack_ has to stay declared before
// setup_. The closing frameChanged call brings in the title and full-screen state the model
// already has.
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
    // The docks outlive this part of the window (the widget base deletes them): their visibility
    // changes while they go must no longer reach it.
    for (const auto& [id, dock] : docks_) {
        dock->disconnect(this);
    }
    views_.removeObserver(this);
    frame_.setView(nullptr);
}

// The widget held so far under this number is deleted, so the one passed in must be a different
// one. The final viewsChanged matters when the view was active before its widget existed: until
// then the set-up view stood in for it.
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

void FrameWindow::setMenus(const MenuTemplate& menus) {
    QMenuBar* bar = menuBar();
    bar->clear();
    for (const MenuItem& item : menus) {
        QMenu* menu = bar->addMenu(toQt(item.text));
        fillMenu(*menu, item.submenu, frame_.commands());
    }
}

QDockWidget* FrameWindow::dockBar(int32_t id, QWidget* content) {
    const DockBar* bar = frame_.dockBar(id);
    if (bar == nullptr) {
        return nullptr;
    }
    auto* dock = new QDockWidget(toQt(bar->title), this);
    dock->setObjectName(QStringLiteral("dock%1").arg(id)); // its key in the saved layout
    dock->setWidget(content);
    // The bar's own side is allowed even when its list of allowed sides leaves it out.
    Qt::DockWidgetAreas allowed = placeOf(bar->side).area;
    for (DockSide side : bar->allowedSides) {
        allowed |= placeOf(side).area;
    }
    dock->setAllowedAreas(allowed);
    const SidePlace& place = placeOf(bar->side);
    // A corner belongs to one area, so the bar docked last wins it: a top bar docked after a left
    // one takes the top left corner and spans the full width.
    for (Qt::Corner corner : place.corners) {
        setCorner(corner, place.area);
    }
    addDockWidget(place.area, dock);
    resizeDocks({dock}, {bar->thickness}, place.across);
    // Set before the signal is connected, so the initial state is not reported back to the model.
    dock->setVisible(bar->visible);
    // Only a hide of the bar itself counts, not that of the window around it.
    connect(dock, &QDockWidget::visibilityChanged, this,
            [this, id, dock] { frame_.setDockBarVisible(id, !dock->isHidden()); });
    docks_[id] = dock;
    return dock;
}

void FrameWindow::frameChanged() {
    setWindowTitle(toQt(frame_.title()));
    for (const auto& [id, dock] : docks_) {
        const bool visible = frame_.dockBar(id)->visible;
        // True when the dock and the model disagree. Skipping docks that already agree also ends
        // the round trip in which a change of visibility is reported to the model.
        if (dock->isHidden() == visible) {
            dock->setVisible(visible);
        }
    }
    if (frame_.fullScreen() != isFullScreen()) {
        // Only the full-screen bit: a maximised frame is maximised again when it leaves.
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        if (isHidden()) {
            show();
        }
    }
}

// No active window at all, as when another application is in front, counts as the frame being
// active.
bool FrameWindow::activeIsFrame() const {
    const QWidget* active = QApplication::activeWindow();
    return active == nullptr || active == this;
}

// Answers false when nothing was sent: no focus, a focus inside the frame window itself, or a
// command that is not one of the four. invokeMethod also gives false for a widget without the
// slot, such as a push button asked to paste.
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

// Docks are matched by the object names given in dockBar, so a bar's id has to stay the same
// between saving and restoring.
bool FrameWindow::restoreBarState(const std::vector<uint8_t>& state) {
    return restoreState(
        QByteArray(reinterpret_cast<const char*>(state.data()), qsizetype(state.size())));
}

void FrameWindow::showRestored() {
    if (isMinimized()) {
        // Clears just the minimised bit, so a window that was maximised before comes back
        // maximised.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
}

void FrameWindow::viewsChanged() {
    const int32_t active = views_.active();
    auto it = results_.find(active);
    // A view whose widget has not been set yet shows the set-up area instead.
    stack_->setCurrentWidget(active == ViewStack::kSetupView || it == results_.end()
                                 ? static_cast<QWidget*>(setup_)
                                 : it->second);
}

void FrameWindow::closeEvent(QCloseEvent* event) {
    const QPoint at = pos();
    // The model has the last word on closing, and gets the position together with whether the
    // window is minimised.
    if (frame_.requestClose({at.x(), at.y()}, isMinimized())) {
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace tbxui::qt
