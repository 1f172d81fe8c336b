// Frame Relay and PPP settings in a WAN port's section: the keys of each line kind in order with
// their defaults, values that do not fit, the fixed PVC values, the round trip per card model and
// the sealed passwords (never in the clear, older plain ones taken, another user's key refused).
#include "bench_fixture.h"

#include "benchgui/core/port_sections.h"
#include "benchgui/core/sig_file.h"
#include "benchgui/core/wan_sections.h"

#include "secret/secret_box.h"
#include "tbx/settings/profile.h"

#include <array>
#include <cstring>

namespace benchgui {
namespace {

namespace profile = tbx::settings::profile;
using testing::BenchFixture;

// The name of the port section that the direct reads and writes below use. The model text decides
// which line keys go into it: serial for the first model, T1/E1 for the second.
constexpr char kSection[] = "000003000";
constexpr char kSerialModel[] = "Lambda-580";
constexpr char kT1Model[] = "Lambda-590";

// The sealing key of these tests lies in a folder of their own, set before its first use.
const std::filesystem::path& KeyFolder() {
    // The lambda runs once per process, so all tests share one key folder. The variable must be
    // set before anything is sealed or opened, or the key would be looked for in the configuration
    // folder of whoever runs the tests.
    static const std::filesystem::path dir = [] {
        // mkdtemp replaces the XXXXXX in place, so this has to be a writable string; afterwards it
        // holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "wankeys.XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        return std::filesystem::path(pattern);
    }();
    return dir;
}

// Copies a record into an array that EXPECT_EQ can compare whole, so every field counts without
// being listed. Padding bytes count too, so both records should start from zeroed ones.
template <typename Record> std::array<uint8_t, sizeof(Record)> Bytes(const Record& record) {
    std::array<uint8_t, sizeof(Record)> bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

class WanSections : public BenchFixture {
protected:
    void SetUp() override {
        KeyFolder();
        data.SigFilePath = path("wan.sig").string();
    }
    void put(const std::string& key, const std::string& value) {
        ASSERT_TRUE(profile::writeString(data.SigFilePath, kSection, key, value));
    }
    // The record passes through by value, so what the caller puts in it shows which fields the
    // read replaces. The echo flag and the notice are not part of it and are left in the fixture's
    // members.
    SCFrameRelay load(std::optional<std::string_view> model, SCFrameRelay record = {}) {
        const profile::Document doc(data.SigFilePath);
        ReadWanPortSettings(doc, record, kSection, model, echo, notice);
        return record;
    }
    // Writes into whatever file is already there and returns its full text. A test that compares
    // the whole text removes the file first. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    std::string written(const SCFrameRelay& record, std::optional<std::string_view> model) {
        profile::Document doc(data.SigFilePath);
        EXPECT_TRUE(WriteWanPortSettings(doc, record, kSection, model, echo));
        EXPECT_TRUE(doc.save());
        return read(data.SigFilePath);
    }
    // EchoRequest stands among the keys of the port's section but has no field in SCFrameRelay, so
    // it travels beside the record.
    int16_t echo = 0;
    tbx::secret::ForeignKeyNotice notice;
};

// The 49 keys that both line kinds share, written after the line keys. Numbers carry a blank after
// the equals sign; addresses are plain hex digits, so FFFFFF00 is 255.255.255.0. An empty password
// is written as an empty value, not as a sealed one.
constexpr char kCommonDefaults[] =
    "FRLinkManagement= 0\r\nFRUNIMode= 0\r\nFRNN1= 6\r\nFRNN3= 4\r\nFRNT1= 10\r\nFRNT2= 15\r\n"
    "FRMACAddress=000000000000\r\nFRIPAddress=00000000\r\nFRPingTargetAddress=00000000\r\n"
    "FRDefaultGateway=00000000\r\nFRNetmask=FFFFFF00\r\nFREncapType= 2\r\nFRCardNum= 0\r\n"
    "FRGeneralIPResponse= 1\r\nFRGroupMember= 0\r\nFRHistogramType= 0\r\nFRLatencyScaling= 0\r\n"
    "FRLmiOn= 0\r\nFRPingFrames= 1\r\nFRPingPeriod= 3\r\nFRProtocolFrames= 0\r\n"
    "FRSnmpFrames= 0\r\nFRRipPeriod= 3\r\nFRSnmpPeriod= 3\r\nFRDLCI= 32\r\nProtoStack= 1\r\n"
    "pppEnablePPP= 1\r\npppIPEnable= 1\r\npppIPAddrNegotiationOff= 1\r\npppMagicNumber= 2\r\n"
    "pppMaxConfigure= 10\r\npppRetryCount= 1\r\npppRestartTimer= 3\r\npppMaxFailure= 5\r\n"
    "pppMaxTerminate= 2\r\npppMRU= 1500\r\npppWeCan= 129\r\npppWeMust= 0\r\npppWeWish= 129\r\n"
    "pppCHAPAlgo= 0\r\npppOurIPAddr=00000000\r\npppPeerIPAddr=00000000\r\nEchoRequest= 0\r\n"
    "pppEchoFreq= 1\r\npppEchoErrFreq= 0\r\npppOurID=\r\npppOurPW=\r\npppPeerID=\r\n"
    "pppPeerPW=\r\n";

TEST_F(WanSections, EachLineKindWritesItsKeysInOrder) {
    struct Case {
        const char* model;
        std::string lineKeys;
        size_t keys;
    } cases[] = {
        {kT1Model,
         "FRT1E1LineMode= 0\r\nFRT1E1Clocking= 0\r\nFRT1E1CRCOff= 0\r\nFRT1E1UseCRC32= 0\r\n"
         "FRT1E1DataEncoding= 1\r\nFRT1E1DataUnchanged= 0\r\nFRT1E1GapCtl= 1\r\n"
         "FRT1E1LineBuildout= 2\r\nFRT1E1LineCoding= 1\r\nFRT1E1LineFraming= 1\r\n"
         "FRT1E1LoopbackEnable= 0\r\nFRT1E1Channels=11111111111111111111111111111111\r\n",
         61},
        {kSerialModel,
         "FRLineMode= 0\r\nFRClocking= 0\r\nFRCRCOff= 0\r\nFRUseCRC32= 0\r\nFRDataEncoding= 1\r\n"
         "FRDataUnchanged= 0\r\nFRGapCtl= 1\r\nFRLoopbackEnable= 0\r\nFRCtsOn= 1\r\nFRDcdOn= 1\r\n"
         "FRDsrOn= 1\r\nFRDtrOn= 1\r\nFRLlbOn= 1\r\nFRRdlOn= 1\r\nFRRtsOn= 1\r\nFRTmOn= 1\r\n"
         "FRClkPolarity= 0\r\nFRRxClkPolarity= 1\r\nFRRxClocking= 1\r\nFRProgBits= 0\r\n"
         "FRProgBitsLen= 0\r\nFRSpeed= 1024000\r\n",
         71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        std::filesystem::remove(data.SigFilePath);
        put("pppIPAddrNegotiationOff", "1"); // taken as it stands, not inverted
        SCFrameRelay r = load(c.model);
        EXPECT_EQ(r.PPPPaCfg.ucpppNegotiateIPAddr, 1);
        // Removed again because the file already holds the key put above. Keys written into it
        // could keep that key's place and hide the writer's own order.
        std::filesystem::remove(data.SigFilePath);
        const std::string text = written(r, c.model);
        EXPECT_EQ(text, "[000003000]\r\n" + c.lineKeys + kCommonDefaults);
        size_t lines = 0;
        for (const char ch : text) {
            lines += ch == '\n' ? 1 : 0;
        }
        // The extra line is the section header. With the 49 shared keys, 12 T1/E1 keys make 61 and
        // 22 serial keys make 71.
        EXPECT_EQ(lines, c.keys + 1);
    }
}

TEST_F(WanSections, AnEmptySectionGivesTheDefaults) {
    // Old values go in on purpose, so the checks show that an absent key puts its default in place
    // and does not just leave the field.
    SCFrameRelay before{};
    before.Pvc.ulBe = 7;
    before.Pvc.uiIPSubnetId = 3;
    std::memset(before.PPPPaCfg.ucpppOurPW, 'x', 32);
    echo = 1;
    const SCFrameRelay r = load(kSerialModel, before);
    EXPECT_EQ(r.Line.ulSpeed, 1024000u);
    const std::array<uint8_t, 32> all = [] {
        std::array<uint8_t, 32> a{};
        a.fill(1);
        return a;
    }();
    EXPECT_EQ(r.T1E1Line.ucChannels[0], 0) << "a serial port reads no T1/E1 key";
    const uint8_t mask[4] = {255, 255, 255, 0};
    EXPECT_EQ(std::memcmp(r.Card.ucNetmask, mask, 4), 0);
    EXPECT_EQ(r.Pvc.uiDLCI, 32);
    // The rates, burst sizes and subnet here have no keys of their own in the section. The read
    // sets them to fixed values over the 7 and 3 given above, and takes ulAccessRate from the line
    // speed.
    EXPECT_EQ(r.Pvc.ulCIR, 64000u);
    EXPECT_EQ(r.Pvc.ulBc, 64000u);
    EXPECT_EQ(r.Pvc.ulBe, 0u);
    EXPECT_EQ(r.Pvc.ulAccessRate, 1024000u);
    EXPECT_EQ(r.Pvc.uiIPSubnetId, 65535);
    EXPECT_EQ(r.Card.ucEncapType, 2);
    // The one key FREncapType fills both the card's field and the one in CardPrCfg.
    EXPECT_EQ(r.CardPrCfg.ucEncapType, 2);
    EXPECT_EQ(r.PPPPaCfg.ucpppOurPW[0], 0);
    EXPECT_EQ(echo, 0);

    const SCFrameRelay t1 = load(kT1Model);
    EXPECT_EQ(std::memcmp(t1.T1E1Line.ucChannels, all.data(), 32), 0);
    EXPECT_EQ(t1.Line.ulSpeed, 0u) << "a T1/E1 port reads no serial key";
    EXPECT_EQ(t1.Line.ucCtsOn, 0);
}

TEST_F(WanSections, TheLineKindFollowsTheModelText) {
    // The model is searched for its name, so text before or after it does not matter, but case
    // does. A port with no known model counts as T1/E1.
    EXPECT_TRUE(IsT1E1WanPort("TBX Lambda-600"));
    EXPECT_TRUE(IsT1E1WanPort("Lambda-590B"));
    EXPECT_TRUE(IsT1E1WanPort(std::nullopt));
    EXPECT_FALSE(IsT1E1WanPort("lambda-600"));
    EXPECT_FALSE(IsT1E1WanPort("Lambda-580"));
    EXPECT_FALSE(IsT1E1WanPort("Lambda-610"));
}

TEST_F(WanSections, ARecordReadsBackAsWrittenForEachModel) {
    for (const char* model : {kSerialModel, kT1Model, "Lambda-600"}) {
        SCOPED_TRACE(model);
        std::filesystem::remove(data.SigFilePath);
        SCFrameRelay r = load(model);
        r.Line.ulSpeed = 48400;
        r.Line.ulProgBits = uint32_t(-5);
        r.Line.ucRxClocking = 0;
        r.Line.ucLlbOn = 0;
        r.T1E1Line.ucLineBuildout = 9;
        for (size_t i = 0; i < 32; ++i) {
            // Channels are stored as one digit each, 32 in a row, so the values stay within 0 to
            // 9.
            r.T1E1Line.ucChannels[i] = uint8_t(i % 10);
        }
        r.Lmi.ucLinkManagement = 3;
        r.Lmi.ucNT2 = 200;
        const uint8_t mac[6] = {0x00, 0xA0, 0xF1, 0x02, 0x03, 0xFF};
        std::memcpy(r.Card.ucMACAddress, mac, 6);
        const uint8_t ip[4] = {192, 168, 0, 1};
        std::memcpy(r.Card.ucIPAddress, ip, 4);
        std::memcpy(r.PPPPaCfg.ucpppPeerIPAddr, ip, 4);
        r.Card.ucEncapType = 0;
        r.Pvc.uiDLCI = 1023;
        r.CardPrCfg.ucProtoStack = 2;
        r.PPPPaCfg.uipppMRU = 40000; // written as a signed 16-bit number
        // Read as signed 32 bits this is 3735928559 - 4294967296 = -559038737, the text looked for
        // below. In the same way an MRU of 40000 is written as 40000 - 65536 = -25536.
        r.PPPPaCfg.ulpppMagicNumber = 0xDEADBEEF;
        r.PPPPaCfg.ucpppCHAPAlgo = 128;
        r.PPPCtCfg.ulpppEchoFreq = 30;
        std::memcpy(r.PPPPaCfg.ucpppOurID, "ours", 5);
        std::memset(r.PPPPaCfg.ucpppPeerID, 'p', 32); // no zero byte
        // Puts bytes after the terminating zero, to show that a password ends there and the rest
        // is not stored.
        std::memcpy(r.PPPPaCfg.ucpppOurPW, "pass\0junk", 9);
        std::memset(r.PPPPaCfg.ucpppPeerPW, 'w', 32);
        echo = 1;
        const std::string text = written(r, model);
        EXPECT_NE(text.find("FRIPAddress=C0A80001\r\n"), std::string::npos);
        EXPECT_NE(text.find("pppMRU=-25536\r\n"), std::string::npos);
        EXPECT_NE(text.find("pppMagicNumber=-559038737\r\n"), std::string::npos);
        // Reset so that the 1 checked at the end must come from the file.
        echo = 0;
        const SCFrameRelay back = load(model);
        std::memcpy(r.PPPPaCfg.ucpppOurPW, "pass\0\0\0\0\0", 9); // after the zero byte: 0
        // From here r is turned into what the read should give. The encapsulation type follows the
        // 0 set in Card, because both come from one key, and the access rate follows the line
        // speed.
        r.CardPrCfg.ucEncapType = 0;
        r.Pvc.ulAccessRate = r.Line.ulSpeed;
        if (IsT1E1WanPort(model)) {
            EXPECT_EQ(text.find("FRSpeed"), std::string::npos);
            r.Line = SCFrameRelay{}.Line; // the serial keys are neither written nor read
            // The line speed is not read for a T1/E1 port, so the access rate derived from it is
            // that of the zeroed record.
            r.Pvc.ulAccessRate = 0;
        } else {
            EXPECT_EQ(text.find("FRT1E1"), std::string::npos);
            r.T1E1Line = SCFrameRelay{}.T1E1Line;
        }
        EXPECT_EQ(Bytes(back), Bytes(r));
        EXPECT_EQ(echo, 1);
    }
}

TEST_F(WanSections, ValuesThatDoNotFitLeaveTheirFields) {
    // 300 is too big for a byte, 40000 and -40000 are outside the signed 16-bit range, and
    // 3000000000 is above 2147483647. Each of these leaves the field as it was, unlike an absent
    // key, which brings the default.
    put("FRNN1", "300");
    put("FRDLCI", "40000");
    put("pppMRU", "-40000");
    put("FRSpeed", "3000000000");
    put("FRProgBits", "2.5");
    // The leading number counts and halves go to the even neighbour: 3.5 gives 4, while the 2.5
    // above gives 2.
    put("FRProgBitsLen", " 3.5abc");
    put("FRIPAddress", "0a0B");
    put("FRT1E1Channels", "10x1");
    put("pppOurID", std::string(40, 'n'));
    put("EchoRequest", "70000");
    SCFrameRelay before{};
    before.Lmi.ucNN1 = 9;
    before.Pvc.uiDLCI = 100;
    before.PPPPaCfg.uipppMRU = 1400;
    before.Line.ulSpeed = 64000;
    std::memset(before.Card.ucIPAddress, 0xEE, 4);
    echo = 1;
    SCFrameRelay r = load(kSerialModel, before);
    EXPECT_EQ(r.Lmi.ucNN1, 9);
    EXPECT_EQ(r.Pvc.uiDLCI, 100);
    EXPECT_EQ(r.PPPPaCfg.uipppMRU, 1400);
    EXPECT_EQ(r.Line.ulSpeed, 64000u);
    EXPECT_EQ(r.Pvc.ulAccessRate, 64000u);
    EXPECT_EQ(r.Line.ulProgBits, 2u);
    EXPECT_EQ(r.Line.ulProgBitsLen, 4u);
    // Four hex digits fill two bytes, and the missing ones are 0.
    const uint8_t ip[4] = {0x0A, 0x0B, 0, 0};
    EXPECT_EQ(std::memcmp(r.Card.ucIPAddress, ip, 4), 0);
    // An ID cut to 32 characters fills its field and has no closing zero, so the length must be
    // given.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.PPPPaCfg.ucpppOurID), 32),
              std::string(32, 'n'));
    EXPECT_EQ(echo, 1);
    const SCFrameRelay t1 = load(kT1Model);
    // The x in 10x1 counts as 0, and the channels beyond the text are 0 as well, not the default
    // of 1.
    const uint8_t channels[32] = {1, 0, 0, 1};
    EXPECT_EQ(std::memcmp(t1.T1E1Line.ucChannels, channels, 32), 0);
    const std::string text = written(r, kSerialModel);
    // The writer has to stop at 32 characters by itself, since there is no zero byte to end the
    // ID.
    EXPECT_NE(text.find("pppOurID=" + std::string(32, 'n') + "\r\n"), std::string::npos);
}

TEST_F(WanSections, PasswordsAreStoredSealedOnly) {
    SCFrameRelay r = load(kSerialModel);
    std::memcpy(r.PPPPaCfg.ucpppOurPW, "Tr0ub4dor", 10);
    // A password that fills its field has no closing zero, so it is compared below with memcmp and
    // not as a string.
    std::memset(r.PPPPaCfg.ucpppPeerPW, 'Q', 32);
    const std::string text = written(r, kSerialModel);
    EXPECT_EQ(text.find("Tr0ub4dor"), std::string::npos);
    EXPECT_EQ(text.find(std::string(8, 'Q')), std::string::npos);
    EXPECT_NE(text.find("pppOurPW=SEALED1:"), std::string::npos);
    const SCFrameRelay back = load(kSerialModel);
    EXPECT_STREQ(reinterpret_cast<const char*>(back.PPPPaCfg.ucpppOurPW), "Tr0ub4dor");
    EXPECT_EQ(std::memcmp(back.PPPPaCfg.ucpppPeerPW, r.PPPPaCfg.ucpppPeerPW, 32), 0);
    // A password sealed with the user's own key opens without raising the notice.
    EXPECT_FALSE(notice.Seen());
}

TEST_F(WanSections, AnOlderPlainPasswordLoadsAndIsSealedAtTheNextSave) {
    put("pppPeerPW", "plain-old");
    const SCFrameRelay r = load(kT1Model);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.PPPPaCfg.ucpppPeerPW), "plain-old");
    // With the old file gone, plain text found afterwards could only have come from the writer.
    std::filesystem::remove(data.SigFilePath);
    EXPECT_EQ(written(r, kT1Model).find("plain-old"), std::string::npos);
}

