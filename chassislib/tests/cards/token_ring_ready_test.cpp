// The token-ring readiness wait of a run on a serial link: between the status reads the link
// waits on its transport, so a port that is slow to enter the ring gets its time.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "link_test_support.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr int32_t kTokenRingSlot = 4;
constexpr int32_t kStatusReads = 26; // the first read and 25 more, each after an idle wait
constexpr int32_t kIdleWaitMs = 250;

// A token-ring card whose port never reports itself ready (status bit 0x10000 clear).
constexpr char kChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
mode-ff 00000003
opmode 0
hubs 4
slots 20
card 0 4 T Phi790 00000000 00000000
)";

// The manual clock, except that once skipping is on, short waits for input that find none pass
// at once: the idle waits of the link cost no real time, while reply reads keep their real-time
// allowance. The log-in runs without it, as its quiet-line waits need the real time.
class IdleSkippingClock final : public qvtbx::LinkClock {
public:
    void SkipIdleWaits() { skip_ = true; }
    int64_t NowMs() override { return inner_.NowMs(); }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        if (skip_ && milliseconds <= kIdleWaitMs) {
            pollfd entry{fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
            if (poll(&entry, 1, 0) > 0) {
                return true;
            }
            inner_.Advance(milliseconds);
            return false;
        }
        return inner_.WaitReady(fd, writable, milliseconds);
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        inner_.WaitCondition(condition, lock, milliseconds);
    }

private:
    link_test::ManualClock inner_{true};
    std::atomic<bool> skip_{false};
};

class TokenRingReadyTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartChassis(kChassis));
        std::string error;
        qvtbx::SetLinkClock(&clock_);
        ASSERT_TRUE(emulator->StartSerial(device_, error)) << error;
        directory_ = std::filesystem::temp_directory_path() /
                     ("token_ring_ready_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        setenv("TBX_SYSTEM_DIR", directory_.c_str(), 1);
        std::ofstream(directory_ / "BKPrgLib.INI") << "[SerialPorts]\r\nCOM1=" << device_ << "\r\n";
    }
    void TearDown() override {
        EmulatorTest::TearDown();
        unsetenv("TBX_SYSTEM_DIR");
        std::filesystem::remove_all(directory_);
    }

    IdleSkippingClock clock_;
    std::string device_;
    std::filesystem::path directory_;
};

TEST_F(TokenRingReadyTest, RunWaitsOnTheSerialLineBetweenStatusReadsBeforeGivingUp) {
    ASSERT_EQ(QVLink(0), 1);
    clock_.SkipIdleWaits();
    const std::string status_query = "AH LES 0 " + std::to_string(kTokenRingSlot) + " 0";
    const size_t reads_before = CountReceived(status_query);
    const int64_t before = clock_.NowMs();

    EXPECT_EQ(HTRun(2, 0, kTokenRingSlot, 0), -22);

    EXPECT_EQ(CountReceived(status_query) - reads_before, static_cast<size_t>(kStatusReads));
    EXPECT_GE(clock_.NowMs() - before, int64_t{kStatusReads - 1} * kIdleWaitMs);
    EXPECT_EQ(CountReceived("AH START 0 4 0"), 0u);
}

} // namespace
