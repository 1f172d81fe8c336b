// Which of the four benchmark tests the chosen ports allow, and which picture the throughput
// button shows.
#pragma once

#include "benchgui/core/module_data.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace benchgui {

// The enabled state of each test's button and Run menu command (index 1 to 4), and of Run All.
struct TestCommands {
    std::array<bool, kTestTypes + 1> test{false, true, true, true, true};
    bool runAll = true;
    friend bool operator==(const TestCommands&, const TestCommands&) = default;
};

// The card types of the one-to-one pairs, transmitting port first, in list order.
using PairCardTypes = std::vector<std::pair<int32_t, int32_t>>;

TestCommands ExamPossibleTests121(const PairCardTypes& pairs, bool offeredLoad);
// The card types of the group's list ports and of its single port.
TestCommands ExamPossibleTests12M(const std::vector<int32_t>& listPorts, int32_t singlePort,
                                  bool manyToOne, bool offeredLoad);

// Recomputes CustomLossDefined (when custom sizes are used) and answers whether the
// throughput button shows its acceptable-loss picture.
bool ThroughputShowsLossPicture(TestSetup& data);

} // namespace benchgui
