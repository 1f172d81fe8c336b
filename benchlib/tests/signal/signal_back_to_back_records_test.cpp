// The back-to-back call set-ups test sends the plain call set-up and connection records on
// every card, also on those that take the extended ones, and reads no card capabilities.
#include "signal_test_support.h"

#include "api/qvtbxw32.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace signal_test;

class SignalBackToBackRecordsTest : public SignalChassisTest {
protected:
    std::string ChassisText() const override {
        std::string text = "controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                           "serial 00012345\n";
        for (int32_t slot = 0; slot < 4; ++slot) {
            text += "card 0 " + std::to_string(slot) + " S Zeta-530 00000000\n";
            text += "atm-switch 0 " + std::to_string(slot) + " 0 call-rate 500 queue 40\n";
        }
        return text;
    }
    // Transfers sent to the cards, by kind ("EDL" down, "EUL" up) and structure code.
    std::map<std::string, int32_t> Transfers() const {
        std::map<std::string, int32_t> counts;
        std::string previous;
        for (const std::string& line : emulator->ReceivedLines()) {
            if (previous.rfind("AH EDL", 0) == 0 || previous.rfind("AH EUL", 0) == 0) {
                ++counts[previous.substr(3, 3) + " " + line.substr(0, 2)];
            }
            previous = line;
        }
        return counts;
    }
};

TEST_F(SignalBackToBackRecordsTest, PlainRecordsOnCardsOfTheExtendedOnes) {
    sigParams.dStartRate = 20;
    sigParams.dResolution = 1;
    sigParams.dFactor = 0.5;
    EXPECT_GT(BKATMTestStart(SIG_BACK_TO_BACK_CALL_SETUPS, &callbacks, config.get(), &sigParams),
              0);
    EXPECT_DOUBLE_EQ(config->Totals.dEstablished, 80);
    std::map<std::string, int32_t> sent = Transfers();
    EXPECT_GT(sent["EDL 12"], 0) << "ATM_CONNECTION";
    EXPECT_EQ(sent["EDL 38"], 0) << "ATM_CONNECTIONEX";
    EXPECT_EQ(sent["EDL 3A"], 0) << "ATM_CALL_SETUPEX";
    // ATM_CARD_CAPABILITY: only the line set-up's and tear-down's reads, none per trial
    EXPECT_LE(sent["EUL E0"], 8);
}

} // namespace
