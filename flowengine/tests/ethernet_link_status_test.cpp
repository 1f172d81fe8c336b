// The link wait of the Delta-110 (card 40), which reads its link from the enhanced status word:
// a wired port is up at the first read, without a wait or a question.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

namespace {

using port_test::PortEmulatorTest;
using namespace RillwayApi;

constexpr uint32_t kDelta110Slot = 0;
constexpr uint32_t kLinkUp = 0x200;

class EthernetLinkStatusTest : public PortEmulatorTest {};

TEST_F(EthernetLinkStatusTest, TheDelta110ReportsItsLinkInTheEnhancedStatus) {
    uint32_t status = 0;
    ASSERT_GE(HTGetEnhancedStatus(&status, 0, kDelta110Slot, 0), 0);
    EXPECT_NE(status & kLinkUp, 0u);

    CEthernetPort port;
    FlowPortRecord record = PortRecord("D1", kDelta110Slot, 0);
    port.Configure(&record);
    ASSERT_EQ(port.CardType(), 40);
    errors.clear();
    time.sleeps.clear();
    port.WaitForLink();
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    EXPECT_TRUE(time.sleeps.empty());
}

} // namespace
