// The receive selection of the 10 Mb and fast Ethernet cards' command structure: it names the
// port by number, a legacy port number per port or, in the group form, a port counted over
// the link, whatever port the command was addressed to.
#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Two 10 Mb/s cards, then a fast Ethernet card.
constexpr char kChassis[] = R"(
controller TBX-40CC
hubs 1
slots 20
card 0 0 A Beta990 00000000
card 0 1 A Beta990 00000000
card 0 2 F Eta660 00000100
)";

using PortKey = chassis_sim::ChassisState::PortKey;

class EthernetReceiveSelectionTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartChassis(kChassis));
        ASSERT_GT(Link(), 0);
    }
    std::optional<PortKey> Selected() const { return emulator->State().ReceivePort(); }
};

TEST_F(EthernetReceiveSelectionTest, ALegacyPortNumberSelectsThatPortFromEitherCard) {
    // Legacy number 3 is hub 0, slot 1, port 0.
    for (int32_t slot : {0, 2}) {
        ASSERT_EQ(HTSetCommand(ETH_SELECT_RECEIVE, 0, 0, 0, nullptr, 0, slot, 0), 0) << slot;
        EXPECT_EQ(HTSetCommand(ETH_SELECT_RECEIVE, 3, 0, 0, nullptr, 0, slot, 0), 0) << slot;
        EXPECT_EQ(Selected(), (PortKey{0, 1, 0})) << slot;
    }
    EXPECT_EQ(HTSetCommand(ETH_SELECT_RECEIVE, 2049, 0, 0, nullptr, 0, 0, 0), -5);
}

TEST_F(EthernetReceiveSelectionTest, TheGroupFormCountsThePortsOfTheLink) {
    ASSERT_EQ(HGClearGroup(), 0);
    ASSERT_EQ(HGAddtoGroup(0, 0, 0), 0);
    EXPECT_EQ(HGSetCommand(ETH_SELECT_RECEIVE, 1, 0, 0, nullptr), 0);
    EXPECT_EQ(Selected(), (PortKey{0, 0, 0}));
    // The walk to a far port passes the fast Ethernet card, which cannot be selected.
    EXPECT_EQ(HGSetCommand(ETH_SELECT_RECEIVE, 100, 0, 0, nullptr), -13);
}

} // namespace
