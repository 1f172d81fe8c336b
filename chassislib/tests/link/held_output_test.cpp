// A text link whose output is held off (a serial line stopped by flow control, a peer that does
// not read): the waits for pending output end with the transport's time-out after the link's
// transmit time-out instead of holding the call.
#include "api/port_exports.h"
#include "link/link_clock.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// A link clock on which the transport never has room for output while the hold is on: every
// wait for it finds none and lasts its full length on this clock. Waits for input poll for
// real and pass at once when they find nothing.
class HeldOutputClock final : public qvtbx::LinkClock {
public:
    int64_t NowMs() override { return now_.load(); }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        const int32_t wait = std::max(milliseconds, 0);
        if (writable && held_) {
            now_ += wait;
            return false;
        }
        pollfd entry{fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
        const bool ready = poll(&entry, 1, std::min(wait, 500)) > 0;
        if (!ready) {
            now_ += wait;
        }
        return ready;
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t /*milliseconds*/) override {
        condition.wait_for(lock, std::chrono::milliseconds(1));
    }
    void Hold(bool on) { held_ = on; }

private:
    std::atomic<int64_t> now_{1000000};
    std::atomic<bool> held_{false};
};

class HeldOutputTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        qvtbx::SetLinkClock(&held);
        ASSERT_GT(Link(), 0);
    }
    void TearDown() override {
        held.Hold(false);
        EmulatorTest::TearDown();
    }

    HeldOutputClock held;
};

TEST_F(HeldOutputTest, FillPatternRecordsWaitAtMostTheTransmitTimeOut) {
    int32_t pattern[40] = {};
    held.Hold(true);
    const int64_t start = held.NowMs();
    EXPECT_EQ(HTFillPattern(40, pattern, 0, 3, 0), -27);
    EXPECT_GE(held.NowMs() - start, 2000);
    // Once the line moves again the same pattern goes out.
    held.Hold(false);
    EXPECT_EQ(HTFillPattern(40, pattern, 0, 3, 0), 0);
}

} // namespace
