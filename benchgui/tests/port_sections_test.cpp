#include "bench_fixture.h"
#include "test_paths.h"

#include "benchgui/core/atm_sections.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/core/pair_sections.h"
#include "benchgui/core/port_sections.h"
#include "benchgui/core/sig_file.h"

#include "tbx/settings/profile.h"

#include <array>
#include <cstring>
#include <fstream>

namespace benchgui {
namespace {

namespace profile = tbx::settings::profile;
using testing::BenchFixture;

constexpr int32_t kReserved = 1;
constexpr int32_t kFree = 0;

class PortSections : public BenchFixture {
protected:
    void SetUp() override {
        data.SigFilePath = path("ports.sig").string();
        // Every configuration file holds its [Setup] section.
        std::ofstream(data.SigFilePath, std::ios::binary) << "[Setup]\r\n";
        InstallPortSections();
    }
    void TearDown() override {
        SetSigSectionHandler(SigSection::PortSections, {});
        SetSigSectionHandler(SigSection::LegacyPortSections, {});
    }
    void put(const std::string& section, const std::string& key, const std::string& value) {
        ASSERT_TRUE(profile::writeString(data.SigFilePath, section, key, value));
    }
    std::string get(const std::string& section, const std::string& key) {
        return profile::getString(data.SigFilePath, section, key, "<missing>", 255);
    }
    PortStructure& row(int32_t n) { return *data.portRow(n); }
    // Seven ports; port 7 sits at hub 0, slot 3, port 1.
    PortInfoList ports = [] {
        PortInfoList list;
        for (uint8_t i = 0; i < 6; ++i) {
            list.push_back({0, uint8_t(i / 2), uint8_t(i % 2), 3, kReserved, "Delta-110A"});
        }
        list.push_back({0, 3, 1, 3, kReserved, "Delta-110A"});
        return list;
    }();
};

TEST_F(PortSections, GenericTextsAreTheFixedNinetyEightCharacters) {
    PortStructure blank{};
    EXPECT_EQ(GenericText(blank), std::string(91, '0') + "0000000");
    PortStructure p{};
    p.iProtocol = 6;
    const uint8_t src[6] = {0x00, 0x10, 0x94, 0xAB, 0xCD, 0xEF};
    std::memcpy(p.MACSourceAddr, src, 6);
    std::memset(p.MACDestinationAddr, 0xFF, 6);
    const uint8_t ip[4] = {192, 168, 1, 2};
    std::memcpy(p.IPSourceAddr, ip, 4);
    p.IPRouterAddr[3] = 1;
    p.IPXNetworkSource[0] = 0x12;
    p.IPXNetworkDestination[3] = 0x34;
    p.iSpeedLevel = 2;
    p.iDuplexLevel = 1;
    p.cObeyPauseControl = 1;
    p.cUseAutoNegotiation = 3;
    p.ucIPXTransportCtl = 0xA5;
    p.ucIPXPacketType = 4;
    p.uiIPXDestSocket = 0x0451;
    p.uiIPXSourceSocket = 0xFFFF;
    p.uiUDPSourcePort = 64;
    p.uiUDPDestPort = 0x1F90;
    p.iHub = 1;
    p.iSlot = 12;
    p.iPort = 3;
    p.c8023Format = 1;
    const uint8_t llc[3] = {0xAA, 0xAA, 0x03};
    std::memcpy(p.ucLLCHeader, llc, 3);
    const std::string golden = "6"
                               "001094ABCDEF"
                               "FFFFFFFFFFFF"
                               "C0A80102"
                               "00000001"
                               "12000000"
                               "00000034"
                               "2113"
                               "A504"
                               "0451FFFF"
                               "00401F90"
                               "001012003"
                               "01"
                               "AAAA03";
    ASSERT_EQ(golden.size(), 98u);
    EXPECT_EQ(GenericText(p), golden);
    // A value wider than its place keeps the layout: 802.3 read as hex "FF" writes "99".
    PortStructure wide = p;
    wide.c8023Format = 0xFF;
    wide.iSlot = -1;
    const std::string kept = GenericText(wide);
    EXPECT_EQ(kept.size(), 98u);
    EXPECT_EQ(kept.substr(84, 3), "000");
    EXPECT_EQ(kept.substr(90), "99AAAA03");
    PortStructure back{};
    ReadGenericText(golden, back);
    back.iHub = 1; // not read: the reader takes them from the port
    back.iSlot = 12;
    back.iPort = 3;
    EXPECT_EQ(GenericText(back), golden);
}

TEST_F(PortSections, AMissingSectionReadsTheModelsDefaultAndThePortsOwnAddresses) {
    ports[6].cardModel = "Delta-180A";
    ports[0].cardModel = "Delta-110A";
    ASSERT_TRUE(LoadSigFile(data, ports));
    const PortStructure& p7 = row(7);
    EXPECT_EQ(p7.iDuplexLevel, 1); // "180": full duplex
    EXPECT_EQ(row(1).iDuplexLevel, 0);
    EXPECT_EQ(p7.iSpeedLevel, 1);
    EXPECT_EQ(p7.cUseAutoNegotiation, 1);
    EXPECT_EQ(p7.uiUDPSourcePort, 64);
    EXPECT_EQ(p7.uiUDPDestPort, 64);
    EXPECT_EQ((std::array<uint8_t, 3>{p7.ucLLCHeader[0], p7.ucLLCHeader[1], p7.ucLLCHeader[2]}),
              (std::array<uint8_t, 3>{0xAA, 0xAA, 0x03}));
    const std::array<uint8_t, 6> src{0, 0, 0, 1, 4, 2};
    const std::array<uint8_t, 6> dst{0, 0, 0, 0, 0, 7};
    EXPECT_EQ(0, std::memcmp(p7.MACSourceAddr, src.data(), 6));
    EXPECT_EQ(0, std::memcmp(p7.MACDestinationAddr, dst.data(), 6));
    EXPECT_EQ(p7.iHub, 0);
    EXPECT_EQ(p7.iSlot, 3);
    EXPECT_EQ(p7.iPort, 1);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PortSections, GigabitNegotiationFollowsAutoNegotiationAndPauseOnSaveAndLoad) {
    const struct {
        uint8_t autoNegotiation, pause, mode, restart;
        uint16_t link;
    } cases[] = {
        {1, 0, 0, 0, 0x0020}, {1, 1, 0, 0, 0x01A0}, {3, 0, 1, 1, 0x0020}, {3, 1, 1, 1, 0x01A0}};
    ports.resize(1);
    ports[0].cardType = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.autoNegotiation) * 10 + c.pause);
        row(1) = PortStructure{};
        row(1).cUseAutoNegotiation = c.autoNegotiation;
        row(1).cObeyPauseControl = c.pause;
        row(1).AFN.ucEnableCCode = 7;
        ASSERT_TRUE(SaveSigFile(data, ports));
        const auto check = [&] {
            EXPECT_EQ(row(1).AFN.ucMode, c.mode);
            EXPECT_EQ(row(1).AFN.ucRestart, c.restart);
            EXPECT_EQ(row(1).AFN.uiLinkConfiguration, c.link);
            EXPECT_EQ(row(1).AFN.ucEnableCCode, 0);
        };
        check();
        row(1).AFN = {};
        ASSERT_TRUE(LoadSigFile(data, ports));
        check();
    }
}

