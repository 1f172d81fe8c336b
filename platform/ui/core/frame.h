// The main frame window of a document program: its title, the close rule, its place on the
// screen, full screen, the commands it hands to the focused child window, the stack of views
// it shows one at a time, the scrolling status text and the host of the set-up sheet.
#pragma once

#include "ui/core/command_table.h"
#include "ui/core/window_settings.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

class Sheet;

// Edit commands that go to the focused child when the frame itself is not active.
inline constexpr CommandId kCmdEditCopy = 57634;
inline constexpr CommandId kCmdEditPaste = 57637;
inline constexpr CommandId kCmdEditUndo = 57643;
inline constexpr CommandId kCmdEditRedo = 57644;
inline constexpr CommandId kCmdFullScreen = 32781;
inline constexpr CommandId kCmdShortcutBar = 32773;
bool isEditCommand(CommandId id);

enum class DockSide : uint8_t { Left, Right, Top, Bottom };

// A control bar docked at one side of the frame, spanning the whole side. Its command shows or
// hides it and is checked while it shows; the bar's own close button and a restored layout
// change its visibility too (the window reports those through setDockBarVisible).
struct DockBar {
    int32_t id = 0;
    std::string title;
    DockSide side = DockSide::Left;
    std::vector<DockSide> allowedSides; // where the user may dock it
    int32_t thickness = 0;              // pixels across the side
    CommandId command = 0;
    bool visible = true;
};

// What the frame asks of the window that shows it.
class IFrameView {
public:
    virtual ~IFrameView() = default;
    virtual void frameChanged() = 0; // title, full screen or a docked bar's visibility
    // Whether the active window is the frame or its active view.
    virtual bool activeIsFrame() const = 0;
    // Hands an edit command to the focused child window; false when nothing took it.
    virtual bool sendToFocused(CommandId id) = 0;
    // The layout of the docked bars and tool bars, in the window's own format.
    virtual std::vector<uint8_t> barState() const = 0;
    virtual bool restoreBarState(const std::vector<uint8_t>& state) = 0;
    // Shows the window, brought back to its size when it was minimised.
    virtual void showRestored() = 0;
};

class MainFrame {
public:
    static constexpr int32_t kMinWidth = 960;
    static constexpr int32_t kMinHeight = 600;

    // Adds the full-screen command to the table.
    explicit MainFrame(CommandTable& commands);
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    void setView(IFrameView* view) { view_ = view; }
    CommandTable& commands() { return commands_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    // The place kept under PosX/PosY of the section: read now, written when the frame closes.
    std::optional<WindowPos> restorePlacement(IWindowSettings& settings, std::string section);

    // Asked first when the frame is to close; false keeps it (after telling the user why).
    std::function<bool()> queryClose;
    // Runs once closing is agreed, after full screen was left (bar states are saved here).
    std::function<void()> onClosing;
    // The frame's place now, and whether it is minimised (a minimised place is not kept).
    bool requestClose(WindowPos pos, bool minimised);
    bool closed() const { return closed_; }
    // Brings the window back when minimised, else shows it (before a question to the user).
    void showRestored() {
        if (view_ != nullptr) {
            view_->showRestored();
        }
    }

    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!fullScreen_); }
    // The programs hide their tool bars on entering full screen and show them on leaving.
    std::function<void()> onEnterFullScreen;
    std::function<void()> onLeaveFullScreen;

    // Adds a docked bar and its command to the table.
    void addDockBar(DockBar bar);
    const std::vector<DockBar>& dockBars() const { return dockBars_; }
    const DockBar* dockBar(int32_t id) const;
    void setDockBarVisible(int32_t id, bool visible);

    // The bars' layout kept under one entry of the section ("State\\2.00.00\\"): restored at
    // creation (false when nothing usable is stored), saved at close.
    static constexpr const char* kBarStateEntry = "Layout";
    bool restoreBarState(const IWindowSettings& settings, std::string_view section);
    bool saveBarState(IWindowSettings& settings, std::string_view section) const;

    // Routes a command: nothing while the table's guard swallows it; Copy, Paste, Undo and
    // Redo go to the focused child while another window than the frame is active; the rest
    // runs through the command table.
    bool dispatch(CommandId id);

private:
    CommandTable& commands_;
    IFrameView* view_ = nullptr;
    std::string title_;
    IWindowSettings* settings_ = nullptr;
    std::string section_;
    bool closed_ = false;
    bool fullScreen_ = false;
    std::vector<DockBar> dockBars_;
};

