// Router learning against an emulated router between the two ports of a pair: the router asks
// for each port's address, the port's echo answers with its ARP reply, and the route
// advertisements teach it the networks behind each port.
#include "engine_test_support.h"

#include <cstring>

namespace {

using namespace engine_test;

constexpr char kRoutedChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
card 0 0 F Eta660    00000100
card 0 1 F Eta660    00000100
card 0 2 F Eta660    00000100
router 0 0 0 0 1 0
)";

constexpr uint8_t kTxMac[6] = {0x02, 0, 0, 0, 0, 0x0A};
constexpr uint8_t kRxMac[6] = {0x02, 0, 0, 0, 0, 0x0B};
constexpr uint8_t kTxIp[4] = {10, 0, 0, 1};
constexpr uint8_t kRxIp[4] = {10, 0, 1, 1};
constexpr uint32_t kTxNetworks[] = {0x0A140000};
constexpr uint32_t kRxNetworks[] = {0x0A010000, 0x0A020000};
// An echoed reply and the one the port sends itself.
constexpr uint32_t kRepliesPerPort = 2;

class EngineRouterLearningTest : public WiredChassisTest {
protected:
    std::string ChassisText() const override { return kRoutedChassis; }

    void BuildRoutedPair() {
        params.RouterTest = 1;
        params.NextHopTest = 1;
        params.Bidirection = 1;
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->iProtocol = 5;
        }
        std::memcpy(pair.TxPort.MACSourceAddr, kTxMac, 6);
        std::memcpy(pair.RxPort.MACSourceAddr, kRxMac, 6);
        std::memcpy(pair.TxPort.IPSourceAddr, kTxIp, 4);
        std::memcpy(pair.RxPort.IPSourceAddr, kRxIp, 4);
        std::memcpy(pair.TxPort.NetsIPs, kTxNetworks, sizeof kTxNetworks);
        std::memcpy(pair.RxPort.NetsIPs, kRxNetworks, sizeof kRxNetworks);
        Build(kTxSlot, kRxSlot);
    }

    chassis_sim::EmulatedRouter Router() { return emulator->Traffic().Routers().at(0); }
};

TEST_F(EngineRouterLearningTest, TheRouterResolvesEachPortThroughItsEcho) {
    BuildRoutedPair();
    ASSERT_EQ(test->BenchLearnRouterAddresses(), 1);
    const chassis_sim::EmulatedRouter router = Router();
    const chassis_sim::PortAddress tx{0, kTxSlot, 0};
    const chassis_sim::PortAddress rx{0, kRxSlot, 0};
    EXPECT_EQ(router.Resolve(0x0A000101), (chassis_sim::MacAddress{0x02, 0, 0, 0, 0, 0x0B}));
    EXPECT_EQ(router.Resolve(0x0A000001), (chassis_sim::MacAddress{0x02, 0, 0, 0, 0, 0x0A}));
    EXPECT_EQ(router.Replies(rx), kRepliesPerPort);
    EXPECT_EQ(router.Replies(tx), kRepliesPerPort);
}

TEST_F(EngineRouterLearningTest, AdvertisementsTeachTheNetworksBehindEachPort) {
    BuildRoutedPair();
    ASSERT_EQ(test->BenchAdvertiseRoutes(), 1);
    const chassis_sim::EmulatedRouter router = Router();
    EXPECT_EQ(router.Networks({0, kRxSlot, 0}), (std::vector<uint32_t>{0x0A010000, 0x0A020000}));
    EXPECT_EQ(router.Networks({0, kTxSlot, 0}), (std::vector<uint32_t>{0x0A140000}));
    // The sender's ARP request went ahead of its advertisement.
    EXPECT_EQ(router.Resolve(0x0A000101), (chassis_sim::MacAddress{0x02, 0, 0, 0, 0, 0x0B}));
}

} // namespace
