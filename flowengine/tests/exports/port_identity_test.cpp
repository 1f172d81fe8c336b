// Card identification of a configured port against the emulator: model code and name,
// sub-models, firmware, the attribute row, the card-family flags and the version checks.
#include "core_test_support.h"
#include "port_test_support.h"

#include "api/qvtbxw32.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/text_log.h"
#include "test_paths.h"
#include "traffic.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using port_test::TestPort;
using namespace RillwayApi;

FlowPortRecord PortRecord(const char* name, uint32_t slot, uint32_t port) {
    FlowPortRecord record{};
    record.portType = kFlowPortEthernet;
    std::snprintf(record.portName, sizeof record.portName, "%s", name);
    record.slot = slot;
    record.port = port;
    record.burstSize = 1;
    return record;
}

class PortIdentityTest : public core_test::EngineCoreTest {
protected:
    static std::string FlowtestChassisText() { return ReadFile(FLOWTEST_CHASSIS); }
    void StartChassis(const std::string& text) {
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(text, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&emulatorClock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        ASSERT_GE(BKSetPortMappingMode(1), 0);
        time.onSleep = [this](uint32_t ms) { emulatorClock.AdvanceMs(ms); };
        ClearPortFamilyFlags();
    }
    void TearDown() override {
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        ClearPortFamilyFlags();
        EngineCoreTest::TearDown();
    }

    chassis_sim::ManualSimClock emulatorClock;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

// The flow-test chassis with one card line changed.
std::string WithCardLine(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

constexpr char kDelta110Line[] = "tbx50-card 0 200C 4 00000000 00080000 01AB4541 Delta-110";
constexpr char kDelta350Line[] = "tbx50-card 1 2003 4 00000000 00000000 014FB181 Delta-350A";

TEST_F(PortIdentityTest, FlowtestPortsIdentifyTheirCards) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(FlowtestChassisText()));
    struct Case {
        uint32_t slot;
        uint32_t port;
        int32_t code;
        int32_t subModel;
        const char* name;
        uint16_t firmware[3];
        uint32_t minLength;
        uint8_t flags;
    };
    const Case cases[] = {
        {0, 3, 40, 130, "Delta-130A", {2, 80, 16}, 24, 0x21},
        {1, 0, 32, 9999, "Delta-350A", {2, 20, 0}, 50, 0x41},
        {2, 1, 47, 9999, "Delta-400A", {6, 0, 456}, 40, 0x06},
        {3, 0, 66, 9999, "Psi-930A", {6, 0, 456}, 40, 0x0A},
        {4, 2, 69, 9999, "Delta-230A", {6, 0, 456}, 40, 0x06},
        {5, 1, 60, 9999, "Iota-550A", {6, 0, 456}, 1, 0x06},
        {6, 1, 40, 120, "Delta-120A", {2, 80, 16}, 24, 0x21},
    };
    uint8_t allFlags = 0;
    for (const Case& c : cases) {
        ClearPortFamilyFlags();
        TestPort port;
        FlowPortRecord record = PortRecord("P1", c.slot, c.port);
        port.Configure(&record);
        EXPECT_EQ(port.CardType(), c.code) << c.slot;
        EXPECT_EQ(port.SubModel(), c.subModel) << c.slot;
        EXPECT_EQ(port.CardModelName(), c.name) << c.slot;
        EXPECT_EQ(port.FirmwareVersion().major, c.firmware[0]) << c.slot;
        EXPECT_EQ(port.FirmwareVersion().minor, c.firmware[1]) << c.slot;
        EXPECT_EQ(port.FirmwareVersion().build, c.firmware[2]) << c.slot;
        EXPECT_EQ(port.Attributes().minFrameLength, c.minLength) << c.slot;
        EXPECT_EQ(PortFamilyFlags(), c.flags) << c.slot;
        allFlags |= PortFamilyFlags();
    }
    EXPECT_EQ(allFlags, 0x6F);
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    // The family flags add up over ports and mark Gigaloft ATM ports.
    ClearPortFamilyFlags();
    TestPort atm;
    atm.atm = true;
    FlowPortRecord record = PortRecord("A1", 5, 0);
    record.portType = kFlowPortAtm;
    atm.Configure(&record);
    EXPECT_EQ(PortFamilyFlags(), 0x16);
}

TEST_F(PortIdentityTest, SecondPortOfATwoPortDelta110IsOutOfRange) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(FlowtestChassisText()));
    TestPort first;
    FlowPortRecord record = PortRecord("P1", 6, 1);
    first.Configure(&record);
    EXPECT_TRUE(errors.empty());

    TestPort second;
    record = PortRecord("P2", 6, 2);
    second.Configure(&record);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_EQ(errors[0].severity, 1);
    EXPECT_EQ(errors[0].text, "The port number of Port P2 is out-of-range");
    EXPECT_EQ(second.SubModel(), 120); // an ignore goes on with what the port has

    errorAnswers = {kAnswerAbort};
    TestPort third;
    EXPECT_THROW(third.Configure(&record), CStopOnError);
}

