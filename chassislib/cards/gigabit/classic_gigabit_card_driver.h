// The gigabit cards behind a controller that speaks the text command protocol, and their
// model: typed structures travel as text structure records.
#pragma once

#include "cards/gigabit/gigabit_card_driver.h"

namespace qvtbx {

class ClassicGigabitCardDriver : public GigabitCardDriver {
public:
    using GigabitCardDriver::GigabitCardDriver;
    // Before card discovery finished: -11. A port reset first clears the port's counters.
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                            void* third) override;
};

// Model code 14.
class Omega450Card : public ClassicGigabitCardDriver {
public:
    static constexpr uint32_t kPortProperty = 0x100f0204;
    using ClassicGigabitCardDriver::ClassicGigabitCardDriver;
    // Every port has the model's own property word, whatever discovery reports.
    int32_t SetPortProperty(int32_t port, uint32_t value) override;
};

// The reset rule both classic and stream gigabit drivers share: -11 before discovery, and a
// port reset that runs the port clear first and stops at its failure.
int32_t ClearBeforeReset(GigabitCardDriver& card, int32_t port, int32_t code);

} // namespace qvtbx
