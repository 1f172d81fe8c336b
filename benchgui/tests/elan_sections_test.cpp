// ELAN registrations in the configuration file: the name list, a registration's section, the
// ATM port's ELAN keys, and the port section's round trip through the load and the save.
#include "bench_fixture.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/core/port_sections.h"
#include "benchgui/core/sig_file.h"

#include "tbx/settings/profile.h"

#include <cstring>

namespace benchgui {
namespace {

namespace profile = tbx::settings::profile;
using testing::BenchFixture;
using V = std::vector<std::string>;

class ElanSections : public BenchFixture {
protected:
    // Only the path is set; the file comes into being with the first put or save.
    void SetUp() override { data.SigFilePath = path("elan.sig").string(); }
    void put(const std::string& section, const std::string& key, const std::string& value) {
        ASSERT_TRUE(profile::writeString(data.SigFilePath, section, key, value));
    }
    std::string get(const std::string& section, const std::string& key) {
        return profile::getString(data.SigFilePath, section, key, "<missing>", 255);
    }
    // Each call reads the file again, so a check made through it sees what was saved, not what an
    // open document still holds.
    profile::Document doc() const { return profile::Document(data.SigFilePath); }

    // The values differ from the defaults a missing registration gets, so a field that was not
    // read back shows up in a comparison.
    static ATMELANRegister sample() {
        ATMELANRegister r{};
        r.ucInitMethod = 2;
        r.ucC2Type = 0;
        r.ucC3Mtu = 3;
        r.uiC7ControlTimeout = 300;
        r.uiC13ArpRetryCount = 2;
        r.uiC20ArpResponseTime = 30;
        auto* atm = reinterpret_cast<uint8_t*>(&r.ManualAtmAddr);
        for (size_t i = 0; i < sizeof r.ManualAtmAddr; ++i) {
            // The address bytes count up from 0x39 to 0x4C, which makes the 40 digits of the
            // expected text easy to follow and shows any byte out of place.
            atm[i] = uint8_t(0x39 + i);
        }
        return r;
    }
};

// A name counts only when a comma follows it. "LAB1,LAB2" therefore reads as LAB1 alone, and
// adding LAB3 writes "LAB1,LAB3,", without LAB2. An empty entry between two commas is kept.
TEST_F(ElanSections, TheNameListTakesEveryEntryAComma) {
    const struct {
        const char* stored;
        V names;
        const char* afterAdding; // ElanNames after registering LAB3
    } cases[] = {
        {"LAB1,LAB2", {"LAB1"}, "LAB1,LAB3,"},
        {"LAB1,,LAB2,", {"LAB1", "", "LAB2"}, "LAB1,,LAB2,LAB3,"},
        {"", {}, "LAB3,"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        put("Setup", "ElanNames", k.stored);
        EXPECT_EQ(ReadElanNames(doc()), k.names);
        profile::Document d = doc();
        ASSERT_TRUE(WriteElanSettings(d, ATMELANRegister{}, "LAB3", true));
        ASSERT_TRUE(d.save());
        EXPECT_EQ(get("Setup", "ElanNames"), k.afterAdding);
    }
}

TEST_F(ElanSections, ARegistrationIsWrittenWithItsKeysAndReadBack) {
    profile::Document d = doc();
    ASSERT_TRUE(WriteElanSettings(d, sample(), "TEST", false));
    ASSERT_TRUE(d.save());
    // The last argument was false, so the registration's section is written but its name is not
    // added to the list.
    EXPECT_EQ(get("Setup", "ElanNames"), "<missing>");
    // The numbers with the file's leading blank, in this order.
    const std::string text = read(data.SigFilePath);
    // The search is for one unbroken run of text, so it checks the order of the keys and that
    // nothing stands between them. The file was read as binary, which keeps the \r\n line ends.
    EXPECT_NE(text.find("[TEST]\r\nC2Type= 0\r\nC3Mtu= 3\r\nC7ControlTimeout= 300\r\n"
                        "C13ArpRetryCount= 2\r\nC20ArpResponseTime= 30\r\nInitMethod= 2\r\n"
                        "ElanName=TEST\r\nElanATMAddress=393A3B3C3D3E3F404142434445464748494A4B4C"),
              std::string::npos)
        << text;
    ATMELANRegister back{};
    TextToFixedBytes(back.ucC5Name, "TEST");
    PortStructure row{};
    row.MACSourceAddr[5] = 0x42;
    // The file has no section for this port. With false, the name already in the record, TEST,
    // leads to the registration.
    ReadElanSettings(doc(), back, "000001001", row, false);
    ATMELANRegister want = sample();
    TextToFixedBytes(want.ucC5Name, "TEST");
    want.ucC6MacAddr[5] = 0x42; // no MACSource: the port's own MAC
    // Compares the whole record byte by byte, so both sides start from {} and also agree in the
    // bytes that no key sets.
    EXPECT_EQ(std::memcmp(&back, &want, sizeof want), 0);
}

TEST_F(ElanSections, ReadingKeepsFieldsAValueDoesNotFitAndZeroFillsShortAddresses) {
    put("000001001", "ElanName", "LAB");
    // Seven digits make three pairs and a lone 1, which becomes the byte 01; the last two bytes
    // are zero.
    put("000001001", "MACSource", "0010941");
    // 300 is more than one byte holds and 40000 is above 32767, so both fields keep the values set
    // below, 4 and 120, while the valid retry count is taken.
    put("LAB", "C3Mtu", "300");
    put("LAB", "C7ControlTimeout", "40000");
    put("LAB", "C13ArpRetryCount", "2");
    put("LAB", "ElanName", "LAB");
    // The pair 1Z gives 01, as reading stops at the Z, and 02 follows. The other 18 bytes must
    // turn to zero although the record held 0xEE there.
    put("LAB", "ElanATMAddress", "1Z02");
    ATMELANRegister r{};
    r.ucC3Mtu = 4;
    r.uiC7ControlTimeout = 120;
    std::memset(&r.ManualAtmAddr, 0xEE, sizeof r.ManualAtmAddr); // an earlier value
    // The record's own name is empty; with true, the port section's ElanName leads to LAB.
    ReadElanSettings(doc(), r, "000001001", PortStructure{}, true);
    EXPECT_EQ(r.ucC3Mtu, 4);
    EXPECT_EQ(r.uiC7ControlTimeout, 120);
    EXPECT_EQ(r.uiC13ArpRetryCount, 2);
    EXPECT_EQ(r.uiC20ArpResponseTime, 1); // missing: its default
    EXPECT_EQ(FixedBytesToText(r.ucC5Name), "LAB");
    const uint8_t mac[6] = {0x00, 0x10, 0x94, 0x01, 0, 0};
    EXPECT_EQ(std::memcmp(r.ucC6MacAddr, mac, 6), 0);
    uint8_t atm[20] = {0x01, 0x02};
    EXPECT_EQ(std::memcmp(&r.ManualAtmAddr, atm, 20), 0);
}

// A missing section is not treated like a missing fit: the sample's values are replaced by
// defaults (3 by 1, 300 by 10) and even the name is cleared, so the port no longer refers to it.
TEST_F(ElanSections, APortWhoseRegistrationIsGoneGetsTheDefaults) {
    put("000001001", "ElanName", "GONE");
    ATMELANRegister r = sample();
    TextToFixedBytes(r.ucC5Name, "GONE");
    ReadElanSettings(doc(), r, "000001001", PortStructure{}, true);
    EXPECT_EQ(r.ucC3Mtu, 1);
    EXPECT_EQ(r.uiC7ControlTimeout, 10);
    EXPECT_EQ(r.uiC13ArpRetryCount, 1);
    EXPECT_EQ(r.ucInitMethod, 0);
    EXPECT_EQ(FixedBytesToText(r.ucC5Name), "");
    const uint8_t zero[20] = {};
    EXPECT_EQ(std::memcmp(&r.ManualAtmAddr, zero, 20), 0);
}

TEST_F(ElanSections, AtmPortSectionsCarryTheElanKeysThroughSaveAndLoad) {
    // The handlers are set through free functions and not through data, so they outlast this
    // fixture. They must be in place before the save and the load, and are emptied at the end so
    // that later tests start without them.
    InstallPortSections();
    InstallElanSections();
    const PortInfoList ports = {{0, 0, 0, 9, 1, "Iota-720A"}};
    put("Setup", "ElanNames", "LAB,TEST,");
    {
        profile::Document d = doc();
        // The port's record gets only a name and a MAC below. The retry count 2 and response time
        // 30 found after the load can come only from this section, which the save must leave as it
        // is.
        ASSERT_TRUE(WriteElanSettings(d, sample(), "TEST", false));
        ASSERT_TRUE(d.save());
    }
    // A reference into the table: the row is later cleared by assignment in place, so r stays
    // valid and shows the reloaded values.
    ATMELANRegister& r = data.PortTable[0].AS.ElanRegister;
    TextToFixedBytes(r.ucC5Name, "TEST");
    const uint8_t mac[6] = {0x00, 0x00, 0x00, 0x01, 0x01, 0x01};
    std::memcpy(r.ucC6MacAddr, mac, 6);
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(get("000000000", "ElanName"), "TEST");
    EXPECT_EQ(get("000000000", "MACSource"), "000000010101");
    EXPECT_EQ(get("Setup", "ElanNames"), "LAB,TEST,");

    // Without this the checks below would pass on the values from before the save.
    data.PortTable[0] = PortStructure{};
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(FixedBytesToText(r.ucC5Name), "TEST");
    EXPECT_EQ(r.uiC13ArpRetryCount, 2);
    EXPECT_EQ(r.uiC20ArpResponseTime, 30);
    EXPECT_EQ(std::memcmp(r.ucC6MacAddr, mac, 6), 0);
    EXPECT_EQ(ConfigElanNames(data), (V{"LAB", "TEST"}));
    SetSigSectionHandler(SigSection::PortSections, {});
    SetSigSectionHandler(SigSection::LegacyPortSections, {});
    SetSigSectionHandler(SigSection::ElanPortKeys, {});
}

TEST_F(ElanSections, APortElanIsReadFromThePortsOwnSection) {
    const PortInfoList ports = {{0, 0, 0, 9, 1, "Iota-720A"}, {0, 0, 1, 9, 1, "Iota-720A"}};
    put("000000001", "MACSource", "0000000A0A0A");
    put("Port 2", "MACSource", "FFFFFFFFFFFF"); // an older layout's section of another port
    put("LAB", "ElanName", "LAB");
    ATMELANRegister r{};
    TextToFixedBytes(r.ucC5Name, "LAB");
    // Ports are counted from 1, so port 2 is the second entry, {0, 0, 1}, with section 000000001.
    // The record's name, LAB, picks the registration.
    ReadPortElan(data.config(), data.ports(), ports, r, 2);
    const uint8_t mac[6] = {0, 0, 0, 0x0A, 0x0A, 0x0A};
    EXPECT_EQ(std::memcmp(r.ucC6MacAddr, mac, 6), 0);
}

} // namespace
} // namespace benchgui
