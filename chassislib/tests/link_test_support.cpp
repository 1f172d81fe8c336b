#include "link_test_support.h"

#include "session/link_table.h"

#include <poll.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace link_test {

bool ManualClock::WaitReady(int fd, bool writable, int32_t milliseconds) {
    pollfd entry{fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
    // Real time still passes for the peer to answer: a reply that is on its way arrives well
    // within this bound, while a wait that is meant to time out ends after it.
    const bool ready = poll(&entry, 1, std::min(milliseconds, 500)) > 0;
    if (!ready && auto_advance_) {
        now_ += milliseconds;
    }
    return ready;
}

void ManualClock::WaitCondition(std::condition_variable& condition,
                                std::unique_lock<std::mutex>& lock, int32_t /*milliseconds*/) {
    ++condition_waits_;
    condition.wait_for(lock, std::chrono::milliseconds(1));
}

void TestThreadAdvancingClock::WaitCondition(std::condition_variable& condition,
                                             std::unique_lock<std::mutex>& lock,
                                             int32_t milliseconds) {
    if (std::this_thread::get_id() == test_thread_) {
        inner_.Advance(milliseconds);
        if (chassis_ != nullptr) {
            chassis_->AdvanceMs(milliseconds);
        }
    }
    inner_.WaitCondition(condition, lock, milliseconds);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Eventually(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

chassis_sim::ChassisConfig ChassisWithMultiLayerCard() {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.cards.push_back({0, 9, 'F', "Kappa-430", 0x100, 0});
    return config;
}

void Layer3CardLinkTest::SetUp() {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.cards.push_back({kHub, kSlot, 'A', "Theta-750", 0, 0x2000});
    StartEmulator(config);
    ASSERT_GE(Link(), 0);
}

void EmulatorTest::StartEmulator(const chassis_sim::ChassisConfig& config) {
    qvtbx::SetLinkClock(&clock);
    if (emulator) {
        emulator->Stop();
    }
    emulator = std::make_unique<chassis_sim::ChassisEmulator>(config);
    std::string error;
    ASSERT_TRUE(emulator->Start(0, error)) << error;
}

void EmulatorTest::StartWithCards(const std::string& card_lines) {
    StartChassis(chassis_sim::DefaultChassisText() + card_lines);
}

void EmulatorTest::StartChassis(const std::string& chassis_text) {
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(chassis_text, error);
    ASSERT_TRUE(config.has_value()) << error;
    StartEmulator(*config);
}

std::vector<std::string> EmulatorTest::NewLines() {
    std::vector<std::string> lines = emulator->ReceivedLines();
    const size_t from = std::min(seen_lines_, lines.size());
    seen_lines_ = lines.size();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(from));
    return lines;
}

size_t EmulatorTest::CountReceived(const std::string& line) const {
    const std::vector<std::string> lines = emulator->ReceivedLines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

void EmulatorTest::TearDown() {
    QVUnLinkAll();
    qvtbx::CloseAllLinks(); // whatever a failed log-out left behind
    emulator.reset();
    qvtbx::SetLinkClock(nullptr);
}

} // namespace link_test
