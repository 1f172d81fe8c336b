// The main frame on Qt: a main window whose close asks the frame model, a stack showing the
// set-up view or one results view, the scrolling status text, full screen, the docked bars, and
// the edit commands handed to the focused child.
#pragma once

#include "ui/core/frame.h"

#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>

#include <map>

class QDockWidget;
class QStackedWidget;

namespace tbxui::qt {

// Holds the set-up sheet at the view's size, but never below 640 x 480 (the view scrolls).
class SetupScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit SetupScrollArea(QWidget* parent = nullptr);
    void setScreen(QWidget* screen); // nullptr: the screen is gone
    void layoutScreen();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class MarqueeLabel : public QLabel, public IMarqueeObserver {
    Q_OBJECT
public:
    explicit MarqueeLabel(Marquee& marquee, QWidget* parent = nullptr);
    ~MarqueeLabel() override;
    void marqueeChanged() override;

private:
    Marquee& marquee_;
};

class FrameWindow : public QMainWindow, public IFrameView, public IViewStackObserver {
    Q_OBJECT
public:
    FrameWindow(MainFrame& frame, ViewStack& views, QWidget* parent = nullptr);
    ~FrameWindow() override;

    SetupScrollArea& setupArea() { return *setup_; }
    // The widget that shows results view `index` (owned by the window from now on).
    void setResultsWidget(int32_t index, QWidget* widget);
    QWidget* currentView() const;
    // Docks `content` (owned by the window from now on) as the frame's bar `id`, at its side and
    // thickness; nullptr when the frame has no such bar.
    QDockWidget* dockBar(int32_t id, QWidget* content);
    // The menu bar: one menu per pop-up of the template, its states taken from the frame's
    // command table as each menu shows and its choices run through that table. A second call
    // replaces the menus.
    void setMenus(const MenuTemplate& menus);

    void frameChanged() override;
    bool activeIsFrame() const override;
    bool sendToFocused(CommandId id) override;
    std::vector<uint8_t> barState() const override;
    bool restoreBarState(const std::vector<uint8_t>& state) override;
    void showRestored() override;
    void viewsChanged() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MainFrame& frame_;
    ViewStack& views_;
    QStackedWidget* stack_;
    SetupScrollArea* setup_;
    std::map<int32_t, QWidget*> results_;
    std::map<int32_t, QDockWidget*> docks_;
};

} // namespace tbxui::qt
