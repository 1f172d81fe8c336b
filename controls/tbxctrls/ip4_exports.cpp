// The address window's exported functions.
#include "tbxctrls/control_registry.h"
#include "tbxctrls/exports.h"

#include <algorithm>
#include <cstring>

namespace {
tbxctrls::Ip4Window& win(TbxHwnd w) { return tbxctrls::ip4WindowFor(w); }
} // namespace

TBXBOOL TbxIP4WndRegisterClass() { return 1; }

TBXBOOL TbxIP4WndGetAddress(TbxHwnd w, uint8_t* bytes) {
    tbxctrls::Ip4Address a{};
    const bool valid = win(w).getAddress(a);
    if (bytes != nullptr) {
        std::copy(a.begin(), a.end(), bytes);
    }
    return valid ? 1 : 0;
}

void TbxIP4WndSetAddress(TbxHwnd w, const uint8_t* bytes) {
    if (bytes != nullptr) {
        win(w).setAddress({bytes[0], bytes[1], bytes[2], bytes[3]});
    }
}

void TbxIP4WndSetCursorPos(TbxHwnd w, int32_t mode) { win(w).setCursorPos(mode); }
TBXBOOL TbxIP4WndCopySelection(TbxHwnd w) { return win(w).copySelection() ? 1 : 0; }
void TbxIP4WndPasteClipboard(TbxHwnd w) { win(w).pasteClipboard(); }
TBXBOOL TbxIP4WndCanPaste(TbxHwnd w) { return win(w).canPaste() ? 1 : 0; }
void TbxIP4WndSetTipMessage(TbxHwnd w, const char* text) {
    win(w).setTipText(text != nullptr ? text : "");
}

TBXBOOL TbxIP4WndSetText(TbxHwnd w, const char* text) {
    return text != nullptr && win(w).setText(text) ? 1 : 0;
}

int32_t TbxIP4WndGetText(TbxHwnd w, char* buffer, int32_t length) {
    if (buffer == nullptr || length <= 0) {
        return 0;
    }
    const std::string text = win(w).getText();
    const auto n = std::min<size_t>(text.size(), size_t(length) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n + 1);
}
