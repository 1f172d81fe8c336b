// Plain records of the byte editor: styles, palettes, highlight ranges, notifications.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tbxctrls {

inline constexpr uint32_t kNone = 0xFFFFFFFF;

// Style flags: bit 0 draws bold; in printing bit 8 suppresses a highlight's bold and bit 9
// prints it on light grey.
inline constexpr uint32_t kStyleBold = 0x1;
inline constexpr uint32_t kPrintNoBold = 0x100;
inline constexpr uint32_t kPrintGrey = 0x200;

struct HexStyle {
    uint32_t text = 0;       // 0x00BBGGRR
    uint32_t background = 0; // 0x00BBGGRR
    uint32_t flags = 0;
    friend bool operator==(const HexStyle&, const HexStyle&) = default;
};
static_assert(sizeof(HexStyle) == 12);

struct HexPalette {
    HexStyle normal;
    HexStyle selectedCursorColumn;
    HexStyle selectedOtherColumn;
    friend bool operator==(const HexPalette&, const HexPalette&) = default;
};
static_assert(sizeof(HexPalette) == 36);
static_assert(offsetof(HexPalette, selectedOtherColumn) == 24);

struct HexHighlight {
    HexPalette palette;
    uint32_t start = 0;
    uint32_t length = 0;
    uint32_t id = 0;
    bool contains(uint32_t offset) const { return offset >= start && offset - start < length; }
};
static_assert(sizeof(HexHighlight) == 48);
static_assert(offsetof(HexHighlight, start) == 36 && offsetof(HexHighlight, id) == 44);

// Standard palettes 0 to 3; any other number gives palette 0. `buttonFace` is the system
// colour palette 3 uses.
HexPalette standardPalette(int32_t number, uint32_t buttonFace = 0xF0F0F0);

// Notification codes the editor sends its parent.
inline constexpr int32_t EN_SELCHANGE = 0x0702;
inline constexpr int32_t EN_SAVECLIPBOARD = 0x0708;
inline constexpr int32_t EN_SETFOCUS = 0x0100;
inline constexpr int32_t EN_KILLFOCUS = 0x0200;
inline constexpr int32_t HXN_DATACHANGE = -2001;
inline constexpr int32_t HXN_OVERWRITECHANGE = -2004;
inline constexpr int32_t HXN_CURSORMOVE = -2005;
inline constexpr int32_t HXN_NEEDTIP = -2006;
inline constexpr int32_t HXN_CONTEXTMENU = -2007;

// One message to the parent: WM_NOTIFY with its code and the payload after the standard
// header, or (command) WM_COMMAND with the code in the high word.
struct HexNotice {
    bool command = false;
    int32_t code = 0;
    std::vector<uint32_t> payload;
};

// The editor's timer that scrolls while a drag holds the pointer outside the text.
inline constexpr int32_t kAutoScrollTimer = 235;
inline constexpr int32_t kAutoScrollMs = 200;

} // namespace tbxctrls
