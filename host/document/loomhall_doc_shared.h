// What the document's sources share: the message texts more than one of them shows, the
// settings buffer and default unit, and the helpers that show a message, fill a text's %s places
// and raise a snap-in's failure.
#pragma once

#include "ibenchkit/vanta_snapin.h"
#include "tbx/com/hresult.h"
#include "ui/core/prompt.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace host::doc_shared {

inline constexpr const char* kProfileRefused = "The profile %s cannot be opened, as %s.";
inline constexpr const char* kStopQuestion = "Stop current running test?";
inline constexpr const char* kUntitled = "Untitled";
// Buffer of the settings texts the document reads.
inline constexpr size_t kSettingBuffer = 256;
inline constexpr int32_t kDefaultBandwidthUnit = 2;

inline std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
    std::string text(format);
    if (const size_t at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, a);
        if (const size_t next = text.find("%s", at + a.size()); next != std::string::npos) {
            text.replace(next, 2, b);
        }
    }
    return text;
}

inline void Message(const std::string& text, uint32_t type) {
    tbxui::prompts().messageBox(text, {}, type);
}

// A COM failure of the snap-in ends the command that made the call.
inline void Check(tbx::com::HRESULT hr) { tbx::com::check(hr, ibenchkit::IVantaSnapIn::iid); }

} // namespace host::doc_shared
