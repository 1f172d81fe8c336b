#include "flow_editor/custom_frame_list.h"

#include "core/flow_collection.h"
#include "core/flow_data.h"

#include <algorithm>
#include <cstdio>

namespace wickmere::flow_editor {

namespace {

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

// The name, or the first of name_0, name_1, ... that `taken` does not hold.
template <typename Taken> std::string FreeName(const std::string& name, Taken taken) {
    if (!taken(name)) {
        return name;
    }
    for (size_t k = 0;; ++k) {
        std::string candidate = name + "_" + std::to_string(k);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

bool UsesFrame(const CFlowData& flow, size_t position) {
    const FlowCustomPart* block = flow.IsCustomFrame() ? flow.GetCustomFrameRecord() : nullptr;
    return block != nullptr && block->headerIndex == position;
}

} // namespace

int32_t FindFrameByName(const CustomFrameList& frames, const std::string& name) {
    for (size_t i = 0; i < frames.size(); ++i) {
        if (SameName(frames[i]->name, name)) {
            return int32_t(i);
        }
    }
    return -1;
}

std::optional<std::string> CheckFrameName(const CustomFrameList& frames, size_t position,
                                          const std::string& name) {
    if (name.empty()) {
        return "Frame name cannot be empty.";
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i != position && SameName(frames[i]->name, name)) {
            return "Duplicate frame name:  " + name + ".";
        }
    }
    if (name.size() > kMaxFrameNameLength) {
        return "Frame name cannot be longer than " + std::to_string(kMaxFrameNameLength) +
               " characters.";
    }
    return std::nullopt;
}

std::string NextFrameName(const CustomFrameList& frames) {
    return FreeName("Custom Frame " + std::to_string(frames.size() + 1),
                    [&frames](const std::string& n) { return FindFrameByName(frames, n) >= 0; });
}

tagCustomFrameHdr& AppendFrame(CustomFrameList& frames, const std::string& name,
                               const std::vector<uint8_t>& bytes) {
    auto frame = std::make_unique<tagCustomFrameHdr>();
    frame->name = name;
    frame->length = uint32_t(bytes.size());
    frame->bytes = bytes;
    frames.push_back(std::move(frame));
    return *frames.back();
}

void PasteFrames(CustomFrameList& frames, size_t source, size_t count) {
    if (source >= frames.size()) {
        return;
    }
    const tagCustomFrameHdr& from = *frames[source];
    std::string base = from.name;
    if (base.size() > kPasteBaseLength) {
        base = base.substr(0, kPasteBaseLength) + "...";
    }
    base = FreeName(base, [&frames, source](const std::string& n) {
        const int32_t at = FindFrameByName(frames, n);
        return at >= 0 && size_t(at) != source;
    });
    std::vector<uint8_t> bytes = from.bytes;
    bytes.resize(from.length);
    for (size_t k = 1; k <= count; ++k) {
        const std::string copy =
            k == 1 ? "Copy of " + base : "Copy (" + std::to_string(k) + ") of " + base;
        AppendFrame(
            frames,
            FreeName(copy,
                     [&frames](const std::string& n) { return FindFrameByName(frames, n) >= 0; }),
            bytes);
    }
}

std::optional<std::string> PasteLimitQuestion(size_t listSize, size_t count) {
    if (count + listSize <= kMaxCustomFrames) {
        return std::nullopt;
    }
    char text[200];
    std::snprintf(text, sizeof text,
                  "Only %d frames are allowed to be created.\nMaximum number of frames: "
                  "%d\nNumber of existing frames: %d.\nContinue?",
                  int(kMaxCustomFrames - std::min(listSize, kMaxCustomFrames)),
                  int(kMaxCustomFrames), int(listSize));
    return std::string(text);
}

void PointFlowAtFrame(CFlowData& flow, const CustomFrameList& frames, size_t position) {
    FlowCustomPart* block = flow.GetCustomFrameRecord();
    if (block == nullptr) {
        return;
    }
    const uint16_t length =
        position < frames.size() ? uint16_t(frames[position]->length) : uint16_t(0);
    block->headerIndex = uint16_t(position);
    block->headerLength = length;
    block->thirdFieldRange = length;
    if (FlowFlowRecord* record = flow.GetFlowRecord(); record->frameLength < length) {
        record->frameLength = int16_t(length);
    }
}

bool DeleteFrame(CustomFrameList& frames, CFlowDataPtrArray& flows, size_t position,
                 const DeleteQuestion& ask, const DeleteNotice& notice) {
    if (position >= frames.size()) {
        return false;
    }
    std::vector<CFlowData*> reassigned;
    bool askMore = true;
    for (size_t i = 0; i < flows.size(); ++i) {
        CFlowData* flow = flows.at(i);
        if (flow == nullptr || !UsesFrame(*flow, position)) {
            continue;
        }
        if (frames.size() < 2) {
            notice("This frame is used by flow(s).\nPlease remove those flows first.");
            return false;
        }
        if (askMore) {
            const DeleteAnswer answer = ask("Flow \"" + flow->name +
                                            "\" is using the frame.\nDeleting it will force the "
                                            "flow to use the first custom frame available after "
                                            "deletion.");
            if (answer == DeleteAnswer::Refuse) {
                return false;
            }
            askMore = answer != DeleteAnswer::YesToAll;
        }
        reassigned.push_back(flow);
    }
    std::vector<std::pair<CFlowData*, size_t>> moved;
    moved.reserve(reassigned.size());
    for (CFlowData* flow : reassigned) {
        moved.emplace_back(flow, 0);
    }
    for (size_t i = 0; i < flows.size(); ++i) {
        CFlowData* flow = flows.at(i);
        const FlowCustomPart* block =
            flow != nullptr && flow->IsCustomFrame() ? flow->GetCustomFrameRecord() : nullptr;
        if (block != nullptr && block->headerIndex > position) {
            moved.emplace_back(flow, block->headerIndex - 1U);
        }
    }
    frames.erase(frames.begin() + std::ptrdiff_t(position));
    for (const auto& [flow, to] : moved) {
        PointFlowAtFrame(*flow, frames, to);
    }
    return true;
}

} // namespace wickmere::flow_editor
