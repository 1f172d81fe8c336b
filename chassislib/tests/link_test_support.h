// Shared pieces of the tests that talk to the chassis emulator: a link clock the tests drive,
// and a fixture that starts an emulator in-process and closes every link afterwards.
#pragma once

#include "api/qvtbxw32.h"
#include "chassis_emulator.h"
#include "link/link_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace link_test {

// Time moves only when a test advances it, or, with auto-advance, by the full length of every
// wait for input that finds none: a reply time-out then passes at once instead of in real time.
class ManualClock final : public qvtbx::LinkClock {
public:
    explicit ManualClock(bool auto_advance) : auto_advance_(auto_advance) {}
    int64_t NowMs() override { return now_.load(); }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override;
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override;
    void Advance(int64_t milliseconds) { now_ += milliseconds; }
    void SetAutoAdvance(bool on) { auto_advance_ = on; }
    // Number of condition waits begun so far (the keep-alive thread waits this way).
    int64_t ConditionWaits() const { return condition_waits_.load(); }

private:
    std::atomic<bool> auto_advance_;
    std::atomic<int64_t> now_{1000000};
    std::atomic<int64_t> condition_waits_{0};
};

// The manual clock, except that the idle waits of the thread that made it pass at once, moving
// it on by their length; with a chassis clock, they move the emulator's time on as well (a slot
// that is coming up then comes up while the link waits for it).
class TestThreadAdvancingClock final : public qvtbx::LinkClock {
public:
    explicit TestThreadAdvancingClock(chassis_sim::ManualSimClock* chassis = nullptr)
        : chassis_(chassis) {}
    int64_t NowMs() override { return inner_.NowMs(); }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        return inner_.WaitReady(fd, writable, milliseconds);
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override;

private:
    chassis_sim::ManualSimClock* chassis_;
    ManualClock inner_{true};
    std::thread::id test_thread_ = std::this_thread::get_id();
};

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Waits in real time, bounded, for something another thread does.
bool Eventually(const std::function<bool()>& condition);

// The default chassis with a multi-layer card in hub 0, slot 9, where tests make drivers of that
// family themselves.
chassis_sim::ChassisConfig ChassisWithMultiLayerCard();

class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override { StartEmulator(chassis_sim::DefaultChassis()); }
    void TearDown() override;
    void StartEmulator(const chassis_sim::ChassisConfig& config);
    // Starts the emulator on the default chassis with these card lines added. Call it under
    // ASSERT_NO_FATAL_FAILURE: a text that does not parse ends the set-up.
    void StartWithCards(const std::string& card_lines);
    // Starts the emulator on the chassis this text describes; same rule as StartWithCards.
    void StartChassis(const std::string& chassis_text);
    int32_t Link() { return QVSocketLink("127.0.0.1", emulator->Port()); }
    // Number of lines the emulator received that equal the text.
    size_t CountReceived(const std::string& line) const;
    // The lines the emulator received since the last call.
    std::vector<std::string> NewLines();

    ManualClock clock{true};
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;

private:
    size_t seen_lines_ = 0;
};

// The default chassis with a layer-3 card (a Theta-750) whose port is ready, linked.
class Layer3CardLinkTest : public EmulatorTest {
protected:
    static constexpr int32_t kHub = 0, kSlot = 5;
    void SetUp() override;
};

} // namespace link_test
