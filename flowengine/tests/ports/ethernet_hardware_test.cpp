// The hardware set-up of Ethernet ports against the emulated chassis: the MAC configuration, the
// receive trigger, the background pattern, the layer-3 address and flow control each card family
// is sent, byte for byte where the port's settings decide them.
#include "port_emulator_fixture.h"

#include "ethernet_port_doubles.h"
#include "kit/recording_flow.h"
#include "ports/ethernet_port.h"
#include "ports/receive_trigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using ethernet_test::SettableTest;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

constexpr uint32_t kCard40Slot = 0; // Delta-130A
constexpr uint32_t kCard69Slot = 4; // Delta-230A
// The card messages the structures travel in.
constexpr uint16_t kMacConfigMessage = 0x0100;
// Its body: preamble, jumbo, back-off, retry, two reserved, obey-pause, loop-back, then the
// auto-negotiation mode, restart and link word.
constexpr size_t kMacConfigBodySize = 12;
constexpr size_t kMacJumboAt = 1;
constexpr size_t kMacModeAt = 8;
constexpr uint16_t kVlanTpid = 0x88A8;
constexpr uint16_t kStreamBackgroundMessage = 0x1014;
constexpr uint16_t kFillPatternMessage = 0x0280;
constexpr uint16_t kLayer3AddressMessage = 0x0702;
constexpr uint16_t kAltTransmitMessage = 0x0251;
constexpr uint16_t kTriggerMessage = 0x0260; // offsets in bytes on the wire
constexpr size_t kStreamBackgroundAt = 4;    // the stream index word comes first

class HardwareTestPort : public CEthernetPort {
public:
    using CEthernetPort::mRxFlows;
    using CEthernetPort::mRxProtocolCodes;
    using CEthernetPort::mRxStreamCount;
    using CEthernetPort::mVlanTpid;
};

class HardwareTest : public SettableTest {
public:
    using CTestCore::mAllowOversizedFrames;
    using CTestCore::mReceiveTriggerOption;
};

class EthernetHardwareTest : public PortEmulatorTest {
protected:
    // The body of the last message with the code the cards had since the mark.
    std::optional<std::vector<uint8_t>> LastSent(uint16_t code, size_t since) const {
        constexpr size_t kCodeAt = 20, kBodyAt = 34;
        std::optional<std::vector<uint8_t>> body;
        const auto requests = emulator->Tbx50().Requests();
        for (size_t i = since; i < requests.size(); ++i) {
            const auto& m = requests[i];
            if (m.size() >= kBodyAt && (m[kCodeAt] << 8 | m[kCodeAt + 1]) == code) {
                body.emplace(m.begin() + kBodyAt, m.end());
            }
        }
        return body;
    }
    // Configures the port on the slot with one network holding its address 10.0.0.2.
    void Configure(HardwareTestPort& port, uint32_t slot, const char* pattern = nullptr) {
        record = PortRecord("H1", slot, 0);
        record.speed = 64;
        record.flowControl = 1;
        record.backgroundPattern = pattern;
        network = FlowIPv4NetworkEntry{};
        const uint8_t gateway[] = {10, 0, 0, 1}, mask[] = {255, 255, 255, 0},
                      address[] = {10, 0, 0, 2}, net[] = {10, 0, 0, 0};
        std::copy(std::begin(gateway), std::end(gateway), network.gateway);
        std::copy(std::begin(mask), std::end(mask), network.mask);
        std::copy(std::begin(address), std::end(address), network.address);
        std::copy(std::begin(net), std::end(net), network.network);
        record.ipv4Networks = &network;
        record.ipv4NetworkCount = 1;
        std::copy(std::begin(address), std::end(address), record.ipAddress);
        port.Configure(&record);
        errors.clear();
    }
    FlowPortRecord record{};
    FlowIPv4NetworkEntry network{};
    HardwareTest test;
};

TEST_F(EthernetHardwareTest, MacConfigurationTurnsOnJumboFramesAndLeavesTheLinkAsTheResetLeftIt) {
    HardwareTestPort port;
    Configure(port, kCard69Slot);
    port.mVlanTpid = kVlanTpid;
    flowkit::RecordingFlow rx; // a received flow: the port has a tag protocol it could send
    port.mRxFlows.push_back(&rx);
    test.mAllowOversizedFrames = 1;
    const size_t mark = emulator->Tbx50().Requests().size();
    port.ConfigureHardware();
    const auto mac = LastSent(kMacConfigMessage, mark);
    ASSERT_TRUE(mac.has_value());
    ASSERT_EQ(mac->size(), kMacConfigBodySize);
    EXPECT_EQ((*mac)[kMacJumboAt], 1);
    // Auto-negotiation mode, restart and link word as the port reset set them: all zero, not the
    // bytes of a frame length (0x10 0x27) or a tag protocol.
    const std::vector<uint8_t> link(mac->begin() + kMacModeAt, mac->end());
    EXPECT_EQ(link, std::vector<uint8_t>(kMacConfigBodySize - kMacModeAt, 0));
    const auto alt = LastSent(kAltTransmitMessage, mark);
    ASSERT_TRUE(alt.has_value());
    EXPECT_EQ((*alt)[0], 1); // flow control on
    EXPECT_TRUE(errors.empty());
}

