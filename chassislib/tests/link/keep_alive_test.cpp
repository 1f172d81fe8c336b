// The keep-alive thread of a TCP link: it polls the controller once per interval, only while no
// call is inside the library, and it never holds the library's lock while the command log's
// window mirror runs.
#include "link/host_hooks.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace link_test;

namespace {

const std::string kStatusQuery = "AH LED 0 0 0";

class KeepAliveTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        ASSERT_EQ(Link(), 1);
        link = qvtbx::CurrentLink();
        clock.SetAutoAdvance(false);
        baseline = CountReceived(kStatusQuery);
    }
    // Advances the clock once the keep-alive thread has started its next wait.
    void AdvanceWhenWaiting(int64_t milliseconds) {
        const int64_t waits = clock.ConditionWaits();
        ASSERT_TRUE(Eventually([&] { return clock.ConditionWaits() > waits + 1; }));
        clock.Advance(milliseconds);
    }
    qvtbx::LinkPort* link = nullptr;
    size_t baseline = 0;
};

TEST_F(KeepAliveTest, PollsOncePerIntervalAndAtOnceWhenTheIntervalShrinks) {
    EXPECT_EQ(link->GetKeepAliveInterval(), 900);
    AdvanceWhenWaiting(899000);
    EXPECT_EQ(CountReceived(kStatusQuery), baseline);
    // Shortening the interval ends the current wait: the query follows at once.
    EXPECT_EQ(link->SetKeepAliveInterval(10), 10);
    ASSERT_TRUE(Eventually([&] { return CountReceived(kStatusQuery) == baseline + 1; }));
    EXPECT_EQ(link->SetKeepAliveInterval(0), 10); // 0 keeps the interval
    AdvanceWhenWaiting(10000);
    ASSERT_TRUE(Eventually([&] { return CountReceived(kStatusQuery) == baseline + 2; }));
    AdvanceWhenWaiting(10000);
    ASSERT_TRUE(Eventually([&] { return CountReceived(kStatusQuery) == baseline + 3; }));
}

TEST_F(KeepAliveTest, WaitsWhileACallIsBusy) {
    ASSERT_EQ(qvtbx::TakeBusyFlag(), 0);
    EXPECT_EQ(link->SetKeepAliveInterval(10), 10);
    clock.Advance(20000);
    EXPECT_EQ(CountReceived(kStatusQuery), baseline);
    qvtbx::ClearBusyFlag();
    // The thread may have begun its wait only after the clock moved: the clock moves on until
    // the query has gone out.
    while (CountReceived(kStatusQuery) == baseline) {
        clock.Advance(10000);
        std::this_thread::yield();
    }
}

std::atomic<int32_t> g_result_in_mirror{1};
std::atomic<bool> g_mirrored{false};
std::mutex g_mirror_mutex;
std::condition_variable g_mirror_signal;

// A window that asks the library for something while it shows a log line.
void WindowCallingTheLibrary(int32_t, int32_t, uintptr_t, uintptr_t text) {
    if (std::string(reinterpret_cast<const char*>(text)).rfind("AH LED", 0) == 0) {
        g_result_in_mirror = QVGetController();
        std::lock_guard lock(g_mirror_mutex);
        g_mirrored = true;
        g_mirror_signal.notify_all();
    }
}

TEST_F(KeepAliveTest, MirrorsItsLogLinesWithoutHoldingTheLibraryLock) {
    const std::string log = ::testing::TempDir() + "keep_alive_mirror.log";
    ASSERT_EQ(QVCommandLog(1, log.c_str()), 0);
    ASSERT_EQ(QVCommandWindow(5, 1024), 0);
    qvtbx::SetWindowMessageSender(WindowCallingTheLibrary);
    EXPECT_EQ(link->SetKeepAliveInterval(10), 10);
    // Whenever the keep-alive thread began its wait, a step of the test clock past the
    // interval ends it; the clock moves on until the window has shown the query's line.
    std::unique_lock lock(g_mirror_mutex);
    while (!g_mirror_signal.wait_for(lock, std::chrono::milliseconds(1),
                                     [] { return g_mirrored.load(); })) {
        clock.Advance(10000);
    }
    lock.unlock();
    qvtbx::SetWindowMessageSender(nullptr);
    // The query was over and the lock released: the window's call went through.
    EXPECT_EQ(g_result_in_mirror.load(), 3);
}

} // namespace
