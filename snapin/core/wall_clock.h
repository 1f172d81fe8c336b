// The calendar time the snap-in's pages and generators read: the system's, or a test's.
#pragma once

#include <ctime>

namespace wickmere {

class WallClock {
public:
    virtual ~WallClock() = default;
    // Seconds since 1970, as `time` gives them.
    virtual std::time_t Now() const = 0;
};

// The system's clock.
WallClock& systemWallClock();

// A clock that shows what it was set to.
class FakeWallClock final : public WallClock {
public:
    explicit FakeWallClock(std::time_t now = 0) : now_(now) {}
    std::time_t Now() const override { return now_; }
    void Set(std::time_t now) { now_ = now; }
    void Advance(std::time_t seconds) { now_ += seconds; }

private:
    std::time_t now_;
};

} // namespace wickmere