TEST_F(PortIdentityTest, PortPropertyVariantBitsKeepTheModelsOwnIdentity) {
    for (const char* property : {"00080001", "00080008"}) {
        const std::string line =
            std::string("tbx50-card 0 200C 4 00000000 ") + property + " 01AB4541 Delta-110";
        ASSERT_NO_FATAL_FAILURE(
            StartChassis(WithCardLine(FlowtestChassisText(), kDelta110Line, line)));
        TestPort port;
        FlowPortRecord record = PortRecord("P1", 0, 0);
        port.Configure(&record);
        EXPECT_EQ(port.SubModel(), 9999) << property;
        EXPECT_EQ(port.Attributes().minFirmwareMinor, 70) << property; // the row of code 40
        EXPECT_NE(port.CardModelName(), "Delta-130A") << property;
        QVUnLinkAll();
        emulator->Stop();
    }
    EXPECT_TRUE(errors.empty());
}

// A multi-layer 10/100 card whose port property has neither bit 0 nor bit 3 is the Kappa-440.
TEST_F(PortIdentityTest, Kappa430WithoutTheVariantBitsIsTheKappa440) {
    ASSERT_NO_FATAL_FAILURE(StartChassis("controller TBX-40CC\nfirmware A0050640\n"
                                         "flash 01000000\nserial 00012345\nhubs 1\nslots 4\n"
                                         "card 0 0 F Kappa-430 00000100\n"
                                         "card 0 1 F Kappa-430 00000101\n"
                                         "card 0 2 F Kappa-430 00000108\n"));
    struct Case {
        uint32_t slot;
        int32_t subModel;
        const char* name;
    };
    const Case cases[] = {{0, 440, "Kappa-440"}, {1, 9999, "Kappa-430"}, {2, 9999, "Kappa-430"}};
    for (const Case& c : cases) {
        TestPort port;
        FlowPortRecord record = PortRecord("K1", c.slot, 0);
        port.Configure(&record);
        EXPECT_EQ(port.CardType(), 23) << c.slot;
        EXPECT_EQ(port.SubModel(), c.subModel) << c.slot;
        EXPECT_EQ(port.CardModelName(), c.name) << c.slot;
        EXPECT_EQ(port.Attributes().minFirmwareMinor, c.subModel == 440 ? 40 : 50) << c.slot;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PortIdentityTest, FirmwareBelowTheCardsMinimumRaisesTheThreeLineText) {
    const std::string old =
        WithCardLine(FlowtestChassisText(), kDelta350Line,
                     "tbx50-card 1 2003 4 00000000 00000000 014E2AE1 Delta-350A"); // 2.19
    ASSERT_NO_FATAL_FAILURE(StartChassis(old));
    TestPort port;
    FlowPortRecord record = PortRecord("P1", 1, 0);
    port.Configure(&record);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 1);
    EXPECT_EQ(errors[0].text,
              "ERROR: The Delta-350A Tessel/VantaModule that \"P1\" belongs to lacks the minimum "
              "firmware required.\n\nFirmware 2.19 was detected.\nFirmware 2.20 or higher is "
              "required.\n");
}

TEST_F(PortIdentityTest, FirmwareBelow2WithTheNewLibraryRaisesOnDelta110) {
    uint32_t major = 0, minor = 0, build = 0;
    RW_CPort::ReadLibraryVersion(major, minor, build);
    EXPECT_EQ(major, 3u);
    EXPECT_EQ(minor, 51u);
    EXPECT_EQ(build, 1u);

    const std::string old = WithCardLine(
        FlowtestChassisText(), kDelta110Line,
        "tbx50-card 0 200C 4 00000000 00080001 00A7DF01 Delta-110"); // 1.10, no sub-model
    ASSERT_NO_FATAL_FAILURE(StartChassis(old));
    TestPort port;
    FlowPortRecord record = PortRecord("P1", 0, 0);
    port.Configure(&record);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, -504); // below 2.70 first
    EXPECT_EQ(errors[1].code, -504);
    EXPECT_EQ(errors[1].text, "Error: you are using vantaLibrary version 3.30 or above, but the "
                              "firmware version is below than 2.0.\nPlease download firmware 2.0 "
                              "or above to the card: P1\n");
}

