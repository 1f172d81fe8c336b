// The port base's commands, counter, rate and histogram readers against the emulator, the PPP
// records it builds, the default PPP credential setting and the load monitor binding.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_settings.h"
#include "testcore/load_observers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using port_test::PortEmulatorTest;
using port_test::TestPort;
using namespace RillwayApi;

constexpr uint32_t kDelta110Slot = 0;
constexpr uint32_t kStreamCardSlot = 4; // Delta-230A

std::string Field(const uint8_t (&bytes)[32]) {
    return std::string(reinterpret_cast<const char*>(bytes),
                       strnlen(reinterpret_cast<const char*>(bytes), 32));
}

FlowPppSettings Settings(uint16_t own, uint16_t peer, uint32_t magic) {
    FlowPppSettings settings{};
    settings.chapAlgorithm = 7;
    settings.mru = 4470;
    settings.maxFailures = 6;
    settings.maxConfigureRequests = 11;
    settings.maxTerminateRequests = 3;
    settings.magicNumber = magic;
    settings.ownAuthentication = own;
    settings.peerAuthentication = peer;
    std::strcpy(settings.ownUserName, "alice");
    std::strcpy(settings.ownPassword, "a-pw");
    std::strcpy(settings.peerUserName, "bob");
    std::strcpy(settings.peerPassword, "b-pw");
    settings.negotiateIpAddress = 9;
    std::memcpy(settings.ownIpAddress, "\x0A\x00\x00\x01", 4);
    std::memcpy(settings.peerIpAddress, "\x0A\x00\x00\x02", 4);
    settings.restartTimer = 8;
    settings.retryCount = 4;
    for (uint8_t i = 0; i < 16; ++i) {
        settings.ownIpv6Address[i] = static_cast<uint8_t>(0x20 + i);
        settings.peerIpv6Address[i] = static_cast<uint8_t>(0x40 + i);
    }
    return settings;
}

class PppRecordTest : public ::testing::Test {
protected:
    void TearDown() override { FlowOptions() = FlowCoreOptions{}; }
};

