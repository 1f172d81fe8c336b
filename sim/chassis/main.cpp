// chassis-emulator: serves one emulated chassis on a loopback TCP port until SIGTERM or SIGINT.
//   chassis-emulator [--config FILE] [--port N]
// Without --config the default chassis is served. Without --port it listens on 16385, the port
// the host's connection dialog offers; port 0 takes any free port from 2048 to 32767, the ports
// that dialog accepts, so scripts that start several emulators can connect the host to each.
// The first line of standard output is "listening on 127.0.0.1:PORT". When it ends, it prints the
// commands and message codes it did not understand to standard error, one line each. The card
// programs the chassis's processor cards run (the label-switching daemon "lspagent") are those
// installed beside this program.
#include "chassis_emulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

int Usage(const char* message) {
    std::fprintf(stderr,
                 "chassis-emulator: %s\nusage: chassis-emulator [--config FILE] [--port N]\n",
                 message);
    return 2;
}

bool ReadPort(const char* text, uint16_t& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string config_path;
    uint16_t port = chassis_sim::kDefaultHostPort;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--config") == 0 && has_value) {
            config_path = argv[++i];
        } else if (std::strcmp(argv[i], "--port") == 0 && has_value) {
            if (!ReadPort(argv[++i], port)) {
                return Usage("the port must be a number from 0 to 65535");
            }
        } else {
            return Usage((std::string("unexpected argument ") + argv[i]).c_str());
        }
    }
    std::string error;
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    if (!config_path.empty()) {
        auto loaded = chassis_sim::LoadChassisConfig(config_path, error);
        if (!loaded) {
            std::fprintf(stderr, "chassis-emulator: %s\n", error.c_str());
            return 1;
        }
        config = *loaded;
    }

    // The signals are taken synchronously by this thread; every other thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    chassis_sim::ChassisEmulator emulator(config);
    std::error_code unreadable;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", unreadable);
    if (!unreadable) {
        emulator.Tbx50().CardProcesses().UseCardProgramsIn(self.parent_path());
    }
    const bool started = port == 0 ? emulator.StartInRange(chassis_sim::kFirstHostPort,
                                                           chassis_sim::kLastHostPort, error)
                                   : emulator.Start(port, error);
    if (!started) {
        std::fprintf(stderr, "chassis-emulator: %s\n", error.c_str());
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(emulator.Port()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    emulator.Stop();
    const std::vector<chassis_sim::UnknownCommand> unknown = emulator.UnknownCommands();
    if (!unknown.empty()) {
        std::fprintf(stderr, "chassis-emulator: commands not understood:\n%s",
                     chassis_sim::DescribeUnknownCommands(unknown).c_str());
    }
    return 0;
}