TEST_F(EthernetHardwareTest, BackgroundPatternsRepeatToSixtyFourBytesOrStayZero) {
    struct Case {
        const char* pattern;
        std::vector<uint8_t> first;
    };
    const Case cases[] = {
        {"AABBCC", {0xAA, 0xBB, 0xCC, 0xAA, 0xBB, 0xCC, 0xAA}},
        {"0000", {0, 0, 0, 0, 0, 0, 0}},
        {"00", {0, 0, 0, 0, 0, 0, 0}},
        {"0001", {0, 1, 0, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        HardwareTestPort port;
        Configure(port, kCard69Slot, c.pattern);
        const size_t mark = emulator->Tbx50().Requests().size();
        port.ConfigureHardware();
        const auto sent = LastSent(kStreamBackgroundMessage, mark);
        ASSERT_TRUE(sent.has_value());
        ASSERT_EQ(sent->size(), kStreamBackgroundAt + 64);
        std::vector<uint8_t> bytes(sent->begin() + kStreamBackgroundAt, sent->end());
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), bytes.begin()));
        EXPECT_EQ(bytes[63], bytes[63 % (std::string(c.pattern).size() / 2)]);
        if (c.pattern == std::string("AABBCC")) {
            EXPECT_EQ(bytes[63], 0xAA); // 63 mod 3 = 0
        }
    }
}

TEST_F(EthernetHardwareTest, FillPatternCardsTakeThePatternAsItIs) {
    HardwareTestPort port;
    Configure(port, kCard40Slot, "0102030405");
    const size_t mark = emulator->Tbx50().Requests().size();
    port.ConfigureHardware();
    const auto sent = LastSent(kFillPatternMessage, mark);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(*sent, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(EthernetHardwareTest, LayerThreeAddressTakesTheNetworkThatHoldsThePortsAddress) {
    HardwareTestPort port;
    Configure(port, kCard69Slot);
    const size_t mark = emulator->Tbx50().Requests().size();
    port.ConfigureHardware();
    EXPECT_TRUE(errors.empty());
    const auto sent = LastSent(kLayer3AddressMessage, mark);
    ASSERT_TRUE(sent.has_value());
    const std::vector<uint8_t>& bytes = *sent;
    auto contains = [&](std::vector<uint8_t> part) {
        return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
    };
    EXPECT_TRUE(contains({10, 0, 0, 2, 255, 255, 255, 0, 10, 0, 0, 1}));

    record.ipAddress[0] = 11; // no network holds 11.0.0.2
    port.Configure(&record);
    errors.clear();
    errorAnswers = {kAnswerIgnore};
    port.ConfigureHardware();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text,
              "IPv4 address of Port 11.0.0.2 does not belong to network defined for this port");
    EXPECT_EQ(errors[0].code, -504);
}

TEST_F(EthernetHardwareTest, ReceiveTriggerTakesTheOffsetsOfTheFirstTwoReceivedProtocols) {
    struct Case {
        std::set<int32_t> protocols;
        uint16_t first;
        uint16_t second;
    };
    const Case cases[] = {
        {{1003, 1005}, 392, 360},
        {{1002, 1004, 1003}, 328, 488},
        {{1017}, 552, 0},
    };
    test.mReceiveTriggerOption = 1;
    for (const Case& c : cases) {
        HardwareTestPort port;
        Configure(port, kCard69Slot);
        port.mRxProtocolCodes = c.protocols;
        port.mRxStreamCount = 1;
        const size_t mark = emulator->Tbx50().Requests().size();
        port.ConfigureHardware();
        const auto sent = LastSent(kTriggerMessage, mark);
        ASSERT_TRUE(sent.has_value());
        ASSERT_GE(sent->size(), 42u);
        EXPECT_EQ((*sent)[1], 1); // range
        EXPECT_EQ(((*sent)[2] << 8 | (*sent)[3]) * 8, c.first);
        EXPECT_TRUE(std::equal(kReceiveTriggerPattern.begin(), kReceiveTriggerPattern.end(),
                               sent->begin() + 4));
        EXPECT_EQ(((*sent)[22] << 8 | (*sent)[23]) * 8, c.second);
        EXPECT_EQ((*sent)[40], 1); // trigger mode
    }
}

} // namespace
