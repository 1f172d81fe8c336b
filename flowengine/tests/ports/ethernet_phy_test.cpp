// The physical layer of Ethernet ports on the emulated chassis: the PHY's MII address, the
// active medium of dual-media cards, the LAN or WAN PHY of 10-gigabit modules, and the WAN-PHY
// port's sublayer settings, line status counts, description, counters report and rates.
#include "port_emulator_fixture.h"

#include "cards/big_endian.h"
#include "core/api_flag.h"
#include "core/text_log.h"
#include "ethernet_port_doubles.h"
#include "flowengine/flow_exports.h"
#include "ports/ethernet_counters_report.h"
#include "ports/ethernet_wis_port.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using ethernet_test::EthernetTestPort;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

// Slot of the emulated chassis whose module the tests switch between LAN and WAN mode with
// SetModule.
constexpr uint32_t kTenGigSlot = 3;    // Psi-930A, card 66
constexpr uint32_t kDualMediaSlot = 4; // Delta-230A, card 69
// Keys under which Received returns the bytes the emulated card holds for a port. This one serves
// both card families here: on the 10-gigabit module the tests read the mode from bytes 0 to 3, on
// the dual-media card the active medium from byte 8.
constexpr uint16_t kPhySettings = 0x0254;
constexpr uint16_t kWisConfig = 0x0255;
// One bit for each physical layer a module offers, so a module with both has 0x01 | 0x10 = 0x11.
constexpr uint8_t kLanTypes = 0x01, kWanTypes = 0x10, kBothTypes = 0x11;

// Tests build their ports directly and call single steps on them, then compare what the emulated
// card received or how many requests went out. FlowAddPort is used just where the choice of the
// class itself is tested.
class EthernetPhyTest : public PortEmulatorTest {
protected:
    // The hub is fixed at 0; callers give the slot and, where it is not the first, the port.
    chassis_sim::PortAddress Address(uint32_t slot, uint32_t port = 0) {
        return {0, static_cast<int32_t>(slot), static_cast<int32_t>(port)};
    }
    // Takes the base class by reference so that LAN and WAN ports get the same record. The WAN
    // fields are filled in for both, and the port type in the record has to match the class the
    // caller created.
    void ConfigureTenGig(CEthernetPort& port, int32_t type) {
        FlowPortRecord record = PortRecord("X1", kTenGigSlot, 0);
        record.speed = 256;
        record.portType = type;
        // 3 is not one of the error injection modes, which are 0 and single bits. Tests below rely
        // on that: the value must reach the card unchanged and be described as a wrong mode.
        record.medium.ethernet.wanPhySetting = 3;
        record.medium.ethernet.wanPhyMode = 1;
        record.medium.ethernet.wanPhyScramble = 1;
        port.Configure(&record);
        // Drops whatever Configure reported, so that a test counting errors sees those of the step
        // it calls next.
        errors.clear();
    }
    // Reads the mode as the big-endian number in the first four bytes. With fewer bytes the result
    // is 0, which is neither LAN (1) nor WAN (2), so a setting that never arrived fails the
    // comparison instead of being read past its end.
    uint32_t ModuleMode() {
        const auto kept =
            emulator->Tbx50().ProcessorLanCards().Received(Address(kTenGigSlot), kPhySettings);
        return kept.size() >= 4 ? chassis_sim::GetBE32(kept, 0) : 0;
    }
};

