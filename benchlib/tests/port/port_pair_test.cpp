// The pair object: its two ports addressed to each other, and the requests it forwards to the
// transmitting or the receiving port.
#include "port/bench_pair.h"
#include "records/bench_settings.h"
#include "util/bench_utilities.h"

#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using benchlib::BenchPair;
using benchlib::BenchPort;
using Mac = std::array<uint8_t, 6>;

constexpr Mac kTxMac = {0x02, 0, 0, 0, 0, 0x01}, kRxMac = {0x02, 0, 0, 0, 0, 0x02};
constexpr Mac kTxDestination = {0x00, 0xAA, 0, 0, 0, 0x01};
constexpr Mac kRxDestination = {0x00, 0xAA, 0, 0, 0, 0x02};

class PortPairTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.FrameSize = 128;
        benchlib::BenchCurrentSettings = &settings;
        Port(pair.TxPort, kTxMac, kTxDestination);
        Port(pair.RxPort, kRxMac, kRxDestination);
    }
    void TearDown() override { benchlib::BenchCurrentSettings = nullptr; }
    // A port as configuring it leaves it, its header destination since moved elsewhere.
    static void Port(BenchPort& port, const Mac& own, const Mac& destination) {
        port.uiPortType = CT_FASTX;
        port.MACSource = own;
        port.MACDestinationSaved = destination;
        port.MACDestination = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        port.ucTimeToLive = 64;
    }
    void Content(int16_t tx, int16_t rx) {
        pair.TxPort.iProtocol = tx;
        pair.RxPort.iProtocol = rx;
    }

    benchlib::BenchSettings settings;
    BenchPair pair{1};
};

TEST_F(PortPairTest, IpxPortsAddressEachOthersOwnMac) {
    Content(kContentIpx, kContentIpx);
    pair.PrepareAddresses();
    EXPECT_EQ(pair.TxPort.IPXHeader.DestinationNode, kRxMac);
    EXPECT_EQ(pair.RxPort.IPXHeader.DestinationNode, kTxMac);
    EXPECT_EQ(pair.TxPort.MACDestination, kTxDestination);
    EXPECT_EQ(pair.RxPort.MACDestination, kRxDestination);
    EXPECT_EQ(pair.TxPort.IPXHeader.Length, 110) << "for the test's frame size";
}

TEST_F(PortPairTest, IpPortsKeepTheirConfiguredDestinations) {
    Content(kContentIp, kContentUdp);
    pair.PrepareAddresses();
    EXPECT_EQ(pair.TxPort.MACDestination, kTxDestination);
    EXPECT_EQ(pair.RxPort.MACDestination, kRxDestination);
    EXPECT_EQ(pair.TxPort.IPHeader.TotalLength, 110);
    EXPECT_EQ(pair.TxPort.IPHeader.Protocol, 4);
    EXPECT_EQ(pair.RxPort.IPHeader.Protocol, 17);
    EXPECT_EQ(pair.RxPort.UDPHeader.Length, 90);
    EXPECT_EQ(pair.TxPort.UDPHeader.Length, 0) << "no UDP header for IP content";
}

TEST_F(PortPairTest, FillPatternPortsGetNoHeaders) {
    Content(0, 4);
    pair.PrepareAddresses();
    EXPECT_EQ(pair.TxPort.IPHeader.TotalLength, 0);
    EXPECT_EQ(pair.RxPort.IPXHeader.Length, 0);
    EXPECT_EQ(pair.TxPort.MACDestination[0], 0xFF) << "left as it was";
}

TEST_F(PortPairTest, RequestsReachTheRightPort) {
    Content(kContentIp, kContentIpx);
    pair.TxPort.iHub = 0;
    pair.TxPort.iSlot = 2;
    pair.TxPort.iPort = 1;
    pair.RxPort.iHub = 3;
    pair.RxPort.iSlot = 19;
    pair.RxPort.iPort = 0;
    pair.RxPort.uiPortType = CT_GIGABIT;
    int32_t hub = -1, slot = -1, port = -1;
    pair.GetTransmitAddress(&hub, &slot, &port);
    EXPECT_EQ((std::array{hub, slot, port}), (std::array{0, 2, 1}));
    pair.GetReceiveAddress(&hub, &slot, &port);
    EXPECT_EQ((std::array{hub, slot, port}), (std::array{3, 19, 0}));
    EXPECT_EQ(pair.GetTransmitCardType(), CT_FASTX);
    EXPECT_EQ(pair.GetReceiveCardType(), CT_GIGABIT);

    std::array<int32_t, 6> mac{};
    EXPECT_EQ(pair.GetReceiveMacAddress(mac.data()), 0);
    EXPECT_EQ(mac, (std::array<int32_t, 6>{0x02, 0, 0, 0, 0, 0x02}));

    uint8_t bytes[60] = {};
    std::array<int32_t, 60> fill{};
    EXPECT_EQ(pair.BuildLearningFrame(bytes, fill.data(), 1, 1), 42);
    EXPECT_EQ(fill[11], 0x01) << "the transmitting port's own MAC as the source";
    EXPECT_EQ(pair.BuildLearningFrame(bytes, fill.data(), 0, 1), 0) << "an IPX port has none";
}

TEST_F(PortPairTest, ATrialStartsOnBothPortsForItsFrameSize) {
    pair.TxPort.ulLineSpeed = pair.RxPort.ulLineSpeed = 100000000;
    pair.RxPort.dLoad = 50.0;
    EXPECT_EQ(pair.StartTrial(64, 1), 0);
    EXPECT_EQ(pair.TxPort.ulFrameSize, 64u);
    EXPECT_EQ(pair.TxPort.ulRateBound[2], 148810u);
    EXPECT_EQ(pair.RxPort.ulMaxFrameRate, 148810u);
    EXPECT_EQ(pair.RxPort.ulRateBound[2],
              benchlib::BenchFrameRate(64, pair.RxPort.ulGapBits, 100000000));
    EXPECT_GT(pair.RxPort.ulGapBits, 96 + 64 * 8) << "about half the line rate";
}

} // namespace