TEST_F(PortSections, TokenRingKeysReadTheFormsBooleansAndTheDefaultRoute) {
    ports.resize(2);
    ports[0].cardType = ports[1].cardType = 4;
    put("000000000", "SendMonitorPolls", " 1");
    put("000000000", "UseSRA", " 5");
    put("000000000", "EarlyTokenRelease", " 1");
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(row(1).TR.bSendMonitorPolls, -1);
    EXPECT_EQ(row(1).TR.bUseSRA, -1);
    EXPECT_EQ(row(1).TR.bTR_MSAU_Port, 0);
    EXPECT_EQ(row(1).TR.iTR_EarlyTokenRelease, 1);
    EXPECT_EQ(row(1).TR.cSRA[0], 0xC2);
    EXPECT_EQ(row(1).TR.cSRA[1], 0xF0);
    EXPECT_EQ(std::count(std::begin(row(1).TR.cSRA), std::end(row(1).TR.cSRA), 0), 30);

    row(2).TR.cSRA[31] = 0xAB;
    row(2).iTRSourceRouteOffset = 14;
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(get("000000001", "SRA"), "C2F0" + std::string(58, '0') + "AB"); // read on load
    EXPECT_EQ(get("000000001", "SystemOffsetTRSourceRoute"), "14");
    EXPECT_EQ(get("000000001", "SendMonitorPolls"), "0");
}