// The class of the port decides which layer is wanted, 1 for CEthernetPort and 2 for
// CEthernetWISPort. CheckPhyMode compares that with the module's present mode and switches the
// module if it offers the wanted layer.
TEST_F(EthernetPhyTest, TenGigabitModulesAreBroughtToThePhysicalLayerOfThePortClass) {
    struct Case {
        int32_t portType;
        uint32_t mode;
        uint8_t types;
        uint32_t modeAfter;
        const char* message; // null: none
    };
    // The first row asks for LAN on a module in WAN mode that has both layers, so the mode goes
    // from 2 to 1. In the second the module has no LAN layer: the mode stays 2 and an error is
    // reported. The third is already in mode 1, so its types do not matter and no error follows.
    // The last three mirror this for a WAN port.
    const Case cases[] = {
        {kFlowPortEthernet, 2, kBothTypes, 1, nullptr},
        {kFlowPortEthernet, 2, kWanTypes, 2,
         "The port:X1 has only a WAN Phy. Unable to run in LAN mode."},
        {kFlowPortEthernet, 1, kWanTypes, 1, nullptr},
        {kFlowPortEthernetWanPhy, 1, kBothTypes, 2, nullptr},
        {kFlowPortEthernetWanPhy, 1, kLanTypes, 1,
         "The port:X1 has only a LAN Phy. Unable to run in WAN mode."},
        {kFlowPortEthernetWanPhy, 2, kLanTypes, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.portType << " " << c.mode << " " << int{c.types});
        emulator->Tbx50().ProcessorLanCards().SetModule(Address(kTenGigSlot), c.mode, c.types, 0);
        // Both branches end up as a pointer to the base class, so CheckPhyMode is called the same
        // way for either port and the difference comes from the object behind it.
        std::unique_ptr<CEthernetPort> port = c.portType == kFlowPortEthernet
                                                  ? std::make_unique<CEthernetPort>()
                                                  : std::make_unique<CEthernetWISPort>();
        ConfigureTenGig(*port, c.portType);
        port->CheckPhyMode();
        EXPECT_EQ(ModuleMode(), c.modeAfter);
        if (c.message == nullptr) {
            // The streamed text is evaluated only when the expectation fails, and then the list
            // has a first entry to read.
            EXPECT_TRUE(errors.empty()) << errors[0].text;
            continue;
        }
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].text, c.message);
        EXPECT_EQ(errors[0].code, -504);
        EXPECT_EQ(errors[0].severity, 1);
    }
}

// Both layers are available here, so a needless write would be accepted by the module and would
// show up only in the number of requests.
TEST_F(EthernetPhyTest, AModuleInTheWantedLayerIsNotWritten) {
    emulator->Tbx50().ProcessorLanCards().SetModule(Address(kTenGigSlot), 2, kBothTypes, 0);
    CEthernetWISPort port;
    ConfigureTenGig(port, kFlowPortEthernetWanPhy);
    // Counted after the port is configured, because configuring may send requests of its own.
    const size_t before = emulator->Tbx50().Requests().size();
    port.CheckPhyMode();
    EXPECT_EQ(emulator->Tbx50().Requests().size(), before + 1) << "the mode read only";
}