TEST_F(PortIdentityTest, ConfigureTakesTheRecord) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(FlowtestChassisText()));
    const uint16_t vlans[] = {7, 9};
    FlowIPv4NetworkEntry networks[4] = {};
    const uint8_t masks[4][4] = {
        {255, 0, 0, 0}, {255, 255, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};
    for (int i = 0; i < 4; ++i) {
        std::memcpy(networks[i].mask, masks[i], 4);
        networks[i].gateway[0] = static_cast<uint8_t>(10 + i);
    }
    networks[1].vlanIds = vlans;
    networks[1].vlanIdCount = 2;
    networks[1].vlanListPresent = 1;
    networks[2].vlanIds = vlans; // not present: the list is not copied
    networks[2].vlanIdCount = 2;

    FlowPortRecord record = PortRecord("P1", 2, 0); // code 47
    record.ipv4Networks = networks;
    record.ipv4NetworkCount = 4;
    record.burstSize = 65535;
    record.burstCount = 65537;
    record.optionBit = 1;
    record.timestampMode = 3;
    record.backgroundPattern = "0a1B2";
    record.rsvpTeEnable = 1;
    const char* const gatewaysInOrder = "\x0b\x0d\x0c\x0a"; // /24, /24, /16, /8
    TestPort port;
    port.Configure(&record);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(port.Networks().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(port.Networks()[i]->gateway[0], static_cast<uint8_t>(gatewaysInOrder[i])) << i;
    }
    const FlowIPv4NetworkEntry* withList = port.Networks()[0];
    ASSERT_NE(withList->vlanIds, vlans); // a copy
    EXPECT_EQ(withList->vlanIds[1], 9);
    EXPECT_EQ(port.Networks()[2]->vlanIds, nullptr); // nothing points into the record
    EXPECT_EQ(port.FrameCount(), 4294967295u);
    EXPECT_EQ(port.PortOptions(), 8u);
    EXPECT_EQ(port.TimestampMode(), 1); // lowered on the Delta-170 family
    EXPECT_EQ(port.BackgroundPattern().Size(), 3u);
    EXPECT_EQ(port.MplsSettings().rsvpTeEnable, 1);
    EXPECT_EQ(port.MplsSettings().firstNetworkMask[0], 255);
    EXPECT_EQ(port.MplsSettings().firstNetworkMask[1], 0); // the record's first entry
    EXPECT_EQ(port.MplsSettings().value3, 30000u);

    record.burstSize = 65536;
    record.burstCount = 65536;
    record.portType = kFlowPortAtm;
    TestPort atm;
    atm.Configure(&record);
    EXPECT_TRUE(atm.Networks().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_EQ(errors[0].text,
              "Overflow of frame count on port P1. Frame count cannot exceed 4294967295.");
}

// Longer masks first, byte by byte from the last; equal masks keep their record order.
TEST_F(PortIdentityTest, NetworksAreOrderedByMaskAndKeepTheRecordOrderOfEqualMasks) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(FlowtestChassisText()));
    const uint8_t masks[][4] = {
        {255, 255, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 255}, {255, 0, 0, 0}};
    std::vector<FlowIPv4NetworkEntry> networks(40);
    for (size_t i = 0; i < networks.size(); ++i) {
        std::memcpy(networks[i].mask, masks[i % 4], 4);
        networks[i].gateway[3] = static_cast<uint8_t>(i);
    }
    FlowPortRecord record = PortRecord("P1", 1, 0);
    record.ipv4Networks = networks.data();
    record.ipv4NetworkCount = static_cast<uint32_t>(networks.size());
    TestPort port;
    port.Configure(&record);
    std::vector<int> order;
    for (const FlowIPv4NetworkEntry* entry : port.Networks()) {
        order.push_back(entry->gateway[3]);
    }
    std::vector<int> expected;
    for (const size_t group : {2, 1, 0, 3}) { // 0.0.0.255, /24, /16, /8
        for (size_t i = group; i < networks.size(); i += 4) {
            expected.push_back(static_cast<int>(i));
        }
    }
    EXPECT_EQ(order, expected);
}

