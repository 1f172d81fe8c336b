#include "flow_editor/frame_size_area.h"

#include <charconv>

namespace wickmere::flow_editor {
namespace {

constexpr std::string_view kSequencePrefix = "Seq ";

} // namespace

FrameSizeArea ArrangeFrameSizeArea(bool imixFlow, const FrameSizeSettings& settings) {
    if (imixFlow) {
        return FrameSizeArea::Imix;
    }
    if (settings.frameLenTabeling) {
        return FrameSizeArea::Sequence;
    }
    return settings.frameSizeAutomation ? FrameSizeArea::Automation : FrameSizeArea::Length;
}

const char* AutomationNote(bool steppedFrameSizes) {
    return steppedFrameSizes ? "Step\nSee Test Setup tab" : "Custom\nSee Test Setup tab";
}

std::string SequenceEntry(int32_t sequenceIndex) {
    const int32_t number = sequenceIndex == kNoSequence ? 1 : sequenceIndex + 1;
    return std::string(kSequencePrefix) + std::to_string(number);
}

int32_t SequenceIndexOf(std::optional<std::string_view> selectedEntry) {
    if (!selectedEntry || !selectedEntry->starts_with(kSequencePrefix)) {
        return kNoSequence;
    }
    const std::string_view digits = selectedEntry->substr(kSequencePrefix.size());
    int32_t number = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return parsed.ec == std::errc{} ? number - 1 : kNoSequence;
}

} // namespace wickmere::flow_editor
