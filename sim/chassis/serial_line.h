// The pseudo-terminal behind an emulated controller's serial line.
#pragma once

#include "chassis_emulator.h"

#include <atomic>
#include <string>
#include <thread>

namespace chassis_sim {

struct ChassisEmulator::SerialLine {
    int master = -1;
    int slave = -1; // kept open so the line stays up while the library reopens it
    std::string path;
    std::atomic<int32_t> baud{9600};
    std::atomic<bool> stop{false};
    std::thread thread;
};

} // namespace chassis_sim
