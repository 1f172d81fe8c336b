// An IPv6 flow's streams on the emulated cards: typed streams on the Delta-110, stream objects
// on the Delta-400A; the step range check and the step field.
#include "ipv6_flow_fixture.h"

namespace ipv6_flow_test {
namespace {

TEST_F(IPv6FlowTest, StepRangeRaisesForTheFirstStepThatLeavesThePrefix) {
    struct Case {
        const char* name;
        uint16_t prefix;
        std::array<uint8_t, 16> address;
        uint32_t step;
        uint32_t count;
        std::string text; // empty: no error
    };
    const Case cases[] = {
        {"prefix 120 from F0, step 8 twice", 120, Address(kSourceNet, 0xF0), 8, 2,
         "Out of Range for this variant of IPv6 (Step :8 Counter :2 IPv6 Addr "
         ":2001::0db8::0001::0000::0000::0000::0000::00f0"},
        {"prefix 120 from F0, step 1, 15 times", 120, Address(kSourceNet, 0xF0), 1, 15, ""},
        {"prefix 64, carry into the host bits of the high half", 64,
         Address(kSourceNet, 0xFFFFFFFFFFFFFFFCULL), 1, 10,
         "Out of Range for this variant of IPv6 (Step :1 Counter :10 IPv6 Addr : "
         "2001::0db8::0001::0000::ffff::ffff::ffff::fffc"},
        {"prefix 48 takes the carry", 48, Address(kSourceNet, 0xFFFFFFFFFFFFFFFCULL), 1, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        CheckIPv6StepRange(c.prefix, c.address.data(), c.step, c.count);
        if (c.text.empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(ErrorTexts(), std::vector<std::string>{c.text});
            EXPECT_EQ(errors[0].code, kErrorConfiguration);
            EXPECT_EQ(errors[0].severity, kSeverityError);
        }
    }
}

TEST(IPv6StepField, StepGoesIntoTheLastFourBytes) {
    std::array<uint8_t, 16> field{};
    WriteIPv6Step(0, field.data());
    EXPECT_EQ(field, (std::array<uint8_t, 16>{}));
    field.fill(0xAA);
    WriteIPv6Step(0x01020304, field.data());
    EXPECT_EQ(field, (std::array<uint8_t, 16>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                                              0xAA, 0xAA, 0xAA, 1, 2, 3, 4}));
}

} // namespace
} // namespace ipv6_flow_test
