// Plain constants and small value types shared by every presenter and both back ends.
#pragma once

#include <cstdint>

namespace tbxui {

using ControlId = int32_t;
using CommandId = uint32_t;

// Message-box types: buttons in the low nibble, icon in the next one.
inline constexpr uint32_t MB_OK = 0;
inline constexpr uint32_t MB_OKCANCEL = 1;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 2;
inline constexpr uint32_t MB_YESNOCANCEL = 3;
inline constexpr uint32_t MB_YESNO = 4;
inline constexpr uint32_t MB_RETRYCANCEL = 5;
inline constexpr uint32_t MB_ICONSTOP = 16;
inline constexpr uint32_t MB_ICONQUESTION = 32;
inline constexpr uint32_t MB_ICONEXCLAMATION = 48;
inline constexpr uint32_t MB_ICONINFORMATION = 64;
inline constexpr uint32_t MB_TYPEMASK = 0x0F;
inline constexpr uint32_t MB_ICONMASK = 0xF0;

// Answers of message boxes and dialogs.
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDABORT = 3;
inline constexpr int32_t IDRETRY = 4;
inline constexpr int32_t IDIGNORE = 5;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;
inline constexpr int32_t IDHELP = 9; // a dialog's Help button
inline constexpr int32_t ID_WIZFINISH = 12325;

// Answers of the three-button box and its hide bits.
inline constexpr int32_t kThreeYes = 1;
inline constexpr int32_t kThreeNo = 2;
inline constexpr int32_t kThreeYesToAll = 4;

// A colour as the programs store it: 0x00BBGGRR.
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    constexpr uint32_t packed() const {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
    }
    static constexpr Rgb fromPacked(uint32_t v) {
        return Rgb{uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF), uint8_t((v >> 16) & 0xFF)};
    }
    friend constexpr bool operator==(Rgb, Rgb) = default;
};
static_assert(sizeof(Rgb) == 3);
inline constexpr Rgb kWhite{255, 255, 255};

// Windows virtual-key numbers handed to key handlers.
inline constexpr int32_t VK_BACK = 8;
inline constexpr int32_t VK_TAB = 9;
inline constexpr int32_t VK_RETURN = 13;
inline constexpr int32_t VK_ESCAPE = 27;
inline constexpr int32_t VK_DELETE = 46;
inline constexpr int32_t VK_INSERT = 45;

} // namespace tbxui