TEST_F(PortSections, NetsIPsAreUnsignedAndAtMostTwenty) {
    ports.resize(1);
    std::string many;
    for (int i = 1; i <= 21; ++i) {
        many += (i == 1 ? std::string("FF00") : std::to_string(i)) + ",";
    }
    put("000000000", "NetsIPs", many + "99");
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(row(1).NetsIPs[0], 0x0000FF00u);
    EXPECT_EQ(row(1).NetsIPs[1], 0x2u);
    EXPECT_EQ(row(1).NetsIPs[19], 0x20u);

    row(1) = PortStructure{};
    row(1).NetsIPs[3] = 0xA0000001;
    row(1).NetsIPs[7] = 0xFF00;
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(get("000000000", "NetsIPs"), "A0000001,FF00,");
}

TEST_F(PortSections, GenericReadsItsOddPositionsAsTheLayoutSays) {
    ports.resize(1);
    std::string generic(DefaultGenericText("Delta-110A"));
    generic.replace(90, 2, "10"); // 802.3 flag written as decimal, read as hex
    generic[57] = 'x';            // a non-digit reads as 0
    generic.replace(65, 4, "beef");
    put("000000000", "Generic", generic);
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(row(1).c8023Format, 16);
    EXPECT_EQ(row(1).iSpeedLevel, 0);
    EXPECT_EQ(row(1).uiIPXDestSocket, 0xBEEF);

    put("000000000", "Generic", "5");
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(row(1).iProtocol, 5); // a short text: the rest reads as 0
    EXPECT_EQ(row(1).uiUDPSourcePort, 0);
    EXPECT_EQ(row(1).ucTimeToLive, 64); // IP keys for the IP protocol, with their defaults
}

TEST_F(PortSections, OnlyUsablePortsAreWrittenAndReadAndAnUnusableOnesSectionEmpties) {
    ports.resize(2);
    ports[1].reserved = kFree;
    put("000000001", "Generic", "7");
    put("P 2", "Generic", "7");
    row(2).iProtocol = 3;
    row(1).iProtocol = 6; // UDP: no IP keys
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(profile::keyNames(data.SigFilePath, "000000001"), std::vector<std::string>{});
    EXPECT_EQ(profile::keyNames(data.SigFilePath, "P 2"), std::vector<std::string>{});
    EXPECT_EQ(get("000000000", "TimeToLive"), "<missing>");
    put("000000001", "Generic", "7");
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(row(2).iProtocol, 3);
    EXPECT_EQ(row(1).iProtocol, 6);
}

// A save empties the legacy sections and an unusable port's section where the file has them,
// and adds none: saving again and again gives the same file, with a section for each usable
// port only.
TEST_F(PortSections, ASaveAddsNoEmptySections) {
    ports.resize(3);
    ports[2].reserved = kFree;
    put("P 1", "Generic", "7");
    ASSERT_TRUE(SaveSigFile(data, ports));
    const std::string once = read(data.SigFilePath);
    EXPECT_EQ(profile::sectionNames(data.SigFilePath),
              (std::vector<std::string>{"Setup", "P 1", "000000000", "000000001"}));
    EXPECT_EQ(profile::keyNames(data.SigFilePath, "P 1"), std::vector<std::string>{});
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(read(data.SigFilePath), once);
}

