// A text link whose output is held off (a serial line stopped by flow control, a peer that does
// not read): the waits for pending output end with the transport's time-out after the link's
// transmit time-out instead of holding the call.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/stream_structs.h"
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
        // A caller that only ever asks, never waiting, would ask forever: past the budget the
        // hold ends, and the test sees that it had to.
        if (writable && held_ && wait == 0 && ++probes_ > kProbeBudget) {
            held_ = false;
            outlasted_ = true;
        }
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
    void Hold(bool on) {
        held_ = on;
        probes_ = 0;
    }
    bool Outlasted() const { return outlasted_; }

private:
    static constexpr int64_t kProbeBudget = 100000;
    std::atomic<int64_t> now_{1000000};
    std::atomic<bool> held_{false};
    std::atomic<int64_t> probes_{0};
    std::atomic<bool> outlasted_{false};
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

// A layer-3 card's record download: every data record waits for the one before to leave.
class HeldLayer3OutputTest : public link_test::Layer3CardLinkTest {
protected:
    void SetUp() override {
        Layer3CardLinkTest::SetUp();
        qvtbx::SetLinkClock(&held);
    }
    void TearDown() override {
        held.Hold(false);
        Layer3CardLinkTest::TearDown();
    }

    HeldOutputClock held;
};

TEST_F(HeldLayer3OutputTest, RecordDownloadWaitsAtMostTheTransmitTimeOut) {
    StreamIP streams[2] = {};
    for (StreamIP& stream : streams) {
        stream.ucActive = 1;
        stream.ucProtocolType = 2;
        stream.uiFrameLength = 64;
    }
    held.Hold(true);
    const int64_t start = held.NowMs();
    EXPECT_EQ(HTSetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, streams, sizeof streams, kHub, kSlot, 0),
              -27);
    EXPECT_FALSE(held.Outlasted());
    EXPECT_GE(held.NowMs() - start, 2000);
    held.Hold(false);
    EXPECT_EQ(HTSetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, streams, sizeof streams, kHub, kSlot, 0),
              1);
}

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