TEST_F(WanSections, AnotherUsersKeyGivesAnEmptyPasswordAndTheOtherKeys) {
    // A box with a key file of its own stands in for another user: its text is well formed but
    // does not open with the key in KeyFolder(). The second password fails earlier, since what
    // follows its prefix is not base64.
    const auto other = tbx::secret::SecretBox::ForKeyFile(path("other") / "secret.key");
    put("pppOurPW", other.SealText("theirs"));
    put("pppPeerPW", "SEALED1:not base64!");
    put("FRDLCI", "200");
    put("pppOurID", "name");
    SCFrameRelay before{};
    std::memset(before.PPPPaCfg.ucpppOurPW, 'x', 32);
    const SCFrameRelay r = load(kSerialModel, before);
    const std::array<uint8_t, 32> zero{};
    // A password that cannot be opened is cleared, not left at the x bytes given in, so an old
    // password does not pass for the file's. The keys after it are still read.
    EXPECT_EQ(std::memcmp(r.PPPPaCfg.ucpppOurPW, zero.data(), 32), 0);
    EXPECT_EQ(std::memcmp(r.PPPPaCfg.ucpppPeerPW, zero.data(), 32), 0);
    EXPECT_EQ(r.Pvc.uiDLCI, 200);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.PPPPaCfg.ucpppOurID), "name");
    EXPECT_TRUE(notice.Seen());
}

