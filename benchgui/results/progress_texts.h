// The texts of the results window's six status panels for one progress record of the benchmark
// library, and the counter lines it hands on to the progress log.
#pragma once

#include "benchkit.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace benchgui {

inline constexpr int32_t kStatusPanels = 6;
// Panels of the results window's status bar, 0-based.
enum ProgressPanel : int32_t {
    kPanelStatus = 0,
    kPanelFrameSize,
    kPanelTrial,
    kPanelPassed,
    kPanelCurrent,
    kPanelFailed,
};

// Record types of the library's progress posts.
inline constexpr uint16_t kProgressSetup = 3;
inline constexpr uint16_t kProgressFinished = 5;
inline constexpr uint16_t kProgressLogFirst = 6;
inline constexpr uint16_t kProgressLogLast = 9;

// What the running step's parameters say about its values.
struct ProgressLimits {
    int32_t testType = 0;
    double minRate = 0;
    double maxRate = 0;
    double trialLength = 0;
};

// The new text of each panel; a panel left empty keeps its text.
using PanelTexts = std::array<std::optional<std::string>, kStatusPanels>;
PanelTexts ProgressPanelTexts(const TestProgressStruct& record, const ProgressLimits& limits);

// Whether the record carries a counter line for the log.
bool IsLogRecord(const TestProgressStruct& record);

} // namespace benchgui
