// An emulated chassis for one benchmark: the emulator started from the chassis text on a free
// loopback port, with the library's current link made to it. On destruction every link of the
// library is closed and the emulator stopped.
#pragma once

#include "api/qvtbxw32.h"
#include "chassis_emulator.h"
#include "session/link_table.h"

#include <memory>
#include <string>

namespace tbx_bench {

class LinkedChassis {
public:
    explicit LinkedChassis(const char* text) {
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(text, error);
        if (!config) {
            return;
        }
        emulator_ = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ok_ = emulator_->Start(0, error) && QVSocketLink("127.0.0.1", emulator_->Port()) == 1;
    }
    ~LinkedChassis() {
        qvtbx::CloseAllLinks();
        if (emulator_ != nullptr) {
            emulator_->Stop();
        }
    }
    LinkedChassis(const LinkedChassis&) = delete;
    LinkedChassis& operator=(const LinkedChassis&) = delete;

    // Whether the emulator runs and the link to it is up.
    bool Ok() const { return ok_; }

private:
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator_;
    bool ok_ = false;
};

} // namespace tbx_bench
