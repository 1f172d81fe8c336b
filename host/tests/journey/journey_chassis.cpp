#include "journey_chassis.h"

#include "chassis_emulator.h"
#include "core/time_source.h"
#include "process/run_program.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace journey {

namespace {

// The engine's clock on the emulator's: every wait moves virtual time on.
class VirtualTime final : public RillwayApi::TimeSource {
public:
    explicit VirtualTime(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    uint32_t NowMs() override { return static_cast<uint32_t>(clock_.NowNs() / kNsPerMs); }
    void SleepMs(uint32_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    static constexpr int64_t kNsPerMs = 1000000;
    chassis_sim::ManualSimClock& clock_;
};

} // namespace

struct EmulatedChassis::Served {
    explicit Served(const chassis_sim::ChassisConfig& config) : time(clock), emulator(config) {
        emulator.Traffic().SetClock(&clock);
    }
    ~Served() {
        if (loser.joinable()) {
            {
                const std::lock_guard lock(mutex);
                ending = true;
            }
            woken.notify_all();
            loser.join();
        }
        emulator.Stop();
        RillwayApi::InstallTimeSource(nullptr);
    }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;
    // The emulator's own threads tell the run's start; the emulator is stopped from a thread of
    // its own, as stopping joins them.
    void LoseOnSignal() {
        std::unique_lock lock(mutex);
        woken.wait(lock, [this] { return losing || ending; });
        if (losing) {
            lock.unlock();
            emulator.Stop();
            lost = true;
        }
    }
    chassis_sim::ManualSimClock clock;
    VirtualTime time;
    chassis_sim::ChassisEmulator emulator;
    std::mutex mutex;
    std::condition_variable woken;
    bool losing = false;
    bool ending = false;
    std::atomic<bool> lost{false};
    std::thread loser;
};

std::string EmulatedChassis::ChassisPath(const std::string& chassisFile) {
    return std::string(JOURNEY_CHASSIS_DIR) + "/" + chassisFile;
}

EmulatedChassis::EmulatedChassis(const std::string& chassisFile) {
    std::string error;
    const auto config = chassis_sim::LoadChassisConfig(ChassisPath(chassisFile), error);
    if (!config) {
        ADD_FAILURE() << chassisFile << ": " << error;
        return;
    }
    served_ = std::make_unique<Served>(*config);
    if (!served_->emulator.StartInRange(chassis_sim::kFirstHostPort, chassis_sim::kLastHostPort,
                                        error)) {
        ADD_FAILURE() << "the emulator of " << chassisFile << " does not start: " << error;
        served_.reset();
        return;
    }
    RillwayApi::InstallTimeSource(&served_->time);
}

EmulatedChassis::~EmulatedChassis() = default;

bool EmulatedChassis::Started() const { return served_ != nullptr; }

uint16_t EmulatedChassis::Port() const { return served_ != nullptr ? served_->emulator.Port() : 0; }

void EmulatedChassis::LoseWhenPortStarts(int32_t hub, int32_t slot, int32_t port, int32_t nth) {
    if (served_ == nullptr) {
        return;
    }
    Served& served = *served_;
    auto starts = std::make_shared<std::atomic<int32_t>>(0);
    served.emulator.Traffic().AddRunListener(
        [&served, starts, address = chassis_sim::PortAddress{hub, slot, port},
         nth](const chassis_sim::PortAddress& at, bool started, int64_t) {
            if (!started || !(at == address) || ++*starts != nth) {
                return;
            }
            {
                const std::lock_guard lock(served.mutex);
                served.losing = true;
            }
            served.woken.notify_all();
        });
    served.loser = std::thread([&served] { served.LoseOnSignal(); });
}

bool EmulatedChassis::Lost() const { return served_ != nullptr && served_->lost; }

namespace {

// How long the program has to say where it listens.
constexpr int kListeningWaitMs = 10000;

// The program's first line, "listening on 127.0.0.1:PORT", read from its output; 0 when it ends
// or keeps silent first.
uint16_t ListeningPort(int output) {
    std::string line;
    char c = 0;
    pollfd ready{output, POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&ready, 1, kListeningWaitMs) > 0 &&
           read(output, &c, 1) == 1) {
        line += c;
    }
    unsigned port = 0;
    return std::sscanf(line.c_str(), "listening on 127.0.0.1:%u", &port) == 1
               ? static_cast<uint16_t>(port)
               : 0;
}

} // namespace

EmulatorProgram::EmulatorProgram(const std::string& chassisFile) {
    int output[2];
    if (pipe(output) != 0) {
        ADD_FAILURE() << "no pipe for the emulator program's output";
        return;
    }
    const std::string config = EmulatedChassis::ChassisPath(chassisFile);
    std::vector<std::string> words{CHASSIS_EMULATOR_PROGRAM, "--port", "0", "--config", config};
    const std::vector<char*> argv = tbx::process::ExecArguments(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        pid_ = -1;
        ADD_FAILURE() << "the emulator program " << argv[0] << " does not start";
    } else {
        port_ = ListeningPort(output[0]);
        if (port_ == 0) {
            ADD_FAILURE() << "the emulator program does not serve " << chassisFile;
        }
    }
    close(output[0]);
}

EmulatorProgram::~EmulatorProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

} // namespace journey