TEST_F(PppRecordTest, DefaultsCarryTheCredentialSettingAndFixedValues) {
    TestPort port;
    PPPParamCfg cfg;
    std::memset(&cfg, 0xAB, sizeof cfg);
    EXPECT_EQ(port.DefaultPppParams(&cfg), 1);
    EXPECT_EQ(cfg.ulpppCount, 1U);
    EXPECT_EQ(cfg.uipppWeWish, 1);
    EXPECT_EQ(cfg.uipppWeMust, 0);
    EXPECT_EQ(cfg.uipppWeCan, 1);
    EXPECT_EQ(cfg.ucpppEnablePPP, 1);
    EXPECT_EQ(cfg.ucpppCHAPAlgo, 5);
    EXPECT_EQ(cfg.uipppMRU, 1500);
    EXPECT_EQ(cfg.uipppMaxFailure, 5);
    EXPECT_EQ(cfg.uipppMaxConfigure, 10);
    EXPECT_EQ(cfg.uipppMaxTerminate, 2);
    EXPECT_EQ(cfg.ulpppMagicNumber, 0U);
    EXPECT_EQ(cfg.ucpppIPEnable, 1);
    EXPECT_EQ(cfg.ucpppNegotiateIPAddr, 1);
    EXPECT_EQ(std::vector<uint8_t>(cfg.ucpppPeerIPAddr, cfg.ucpppPeerIPAddr + 4),
              (std::vector<uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(cfg.uipppRestartTimer, 3);
    EXPECT_EQ(cfg.uipppRetryCount, 1);
    EXPECT_EQ(cfg.ulLineNo, 0U) << "the rest is zero";
    for (const auto* field :
         {&cfg.ucpppOurID, &cfg.ucpppOurPW, &cfg.ucpppPeerID, &cfg.ucpppPeerPW}) {
        EXPECT_EQ(Field(*field), "PLOVER");
        EXPECT_EQ((*field)[31], 0);
    }

    FlowOptions().DefaultPppCredential = "other";
    PPPIPv6ParamCfg v6;
    EXPECT_EQ(port.DefaultPppIpv6Params(&v6), 0);
    EXPECT_EQ(Field(v6.ucpppPeerPW), "other");
    EXPECT_EQ(v6.ucpppIPEnable, 0);
    EXPECT_EQ(v6.ucpppNegotiateIPAddr, 0);
    EXPECT_EQ(v6.uipppRestartTimer, 3);

    PPPControlCfg control;
    std::memset(&control, 0xAB, sizeof control);
    EXPECT_EQ(port.DefaultPppControl(&control), 1);
    EXPECT_EQ(control.ulpppCount, 1U);
    EXPECT_EQ(control.ucpppAction, 1);
    EXPECT_EQ(control.ulpppEchoFreq, 1U);
    EXPECT_EQ(control.ulpppEchoErrFreq, 0U);
    EXPECT_EQ(control.ulLineNo, 0U);
}

TEST_F(PppRecordTest, TheCredentialIsASettingOfTheFlowCoreSection) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("ppp_credential_" + std::to_string(::getpid()) + ".ini");
    std::ofstream(path)
        << "[Flow Core]\nDefaultPppCredential=  0123456789abcdef0123456789abcdefXYZ\n";
    FlowCoreOptions options;
    options.Load(path.string());
    EXPECT_EQ(options.DefaultPppCredential, "0123456789abcdef0123456789abcde") << "31 characters";
    std::ofstream(path) << "[Flow Core]\n";
    options.Load(path.string());
    EXPECT_EQ(options.DefaultPppCredential, "PLOVER");
    std::filesystem::remove(path);
}

TEST_F(PppRecordTest, TheLinkLocalAddressIsMadeOfThePortsPlace) {
    TestPort port;
    port.SetPlace(0, 3, 1);
    PPPIPv6ParamCfg v6;
    port.DefaultPppIpv6Params(&v6);
    // fe80::3:100:dead:beef
    const std::array<uint8_t, 16> expected{0xFE, 0x80, 0, 0, 0,    0,    0,    0,
                                           0,    3,    1, 0, 0xDE, 0xAD, 0xBE, 0xEF};
    EXPECT_EQ(0, std::memcmp(v6.ucpppOurIPv6Addr, expected.data(), 16));
}

TEST_F(PppRecordTest, SettingsFillTheRecordsAndAuthenticationSetsItsBits) {
    struct Case {
        uint16_t own;
        uint16_t peer;
        uint32_t magic;
        uint16_t weMust, weWish, weCan; // IPv4 record
        uint16_t weWish6, weCan6;       // IPv6 record
        uint32_t magicWord, magicWord6;
    };
    const Case cases[] = {
        {32, 16, 0, 0x20, 0x21, 0x11, 0x21, 0x11, 0, 0},
        {32, 16, 2, 0x20, 0xA1, 0x91, 0x21, 0x11, 2, 0},
        {16, 32, 1, 0x10, 0x91, 0xA1, 0x91, 0xA1, 2, 2},
        {7, 0, 0, 0x00, 0x01, 0x01, 0x01, 0x01, 0, 0},
    };
    TestPort port;
    for (const Case& c : cases) {
        const FlowPppSettings settings = Settings(c.own, c.peer, c.magic);
        PPPParamCfg cfg;
        port.FillPppParams(&cfg, settings);
        EXPECT_EQ(cfg.uipppWeMust, c.weMust) << c.own << "/" << c.peer << "/" << c.magic;
        EXPECT_EQ(cfg.uipppWeWish, c.weWish) << c.own << "/" << c.peer << "/" << c.magic;
        EXPECT_EQ(cfg.uipppWeCan, c.weCan) << c.own << "/" << c.peer << "/" << c.magic;
        EXPECT_EQ(cfg.ulpppMagicNumber, c.magicWord);
        EXPECT_EQ(cfg.ucpppCHAPAlgo, 7);
        EXPECT_EQ(cfg.uipppMRU, 4470);
        EXPECT_EQ(cfg.uipppMaxFailure, 6);
        EXPECT_EQ(cfg.uipppMaxConfigure, 11);
        EXPECT_EQ(cfg.uipppMaxTerminate, 3);
        EXPECT_EQ(Field(cfg.ucpppOurID), "alice");
        EXPECT_EQ(Field(cfg.ucpppOurPW), "a-pw");
        EXPECT_EQ(Field(cfg.ucpppPeerID), "bob");
        EXPECT_EQ(Field(cfg.ucpppPeerPW), "b-pw");
        EXPECT_EQ(cfg.ucpppIPEnable, 1);
        EXPECT_EQ(cfg.ucpppNegotiateIPAddr, 1);
        EXPECT_EQ(cfg.ucpppOurIPAddr[3], 1);
        EXPECT_EQ(cfg.ucpppPeerIPAddr[3], 2);
        EXPECT_EQ(cfg.uipppRestartTimer, 8);
        EXPECT_EQ(cfg.uipppRetryCount, 4);

        PPPIPv6ParamCfg v6;
        port.FillPppIpv6Params(&v6, settings);
        EXPECT_EQ(v6.uipppWeMust, c.weMust);
        EXPECT_EQ(v6.uipppWeWish, c.weWish6) << c.own << "/" << c.peer << "/" << c.magic;
        EXPECT_EQ(v6.uipppWeCan, c.weCan6) << c.own << "/" << c.peer << "/" << c.magic;
        EXPECT_EQ(v6.ulpppMagicNumber, c.magicWord6);
        EXPECT_EQ(v6.ucpppIPEnable, 1);
        EXPECT_EQ(v6.ucpppIPv6Enable, 1);
        EXPECT_EQ(v6.ucIPv6NegotiateIfaceId, 1);
        EXPECT_EQ(v6.ucpppOurIPv6Addr[0], 0x20) << "the settings replace the link-local address";
        EXPECT_EQ(v6.ucpppPeerIPv6Addr[15], 0x4F);
        EXPECT_EQ(Field(v6.ucpppPeerPW), "b-pw");
        EXPECT_EQ(v6.uipppRetryCount, 4);
    }
}

TEST(LoadMonitorTest, AttachAndDetachAnswerAsTheSubjectAndTheMonitorAllow) {
    TestPort port;
    CTestLoad subject;
    EXPECT_EQ(port.AttachLoadMonitor(nullptr), -1);
    EXPECT_EQ(port.DetachLoadMonitor(nullptr), -1);
    EXPECT_EQ(port.DetachLoadMonitor(&subject), 0) << "never attached: nothing changes";
    EXPECT_EQ(port.AttachLoadMonitor(&subject), 0);
    EXPECT_EQ(port.AttachLoadMonitor(&subject), 0) << "the same monitor again";
    EXPECT_EQ(subject.SetLoad(50.0, kLoadUnitPercent), 0);
    EXPECT_EQ(port.Load(), 50.0) << "the subject's load reaches the port";
    subject.SetLoad(250.0, kLoadUnitPercent);
    EXPECT_EQ(port.Load(), 100.0);
    subject.SetLoad(-3.0, kLoadUnitPercent);
    EXPECT_EQ(port.Load(), 0.0);
    EXPECT_EQ(port.DetachLoadMonitor(&subject), 0);
    EXPECT_EQ(subject.Notify(), 0);
}

class PortCommandsTest : public PortEmulatorTest {
protected:
    void ConfigurePort(TestPort& port, const char* name, uint32_t slot, uint32_t number) {
        FlowPortRecord record = PortRecord(name, slot, number);
        port.Configure(&record);
        ASSERT_TRUE(errors.empty()) << errors[0].text;
    }
    static StreamIP ReadStream(int32_t index) {
        StreamIP stream{};
        EXPECT_GE(HTGetStructure(L3_STREAM_INFO, index, 0, 0, &stream, sizeof stream, 0,
                                 kStreamCardSlot, 0),
                  0);
        return stream;
    }
};

TEST_F(PortCommandsTest, StreamCommandsReachTheCardsStreamTable) {
    TestPort port;
    ASSERT_NO_FATAL_FAILURE(ConfigurePort(port, "S1", kStreamCardSlot, 0));
    port.DefineDefaultStream();
    uint32_t count = 0;
    ASSERT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0,
                             kStreamCardSlot, 0),
              0);
    EXPECT_EQ(count, 1U);
    const StreamIP stream = ReadStream(1);
    EXPECT_EQ(stream.ucActive, 0);
    EXPECT_EQ(stream.ucProtocolType, STREAM_PROTOCOL_IP);
    EXPECT_EQ(stream.uiFrameLength, 64);

    // Outside the 40 MHz clock group the timestamp clock is left alone.
    const size_t before = RequestCount();
    port.ConfigureTimestampClock();
    EXPECT_EQ(RequestCount(), before);
    port.ClearPort();
    TestPort classic;
    ASSERT_NO_FATAL_FAILURE(ConfigurePort(classic, "P1", kDelta110Slot, 0));
    classic.ResetPort();
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(PortCommandsTest, RatesComeFromTheRateCountersNotTheFrameCounts) {
    TestPort port;
    ASSERT_NO_FATAL_FAILURE(ConfigurePort(port, "P1", kDelta110Slot, 0));
    uint64_t sent = 1, received = 1;
    EXPECT_FALSE(port.ReadCounters(sent, received)) << "no frame seen yet";
    EXPECT_EQ(sent, 0U);

    ASSERT_GE(HTTransmitMode(CONTINUOUS_PACKET_MODE, 0, kDelta110Slot, 0), 0);
    ASSERT_GE(HTRun(HTRUN, 0, kDelta110Slot, 0), 0);
    emulatorClock.AdvanceMs(3000);
    HTCountStructure counter{};
    ASSERT_GE(HTGetCounters(&counter, 0, kDelta110Slot, 0), 0);
    uint32_t txRate = 0, rxRate = 0;
    EXPECT_TRUE(port.ReadRates(txRate, rxRate));
    EXPECT_EQ(txRate, counter.XmtPktRate);
    EXPECT_NE(txRate, counter.XmtPkt);
    EXPECT_GT(txRate, 0U);
    EXPECT_TRUE(port.ReadCounters(sent, received));
    EXPECT_EQ(sent, counter.XmtPkt);
    EXPECT_EQ(port.ExtendedCounter(), -1);
    // The card's extended counters count the frames sent with a signature: none here.
    EXPECT_EQ(port.ReadExtendedCounter(), 0);
    EXPECT_EQ(port.ExtendedCounter(), 0);

    // A card without a rate reading answers false with both rates 0 and asks nothing.
    port.mCardType = 28;
    const size_t before = RequestCount();
    txRate = rxRate = 7;
    EXPECT_FALSE(port.ReadRates(txRate, rxRate));
    EXPECT_EQ(txRate, 0U);
    EXPECT_EQ(rxRate, 0U);
    EXPECT_EQ(RequestCount(), before);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(PortCommandsTest, HistogramRecordsThatDoNotFitTheBufferAreNotRead) {
    TestPort port;
    ASSERT_NO_FATAL_FAILURE(ConfigurePort(port, "P1", kStreamCardSlot, 0));
    EXPECT_EQ(port.GetHistogramRecordCount(), 0U);
    std::vector<uint8_t> buffer(64, 0xEE);
    const size_t before = RequestCount();
    // 0x10000 x 0x10001 bytes overflow 32 bits; 9 x 8 bytes do not fit 64.
    port.ReadHistogramRecords(buffer.data(), buffer.size(), L3_HIST_LATENCY_PER_STREAM_INFO,
                              0x10000, 0x10001);
    port.ReadPacketRecords(buffer.data(), buffer.size(), L3_HIST_LATENCY_PER_STREAM_INFO, 8, 9);
    EXPECT_EQ(RequestCount(), before);
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xEE));
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0].code, -502);
    ASSERT_GE(statuses.size(), 2U);
    EXPECT_EQ(statuses[statuses.size() - 2].text,
              "65537 histograms have been collected from Port P1");
    EXPECT_EQ(statuses.back().text, "9 Packets have been collected from Port P1");
    EXPECT_EQ(statuses.back().code, 2);
}

} // namespace

namespace {

TEST_F(PortCommandsTest, StreamRateCardsReadTheirLayer2Rates) {
    TestPort port;
    ASSERT_NO_FATAL_FAILURE(ConfigurePort(port, "G1", 1, 0));
    uint32_t txRate = 7, rxRate = 7;
    EXPECT_TRUE(port.ReadRates(txRate, rxRate));
    EXPECT_EQ(txRate, 0U) << "quiet";
    EXPECT_EQ(rxRate, 0U);
    ASSERT_GE(HTTransmitMode(CONTINUOUS_PACKET_MODE, 0, 1, 0), 0);
    ASSERT_GE(HTRun(HTRUN, 0, 1, 0), 0);
    emulatorClock.AdvanceMs(3000);
    EXPECT_TRUE(port.ReadRates(txRate, rxRate));
    EXPECT_GT(txRate, 0U) << "sending";
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace
