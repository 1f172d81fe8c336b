// The copies a processor card makes of a stream: the VLAN id of the tag control word steps
// within its twelve bits, and the priority within its three, without touching the CFI bit.
#include "cards/processor/definition_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHeaderCount = 135; // the low byte of the 32-bit count at 132
constexpr size_t kFirstCode = 136;
constexpr size_t kEthernetTag = 136 + 2 + 12; // behind the one code
constexpr size_t kDefinitionSize = 648;

// A reported definition of one Ethernet header whose tag control word is `tag`.
Bytes Definition(uint16_t tag) {
    Bytes definition(kDefinitionSize);
    definition[kHeaderCount] = 1;
    definition[kFirstCode + 1] = 32;
    definition[kEthernetTag] = static_cast<uint8_t>(tag >> 8);
    definition[kEthernetTag + 1] = static_cast<uint8_t>(tag);
    return definition;
}

uint16_t TagOf(const Bytes& definition) {
    return static_cast<uint16_t>(definition[kEthernetTag] << 8 | definition[kEthernetTag + 1]);
}

TEST(DefinitionSteps, TheVlanIdWrapsWithinItsBitsAndLeavesTheCfiBit) {
    struct Case {
        uint16_t tag, step;
        uint32_t k;
        uint16_t expected;
    } const cases[] = {
        {0x0FFE, 1, 1, 0x0FFF},              // VLAN 4094 + 1
        {0x0FFF, 1, 1, 0x0000},              // 4095 + 1 wraps to 0, the CFI bit stays clear
        {0xB000 | 4090, 1, 10, 0xB000 | 4},  // priority 5 and CFI kept while the id wraps
        {0xE000 | 7, 0x2000, 3, 0x4000 | 7}, // priority 7 + 3 wraps within its three bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TagOf(chassis_sim::SteppedDefinition(Definition(c.tag), Definition(c.step), c.k)),
                  c.expected)
            << std::hex << c.tag << " + " << c.k << " x " << c.step;
    }
}

} // namespace
