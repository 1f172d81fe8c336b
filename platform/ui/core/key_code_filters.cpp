#include "ui/core/key_code_filters.h"

#include "ui/core/desktop.h"

#include <algorithm>

namespace tbxui {

bool acceptsKeyCode(KeyCodeSet set, int32_t keyCode) {
    return std::ranges::any_of(set, [keyCode](const KeyCodeRange& r) {
        return keyCode >= r.first && keyCode <= r.second;
    });
}

bool filterKeyCode(ControlSet& controls, ControlId id, KeyCodeSet set, int32_t keyCode) {
    const bool accepted = acceptsKeyCode(set, keyCode);
    controls.setLocked(id, !accepted);
    if (!accepted) {
        desktop().beep(BeepKind::Default);
    }
    return accepted;
}

} // namespace tbxui
