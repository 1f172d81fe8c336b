/*
 * Runs an interval given in seconds on a repeating service timer of at most 60000 ms. The setters
 * and readProperties store the interval and the enabled state, then restart that timer; its
 * callback goes to tick, which raises onTimer directly for intervals up to 60 and otherwise counts
 * in elapsed_ first.
 */
#include "bkcontrols/any_sec_timer.h"

#include "tbx/ck/error.h"

#include <limits>

namespace bkcontrols {

namespace ck = tbx::ck;

AnySecTimer::AnySecTimer(tbxui::TimerService& timers, int32_t timerId)
    : timers_(timers), timerId_(timerId) {}

// The service's callback captures this, so it must be stopped before the object goes.
AnySecTimer::~AnySecTimer() { timers_.stop(timerId_); }

void AnySecTimer::restartTimer() {
    if (timerEnabled_ && timerMs_ > 0) {
        timers_.start(timerId_, timerMs_, true, [this] {
            try {
                tick();
            } catch (const ck::Error&) {
                // the count cannot grow any more: this tick raises nothing
            }
        });
    } else {
        timers_.stop(timerId_);
    }
}

void AnySecTimer::setEnabled(bool enabled) {
    if (enabled) {
        elapsed_ = 0;
    }
    timerEnabled_ = enabled;
    restartTimer();
    propertyChanged("Enabled");
}

void AnySecTimer::applyInterval(int32_t seconds) {
    intervalInSec_ = seconds;
    if (seconds < 0) {
        ck::raise(ck::InvalidPropertyValue);
    }
    // 45 s gives 45000 ms and 90 s gives 60000; comparing first keeps the product from
    // overflowing. Zero leaves the timer stopped.
    timerMs_ = seconds <= 60 ? seconds * 1000 : kMaxTimerMs;
    restartTimer();
}

void AnySecTimer::setIntervalInSec(int32_t seconds) {
    applyInterval(seconds);
    propertyChanged("IntervalInSec");
}

void AnySecTimer::tick() {
    if (intervalInSec_ <= 60) {
        if (onTimer) {
            onTimer();
        }
        return;
    }
    if (elapsed_ < intervalInSec_) {
        // Tested before adding, since signed overflow is undefined; restartTimer's callback
        // swallows the error.
        if (elapsed_ > std::numeric_limits<int32_t>::max() - 60) {
            ck::raise(ck::Overflow);
        }
        elapsed_ += 60;
        return;
    }
    elapsed_ = 0;
    if (onTimer) {
        onTimer();
    }
}

void AnySecTimer::readProperties(const ck::PropertyBag& bag) {
    applyInterval(bag.readProperty("IntervalInSec", int32_t{0}).toInt32());
    timerEnabled_ = bag.readProperty("Enabled", true).toBool();
    restartTimer();
}

void AnySecTimer::writeProperties(ck::PropertyBag& bag) const {
    bag.writeProperty("IntervalInSec", intervalInSec_, int32_t{0});
    bag.writeProperty("Enabled", timerEnabled_, true);
}

} // namespace bkcontrols