// Through the configuration file: the message once per load, the last section's echo flag.
TEST_F(WanSections, TheLoadSaysOnceThatPasswordsWereLeftEmpty) {
    InstallPortSections();
    InstallWanSections();
    // The sections of these two ports are 000000000 and 000001000, a serial and a T1/E1 one.
    const PortInfoList ports = {{0, 0, 0, 10, 1, "Lambda-580"}, {0, 1, 0, 10, 1, "Lambda-600"}};
    ASSERT_TRUE(LoadSigFile(data, ports)); // the defaults, as the program starts with
    data.EchoRequest = 1;
    ASSERT_TRUE(SaveSigFile(data, ports));
    EXPECT_EQ(profile::getString(data.SigFilePath, "000001000", "EchoRequest", "", 255), "1");
    const auto other = tbx::secret::SecretBox::ForKeyFile(path("other") / "secret.key");
    // Both sections get a password that cannot be opened, so one message in shown proves that it
    // comes per load and not per port.
    for (const char* section : {"000000000", "000001000"}) {
        ASSERT_TRUE(
            profile::writeString(data.SigFilePath, section, "pppOurPW", other.SealText("x")));
    }
    // The model has a single echo flag for all ports, and each section read overwrites it. With 1
    // in the first section and 0 in the second, the load ends at 0.
    ASSERT_TRUE(profile::writeString(data.SigFilePath, "000000000", "EchoRequest", "1"));
    ASSERT_TRUE(profile::writeString(data.SigFilePath, "000001000", "EchoRequest", "0"));
    ASSERT_TRUE(LoadSigFile(data, ports));
    EXPECT_EQ(data.EchoRequest, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, tbx::secret::kForeignKeyMessage);
    // The installed handlers stay in the shared table after the test, so they are replaced by
    // empty ones for the tests that follow.
    for (const SigSection s :
         {SigSection::PortSections, SigSection::LegacyPortSections, SigSection::WanPortKeys}) {
        SetSigSectionHandler(s, {});
    }
}

} // namespace
} // namespace benchgui
