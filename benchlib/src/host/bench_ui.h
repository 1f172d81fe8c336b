// The library's windows, reached through the program's UI services: the status panel of a
// test run without a progress callback.
#pragma once

#include "benchkit.h"

#include <cstdint>
#include <functional>

namespace benchlib {

// Control ids of the status panel.
enum StatusPanelId : int32_t {
    kPanelActivity = 105,
    kPanelLastFailed = 107,
    kPanelCurrent = 108,
    kPanelLastPassed = 109,
    kPanelPacketSize = 113,
    kPanelRepetition = 114,
    kPanelTotalTrials = 115,
    kPanelCurrentTrial = 106,
    kPanelButton = 998,
};

// Opens "DefaultStatusPanel" unless a panel is open; its button and close box run `onUserClose`.
// False when one was open already.
bool BenchOpenStatusPanel(std::function<void()> onUserClose);
bool BenchStatusPanelOpen();
void BenchSetStatusPanelText(StatusPanelId id, const char* text);
// Closed by the library: no handler runs.
void BenchCloseStatusPanel();

} // namespace benchlib