TEST_F(PortIdentityTest, Ipv6NetworksAreCopiedOnlyWhenEnabled) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(FlowtestChassisText()));
    uint8_t address[16] = {0xFE, 0x80};
    uint8_t prefix[16] = {0xFF, 0xFF};
    uint8_t gateway[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const uint16_t vlans[] = {3};
    FlowIPv6NetworkEntry entry{};
    entry.prefixLength = 64;
    entry.address = address;
    entry.prefix = prefix;
    entry.gateway = gateway;
    entry.addressLength = 16;
    entry.vlanIds = vlans;
    entry.vlanIdCount = 1;
    entry.vlanListPresent = 1;
    FlowPortRecord record = PortRecord("P1", 2, 0);
    record.ipv6Networks = &entry;
    record.ipv6NetworkCount = 1;

    TestPort off;
    off.Configure(&record);
    EXPECT_TRUE(off.Ipv6Networks().empty());

    record.ipv6Enable = 1;
    TestPort on;
    on.Configure(&record);
    ASSERT_EQ(on.Ipv6Networks().size(), 1u);
    const FlowIPv6NetworkEntry& copy = *on.Ipv6Networks()[0];
    address[0] = 0; // the caller's buffers change after the call
    gateway[15] = 0;
    EXPECT_EQ(copy.address[0], 0xFE);
    EXPECT_EQ(copy.prefix[1], 0xFF);
    EXPECT_EQ(copy.gateway[15], 1);
    EXPECT_NE(copy.vlanIds, vlans);
    EXPECT_EQ(copy.vlanIds[0], 3);
}

TEST_F(PortIdentityTest, MissingAttributeRowRaisesAnInternalError) {
    const CardAttributeRow row = RW_CPort::CardAttributes(28);
    EXPECT_EQ(row.maxFrameLength, 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -502);
    EXPECT_EQ(errors[0].text,
              "Internal Error:\nUnable to retrieve port attributes for card model: 28\n");
    EXPECT_EQ(RW_CPort::CardAttributes(9876).maxFrameLength, 65532u);
}

TEST_F(PortIdentityTest, DescribeAndStatisticsLineByteForByte) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(FlowtestChassisText()));
    FlowIPv4NetworkEntry network{};
    const uint8_t mask[4] = {255, 255, 255, 0};
    const uint8_t gateway[4] = {10, 1, 2, 254};
    std::memcpy(network.mask, mask, 4);
    std::memcpy(network.gateway, gateway, 4);
    FlowPortRecord record = PortRecord("Port-A", 1, 2);
    record.ipv4Networks = &network;
    record.ipv4NetworkCount = 1;
    const uint8_t address[4] = {10, 1, 2, 3};
    std::memcpy(record.ipAddress, address, 4);
    record.speed = 64;
    record.duplex = 1;
    record.startLoad = 10;
    record.loadStep = 2.5;
    record.dutType = 3;
    record.flowControl = 1;
    record.backgroundPattern = "0a1B";
    TestPort port;
    port.Configure(&record);

    const auto path = directory / "describe.txt";
    {
        CTextLog log; // the log ends its lines with CR LF
        ASSERT_TRUE(log.Open(path.string()));
        port.Describe(log);
    }
    EXPECT_EQ(ReadFile(path), "=============================PortName: Port-A"
                              "=============================\r\n"
                              "Port: 0 1 2\r\n"
                              "Port IP Address: 10.1.2.3\r\n"
                              "Speed Mode: 64\r\n"
                              "Duplex Mode: 1\r\n"
                              "Start: 10.000000 \r\n"
                              "Step: 2.500000 \r\n"
                              "DUTType: 3\r\n"
                              "Network Count: 1\r\n"
                              "Net Mask: 255.255.255.0\r\n"
                              "Gateway: 10.1.2.254\r\n"
                              "The flow control: on\r\n"
                              "Background Pattern: a1b\r\n");

    const auto statistics = directory / "statistics.txt";
    std::FILE* file = std::fopen(statistics.string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    port.WriteStatisticsLine(file);
    port.WriteStatisticsLine(nullptr);
    std::fclose(file);
    EXPECT_EQ(ReadFile(statistics), "    0:1:2,             0,             0,             0,"
                                    "             0,    2.20.0\n");
}

TEST_F(PortIdentityTest, DescribeWithoutNetworks) {
    ASSERT_NO_FATAL_FAILURE(StartChassis(FlowtestChassisText()));
    FlowPortRecord record = PortRecord("B", 1, 0);
    TestPort port;
    port.Configure(&record);
    const auto path = directory / "describe.txt";
    {
        CTextLog log;
        ASSERT_TRUE(log.Open(path.string()));
        port.Describe(log);
    }
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("Network Count: 0\r\nThe flow control: off\r\nBackground Pattern: 0\r\n"),
              std::string::npos)
        << text;
}

} // namespace