TEST_F(EthernetPhyTest, DualMediaPortsSendTheirActiveMedium) {
    // Medium 1 comes before 0 on the same card, so the second pass must really send its 0: bytes
    // left over from the first pass would still hold 1.
    for (const int16_t media : {int16_t{1}, int16_t{0}}) {
        EthernetTestPort port;
        FlowPortRecord record = PortRecord("D1", kDualMediaSlot, 1);
        record.speed = 64;
        // For this card the active medium comes from recordWord, not from the Ethernet part of the
        // record.
        record.recordWord = media;
        port.Configure(&record);
        port.ConfigureActiveMedia();
        const auto sent = emulator->Tbx50().ProcessorLanCards().Received(Address(kDualMediaSlot, 1),
                                                                         kPhySettings);
        // The medium is byte 8, so at least nine bytes must have arrived before it is read.
        ASSERT_GE(sent.size(), 9U);
        EXPECT_EQ(sent[8], media) << "the active medium on the wire";
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetPhyTest, TheMiiAddressIsFound) {
    EthernetTestPort port;
    FlowPortRecord record = PortRecord("M1", kDualMediaSlot, 0);
    record.speed = 64;
    port.Configure(&record);
    port.FindMiiAddress();
    EXPECT_EQ(port.MiiAddress(), 1U);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetPhyTest, TheWanPhyPortConfiguresItsSublayerAsTheRecordGivesIt) {
    CEthernetWISPort port;
    ConfigureTenGig(port, kFlowPortEthernetWanPhy);
    // Checked before ConfigureWanPhy: Configure alone already takes the injection mode from the
    // record, and sending it to the card is a separate step.
    EXPECT_EQ(port.ErrorInjection(), 3U);
    port.ConfigureWanPhy();
    const auto sent =
        emulator->Tbx50().ProcessorLanCards().Received(Address(kTenGigSlot), kWisConfig);
    // The block is the injection mode as four big-endian bytes followed by single bytes, the last
    // one checked being byte 6. The record has 1 for both mode and scrambling, so bytes 4 and 5
    // are both 1.
    ASSERT_GE(sent.size(), 7U);
    EXPECT_EQ(chassis_sim::GetBE32(sent, 0), 3U) << "an unknown injection is still sent";
    EXPECT_EQ(sent[4], 1);
    EXPECT_EQ(sent[5], 1);
    EXPECT_EQ(sent[6], 26);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(EthernetPhyTest, TheWanPhyPortTypeCreatesTheWanPhyPort) {
    FlowPortRecord record = PortRecord("W5", kTenGigSlot, 0);
    record.portType = kFlowPortEthernetWanPhy;
    record.speed = 256;
    record.medium.ethernet.wanPhySetting = 8;
    // FlowAddPort is an export and takes the API-ready flag, so the flag must be idle for the
    // call. It goes back to busy afterwards for the direct calls on the port.
    ApiReadyFlag().store(kApiIdle);
    ASSERT_EQ(FlowAddPort(&record), 1);
    ApiReadyFlag().store(kApiBusy);
    // The cast gives null both when no port has this name and when the port is of another class,
    // so the assertion below covers either case.
    auto* port = dynamic_cast<CEthernetWISPort*>(FindPortByName("W5"));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->ErrorInjection(), 8U);
    ApiReadyFlag().store(kApiIdle);
    // EthernetPhyTest has no TearDown of its own that clears ports, so the port added through the
    // export is dropped here, again with the flag idle around the call.
    FlowClear();
    ApiReadyFlag().store(kApiBusy);
}

// The modes are single bits, but they do not combine: 3 is 1 | 2 and still gets the text for a
// wrong mode, as does 256, the first bit after the last known one.
TEST(ErrorInjectionTextTest, EveryModeHasItsTextAndOthersAreWrong) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "No Error Injection"},
        {1, "Framing Errors"},
        {2, "Section BIP Errors"},
        {4, "Line BIP Errors"},
        {8, "Path BIP Errors"},
        {16, "Line AIS Alarm"},
        {32, "Line RDI Alarm"},
        {64, "Path AIS Alarm"},
        {128, "Section LOS Alarm"},
        {3, "Wrong Error Injection Mode"},
        {256, "Wrong Error Injection Mode"},
    };
    for (const auto& [mode, text] : cases) {
        // Compares the characters, since comparing two C strings with EXPECT_EQ would compare
        // their addresses.
        EXPECT_STREQ(ErrorInjectionText(mode), text) << mode;
    }
}

