// Tests against chassis emulators started in-process: a link clock that lets reply time-outs
// pass at once, emulators on loopback addresses from chassis descriptions, and every link
// closed afterwards.
#pragma once

#include "connkit/tarnbox.h"
#include "connkit_test_support.h"

#include "chassis_emulator.h"
#include "link/link_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace connkit_test {

// Real time still passes for the peer to answer, within a bound; a wait that finds nothing moves
// the clock on by its whole length, so time-outs pass at once. Once the test has silenced the
// controllers, a wait for input that finds none ready passes at once without waiting in real time.
class FastForwardClock final : public qvtbx::LinkClock {
public:
    int64_t NowMs() override { return now_.load(); }
    void ExpectSilence(bool on) { silent_ = on; }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override;
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override;

private:
    std::atomic<int64_t> now_{1000000};
    std::atomic<bool> silent_{false};
};

class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts an emulator of the chassis description on the loopback address.
    chassis_sim::ChassisEmulator& Start(const std::string& chassis,
                                        const std::string& host = "127.0.0.1");
    // A TCP connection to the emulator.
    tbx::com::Ref<connkit::Tarnbox> Connection(const chassis_sim::ChassisEmulator& emulator,
                                               const std::string& description,
                                               const std::string& host = "127.0.0.1");
    // A TCP connection to a loopback port where nothing listens.
    tbx::com::Ref<connkit::Tarnbox> DeadConnection(const std::string& description);
    // The text of a chassis file of the emulator's collection.
    static std::string ChassisFile(const std::string& name);

    RecordedPrompts prompts;
    std::vector<std::unique_ptr<chassis_sim::ChassisEmulator>> emulators;
    FastForwardClock clock;
};

} // namespace connkit_test
