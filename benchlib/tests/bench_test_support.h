// Test doubles of the benchmark library's tests: a library clock that runs on the emulator's
// manual clock (every wait costs virtual time only), a TBX-50 chassis of dual-media cards
// linked without reservations, and the library's process-wide state put back after each test.
#pragma once

#include "host/bench_hooks.h"
#include "util/bench_error.h"
#include "util/bench_state.h"

#include "chassis_emulator.h"
#include "link/link_clock.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bench_test {

// The library's clock on the emulator's manual clock: a sleep advances it.
class ManualBenchClock final : public benchlib::BenchClock {
public:
    explicit ManualBenchClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / 1000000; }
    void SleepMs(int64_t milliseconds) override {
        ++sleeps;
        clock_.AdvanceMs(milliseconds);
    }
    int64_t sleeps = 0;

private:
    chassis_sim::ManualSimClock& clock_;
};

// The chassis library's link clock for the same tests: its plain pauses (the settling time a
// card asks for between two settings) advance the manual clock, while waits for the emulator's
// replies keep the real time the emulator's thread needs to answer.
class ManualLinkClock final : public qvtbx::LinkClock {
public:
    explicit ManualLinkClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return steady_.NowMs(); }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        if (fd < 0) {
            clock_.AdvanceMs(milliseconds);
            return false;
        }
        return steady_.WaitReady(fd, writable, milliseconds);
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        steady_.WaitCondition(condition, lock, milliseconds);
    }

private:
    chassis_sim::ManualSimClock& clock_;
    qvtbx::LinkClock& steady_ = qvtbx::GetLinkClock();
};

// A fresh directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The bytes of a file, empty when it cannot be read.
std::string FileBytes(const std::string& path);

// Puts the library's shared state and hooks back to a fresh process's.
void ResetLibraryState();

// Every library test: fresh state before, hooks and prompt service removed after. Prompts are
// scripted, so a box nobody expected fails the test. The test runs in a directory of its own,
// where the files a test start writes in the current directory land.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir workdir;
    std::string outer_directory;

    chassis_sim::ManualSimClock manual_clock;
    ManualBenchClock clock{manual_clock};
    ManualLinkClock link_clock{manual_clock};
    tbxui::ScriptedPrompt prompts;
};

// Native slots 2 and 3 hold two-port dual-media cards (user slots 0 to 3), slots 4 and 5 one-port
// cards that the classic tests cannot drive (user slots 4 and 5); user slot 6 on is empty. The
// link reserves nothing: a test reserves the user slots it means to own.
class ChassisTest : public LibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Links to the emulator (without reserving) and reserves the user slots given.
    void LinkAndReserve(const std::vector<int32_t>& slots);

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

} // namespace bench_test
