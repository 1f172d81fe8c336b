// The fill patterns and next-hop tables a test sets after route advertisement, as the emulated
// ports hold them: the test frame with the peer's address and the signature, and one entry of
// variable field 3 per network behind the peer, addressed to host 2 of that network.
#include "engine_test_support.h"

#include <array>
#include <cstring>

namespace {

using namespace engine_test;

constexpr uint8_t kTxMac[6] = {0x02, 0, 0, 0, 0, 0x0A};
constexpr uint8_t kRxMac[6] = {0x02, 0, 0, 0, 0, 0x0B};
constexpr uint32_t kTxNetworks[] = {0x0A140000, 0};                         // 10.20.0.0
constexpr uint32_t kRxNetworks[] = {0x0A010000, 0, 0x0A020000, 0x0A030000}; // gap skipped
constexpr size_t kIpDestination = 2 + 16; // behind the type, in the IP header

struct FillRow {
    const char* name;
    int16_t content;
    uint32_t bidirection;
    size_t range;
};

class EngineStreamFillsTest : public WiredChassisTest {
protected:
    chassis_sim::FrameContents Contents(int16_t slot) {
        return emulator->Traffic().Settings(chassis_sim::PortAddress{0, slot, 0})->contents;
    }

    // Each entry of the port's table is addressed to host 2 of the next network given.
    void ExpectTable(const chassis_sim::FrameContents& contents, size_t range,
                     const std::vector<uint32_t>& networks) {
        EXPECT_TRUE(contents.vfd3_on);
        EXPECT_EQ(contents.vfd3_range, range);
        EXPECT_EQ(contents.vfd3_offset_bits, 12u * 8u) << "behind the two MAC addresses";
        ASSERT_EQ(contents.vfd3_table.size(), networks.size() * range);
        for (size_t i = 0; i < networks.size(); ++i) {
            const uint8_t* entry = &contents.vfd3_table[i * range];
            EXPECT_EQ(entry[0], 0x08);
            EXPECT_EQ(entry[1], 0x00);
            const uint32_t host = networks[i] + 2;
            const std::array<uint8_t, 4> expected = {
                static_cast<uint8_t>(host >> 24), static_cast<uint8_t>(host >> 16),
                static_cast<uint8_t>(host >> 8), static_cast<uint8_t>(host)};
            EXPECT_EQ(std::memcmp(entry + kIpDestination, expected.data(), 4), 0) << i;
        }
    }

    // The port's fill: the peer's address, then the signature, at the test data.
    void ExpectFill(const chassis_sim::FrameContents& contents, const uint8_t (&peer)[6]) {
        ASSERT_EQ(contents.fill.size(), 60u);
        std::array<int32_t, 6> signature{};
        GetTestSignature(signature.data());
        const auto at = static_cast<size_t>(test->Pairs[0]->TxPort.GetHeaderLength());
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(contents.fill[at + i], peer[i]) << i;
            EXPECT_EQ(contents.fill[at + 6 + i], static_cast<uint8_t>(signature[i])) << i;
        }
    }
};

TEST_F(EngineStreamFillsTest, EachSenderVariesItsFramesOverThePeersNetworks) {
    for (const FillRow& row :
         {FillRow{"IP one way", 5, 0, 22}, FillRow{"UDP both ways", 6, 1, 30}}) {
        SCOPED_TRACE(row.name);
        params.FrameSize = 64;
        params.Bidirection = row.bidirection;
        pair = PortPairStruct{};
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->iProtocol = row.content;
        }
        std::memcpy(pair.TxPort.MACSourceAddr, kTxMac, 6);
        std::memcpy(pair.RxPort.MACSourceAddr, kRxMac, 6);
        std::memcpy(pair.TxPort.NetsIPs, kTxNetworks, sizeof kTxNetworks);
        std::memcpy(pair.RxPort.NetsIPs, kRxNetworks, sizeof kRxNetworks);
        Build(kTxSlot, kRxSlot);
        test->BenchAllocFill(60);
        ASSERT_EQ(test->BenchSetupStreamFills(), 1);

        ExpectFill(Contents(kTxSlot), kRxMac);
        ExpectTable(Contents(kTxSlot), row.range, {0x0A010000, 0x0A020000, 0x0A030000});
        const chassis_sim::FrameContents back = Contents(kRxSlot);
        if (row.bidirection != 0) {
            ExpectFill(back, kTxMac);
            ExpectTable(back, row.range, {0x0A140000});
        } else {
            EXPECT_TRUE(back.fill.empty());
            EXPECT_FALSE(back.vfd3_on);
        }
        test.reset();
    }
}

TEST_F(EngineStreamFillsTest, AFillPatternSenderGetsNoTable) {
    params.FrameSize = 64;
    std::memcpy(pair.RxPort.NetsIPs, kRxNetworks, sizeof kRxNetworks);
    pair.TxPort.iProtocol = 3;
    Build(kTxSlot, kRxSlot);
    ASSERT_EQ(test->BenchSetupStreamFills(), 1);
    const chassis_sim::FrameContents contents = Contents(kTxSlot);
    ASSERT_EQ(contents.fill.size(), 60u);
    EXPECT_EQ(contents.fill[40], 0xAA) << "the port's own fill behind the signature";
    EXPECT_FALSE(contents.vfd3_on);
}

} // namespace