TEST_F(PortSections, AValueThatDoesNotFitTakesItsDefaultAndReadingGoesOn) {
    ports.resize(2);
    row(1).iProtocol = row(2).iProtocol = 5;
    row(1).ucPrecedence = 3;
    row(2).ucDelay = 4;
    ASSERT_TRUE(SaveSigFile(data, ports));
    put("000000000", "Precedence", "300");
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(row(1).ucPrecedence, 0);
    EXPECT_EQ(row(2).ucDelay, 4);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("[000000000] Precedence=300"), std::string::npos);
    EXPECT_EQ(data.ConfigModified, kTrue);
}

TEST_F(PortSections, SlotNumbersAndPaddedHex) {
    EXPECT_EQ(LongToHexPadded(7, 12), "000000000007");
    EXPECT_EQ(LongToHexPadded(0xABCDEF, 4), "ABCDEF");
    EXPECT_EQ(FindPortOfSlotNumber(ports, 1), 1);
    EXPECT_EQ(FindPortOfSlotNumber(ports, 4), 7);  // hub 0, slot 3: its first port
    EXPECT_EQ(FindPortOfSlotNumber(ports, 21), 0); // hub 1
}

// Files before the current layout: "Port n" keys up to version 2106, a 73-character "Generic"
// in "P n" from 2107; n is the slot's sequential number, the row its first port's.
TEST_F(PortSections, LegacySectionsReadByTheirOwnLayout) {
    ports[6].cardType = 4; // slot 4's first port, a Token Ring port
    data.SigFilePath = std::string(BENCHGUI_TEST_DATA) + "/legacy-2106.sig";
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(row(7).iProtocol, 5);
    EXPECT_EQ(row(7).MACSourceAddr[3], 0xAB);
    EXPECT_EQ(row(7).MACDestinationAddr[5], 5); // n + 1
    EXPECT_EQ(row(7).iSpeedLevel, 1);           // Token Ring: "Speed" defaults to 1
    EXPECT_EQ(row(7).iDuplexLevel, 1);
    EXPECT_EQ(row(7).cUseAutoNegotiation, 1);
    EXPECT_EQ(row(7).TR.bUseSRA, -1);
    EXPECT_EQ(row(7).NetsIPs[0], 0xC0A80000u);
    EXPECT_EQ(row(1).iSpeedLevel, 1); // slot 1, a 10/100 card: default 1
    EXPECT_EQ(row(3).iSpeedLevel, 0); // slot 2 is read into its first port, row 3
    EXPECT_EQ(row(4).iSpeedLevel, 0); // not a slot's first port: untouched

    for (int32_t n = 1; n <= 7; ++n) {
        row(n) = PortStructure{};
    }
    data.SigFilePath = std::string(BENCHGUI_TEST_DATA) + "/legacy-2200.sig";
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(row(7).iProtocol, 7);
    EXPECT_EQ(row(7).IPSourceAddr[0], 0x0A);
    EXPECT_EQ(row(7).MACSourceAddr[5], 4); // all zero: the slot number
    EXPECT_EQ(row(7).MACDestinationAddr[5], 4);
    EXPECT_EQ(row(7).iSpeedLevel, 2);
    EXPECT_EQ(row(7).cUseAutoNegotiation, 1); // 0 becomes 1
    EXPECT_EQ(row(7).uiUDPSourcePort, 0);     // beyond position 73: untouched
}

