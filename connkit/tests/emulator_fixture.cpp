#include "emulator_fixture.h"

#include "api/qvtbxw32.h"
#include "session/link_table.h"
#include "test_paths.h"

#include <poll.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace connkit_test {

bool FastForwardClock::WaitReady(int fd, bool writable, int32_t milliseconds) {
    constexpr int32_t kRealWaitMaxMs = 500;
    pollfd entry{fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
    const int32_t realWait = silent_ && !writable ? 0 : std::min(milliseconds, kRealWaitMaxMs);
    const bool ready = poll(&entry, 1, realWait) > 0;
    if (!ready) {
        now_ += milliseconds;
    }
    return ready;
}

void FastForwardClock::WaitCondition(std::condition_variable& condition,
                                     std::unique_lock<std::mutex>& lock, int32_t milliseconds) {
    now_ += milliseconds;
    condition.wait_for(lock, std::chrono::milliseconds(1));
}

void EmulatorTest::SetUp() { qvtbx::SetLinkClock(&clock); }

void EmulatorTest::TearDown() {
    QVUnLinkAll();
    qvtbx::CloseAllLinks(); // whatever a failed log-out left behind
    emulators.clear();
    qvtbx::SetLinkClock(nullptr);
}

chassis_sim::ChassisEmulator& EmulatorTest::Start(const std::string& chassis,
                                                  const std::string& host) {
    std::string error;
    std::optional<chassis_sim::ChassisConfig> config =
        chassis_sim::ParseChassisConfig(chassis, error);
    if (!config) {
        ADD_FAILURE() << error;
        config = chassis_sim::DefaultChassis();
    }
    emulators.push_back(std::make_unique<chassis_sim::ChassisEmulator>(*config));
    if (!emulators.back()->StartOn(host, 0, error)) {
        ADD_FAILURE() << error;
    }
    return *emulators.back();
}

tbx::com::Ref<connkit::Tarnbox>
EmulatorTest::Connection(const chassis_sim::ChassisEmulator& emulator,
                         const std::string& description, const std::string& host) {
    auto t = tbx::com::makeObject<connkit::Tarnbox>();
    t->AssignProperties("1 IP " + host + " Port " + std::to_string(emulator.Port()) + "    " +
                        description);
    return t;
}

tbx::com::Ref<connkit::Tarnbox> EmulatorTest::DeadConnection(const std::string& description) {
    // An emulator that started and stopped leaves its port without a listener.
    chassis_sim::ChassisEmulator gone;
    std::string error;
    EXPECT_TRUE(gone.Start(0, error)) << error;
    const uint16_t port = gone.Port();
    gone.Stop();
    auto t = tbx::com::makeObject<connkit::Tarnbox>();
    t->AssignProperties("1 IP 127.0.0.1 Port " + std::to_string(port) + "    " + description);
    return t;
}

std::string EmulatorTest::ChassisFile(const std::string& name) {
    std::ifstream in(std::string(CHASSIS_FILES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

} // namespace connkit_test
