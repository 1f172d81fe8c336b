// The link wait of ports that read their link from the card's status word: the Delta-110 (card
// 40) through the enhanced status, the Delta-350A (card 32) through its LED word. A wired port is
// up at the first read, without a wait or a question.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

namespace {

using port_test::PortEmulatorTest;
using namespace RillwayApi;

constexpr uint32_t kLinkUp = 0x200;

class EthernetLinkStatusTest : public PortEmulatorTest {};

TEST_F(EthernetLinkStatusTest, AWiredPortIsUpAtTheFirstRead) {
    struct Case {
        uint32_t slot;
        int32_t cardType;
        bool enhancedStatus;
    };
    const Case cases[] = {{0, 40, true}, {1, 32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardType);
        const auto slot = static_cast<int32_t>(c.slot);
        uint32_t status = 0;
        if (c.enhancedStatus) {
            ASSERT_GE(HTGetEnhancedStatus(&status, 0, slot, 0), 0);
        } else {
            status = static_cast<uint32_t>(HTGetLEDs(0, slot, 0));
        }
        EXPECT_NE(status & kLinkUp, 0u);

        CEthernetPort port;
        FlowPortRecord record = PortRecord("L1", c.slot, 0);
        port.Configure(&record);
        ASSERT_EQ(port.CardType(), c.cardType);
        errors.clear();
        time.sleeps.clear();
        port.WaitForLink();
        EXPECT_TRUE(errors.empty()) << errors[0].text;
        EXPECT_TRUE(time.sleeps.empty());
    }
}

} // namespace
