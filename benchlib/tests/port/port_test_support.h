// The chassis the port-object tests configure ports on: a TBX-40 chassis with one card of every
// family the benchmark ports set up (Ethernet, gigabit, Token Ring, ATM, frame relay), linked
// with its slots reserved, and a running test's settings for the ports to read.
#pragma once

#include "bench_test_support.h"

#include "port/bench_port.h"
#include "records/bench_settings.h"

#include "benchkit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace port_test {

// Slots of the family chassis, hub 0, port 0.
enum Slot : int16_t {
    kFastSlot = 0,      // Eta-660, 100 Mbit/s Ethernet
    kActiveSlot = 1,    // Beta-990, 10 Mbit/s Ethernet whose duplex mode can be set
    kGigabitSlot = 2,   // Omega-460A
    kTokenRingSlot = 3, // Phi-790
    kAtm25Slot = 4,     // Zeta-490, 25 Mbit/s ATM
    kWanSlot = 5,       // Lambda-580
    kAtm622Slot = 6,    // Zeta-530, OC-12 ATM
    kKappaSlot = 7,     // Kappa-430
    kOmegaBSlot = 8,    // Omega-460B
    kAtmOc3Slot = 9,    // Zeta-520, OC-3 ATM without per-connection triggers
    kFixedSlot = 10,    // Beta-990 whose duplex mode is fixed
    kKappaASlot = 11,   // Kappa-420A
};

// A port record of hub 0 at `slot` with addresses of its own and the content code.
PortStructure MakeRecord(int16_t slot, int16_t content);

class PortChassisTest : public bench_test::LibraryTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The command lines the emulator received since the last call.
    std::vector<std::string> NewLines();
    // True when one of the lines begins with `start`.
    static bool HasLine(const std::vector<std::string>& lines, const std::string& start);

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    benchlib::BenchSettings settings;
    static constexpr uint32_t kPairs = 2;

private:
    size_t seen_ = 0;
};

} // namespace port_test
