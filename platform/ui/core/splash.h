// A splash window: a picture shown for a display time, then gone by itself; the program may
// dismiss it earlier, and dismissing it again does nothing.
#pragma once

#include "ui/core/dispatch.h"

#include <functional>
#include <string>

namespace tbxui {

class SplashScreen {
public:
    static constexpr int32_t kTimerId = 0x5350; // the splash's own timer

    explicit SplashScreen(TimerService& timers) : timers_(timers) {}
    ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    // `bitmap` names a picture of the resource table.
    void show(int32_t bitmap, std::string caption, int32_t displayMs);
    void dismiss();
    bool visible() const { return visible_; }
    int32_t bitmap() const { return bitmap_; }
    const std::string& caption() const { return caption_; }

    std::function<void()> onChange; // the view follows

private:
    void changed();
    TimerService& timers_;
    bool visible_ = false;
    int32_t bitmap_ = 0;
    std::string caption_;
};

// Pictures by resource number: the programs register the file of each number they show.
void registerImage(int32_t id, std::string path);
// Empty when the number was never registered.
std::string imagePath(int32_t id);

} // namespace tbxui