// The bytes a save writes over files of every shape, against files saved by the program before
// the port sections were written whole: a fresh file; port sections with keys the program does
// not write, comments, blank lines and other text; names in other cases, a section repeated;
// last lines without a line end (a key, a header, a bare CR); LF line ends; text ahead of the
// first header; legacy sections of the ports and others of names like theirs. Saving the saved
// file again gives the same bytes.
TEST_F(PortSections, SavesTheSameBytesOverFilesOfEveryShape) {
    struct Shape {
        const char* name;
        const char* bytes;
    };
    const Shape shapes[] = {
        {"fresh", "[Setup]\r\n"},
        {"unknown-keys", "[Setup]\r\nOwnSetting=1\r\n[000000000]\r\nOwnNote=a\r\nGeneric=1\r\n"
                         "TimeToLive=9\r\n[000001000]\r\nElanName=OLD\r\nExtra=1\r\n"
                         "[000001001]\r\nStray=1\r\n"},
        {"comments", "; the lab's file\r\n[Setup]\r\n; setup note\r\nTestComment=hi\r\n\r\n"
                     "[000000001]\r\n; port note\r\nGeneric=5\r\n\r\nnot a key line\r\n; end\r\n"
                     "[P 2]\r\n; legacy\r\nGeneric=1\r\n[Other]\r\nx=1\r\n"},
        {"mixed-case", "[SETUP]\r\nsigfileversion=1\r\nVENDORNAME=x\r\n[ 000000000 ]\r\n"
                       "  generic = 5\r\nTIMETOLIVE=3\r\nnetsips=1,\r\n[000000000]\r\n"
                       "Generic=shadow\r\n[p 1]\r\nGENERIC=2\r\n"},
        {"unended-key", "[Setup]\r\nTopology=1\r\n[000000001]\r\nGeneric=3"},
        {"unended-header", "[Setup]\r\n[000000000]"},
        {"unended-cr", "[Setup]\r\n[000001000]\r\nElanName=A\r"},
        {"lf-ends", "[Setup]\nVendorName=v\n[000000000]\nGeneric=1\nNetsIPs=A,\n; c\n"},
        {"text-first", "stray text\r\nkey=before any section\r\n[Setup]\r\nTopology=0\r\n"},
        {"legacy-names", "[Setup]\r\n[P 4]\r\nGeneric=1\r\n[P 5]\r\nGeneric=2\r\n[P 01]\r\n"
                         "Generic=3\r\n[ p 3 ]\r\nx=1\r\n[P 2x]\r\ny=1\r\n[P 4]\r\nz=1\r\n"
                         "[p 0]\r\nw=1\r\n[P 99999999999999999999]\r\nv=1\r\n"},
    };
    InstallAtmSections();
    InstallElanSections();
    ports = {{0, 0, 0, 3, kReserved, "Delta-250A"},
             {0, 0, 1, 4, kReserved, "Theta-410"},
             {0, 1, 0, 9, kReserved, "Iota-720A"},
             {0, 1, 1, 3, kFree, "Delta-110A"}};
    const std::string golden = std::string(BENCHGUI_TEST_DATA) + "/saved-shapes/";
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        write(data.SigFilePath, shape.bytes);
        ASSERT_TRUE(LoadSigFile(data, ports));
        row(1).iProtocol = 5; // IP: the IP keys, behind the dual-media card's "MediaType"
        row(1).ucMediaType = 1;
        row(1).NetsIPs[0] = 0xC0A80001u;
        row(1).NetsIPs[1] = 0x0A000000u;
        row(2).TR.bUseSRA = -1;
        row(3).iProtocol = 5; // behind the ATM and ELAN keys
        row(3).ucTimeToLive = 32;
        ASSERT_TRUE(SaveSigFile(data, ports));
        const std::string saved = read(data.SigFilePath);
        EXPECT_EQ(saved, read(golden + shape.name + ".sig"));
        ASSERT_TRUE(SaveSigFile(data, ports));
        EXPECT_EQ(read(data.SigFilePath), saved);
    }
    SetSigSectionHandler(SigSection::AtmPortKeys, {});
    SetSigSectionHandler(SigSection::ElanPortKeys, {});
}

} // namespace
} // namespace benchgui
