// The checks of the test set-up fields: what a number field of the test configuration dialog
// becomes when it loses the focus and when its arrows are pressed, and what a cell of a custom
// frame-size grid becomes at the end of its edit. Each rule works on texts; a value out of range
// is replaced by a bound or by the text of a related field, without a message.
#pragma once

#include "benchgui/core/module_data.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace benchgui {

enum class SetupField : uint8_t {
    Duration,
    Trials,
    InitialRate,
    StepRate,
    MinRate,
    MaxRate,
    Resolution,
    AcceptableLoss,
    StartFrom,
    StopAt,
    StepSize,
    LearningRetries,
    DelayAfterTransmit,
};

// The fields a rule may compare with or copy: the rates of the field's page and the two sizes.
enum class Related : uint8_t { None, MinRate, InitialRate, MaxRate, StartFrom, StopAt, Count };
using RelatedTexts = std::array<std::string, size_t(Related::Count)>;

// The frame sizes and steps the program holds in 16 bits.
inline constexpr int32_t kMaxShortSize = 32767;

// The text of a field after it lost the focus.
std::string LeaveFieldText(SetupField field, bool throughputPage, const RelatedTexts& related,
                           std::string_view text);
// The text of a field after a press of its up (or down) arrow.
std::string ArrowFieldText(SetupField field, bool up, const RelatedTexts& related,
                           std::string_view text);

// The columns of the custom-size grids.
inline constexpr int32_t kThroughputColumns = 6;
inline constexpr int32_t kOtherColumns = 4;

// A grid cell's corrected text and the row it leaves: nothing changes in the row for a column
// the grid does not check.
struct SizeCellResult {
    std::string text;
    bool stored = false;
};
SizeCellResult CorrectSizeCell(bool throughputGrid, int32_t column, CustomSizeEntry& row,
                               std::string_view text);
// The text a custom-size cell shows for its row's field.
std::string SizeCellText(bool throughputGrid, int32_t column, const CustomSizeEntry& row);

// The number of sizes a count box text stands for: 0 for no number.
int32_t SizeCountOf(std::string_view text);

} // namespace benchgui
