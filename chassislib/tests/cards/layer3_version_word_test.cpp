// The version word a layer-3 card reports: above 0x8000 its top bit is a flag and the rest the
// version, at 0x8000 and below the whole word is the version.
#include "cards/layer3/layer3_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Layer3VersionWordTest = link_test::Layer3CardLinkTest;

struct VersionCase {
    const char* word;
    int32_t high;
    uint16_t major, minor;
    int32_t firmware;
};

constexpr VersionCase kCases[] = {
    {"8000", 0, 32, 768, 0},
    {"8001", 1, 0, 1, 1},
    {"315", 0, 0, 789, 789},
    {"A45B", 1, 9, 307, 307},
};

TEST_F(Layer3VersionWordTest, TopBitCountsOnlyAboveTheBoundary) {
    for (const VersionCase& c : kCases) {
        SCOPED_TRACE(c.word);
        emulator->SetReply("VER 0 5 0", std::string("VER 0 5 0 ") + c.word + "\r\n>>");
        const qvtbx::Theta750Card card(kHub, kSlot, qvtbx::CurrentLink(), CM_Theta_750);
        int32_t firmware = -1;
        ASSERT_EQ(card.GetCardFirmwareNumber(&firmware), 1);
        EXPECT_EQ(card.GetVersionHighFlag(), c.high);
        EXPECT_EQ(card.GetVersionMajor(), c.major);
        EXPECT_EQ(card.GetVersionMinor(), c.minor);
        EXPECT_EQ(firmware, c.firmware);
    }
}

} // namespace