TEST_F(EthernetPhyTest, TheWanPhyPortDescribesItsSublayer) {
    CEthernetWISPort port;
    ConfigureTenGig(port, kFlowPortEthernetWanPhy);
    // The process id in the name keeps test processes that run at the same time from writing to
    // one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("wis_describe_" + std::to_string(::getpid()) + ".txt");
    CTextLog log;
    ASSERT_TRUE(log.Open(path.string()));
    port.Describe(log);
    // Closed before the file is read back, so that all the text has been written out. Reading in
    // binary mode then keeps the carriage returns that the expected text contains.
    log.Close();
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    std::filesystem::remove(path);
    // Scramble and framing mode are written as the bytes themselves.
    const std::string tail = "Autonegotiation type: 0\r\n\r\nCRC Size: 4\r\nScramble: \x01\r\n"
                             "Framing Mode: \x01\r\nError Injection : Wrong Error Injection "
                             "Mode\r\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap round, and
    // substr would throw instead of the test failing with a message.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The counts are set in the order section BIP, line BIP, line FEBE, path BIP, path FEBE, which
// differs from the order of the report's columns. The line BIP count is larger than 32 bits to
// show where the full value survives.
TEST_F(EthernetPhyTest, WanPhyLineStatusCountsAreReportedAndClearedWithThePort) {
    CEthernetWISPort port;
    ConfigureTenGig(port, kFlowPortEthernetWanPhy);
    emulator->Tbx50().ProcessorLanCards().SetWisLineCounts(Address(kTenGigSlot),
                                                           {5, 0x100000007ULL, 0, 9, 11});
    PortErrorRecord record{};
    std::stringstream report;
    // The 4 is the iteration number, which comes back in the binary record below. The same call
    // fills that record and writes the text.
    ASSERT_TRUE(port.WriteCountersReport(record, 4, &report));
    std::string header;
    std::string rule;
    std::string blank;
    std::string row;
    std::getline(report, header);
    std::getline(report, rule);
    std::getline(report, blank);
    std::getline(report, row);
    EXPECT_EQ(rule, std::string(320, '='));
    EXPECT_EQ(header.substr(0, 20), "Iteration H:S:P     ");
    EXPECT_EQ(header.substr(20 + 5 * 25, 25), std::string("SectionBip") + std::string(15, ' '));
    // A first column of 20 characters and twelve of 25 make 20 + 300 = 320, the length of the rule
    // as well. The exact length also shows that no carriage return is left at the end of the line.
    EXPECT_EQ(header.size(), 20U + 12 * 25);
    // Section BIP, path BIP, line BIP, line FEBE, path FEBE as the report orders them.
    EXPECT_EQ(row.substr(20 + 5 * 25, 5 * 25),
              "5                        9                        4294967303               "
              "0                        11                       ");
    // Column 1 holds a count this port does not supply, so it reads N/A rather than 0. A real
    // zero, such as the line FEBE count above, is printed as 0.
    EXPECT_EQ(row.substr(20 + 25, 25), "N/A" + std::string(22, ' '));
    PortErrorCounts counts{};
    // The record is an untyped block of bytes, so the counts are copied into a structure of their
    // own type before they are read.
    std::memcpy(&counts, record.data(), sizeof counts);
    EXPECT_EQ(counts.iteration, 4);
    EXPECT_EQ(counts.slot, 3);
    EXPECT_EQ(counts.sectionBipErrors, 5U);
    // 0x100000007 is 4294967303. The text report prints it in full, while the field in the record
    // keeps the low 32 bits, which are 7.
    EXPECT_EQ(counts.lineBipErrors, 7U) << "the low half";
    EXPECT_EQ(counts.pathBipErrors, 9U);
    EXPECT_EQ(counts.pathFebe, 11U);
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    port.ClearPort();
    // Clearing the port takes the line counts away, and without them the report returns false.
    EXPECT_FALSE(port.WriteCountersReport(record, 5, &report)) << "cleared with the port";
}

TEST_F(EthernetPhyTest, TenGigabitRatesAndGapsGoThroughTheLineRateConversions) {
    struct Case {
        int32_t portType;
        uint8_t dic;
        int32_t framesPerSecond; // 64-byte frames, 12-byte gap
    };
    // At 10 Gbit/s a 64-byte frame with 8 bytes of preamble and a 12-byte gap takes 84 * 8 = 672
    // bits, and 10^10 / 672 is 14880952 frames a second after truncation. The LAN rows give this
    // with the flag at 0 or 1, so the flag matters for the WAN port alone, where it raises the
    // rate.
    const Case cases[] = {{kFlowPortEthernetWanPhy, 0, 13586956},
                          {kFlowPortEthernetWanPhy, 1, 13818027},
                          {kFlowPortEthernet, 0, 14880952},
                          {kFlowPortEthernet, 1, 14880952}};
    for (const Case& c : cases) {
        std::unique_ptr<CEthernetPort> port = c.portType == kFlowPortEthernet
                                                  ? std::make_unique<CEthernetPort>()
                                                  : std::make_unique<CEthernetWISPort>();
        FlowPortRecord record = PortRecord("X1", kTenGigSlot, 0);
        record.speed = 256;
        record.portType = c.portType;
        record.medium.ethernet.lanPhyRateFlag = c.dic;
        port->Configure(&record);
        SCOPED_TRACE(testing::Message() << c.portType << " " << int{c.dic});
        EXPECT_EQ(port->GapToFrameRate(64, 12), c.framesPerSecond);
        // The rate given back here has lost its fraction, so the conversion must round in a way
        // that still yields the gap of 12 it came from.
        EXPECT_EQ(port->FrameRateToGap(64, c.framesPerSecond), 12);
        // A load of 1.0 is the full line rate, which is the same as sending with the 12-byte gap.
        EXPECT_EQ(port->LoadToFrameRate(64, 1.0), c.framesPerSecond);
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    EthernetTestPort gigabit;
    FlowPortRecord record = PortRecord("G1", kDualMediaSlot, 0);
    gigabit.Configure(&record);
    errors.clear();
    // The result is ignored, because what counts is the error: these conversions belong to
    // 10-gigabit ports, and this port is on the dual-media card.
    gigabit.GapToFrameRate(64, 12);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Internal Error: Illegal 10Gig operation");
    EXPECT_EQ(errors[0].code, -502);
}

} // namespace
