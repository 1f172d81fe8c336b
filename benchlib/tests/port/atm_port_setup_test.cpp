// The ATM set-up of one benchmark port against the emulated ATM cards: ILMI registration, the
// stream's frame by encapsulation and content, its cell header and rate, and the rates that
// cannot give a stream.
#include "port_test_support.h"

#include "util/bench_state.h"

#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace port_test {
namespace {

using benchlib::BenchPort;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kIlmiParamsCode = 0x18, kIlmiStaticCode = 0x43, kStreamCode = 0x1D;

class AtmPortSetupTest : public PortChassisTest {
protected:
    std::unique_ptr<BenchPort> Configure(int16_t slot, int16_t content, uint8_t connection,
                                         uint8_t encapsulation) {
        PortStructure record = MakeRecord(slot, content);
        record.AS.ConfigureDUT.ucConnectionType = connection;
        record.AS.ConfigureDUT.ucEncaptionType = encapsulation;
        record.AS.ConfigureDUT.ucVPI = 1;
        record.AS.ConfigureDUT.ucVCI[1] = 0x20;
        auto port = std::make_unique<BenchPort>(kPairs);
        EXPECT_EQ(port->ConfigurePort(record), 1);
        port->SetFrameSize(64);
        port->SetIPHeader(64);
        port->ulRateBound[2] = port->ulMaxFrameRate;
        NewLines();
        return port;
    }
    // Defines stream `index` of the port towards a partner of MAC 0A..0F and IP 10.0.0.2.
    int32_t Define(BenchPort& port, uint32_t index, uint8_t& state) {
        BenchPort partner(kPairs);
        const int32_t mac[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
        return port.DefineAtmStreams(index, 1, mac, state, 0x0A000002, partner, mac,
                                     port.GetIPSourceAddress());
    }
    Bytes Kept(int16_t slot, int32_t code) {
        return emulator->State().Load(0, slot, 0, code).value_or(Bytes{});
    }
    static bool Sent(const std::vector<std::string>& lines, const std::string& code) {
        return std::find(lines.begin(), lines.end(), code) != lines.end();
    }
};

TEST_F(AtmPortSetupTest, DynamicIlmiRegistersTheIndexedIdentifierAndStaticIlmiNeverRegisters) {
    auto port = Configure(kAtmOc3Slot, 0, 1, 0);
    ASSERT_EQ(port->SetIlmiParams(), 1);
    ASSERT_EQ(port->RegisterIlmi(), 1);
    const Bytes ilmi = Kept(kAtmOc3Slot, kIlmiParamsCode);
    ASSERT_GE(ilmi.size(), 14u);
    EXPECT_EQ(ilmi[13], kAtmOc3Slot + 1) << "the last identifier byte is the 1-based index";
    EXPECT_TRUE(Sent(NewLines(), "40")) << "registration";

    port->AS.ConfigureDUT.iIlmiMethod = 1;
    ASSERT_EQ(port->SetIlmiParams(), 1);
    ASSERT_EQ(port->RegisterIlmi(), 1);
    const std::vector<std::string> lines = NewLines();
    EXPECT_FALSE(Kept(kAtmOc3Slot, kIlmiStaticCode).empty());
    EXPECT_FALSE(Sent(lines, "40"));
    ASSERT_EQ(port->WaitIlmiUp(), 1);
}

TEST_F(AtmPortSetupTest, TheFrameCarriesTheEncapsulationAddressesAndSignature) {
    struct Case {
        uint8_t encapsulation;
        std::vector<uint8_t> head;
        size_t ipAt; // where the IP header's first byte (0x45) lies
    };
    const uint8_t d[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    const uint8_t s[] = {0x02, 0x11, 0x22, 0x33, 0x44, kAtmOc3Slot};
    std::vector<uint8_t> bridged = {0xAA, 0xAA, 0x03, 0x00, 0x80, 0xC2, 0x00, 0x07, 0x00, 0x00};
    bridged.insert(bridged.end(), std::begin(d), std::end(d));
    bridged.insert(bridged.end(), std::begin(s), std::end(s));
    bridged.insert(bridged.end(), {0x08, 0x00});
    std::vector<uint8_t> lane = {0xFF, 0xFF};
    lane.insert(lane.end(), std::begin(d), std::end(d));
    lane.insert(lane.end(), std::begin(s), std::end(s));
    lane.insert(lane.end(), {0x08, 0x00});
    const Case cases[] = {
        {0, bridged, 24},
        {1, lane, 16},
        {3, {0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00}, 8},
        {5, {}, 0},
    };
    for (const Case& c : cases) {
        auto port = Configure(kAtmOc3Slot, 5, 0, c.encapsulation);
        uint8_t state = 0;
        ASSERT_EQ(Define(*port, 0, state), 1) << int{c.encapsulation};
        const uint8_t* data = port->AtmFrameDefinition[0].ucFrameData;
        if (!c.head.empty()) {
            // LAN emulation leaves its first two bytes to the fill.
            const size_t from = c.encapsulation == 1 ? 2 : 0;
            EXPECT_TRUE(
                std::equal(c.head.begin() + static_cast<long>(from), c.head.end(), data + from))
                << int{c.encapsulation};
        }
        EXPECT_EQ(data[c.ipAt], 0x45) << int{c.encapsulation};
        const size_t at = static_cast<size_t>(port->GetSignatureOffset());
        EXPECT_TRUE(std::equal(std::begin(d), std::end(d), data + at - 6))
            << "the partner's address in front of the signature";
        std::array<int32_t, 6> signature{};
        benchlib::GetTestSignature(signature.data());
        EXPECT_EQ(data[at], signature[0]) << int{c.encapsulation};
        EXPECT_EQ(port->AtmStream[0].ucEncapType, c.encapsulation == 5 ? 0 : c.encapsulation);
    }
}

TEST_F(AtmPortSetupTest, FillPatternsFollowTheContentAndPairsUseTheNextVci) {
    const std::pair<int16_t, uint16_t> fills[] = {
        {0, 0x0000}, {1, 0xFFFF}, {2, 0x5555}, {3, 0xAAAA}, {4, 0xCCCC}, {6, 0}, {7, 0}};
    for (const auto& [content, fill] : fills) {
        auto port = Configure(kAtmOc3Slot, content, 0, 0);
        uint8_t state = 0;
        ASSERT_EQ(Define(*port, 1, state), 1) << content;
        EXPECT_EQ(port->AtmFrameDefinition[1].uiFrameFillPattern, fill) << content;
        EXPECT_EQ(port->AtmStream[1].ulCellHeader, ((65536u + 32) + 1) * 16);
        EXPECT_EQ(state, 5);
    }
    // The full rate of 64-byte frames at 353,207 cells per second, two cells each.
    auto port = Configure(kAtmOc3Slot, 0, 0, 0);
    EXPECT_EQ(port->ulMaxFrameRate, 176603u);
    uint8_t state = 0;
    ASSERT_EQ(Define(*port, 0, state), 1);
    EXPECT_EQ(port->AtmStream[0].ulGenPCR, 353207u);
}

TEST_F(AtmPortSetupTest, AFrameRateOfZeroFailsTheStreamInsteadOfDividingByIt) {
    auto port = Configure(kAtmOc3Slot, 0, 0, 0);
    port->ulMaxFrameRate = 0;
    uint8_t state = 9;
    EXPECT_EQ(Define(*port, 0, state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(benchlib::BenchRunStatus, -114);
    EXPECT_EQ(port->bAborted, 1);
    EXPECT_TRUE(Kept(kAtmOc3Slot, kStreamCode).empty()) << "no stream is sent";
}

TEST_F(AtmPortSetupTest, AStopRequestEndsEveryStepButTheSaalWaitWithoutACall) {
    auto port = Configure(kAtmOc3Slot, 0, 1, 0);
    benchlib::BenchStopRequested = 1;
    EXPECT_EQ(port->SetAtmLineParams(), 0);
    EXPECT_EQ(port->SetIlmiParams(), 0);
    EXPECT_EQ(port->EstablishSaal(), 0);
    uint8_t state = 0;
    EXPECT_EQ(Define(*port, 0, state), 0);
    EXPECT_TRUE(NewLines().empty());
    benchlib::BenchStopRequested = 0;
}

} // namespace
} // namespace port_test
