// Which way the speed verification of a gigabit port goes. The gigabit models keep fixed property
// words: Omega-450's carries the fibre bit 0x40000 (and 0x20000, but no PHY bit), so its ports
// wait for the link bit of their enhanced status; Omega-460B's carries the MII bits without the
// fibre bit, so its ports are verified through their MII registers.
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kChassis[] = R"(
controller TBX-40CC
hubs 1
slots 20
card 0 5 G Omega-450 00000000 00000200
card 0 6 G Omega-460B 00000000 00000200
)";

class GigabitPortKindTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartChassis(kChassis));
        ASSERT_GT(Link(), 0);
    }
};

TEST_F(GigabitPortKindTest, TheFixedPropertyWordsChooseFibreOrMii) {
    qvtbx::LinkPort& link = *qvtbx::CurrentLink();
    int32_t speed = 0, duplex = 0;
    EXPECT_EQ(link.GetPortSpeedConfig(&speed, &duplex, 0, 5, 0), 0);
    EXPECT_EQ(speed, 64);
    EXPECT_EQ(duplex, 0);
    EXPECT_EQ(CountReceived("AH LES 0 5 0"), 1u);

    const int32_t mii = link.GetPortSpeedConfig(&speed, &duplex, 0, 6, 0);
    EXPECT_NE(mii, -13) << "a configurable port";
    EXPECT_NE(mii, -17);
    EXPECT_EQ(CountReceived("AH LES 0 6 0"), 0u);
}

} // namespace
