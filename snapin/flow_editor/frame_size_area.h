// The Traffic page's frame-size area: which of its controls show for a flow and the set-up's
// frame-size settings, and the "Seq. :" entries a flow's sequence index reads as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wickmere::flow_editor {

enum class FrameSizeArea : uint8_t {
    Imix,       // "IMIX :" and "Frame :" with their lists
    Sequence,   // "Seq. :" with its list and "Edit &Table"
    Automation, // "Frame size automation :" and its note
    Length,     // the frame length edit alone
};

struct FrameSizeSettings {
    friend bool operator==(const FrameSizeSettings&, const FrameSizeSettings&) = default;
    bool frameLenTabeling = false;
    bool frameSizeAutomation = false;
    bool steppedFrameSizes = false;
};

FrameSizeArea ArrangeFrameSizeArea(bool imixFlow, const FrameSizeSettings& settings);
// The automation note: "Step\nSee Test Setup tab" or "Custom\nSee Test Setup tab".
const char* AutomationNote(bool steppedFrameSizes);

inline constexpr int32_t kNoSequence = -1;
// The entry a flow's sequence index selects: "Seq 1" for none.
std::string SequenceEntry(int32_t sequenceIndex);
// The sequence index a selected entry stores: its number less one; none for another text.
int32_t SequenceIndexOf(std::optional<std::string_view> selectedEntry);

} // namespace wickmere::flow_editor
