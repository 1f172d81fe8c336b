// What the "Custom Frame" tab does to a flow beyond its controls: whether custom frames are
// available for it, the CRC overhead its frame length adds, the least frame length of its frame,
// and the conversion to a custom-frame flow (type 5000) and back with its common part kept.
#pragma once

#include "flow_editor/custom_frame_list.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wickmere {
class CFlowData;
class CPortData;
} // namespace wickmere

namespace wickmere::flow_editor {

inline constexpr const char* kWanRefusal = "Custom-frame flow cannot be created on WAN port.";
inline constexpr const char* kMulticastRefusal =
    "It is not allowed to convert multicast flow\ninto custom-frame flow.";

// The list holds frames, the flow uses no IMIX and its transmit card supports custom frames.
bool CustomFramesAvailable(const CFlowData& flow, const CustomFrameList& frames);
// What "Frame length (with CRC)" adds to the record's length, by the transmit port's class: the
// POS port's CRC size, nothing on ATM, 4 elsewhere.
int32_t GetCrcOverhead(const CPortData* tx);
// The least length "Frame length (with CRC)" may hold for the frame at the position.
int32_t LeastFrameLength(const CPortData* tx, const CustomFrameList& frames, size_t position);
// A length below the least gives the refusal's text and the length to put back.
struct FrameLengthCheck {
    int32_t length;
    std::optional<std::string> message;
};
FrameLengthCheck CheckFrameLength(int32_t length, const CPortData* tx,
                                  const CustomFrameList& frames, size_t position);

// Turns the flow into a custom-frame flow (on) or back into an IP flow of its transmit port's
// medium; the refusal's text when a WAN port or multicast forbids it, else nothing.
std::optional<std::string> ConvertFlowType(CFlowData& flow, bool on, const CustomFrameList& frames);

} // namespace wickmere::flow_editor
