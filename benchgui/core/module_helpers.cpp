#include "benchgui/core/module_helpers.h"

#include <algorithm>

namespace benchgui {

namespace {

constexpr int32_t kSlotsPerHub = 20;
constexpr int32_t kWordRange = 65536;

constexpr std::string_view kDualMediaModels[] = {"Delta-270A", "Delta-260A", "Delta-250A",
                                                 "Delta-240A", "Delta-230A"};
// What the models begin with: only where it stands can one of them stand.
constexpr std::string_view kDualMediaStem = "Delta-2";
static_assert(std::ranges::all_of(kDualMediaModels, [](std::string_view m) {
    return m.starts_with(kDualMediaStem);
}));

// The frame sizes of the rows in use of the current test's table (row 0 alone when none is).
std::vector<int16_t> customSizes(const TestSetup& data) {
    if (data.TestType < 1 || data.TestType > kTestTypes) {
        return {CustomSizeEntry{}.FrameSize};
    }
    const CustomSizeTable& rows = data.customTable(data.TestType);
    const int32_t count = std::clamp<int32_t>(data.CustomNumberSizes, 1, kCustomRows);
    std::vector<int16_t> sizes;
    sizes.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        sizes.push_back(rows[size_t(i)].FrameSize);
    }
    return sizes;
}

} // namespace

int16_t MinCustomFrameSize(const TestSetup& data) { return std::ranges::min(customSizes(data)); }
int16_t MaxCustomFrameSize(const TestSetup& data) { return std::ranges::max(customSizes(data)); }

std::string UnsignedToText(int16_t v) { return std::to_string(v < 0 ? v + kWordRange : v); }
double UnsignedToNumber(int16_t v) { return v < 0 ? double(v) + kWordRange : double(v); }
int16_t SlotNumberToHub(int16_t n) { return int16_t((n - 1) / kSlotsPerHub); }
int16_t SlotNumberToSlot(int16_t n) { return int16_t((n - 1) % kSlotsPerHub); }

std::string GetConnectedText(bool connected, const std::vector<ChassisEntry>& chassis) {
    std::string text = connected ? "Connected " : "";
    for (const ChassisEntry& c : chassis) {
        if (c.isOpen) {
            text += c.connectionString + ", ";
        }
    }
    return text;
}

int16_t IsDualMediaCard(std::string_view cardModel) {
    // One search for the stem, where a search for each model would pass over the text again.
    for (size_t at = cardModel.find(kDualMediaStem); at != std::string_view::npos;
         at = cardModel.find(kDualMediaStem, at + 1)) {
        const std::string_view rest = cardModel.substr(at);
        if (std::ranges::any_of(kDualMediaModels,
                                [&](std::string_view m) { return rest.starts_with(m); })) {
            return kTrue;
        }
    }
    return kFalse;
}

int32_t AskSaveConfig(const ConfigFile& config, const MessagePrompt& prompt, uint32_t buttons) {
    return prompt.message(config.SigFilePath + " has changed, Do you want to save it?", buttons);
}

int16_t AskSaveResults(const MessagePrompt& data) {
    return int16_t(data.message("Do you want to save the results?", kMbYesNoCancel | kMbQuestion));
}

} // namespace benchgui
