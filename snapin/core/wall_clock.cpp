#include "core/wall_clock.h"

namespace wickmere {

namespace {

class SystemWallClock final : public WallClock {
public:
    std::time_t Now() const override { return std::time(nullptr); }
};

} // namespace

WallClock& systemWallClock() {
    static SystemWallClock clock;
    return clock;
}

} // namespace wickmere
