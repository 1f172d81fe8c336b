// ATM port settings in the configuration file: the 55 keys in order with their defaults, the
// per-model line corrections, the address reads and the round trip through a port section.
#include "bench_fixture.h"

#include "benchgui/core/atm_sections.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/core/port_sections.h"
#include "benchgui/core/sig_file.h"

#include "tbx/settings/profile.h"

#include <array>
#include <cstring>

namespace benchgui {
namespace {

// A record's bytes as the file and the card see them.
template <typename Record>
std::array<unsigned char, sizeof(Record)> RecordBytes(const Record& record) {
    std::array<unsigned char, sizeof(Record)> bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

namespace profile = tbx::settings::profile;
using testing::BenchFixture;

constexpr char kSection[] = "000004001";

class AtmSections : public BenchFixture {
protected:
    void SetUp() override { data.SigFilePath = path("atm.sig").string(); }
    void put(const std::string& key, const std::string& value) {
        ASSERT_TRUE(profile::writeString(data.SigFilePath, kSection, key, value));
    }
    // Records compared byte by byte start from zero bytes, padding included (an initialiser
    // list sets the members only).
    static SCConfigureDUT Blank() {
        SCConfigureDUT record;
        std::memset(&record, 0, sizeof record);
        return record;
    }
    SCConfigureDUT load(std::string_view model, const SCConfigureDUT& from = Blank()) {
        SCConfigureDUT record;
        std::memcpy(&record, &from, sizeof record);
        const profile::Document doc(data.SigFilePath);
        ReadAtmPortSettings(doc, record, kSection, 7, model);
        return record;
    }
    std::string written(const SCConfigureDUT& record) {
        profile::Document doc(data.SigFilePath);
        EXPECT_TRUE(WriteAtmPortSettings(doc, record, kSection, 7));
        EXPECT_TRUE(doc.save());
        return read(data.SigFilePath);
    }
};

// The section a port of no listed model gets from an empty file: every default, in order.
constexpr char kDefaultSection[] =
    "[000004001]\r\nPortID= 7\r\nFramingMode= 0\r\nTxClockSource= 0\r\nRxErroredCells= 1\r\n"
    "LoopbackEnable= 0\r\nBuildout= 0\r\nLineCoding= 0\r\nLineFraming= 1\r\nHecCoset= 1\r\n"
    "CellScrambling= 1\r\nIdleCellHeader0= 0\r\nIdleCellHeader1= 0\r\nIdleCellHeader2= 0\r\n"
    "IdleCellHeader3= 0\r\nMaxCC= 4\r\nMaxPD= 25\r\nMaxSTAT= 67\r\nMaxReseq= 16\r\n"
    "RxWindow= 32\r\nTmrCC= 100\r\nTmrKeepAlive= 200\r\nTmrIdle= 1500\r\nTmrNoResp= 700\r\n"
    "TmrPoll= 75\r\nVersion= 49\r\nTmrT303= 400\r\nTmrT308= 3000\r\nTmrT310= 1000\r\n"
    "TmrT313= 400\r\nTmrT322= 400\r\nTmrT398= 400\r\nTmrT399= 1400\r\nTmrT309= 1000\r\n"
    "TmrT316= 12000\r\nTmrT317= 18000\r\nTmrTeardown= 1\r\nColdStartTimer= 500\r\n"
    "RegTimeoutTimer= 500\r\nESI0= 0\r\nESI1= 0\r\nESI2= 0\r\nESI3= 0\r\nESI4= 0\r\nESI5= 0\r\n"
    "ATMAddress=0000000000000000000000000000000000000000\r\nILMIMethod= 0\r\n"
    "ATMConnectionType= 1\r\nATMEncaptionType= 0\r\nVPI= 0\r\nVCI0= 0\r\nVCI1= 32\r\n"
    "ArpServerAtmAddress=0000000000000000000000000000000000000000\r\nInterArpGap= 5000\r\n"
    "InterCallGap= 5000\r\nArpRetries= 3\r\n";

TEST_F(AtmSections, AnEmptySectionReadsTheDefaultsAndWritesThemBackInOrder) {
    const SCConfigureDUT r = load("Iota-720A");
    EXPECT_EQ(r.iPortID, 7);
    EXPECT_EQ(r.UNI.ulTmrT317, 18000u);
    EXPECT_EQ(r.ucVCI[0], 0);
    EXPECT_EQ(r.ucVCI[1], 32);
    EXPECT_EQ(r.ClassicalIP.uiArpRetries, 3);
    EXPECT_EQ(written(r), kDefaultSection);
}

TEST_F(AtmSections, ARecordReadsBackAsWritten) {
    SCConfigureDUT r = load("Iota-720A");
    r.iIlmiMethod = 1;
    r.SSCOP.ulTmrIdle = 4000000000u;
    r.ILMI.ucESI[0] = 0xAB;
    r.Line.ucIdleCellHeader[2] = 200;
    for (size_t i = 0; i < 20; ++i) {
        reinterpret_cast<uint8_t*>(&r.ILMIStatic.atmAddress)[i] = uint8_t(0x39 + 11 * i);
        r.ClassicalIP.ucArpServerAtmAddr[i] = uint8_t(0xF0 - i);
    }
    r.ClassicalIP.uiArpRetries = uint16_t(-2);
    r.iPortID = 3; // the file takes the port's index instead
    const std::string text = written(r);
    EXPECT_NE(text.find("ESI0= 171\r\n"), std::string::npos);
    EXPECT_NE(text.find("ArpRetries=-2\r\n"), std::string::npos);
    put("PortID", "99");
    const SCConfigureDUT back = load("Iota-720A");
    r.iPortID = 7;
    EXPECT_EQ(RecordBytes(back), RecordBytes(r)); // a wire record: every byte counts
}

TEST_F(AtmSections, TheCardModelCorrectsTheLineSettings) {
    struct Case {
        const char* model;
        std::vector<std::pair<const char*, const char*>> stored;
        uint8_t framing, coding, buildout, errored, clock;
    } cases[] = {
        {"Zeta-490",
         {{"FramingMode", "2"}, {"RxErroredCells", "1"}, {"TxClockSource", "1"}},
         4,
         0x77,
         0x77,
         2,
         0},
        {"Zeta-490", {{"RxErroredCells", "0"}}, 4, 0x77, 0x77, 0, 0},
        {"Zeta-530", {}, 2, 0x77, 0x77, 1, 0},
        {"Zeta-520", {{"FramingMode", "2"}}, 0, 0x77, 0x77, 1, 0},
        {"Zeta-510", {{"FramingMode", "6"}, {"Buildout", "3"}}, 6, 0x77, 0, 1, 0},
        {"Zeta-500B", {{"FramingMode", "0"}}, 7, 0x77, 0x77, 1, 0},
        {"Zeta-480", {{"LineCoding", "1"}}, 11, 3, 0x77, 1, 0},
        {"Zeta-480", {{"LineCoding", "2"}, {"FramingMode", "12"}}, 12, 2, 0x77, 1, 0},
        {"Zeta-470", {{"LineCoding", "3"}}, 9, 1, 2, 1, 0},
        {"Zeta-470", {}, 9, 1, 2, 1, 0},
        {"Zeta520", {{"FramingMode", "12"}, {"TxClockSource", "1"}}, 12, 0x77, 0x77, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        std::filesystem::remove(data.SigFilePath);
        for (const auto& [key, value] : k.stored) {
            put(key, value);
        }
        SCConfigureDUT before{};
        before.Line.ucLineCoding = 0x77;
        before.Line.ucLineBuildout = 0x77;
        const SCConfigureDUT r = load(k.model, before);
        EXPECT_EQ(r.Line.ucFramingMode, k.framing);
        EXPECT_EQ(r.Line.ucLineCoding, k.coding);
        EXPECT_EQ(r.Line.ucLineBuildout, k.buildout);
        EXPECT_EQ(r.Line.ucRxErroredCells, k.errored);
        EXPECT_EQ(r.Line.ucTxClockSource, k.clock);
    }
}

TEST_F(AtmSections, ValuesThatDoNotFitAndShortAddressesStayInTheirFields) {
    put("IdleCellHeader2", "300");
    put("IdleCellHeader1", "12abc");
    put("VPI", "256");
    put("ILMIMethod", "40000");
    put("ATMAddress", "g11gAbcd");
    put("ArpServerAtmAddress", "12");
    SCConfigureDUT before{};
    before.Line.ucIdleCellHeader[2] = 5;
    before.ucVPI = 9;
    before.iIlmiMethod = 1;
    std::memset(&before.ILMIStatic.atmAddress, 0xEE, 20);
    std::memset(before.ClassicalIP.ucArpServerAtmAddr, 0xEE, 20);
    std::memset(before.ClassicalIP.ucArpClientIpAddr, 0xDD, 4); // the field behind the address
    const SCConfigureDUT r = load("Iota-720A", before);
    EXPECT_EQ(r.Line.ucIdleCellHeader[2], 5);
    EXPECT_EQ(r.Line.ucIdleCellHeader[1], 12);
    EXPECT_EQ(r.ucVPI, 9);
    EXPECT_EQ(r.iIlmiMethod, 1);
    const uint8_t atm[20] = {0x00, 0x01, 0xAB, 0xCD};
    EXPECT_EQ(std::memcmp(&r.ILMIStatic.atmAddress, atm, 20), 0);
    const uint8_t arp[20] = {0x12};
    EXPECT_EQ(std::memcmp(r.ClassicalIP.ucArpServerAtmAddr, arp, 20), 0);
    const uint8_t client[4] = {0xDD, 0xDD, 0xDD, 0xDD};
    EXPECT_EQ(std::memcmp(r.ClassicalIP.ucArpClientIpAddr, client, 4), 0);
}

TEST_F(AtmSections, AnAtmPortSectionCarriesItsKeysThroughSaveAndLoad) {
    InstallPortSections();
    InstallElanSections();
    InstallAtmSections();
    const PortInfoList ports = {{0, 0, 0, 3, 1, "Delta-110A"}, {0, 1, 0, 9, 1, "Zeta-480"}};
    PortStructure& row = data.PortTable[1];
    row.AS.ConfigureDUT = load("Zeta-480");
    row.AS.ConfigureDUT.ucVPI = 5;
    row.AS.ConfigureDUT.Line.ucLineCoding = 1; // not an E1 coding: read back as 3
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(profile::getString(data.SigFilePath, "000001000", "PortID", "", 255), "2");
    EXPECT_EQ(profile::getString(data.SigFilePath, "000000000", "PortID", "<none>", 255), "<none>");
    row = PortStructure{};
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(row.AS.ConfigureDUT.ucVPI, 5);
    EXPECT_EQ(row.AS.ConfigureDUT.Line.ucLineCoding, 3);
    EXPECT_EQ(row.AS.ConfigureDUT.iPortID, 2);
    EXPECT_EQ(row.AS.ConfigureDUT.UNI.ulTmrT317, 18000u);
    for (const SigSection s : {SigSection::PortSections, SigSection::LegacyPortSections,
                               SigSection::ElanPortKeys, SigSection::AtmPortKeys}) {
        SetSigSectionHandler(s, {});
    }
}

} // namespace
} // namespace benchgui
