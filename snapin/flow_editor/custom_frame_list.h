// The snap-in's custom frame list as the "Custom Frames Table" edits it: unique names (compared
// by ASCII case folding), generated names for new and pasted frames, the paste limit, and the
// deletion that repoints the custom-frame flows of the deleted frame and of those behind it.
#pragma once

#include "core/setup_parameters.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wickmere {
class CFlowDataPtrArray;
class CFlowData;
} // namespace wickmere

namespace wickmere::flow_editor {

using CustomFrameList = std::vector<std::unique_ptr<tagCustomFrameHdr>>;

inline constexpr size_t kMaxCustomFrames = 2000;
inline constexpr size_t kMaxFrameNameLength = 50;
inline constexpr size_t kPasteBaseLength = 30;
inline constexpr uint32_t kSmallFrame = 64;
inline constexpr uint32_t kLargeFrame = 128;

// Position of the frame with the name, or -1.
int32_t FindFrameByName(const CustomFrameList& frames, const std::string& name);
// The message that refuses a name typed into the row of the frame at the position; none when
// the name is taken.
std::optional<std::string> CheckFrameName(const CustomFrameList& frames, size_t position,
                                          const std::string& name);
// The name of the next frame "Add" creates.
std::string NextFrameName(const CustomFrameList& frames);
// Appends a frame with copies of the name and of the bytes.
tagCustomFrameHdr& AppendFrame(CustomFrameList& frames, const std::string& name,
                               const std::vector<uint8_t>& bytes);
// Appends count copies of the frame at the source position with their generated names.
void PasteFrames(CustomFrameList& frames, size_t source, size_t count);

// The question asked when a paste of count frames would pass the limit; none when it fits.
std::optional<std::string> PasteLimitQuestion(size_t listSize, size_t count);

// Deletion: asks about each custom-frame flow of the frame (the question's text and whether it
// may ask further; the answer: 0 refuse, 1 yes, 2 yes to all). False, and nothing changed, when
// refused. The flows of the frame go to position 0, those behind it move up by one, and every
// flow moved takes the header length of its new frame into both length fields and a frame
// length at least that long.
enum class DeleteAnswer : uint8_t { Refuse, Yes, YesToAll };
using DeleteQuestion = std::function<DeleteAnswer(const std::string& text)>;
using DeleteNotice = std::function<void(const std::string& text)>;
bool DeleteFrame(CustomFrameList& frames, CFlowDataPtrArray& flows, size_t position,
                 const DeleteQuestion& ask, const DeleteNotice& notice);

// Puts a custom-frame flow on the frame at the position: the frame position, both length
// fields and a frame length no shorter than the header.
void PointFlowAtFrame(CFlowData& flow, const CustomFrameList& frames, size_t position);

} // namespace wickmere::flow_editor
