#include "core/snapin_views.h"

#include <atomic>

namespace wickmere {

namespace {
std::atomic<SnapInViews*> installedViews{nullptr};
} // namespace

SnapInViews* snapInViews() { return installedViews.load(); }
void installSnapInViews(SnapInViews* views) { installedViews.store(views); }

tbxui::IPopupMenus* viewPopupMenus() {
    SnapInViews* views = snapInViews();
    return views != nullptr ? views->PopupMenus() : nullptr;
}

tbxui::IClipboard* viewClipboard() {
    SnapInViews* views = snapInViews();
    return views != nullptr ? views->Clipboard() : nullptr;
}

} // namespace wickmere
