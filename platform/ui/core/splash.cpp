#include "ui/core/splash.h"

#include <map>
#include <mutex>

namespace tbxui {

SplashScreen::~SplashScreen() { timers_.stop(kTimerId); }

void SplashScreen::show(int32_t bitmap, std::string caption, int32_t displayMs) {
    bitmap_ = bitmap;
    caption_ = std::move(caption);
    visible_ = true;
    timers_.start(kTimerId, displayMs, false, [this] { dismiss(); });
    changed();
}

void SplashScreen::dismiss() {
    if (!visible_) {
        return;
    }
    timers_.stop(kTimerId);
    visible_ = false;
    changed();
}

void SplashScreen::changed() {
    if (onChange) {
        onChange();
    }
}

namespace {

struct ImageTable {
    std::mutex mutex;
    std::map<int32_t, std::string> paths;
};

ImageTable& images() {
    static ImageTable table;
    return table;
}

} // namespace

void registerImage(int32_t id, std::string path) {
    ImageTable& t = images();
    const std::lock_guard lock(t.mutex);
    t.paths[id] = std::move(path);
}

std::string imagePath(int32_t id) {
    ImageTable& t = images();
    const std::lock_guard lock(t.mutex);
    auto it = t.paths.find(id);
    return it == t.paths.end() ? std::string() : it->second;
}

} // namespace tbxui
