#include "core/snapin_views.h"

#include <atomic>

namespace wickmere {

namespace {
std::atomic<SnapInViews*> installedViews{nullptr};
} // namespace

SnapInViews* snapInViews() { return installedViews.load(); }
void installSnapInViews(SnapInViews* views) { installedViews.store(views); }

} // namespace wickmere
