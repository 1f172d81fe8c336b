#include "tbxctrls/hex_types.h"

namespace tbxctrls {

namespace {
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0xC04040;
} // namespace

HexPalette standardPalette(int32_t number, uint32_t buttonFace) {
    switch (number) {
    case 1:
        return {{kBlack, kWhite, 1}, {kWhite, kBlue, 1}, {kWhite, kBlack, 1}};
    case 2:
        return {{kBlue, 0xF0F0F0, 0}, {0x80FFFF, 0xA02020, 0}, {0x80FFFF, 0x505050, 0x200}};
    case 3:
        return {{kBlack, buttonFace, 0}, {buttonFace, kBlue, 0}, {buttonFace, kBlack, 0}};
    default:
        return {{kBlack, kWhite, 0}, {kWhite, kBlue, 0}, {0xC0C0C0, kBlack, 0}};
    }
}

} // namespace tbxctrls
