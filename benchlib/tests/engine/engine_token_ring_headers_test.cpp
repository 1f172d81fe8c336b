// The headers of Token Ring test frames as the emulated controller receives them: MAC header
// with both addresses, LLC header plain or SNAP, and the source-route field cut to its length.
#include "engine_test_support.h"

#include <cstring>

namespace {

using namespace engine_test;

class EngineTokenRingHeadersTest : public WiredChassisTest {
protected:
    std::string ChassisText() const override {
        return "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
               "card 0 0 T Phi790 00000000 00010000\ncard 0 1 T Phi790 00000000 00010000\n"
               "card 0 2 F Eta660    00000100\nwire 0 0 0 0 1 0\n";
    }
    // The lines of the controller that began with the command word.
    std::vector<std::string> Lines(const std::string& command) const {
        std::vector<std::string> lines;
        for (const std::string& line : emulator->ReceivedLines()) {
            if (line.rfind("AH " + command + " ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(EngineTokenRingHeadersTest, EachPortGetsItsAddressesLlcAndRouteOfItsLength) {
    const uint8_t a[6] = {0x40, 0, 0, 0, 0, 0x0A};
    const uint8_t b[6] = {0x40, 0, 0, 0, 0, 0x0B};
    std::memcpy(pair.TxPort.MACSourceAddr, a, 6);
    std::memcpy(pair.TxPort.MACDestinationAddr, b, 6);
    std::memcpy(pair.RxPort.MACSourceAddr, b, 6);
    std::memcpy(pair.RxPort.MACDestinationAddr, a, 6);
    // A first route byte of 0xC2 gives two route bytes, one of 0x08 eight.
    pair.TxPort.TR.cSRA[0] = 0xC2;
    pair.TxPort.TR.cSRA[1] = 0x70;
    pair.TxPort.TR.cSRA[2] = 0x99;
    pair.RxPort.TR.cSRA[0] = 0x08;
    pair.RxPort.TR.cSRA[7] = 0x77;
    pair.RxPort.TR.cSRA[8] = 0x66;
    pair.RxPort.TR.bUseSRA = 1;
    pair.RxPort.TR.bUseSNAPFrames = 1;
    Build(kTxSlot, kRxSlot);
    g_posts.clear();
    EXPECT_EQ(test->BenchSetupTokenRingHeaders(), 1);
    EXPECT_EQ(Lines("TRM"),
              (std::vector<std::string>{"AH TRM 0 0 0 Y 1 40000000000B 40000000000A 1 40",
                                        "AH TRM 0 1 0 Y 1 40000000000A 40000000000B 1 40"}));
    EXPECT_EQ(Lines("TRL"),
              (std::vector<std::string>{"AH TRL 0 0 0 Y 0 0  ", "AH TRL 0 1 0 Y AA AA P"}));
    EXPECT_EQ(Lines("TRS"),
              (std::vector<std::string>{"AH TRS 0 0 0 N C270" + std::string(60, '0'),
                                        "AH TRS 0 1 0 Y 08000000000000" + std::string("77") +
                                            std::string(48, '0')}));
    EXPECT_TRUE(g_shown.empty());
    ASSERT_FALSE(g_posts.empty());
    EXPECT_EQ(g_posts.back().Status, kStatusSetup);
}

} // namespace
