// AnySecTimer: an invisible timer whose interval is given in seconds and may exceed the
// one-minute limit of the interval timer inside it. The inner timer runs on the UI layer's
// timer service, so tests drive it with a fake clock.
#pragma once

#include "bkcontrols/user_control.h"
#include "tbx/ck/property_bag.h"
#include "ui/core/dispatch.h"

#include <cstdint>
#include <functional>

namespace bkcontrols {

class AnySecTimer : public UserControl {
public:
    static constexpr int32_t kMaxTimerMs = 60000;

    // `timerId` names the inner timer in the service; each control needs its own.
    AnySecTimer(tbxui::TimerService& timers, int32_t timerId);
    ~AnySecTimer() override;
    AnySecTimer(const AnySecTimer&) = delete;
    AnySecTimer& operator=(const AnySecTimer&) = delete;

    std::function<void()> onTimer;

    void readProperties(const tbx::ck::PropertyBag& bag);
    void writeProperties(tbx::ck::PropertyBag& bag) const;

    bool enabled() const { return timerEnabled_; }
    void setEnabled(bool enabled);
    int32_t intervalInSec() const { return intervalInSec_; }
    // A negative interval raises Error 380 from the inner timer; the field keeps the value.
    void setIntervalInSec(int32_t seconds);

    int32_t timerIntervalMs() const { return timerMs_; }
    int32_t elapsed() const { return elapsed_; }
    // One tick of the inner timer.
    void tick();

private:
    void applyInterval(int32_t seconds);
    void restartTimer();

    tbxui::TimerService& timers_;
    int32_t timerId_;
    bool timerEnabled_ = true;
    int32_t timerMs_ = 0;
    int32_t intervalInSec_ = 0;
    int32_t elapsed_ = 0;
};

} // namespace bkcontrols
