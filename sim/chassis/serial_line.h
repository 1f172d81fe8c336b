// The pseudo-terminal behind an emulated controller's serial line.
#pragma once

#include "chassis_emulator.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace chassis_sim {

struct ChassisEmulator::SerialLine {
    int master = -1;
    int slave = -1; // kept open so the line stays up while the library reopens it
    std::string path;
    std::atomic<int32_t> baud{9600};
    std::atomic<bool> stop{false};
    std::thread thread;
    std::mutex rates_lock;
    std::vector<int32_t> rates_seen; // each rate the other end sent at, in order of change
    ReplyOverrides overrides;
    std::unique_ptr<TextSession> session;
};

} // namespace chassis_sim
