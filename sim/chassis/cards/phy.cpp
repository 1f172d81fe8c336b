#include "cards/phy.h"

namespace chassis_sim {
namespace {

constexpr uint16_t kAutoNegotiate = 0x1000, kRestart = 0x0200;
constexpr uint16_t kLinkUp = 0x0004, kNegotiated = 0x0020;
constexpr uint16_t kAbilities = 0x01E0, kGigabitAbilities = 0x0300;
constexpr uint16_t kSpeed100 = 0x2000;

// The 10/100 abilities of the advertisement registers, best first, and their speed.
struct Ability {
    uint16_t bit;
    bool hundred;
};
constexpr Ability kAbilityOrder[] = {
    {0x0100, true},  // 100 Mb/s full duplex
    {0x0080, true},  // 100 Mb/s
    {0x0040, false}, // 10 Mb/s full duplex
    {0x0020, false}, // 10 Mb/s
};

} // namespace

PhyRegisters InitialPhyRegisters() {
    PhyRegisters registers{};
    registers[0] = 0x3100;  // auto-negotiation, 100 Mb/s, full duplex
    registers[1] = 0x782D;  // abilities, link up, negotiation complete, extended registers
    registers[4] = 0x05E1;  // every 10/100 ability and pause
    registers[5] = 0x05E1;  // the partner offers the same
    registers[6] = 0x0001;  // the partner negotiates
    registers[9] = 0;       // advertises no 1000BASE-T until set up
    registers[10] = 0x0C00; // the partner's 1000BASE-T full and half
    return registers;
}

void NegotiatePhy(PhyRegisters& registers, bool completes) {
    registers[0] &= static_cast<uint16_t>(~kRestart);
    uint16_t status = registers[1] & static_cast<uint16_t>(~(kLinkUp | kNegotiated));
    if ((registers[0] & kAutoNegotiate) == 0) {
        status |= kLinkUp; // forced: the partner detects the speed
    } else if (completes && (registers[6] & 0x0001) != 0) {
        const uint32_t common = (registers[4] & registers[5] & kAbilities) |
                                (registers[9] & (registers[10] >> 2) & kGigabitAbilities);
        if (common != 0) {
            status |= kLinkUp | kNegotiated;
        }
    }
    registers[1] = status;
}

bool FastLinkAt100(const PhyRegisters& registers) {
    const uint16_t control = registers[0];
    if ((control & kAutoNegotiate) != 0) {
        const uint32_t common = registers[4] & registers[5];
        for (const Ability& ability : kAbilityOrder) {
            if ((common & ability.bit) != 0) {
                return ability.hundred;
            }
        }
    }
    return (control & kSpeed100) != 0;
}

} // namespace chassis_sim
