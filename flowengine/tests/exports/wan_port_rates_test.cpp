// The rates of a frame-relay WAN port (model code 34) come from the card's port information,
// read at an emulated chassis with a Lambda-630A card.
#include "port_emulator_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace RillwayApi;

constexpr int32_t kWanSlot = 6;
constexpr int32_t kLambda630A = 34;

class WanPort : public port_test::TestPort {
public:
    using RW_CPort::mCardType;
};

class WanPortRatesTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(
            chassis_sim::DefaultChassisText() + "card 0 6 W Lambda-630A 00000000\n", error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    }
    void TearDown() override {
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        EngineCoreTest::TearDown();
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

TEST_F(WanPortRatesTest, RatesComeFromThePortInformation) {
    // The card's port information counts up a word at a time from 2001: the receive rate is
    // its word 2, the transmit rate its word 26.
    constexpr uint32_t kReceiveRate = 2003, kTransmitRate = 2027;
    WanPort port;
    port.SetPlace(0, kWanSlot, 0);
    port.mCardType = kLambda630A;
    uint32_t txRate = 0, rxRate = 0;
    EXPECT_TRUE(port.ReadRates(txRate, rxRate));
    EXPECT_EQ(txRate, kTransmitRate);
    EXPECT_EQ(rxRate, kReceiveRate);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace
