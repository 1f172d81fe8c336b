/*
 * Keeps the state of a frame window, its views, its status text and its set-up sheet, and leaves
 * all drawing to others. Setters store the new value first and then tell the view, the observers
 * or a hook, so that whoever is told can read the new state back. Commands go into a table shared
 * with the program, and dispatch chooses between that table and the focused child window. Views,
 * observers, settings and the sheet are held as plain pointers that are not owned, so they have to
 * outlive their use here.
 */
#include "ui/core/frame.h"

#include "ui/core/sheet.h"

#include <algorithm>
#include <array>

namespace tbxui {

bool isEditCommand(CommandId id) {
    static constexpr std::array<CommandId, 4> kEdit{kCmdEditCopy, kCmdEditPaste, kCmdEditUndo,
                                                    kCmdEditRedo};
    return std::ranges::find(kEdit, id) != kEdit.end();
}

MainFrame::MainFrame(CommandTable& commands) : commands_(commands) {
    // The handler captures this frame, so the command must not run once the frame is gone.
    commands_.add({kCmdFullScreen, "", "", [this] { toggleFullScreen(); }, {}, {}, {}});
}

void MainFrame::setTitle(std::string title) {
    title_ = std::move(title);
    if (view_ != nullptr) {
        view_->frameChanged();
    }
}

std::optional<WindowPos> MainFrame::restorePlacement(IWindowSettings& settings,
                                                     std::string section) {
    // Kept by address until requestClose writes the place back to the same section.
    settings_ = &settings;
    section_ = std::move(section);
    return restorePosition(settings, section_);
}

bool MainFrame::requestClose(WindowPos pos, bool minimised) {
    // A repeated request agrees at once, so the question, the hooks and the save do not run a
    // second time.
    if (closed_) {
        return true;
    }
    if (queryClose && !queryClose()) {
        return false;
    }
    setFullScreen(false);
    if (onClosing) {
        onClosing();
    }
    if (settings_ != nullptr) {
        savePosition(*settings_, section_, pos, minimised);
    }
    // Set last: closed() is still false while queryClose and onClosing run.
    closed_ = true;
    return true;
}

void MainFrame::setFullScreen(bool on) {
    if (on == fullScreen_) {
        return;
    }
    // The flag changes before the hook runs, so a hook that asks fullScreen() gets the new state.
    fullScreen_ = on;
    const auto& hook = on ? onEnterFullScreen : onLeaveFullScreen;
    if (hook) {
        hook();
    }
    if (view_ != nullptr) {
        view_->frameChanged();
    }
}

void MainFrame::addDockBar(DockBar bar) {
    // The number is copied before the bar is moved away. The handlers look the bar up by it
    // because push_back may move the bars to another address.
    const int32_t id = bar.id;
    commands_.add({bar.command,
                   "",
                   "",
                   [this, id] { setDockBarVisible(id, !dockBar(id)->visible); },
                   {},
                   [this, id] { return dockBar(id)->visible; },
                   {}});
    dockBars_.push_back(std::move(bar));
}

const DockBar* MainFrame::dockBar(int32_t id) const {
    const auto it = std::ranges::find(dockBars_, id, &DockBar::id);
    return it != dockBars_.end() ? &*it : nullptr;
}

void MainFrame::setDockBarVisible(int32_t id, bool visible) {
    const auto it = std::ranges::find(dockBars_, id, &DockBar::id);
    // An unknown bar or an unchanged state tells the view nothing.
    if (it == dockBars_.end() || it->visible == visible) {
        return;
    }
    it->visible = visible;
    if (view_ != nullptr) {
        view_->frameChanged();
    }
}

bool MainFrame::restoreBarState(const IWindowSettings& settings, std::string_view section) {
    const auto state = settings.getBinary(section, kBarStateEntry);
    return state && view_ != nullptr && view_->restoreBarState(*state);
}

bool MainFrame::saveBarState(IWindowSettings& settings, std::string_view section) const {
    return view_ != nullptr && settings.writeBinary(section, kBarStateEntry, view_->barState());
}

bool MainFrame::dispatch(CommandId id) {
    // The guard comes first, so a swallowed Copy does not reach the focused child either.
    if (commands_.swallows(id)) {
        return false;
    }
    if (isEditCommand(id) && view_ != nullptr && !view_->activeIsFrame()) {
        return view_->sendToFocused(id);
    }
    return commands_.dispatch(id);
}

void ViewStack::addResultsView(int32_t index) {
    if (index >= 0 && results_.insert(index).second) {
        changed();
    }
}

void ViewStack::removeResultsView(int32_t index) {
    if (results_.erase(index) == 0) {
        return;
    }
    // Reset before observers are told, so they do not find an active index whose view is gone.
    if (active_ == index) {
        active_ = kSetupView;
    }
    changed();
}

void ViewStack::clearResultsViews() {
    results_.clear();
    active_ = kSetupView;
    changed();
}

int32_t ViewStack::firstResultsView() const { return results_.empty() ? -1 : *results_.begin(); }

bool ViewStack::show(int32_t index) {
    if (index != kSetupView && !results_.contains(index)) {
        return false;
    }
    if (index != active_) {
        active_ = index;
        changed();
    }
    return true;
}

void ViewStack::changed() {
    // A copy of the list is walked, so an observer may add or remove itself during the call.
    for (IViewStackObserver* o : std::vector<IViewStackObserver*>(observers_)) {
        o->viewsChanged();
    }
}

void Marquee::setText(std::string text) {
    text_ = std::move(text);
    shown_ = text_;
    changed();
}

void Marquee::step() {
    // "abc" becomes "bca", then "cab", then "abc" again; a shorter text has nothing to rotate.
    if (shown_.size() > 1) {
        std::rotate(shown_.begin(), shown_.begin() + 1, shown_.end());
        changed();
    }
}

void Marquee::setVisible(bool visible) {
    if (visible != visible_) {
        visible_ = visible;
        changed();
    }
}

void Marquee::changed() {
    for (IMarqueeObserver* o : std::vector<IMarqueeObserver*>(observers_)) {
        o->marqueeChanged();
    }
}

void SetupHost::attach(Sheet& sheet, std::function<void(CommandId)> commands) {
    sheet_ = &sheet;
    commands_ = std::move(commands);
    // With no flag given the sheet keeps its own states.
    if (enabled_) {
        sheet.enableAll(*enabled_);
    }
    if (onChange) {
        onChange();
    }
}

bool SetupHost::detach() {
    const bool had = sheet_ != nullptr;
    // Cleared before onChange, so the hook sees that there is no sheet.
    sheet_ = nullptr;
    commands_ = nullptr;
    if (had && onChange) {
        onChange();
    }
    return had;
}

bool SetupHost::sendCommand(CommandId id) const {
    if (sheet_ == nullptr || !commands_) {
        return false;
    }
    commands_(id);
    return true;
}

void SetupHost::enable(bool enabled) {
    enabled_ = enabled;
    if (sheet_ != nullptr) {
        sheet_->enableAll(enabled);
    }
}

SetupHost::Size SetupHost::screenSize(int32_t w, int32_t h, Size current) {
    // With 600 x 400 the current size stays; 600 x 700 gives 640 x 700.
    if (w < kMinWidth && h < kMinHeight) {
        return current;
    }
    return {std::max(w, kMinWidth), std::max(h, kMinHeight)};
}

} // namespace tbxui