// Test back end of the frame's window.
class MemoryFrameView : public IFrameView {
public:
    void frameChanged() override { ++changes; }
    bool activeIsFrame() const override { return frameActive; }
    bool sendToFocused(CommandId id) override {
        sentToFocused.push_back(id);
        return true;
    }
    std::vector<uint8_t> barState() const override { return bars; }
    bool restoreBarState(const std::vector<uint8_t>& state) override {
        bars = state;
        return true;
    }
    void showRestored() override { ++restores; }
    std::vector<uint8_t> bars;
    int32_t restores = 0;
    bool frameActive = true;
    int32_t changes = 0;
    std::vector<CommandId> sentToFocused;
};

class IViewStackObserver {
public:
    virtual ~IViewStackObserver() = default;
    virtual void viewsChanged() = 0;
};

// The set-up view and one results view per test, shown one at a time. A results view's window
// id is kFirstResultsWindow + its index.
class ViewStack {
public:
    static constexpr int32_t kSetupView = -1;
    static constexpr int32_t kFirstResultsWindow = 59649;
    static int32_t windowIdOf(int32_t index) { return kFirstResultsWindow + index; }
    static int32_t indexOfWindow(int32_t windowId) { return windowId - kFirstResultsWindow; }

    void addResultsView(int32_t index);
    void removeResultsView(int32_t index); // the set-up view shows when it was the active one
    void clearResultsViews();
    bool hasResultsView(int32_t index) const { return results_.contains(index); }
    const std::set<int32_t>& resultsViews() const { return results_; }
    // The lowest index with a view, -1 when there is none.
    int32_t firstResultsView() const;

    // Shows the view (kSetupView or a results index) and hides the other; false when the view
    // does not exist.
    bool show(int32_t index);
    int32_t active() const { return active_; }

    void addObserver(IViewStackObserver* o) { observers_.push_back(o); }
    void removeObserver(IViewStackObserver* o) { std::erase(observers_, o); }

private:
    void changed();
    std::set<int32_t> results_;
    int32_t active_ = kSetupView;
    std::vector<IViewStackObserver*> observers_;
};

class IMarqueeObserver {
public:
    virtual ~IMarqueeObserver() = default;
    virtual void marqueeChanged() = 0;
};

// A status text that scrolls one character per step: the first character moves to the end.
class Marquee {
public:
    static constexpr int32_t kMaxSteps = 2048;

    void setText(std::string text);
    const std::string& text() const { return text_; }
    void step();
    const std::string& shownText() const { return shown_; }
    bool visible() const { return visible_; }
    void setVisible(bool visible);

    void addObserver(IMarqueeObserver* o) { observers_.push_back(o); }
    void removeObserver(IMarqueeObserver* o) { std::erase(observers_, o); }

private:
    void changed();
    std::string text_;
    std::string shown_;
    bool visible_ = false;
    std::vector<IMarqueeObserver*> observers_;
};

// The set-up view's sheet: made and destroyed by the program that owns it, enabled or disabled
// by the host at any time (a flag given before the sheet exists applies once it does).
class SetupHost {
public:
    static constexpr int32_t kMinWidth = 640;
    static constexpr int32_t kMinHeight = 480;

    // `commands` takes the commands the screen implements itself (tab order, tab choice); the
    // host hands them on unchanged.
    void attach(Sheet& sheet, std::function<void(CommandId)> commands = {});
    // Forgets the sheet (its window goes, the model stays); a second call does nothing.
    bool detach();
    // Hands a command to the hosted screen; false when no screen takes commands.
    bool sendCommand(CommandId id) const;
    Sheet* sheet() const { return sheet_; }
    void enable(bool enabled);
    bool enabled() const { return enabled_.value_or(true); }

    struct Size {
        int32_t width = 0;
        int32_t height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    // The sheet's size in a view of w x h: at least 640 x 480, so a smaller view scrolls; when
    // both sides are below the minimum the sheet keeps its current size.
    static Size screenSize(int32_t w, int32_t h, Size current);

    // Called after a sheet was attached or detached: the view shows the sheet or drops it.
    std::function<void()> onChange;

private:
    Sheet* sheet_ = nullptr;
    std::function<void(CommandId)> commands_;
    std::optional<bool> enabled_; // only a flag that was given reaches the sheet
};

} // namespace tbxui
