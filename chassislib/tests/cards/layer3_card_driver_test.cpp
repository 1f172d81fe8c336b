// The layer-3 card driver against the emulated chassis: stream definitions as record
// downloads, information reads as record uploads, the layer-3 address, text commands, the
// card version, and the waits the link carries out for these cards.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "cards/layer3/layer3_card_driver.h"
#include "cards/layer3/tcp_list_records.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/layer3_structs.h"
#include "catalogue/structs/ppp_structs.h"
#include "catalogue/structs/stream_structs.h"
#include "catalogue/structs/tcp_structs.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kHub = 0, kSlot = 5, kPort = 0, kPppSlot = 7;

// The fixture's clock, whose idle waits also move time on by their length: the readiness and
// event polls then run without real sleeps.
class IdleAdvancingClock final : public qvtbx::LinkClock {
public:
    explicit IdleAdvancingClock(link_test::ManualClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowMs(); }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        return clock_.WaitReady(fd, writable, milliseconds);
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        clock_.Advance(milliseconds);
        clock_.WaitCondition(condition, lock, milliseconds);
    }

private:
    link_test::ManualClock& clock_;
};

class Layer3CardTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        // A layer-3 card whose port is ready and writes absolute record offsets, and a second
        // one wired back to back with it.
        config.cards.push_back({kHub, kSlot, 'A', "Theta-750", 0x100, 0x2000});
        config.cards.push_back({kHub, 6, 'A', "Theta-760", 0, 0x2000});
        // A multi-layer card with PPP sessions.
        config.cards.push_back({kHub, kPppSlot, 'F', "Kappa-420A", 0, 0x2000});
        config.wires.push_back({{kHub, kSlot, 0}, {kHub, 6, 0}});
        StartEmulator(config);
        qvtbx::SetLinkClock(&idle_clock);
        ASSERT_GE(Link(), 0);
    }

    IdleAdvancingClock idle_clock{clock};

    std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const std::string& line : emulator->ReceivedLines()) {
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    static StreamIP Stream(uint16_t length, uint8_t last_ip_byte) {
        StreamIP ip{};
        ip.ucActive = 1;
        ip.ucProtocolType = 2;
        ip.uiFrameLength = length;
        ip.DestinationIP[3] = last_ip_byte;
        ip.TimeToLive = 64;
        ip.ulARPGap = 1000;
        return ip;
    }
};

TEST_F(Layer3CardTest, VersionFromTheCard) {
    int32_t number = 0;
    qvtbx::LinkPort* link = qvtbx::GetLinkForHub(kHub);
    ASSERT_NE(link, nullptr);
    auto* card = dynamic_cast<qvtbx::Layer3CardDriver*>(link->Cards().GetCard(kHub, kSlot));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetCardFirmwareNumber(&number), 1);
    EXPECT_EQ(number, 789); // the emulated cards report version word 0x315
    EXPECT_EQ(card->GetVersionMajor(), 0);
    EXPECT_EQ(card->GetVersionMinor(), 789);
    EXPECT_EQ(card->GetModelWord(), 1969);
    EXPECT_FALSE(LinesStartingWith("AH VER 0 5 0").empty());
}

TEST_F(Layer3CardTest, StreamsDefinedAndReadBack) {
    StreamIP streams[2] = {Stream(0x40, 1), Stream(0x80, 2)};
    ASSERT_EQ(
        HTSetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, streams, sizeof streams, kHub, kSlot, kPort),
        1);
    const std::vector<std::string> start = LinesStartingWith("AH SRD");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0], "AH SRD 0 5 0");
    // Header, 7 data records of 208 bytes, end record.
    EXPECT_EQ(LinesStartingWith("S0").size(), 1u);
    EXPECT_EQ(LinesStartingWith("S3").size(), 7u);
    EXPECT_EQ(LinesStartingWith("S705").size(), 1u);

    uint32_t count = 0;
    ASSERT_GE(
        HTGetStructure(BK_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, kHub, kSlot, kPort), 0);
    EXPECT_EQ(count, 2u);

    StreamIP second{};
    ASSERT_EQ(HTGetStructure(L3_STREAM_INFO, 1, 0, 0, &second, sizeof second, kHub, kSlot, kPort),
              108);
    EXPECT_EQ(+second.uiFrameLength, 0x80);
    EXPECT_EQ(+second.DestinationIP[3], 2);
    EXPECT_EQ(+second.TimeToLive, 64);
    EXPECT_EQ(+second.ulARPGap, 1000u);
    // The window asked for the second record: 104 bytes from 104.
    EXPECT_EQ(LinesStartingWith("AH MDL 0 5 0 1 0 8 68 68").size(), 1u);
}

TEST_F(Layer3CardTest, TransmitSetUpRunAndCounters) {
    StreamIP stream = Stream(0x100, 9);
    ASSERT_EQ(
        HTSetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, &stream, sizeof stream, kHub, kSlot, kPort),
        1);
    const auto settings = emulator->Traffic().Settings({kHub, kSlot, 0});
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->length, 0x100u);

    chassis_sim::ManualSimClock traffic_clock;
    emulator->Traffic().SetClock(&traffic_clock);
    ASSERT_EQ(HTRun(HTRUN, kHub, kSlot, kPort), 0);
    traffic_clock.AdvanceMs(100);
    ASSERT_EQ(HTRun(HTSTOP, kHub, kSlot, kPort), 0);
    HTCountStructure sent{}, received{};
    ASSERT_EQ(HTGetCounters(&sent, kHub, kSlot, kPort), 0);
    ASSERT_EQ(HTGetCounters(&received, kHub, 6, 0), 0);
    EXPECT_GT(sent.XmtPkt, 0u);
    EXPECT_EQ(+received.RcvPkt, sent.XmtPkt);

    // Traffic has stopped: the wait for the end of transmission ends in its first round.
    uint32_t wait[3] = {1, 2, 0};
    EXPECT_GE(HTSetStructure(BK_WAIT_FOR_EVENT, 0, 0, 0, wait, sizeof wait, kHub, kSlot, kPort), 0);
    EXPECT_EQ(wait[2], 1u);
    emulator->Traffic().SetClock(nullptr);
}

TEST_F(Layer3CardTest, AddressSetAndRead) {
    Layer3Address address{};
    const uint8_t mac[6] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
    std::memcpy(address.szMACAddress, mac, 6);
    address.IP[0] = 10;
    address.IP[3] = 7;
    address.iPingTime = 5;
    address.iGeneralIPResponse = 1;
    ASSERT_EQ(HTSetStructure(L3_TX_ADDRESS, 0, 0, 0, &address, sizeof address, kHub, kSlot, kPort),
              0);
    EXPECT_EQ(LinesStartingWith("AH MDL 0 5 0 0 0 2 0010 20304050 0A000007").size(), 1u);
    Layer3Address read{};
    ASSERT_GE(HTGetStructure(L3_TX_ADDRESS_INFO, 0, 0, 0, &read, sizeof read, kHub, kSlot, kPort),
              0);
    EXPECT_EQ(0, std::memcmp(read.szMACAddress, mac, 6));
    EXPECT_EQ(+read.IP[3], 7);
    EXPECT_EQ(+read.iPingTime, 5);
    EXPECT_EQ(+read.iControl, 1) << "a general IP response sets the first control bit";
}

// The per-port exports of the layer-3 address take the text path of the link on this card.
TEST_F(Layer3CardTest, AddressExportsSetAndReadThePortsRecord) {
    Layer3Address address{};
    address.szMACAddress[5] = 0x99;
    address.Gateway[3] = 1;
    address.iGeneralIPResponse = 1;
    ASSERT_EQ(HTLayer3SetAddress(&address, kHub, kSlot, kPort), 0);
    EXPECT_EQ(+address.iControl, 1) << "the caller's record shows the control bit sent";
    EXPECT_EQ(LinesStartingWith("AH MDL 0 5 0 0 0 2 0000 00000099").size(), 1u);
    Layer3Address read{};
    ASSERT_GE(HTLayer3GetAddress(&read, kHub, kSlot, kPort), 0);
    EXPECT_EQ(+read.szMACAddress[5], 0x99);
    EXPECT_EQ(+read.Gateway[3], 1);
    EXPECT_EQ(HTLayer3GetAddress(nullptr, kHub, kSlot, kPort), -5);
    EXPECT_EQ(HTLayer3SetAddress(nullptr, kHub, kSlot, kPort), -5);
    EXPECT_EQ(
        qvtbx::CurrentLink()->Layer3GetAddress(reinterpret_cast<uint8_t*>(&read), kHub, 9, kPort),
        -17);
}

TEST_F(Layer3CardTest, CommandsAndWordLists) {
    ASSERT_GE(HTSetCommand(L3_DELETE_STREAM, 3, 0, 0, nullptr, kHub, kSlot, kPort), 0);
    EXPECT_EQ(LinesStartingWith("AH MDL 0 5 0 0 1 F 3").size(), 1u);
    uint32_t gap = 0x500;
    ASSERT_GE(HTSetStructure(L3_SET_ARP_GAP, 0, 0, 0, &gap, sizeof gap, kHub, kSlot, kPort), 0);
    EXPECT_EQ(LinesStartingWith("AH MDL 0 5 0 0 1 14 500").size(), 1u);
    // The capture set-up goes as a text command, never as a record download.
    uint8_t capture[68] = {};
    capture[8] = 0x40;
    ASSERT_GE(
        HTSetStructure(BK_CAPTURE_SETUP, 0, 0, 0, capture, sizeof capture, kHub, kSlot, kPort), 0);
    EXPECT_EQ(LinesStartingWith("AH MDL 0 5 0 1 0 2 4").size(), 1u);
    EXPECT_TRUE(LinesStartingWith("AH SRD").empty());
    EXPECT_EQ(HTSetCommand(L3_CAPTURE_STOP, 0, 0, 0, nullptr, kHub, kSlot, kPort), 0);
}

TEST_F(Layer3CardTest, ResolvingAddressesStartsThenSucceeds) {
    uint32_t resolve[2] = {0, 0};
    EXPECT_GE(HTSetStructure(BK_RESOLVE_ARPS, 0, 0, 0, resolve, sizeof resolve, kHub, kSlot, kPort),
              0);
    EXPECT_EQ(resolve[1], 1u);
    EXPECT_EQ(LinesStartingWith("AH MDL 0 5 0 0 0 9 0").size(), 1u) << "L3_START_ARPS";
    EXPECT_EQ(HTSetStructure(BK_RESOLVE_ARPS, 0, 0, 0, nullptr, 0, kHub, kSlot, kPort), -5);
}

TEST_F(Layer3CardTest, UploadWithABadChecksumFails) {
    // The same reply serves the probe (header fields) and the transfer (a broken record).
    emulator->SetReply("SRU 00 05 00",
                       std::string("SRU 00 05 00\r\nS00007b1000000000000000068\r\n") +
                           "S3090000000001020304FF\r\nS70500000000FA\r\n>>");
    uint32_t count = 0;
    EXPECT_EQ(
        HTGetStructure(BK_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, kHub, kSlot, kPort),
        -7);
    // Header and end record without data records: refused too.
    emulator->SetReply("SRU 00 05 00",
                       std::string("SRU 00 05 00\r\nS00007b1000000000000000068\r\n") +
                           "S70500000000FA\r\n>>");
    EXPECT_EQ(
        HTGetStructure(BK_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, kHub, kSlot, kPort),
        -7);
    emulator->ClearReplies();
    EXPECT_GE(
        HTGetStructure(BK_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, kHub, kSlot, kPort), 0)
        << "the next read starts clean";
}

// Two connections opened on the card come back from the connection list (its summary, then
// the records), the short connection form, and the transmit and receive logs.
TEST_F(Layer3CardTest, TcpConnectionsAndTheirLogs) {
    TCPSetup setup{};
    setup.ulMeAddress = 0x0A000001;
    setup.uiMePort = 1024;
    setup.ulHisAddress = 0x0A000002;
    setup.uiHisPort = 80;
    setup.uiWindowSize = 0x2000;
    setup.ulDataToSend = 5000;
    ASSERT_GE(HTSetCommand(TCP_CONNECT, 0, 0, 0, &setup, kHub, kSlot, kPort), 0);
    setup.uiMePort = 80;
    ASSERT_GE(HTSetCommand(TCP_LISTEN_ONE, 0, 0, 0, &setup, kHub, kSlot, kPort), 0);

    qvtbx::TCPConnectionStatus summary{};
    ASSERT_GE(
        HTGetStructure(TCP_GET_CONNECTIONS, 0, 1, 1, &summary, sizeof summary, kHub, kSlot, kPort),
        0);
    EXPECT_EQ(+summary.uiConnId, 2) << "the number of connections";
    EXPECT_EQ(+summary.ucMore, 1);

    // Room for the summary's place too: the card's window is as long as the caller's record.
    qvtbx::TCPConnectionStatus connections[3] = {};
    ASSERT_GE(HTGetStructure(TCP_GET_CONNECTIONS, 0, 3, 0, connections, sizeof connections, kHub,
                             kSlot, kPort),
              0);
    EXPECT_EQ(+connections[0].uiConnId, 1);
    EXPECT_EQ(+connections[0].ucState, 4);
    EXPECT_EQ(+connections[0].ulMeAddress, 0x0A000001u);
    EXPECT_EQ(+connections[0].uiMePort, 1024);
    EXPECT_EQ(+connections[0].ulHisAddress, 0x0A000002u);
    EXPECT_EQ(+connections[0].uiHisPort, 80);
    EXPECT_EQ(+connections[0].ulBytesSent, 5000u);
    EXPECT_EQ(+connections[0].ulSendWindow, 0x2000u);
    EXPECT_EQ(+connections[0].ucApplicationState, 1);
    EXPECT_EQ(+connections[1].uiConnId, 2);
    EXPECT_EQ(+connections[1].ucState, 1);
    EXPECT_EQ(+connections[1].uiMePort, 80);

    // The second connection by its number: the window starts at its record.
    qvtbx::TCPConnectionStatus second{};
    ASSERT_GE(
        HTGetStructure(TCP_GET_CONNECTIONS, 2, 1, 0, &second, sizeof second, kHub, kSlot, kPort),
        0);
    EXPECT_EQ(+second.uiConnId, 2);
    EXPECT_EQ(+second.ucApplicationState, 2);

    // The short form: 75 card bytes a connection, host bytes 74 to 76 cleared.
    qvtbx::TCPConnectionStatus shorts[3];
    std::memset(shorts, 0xEE, sizeof shorts);
    ASSERT_GE(
        HTGetStructure(TCP_GET_CONNECTION, 0, 3, 0, shorts, sizeof shorts, kHub, kSlot, kPort), 0);
    EXPECT_EQ(+shorts[1].uiConnId, 2);
    EXPECT_EQ(+shorts[1].ulHisAddress, 0x0A000002u);
    EXPECT_EQ(+shorts[1].ucApplicationState, 2);
    EXPECT_EQ(+shorts[1].ucReserved1[3], 0);
    EXPECT_EQ(+shorts[1].ucMore, 0);

    qvtbx::TCPDataLogEventTx sent[3] = {};
    ASSERT_GE(HTGetStructure(TCP_GET_TX_LOG, 0, 3, 0, sent, sizeof sent, kHub, kSlot, kPort), 0);
    EXPECT_EQ(+sent[0].uiConnId, 1);
    EXPECT_EQ(+sent[0].uiEvent, 1);
    EXPECT_EQ(+sent[0].ulSequence, 1000u);
    EXPECT_EQ(+sent[0].ulLength, 5000u);
    EXPECT_EQ(+sent[0].uiWindow, 0x2000);
    qvtbx::TCPDataLogEventRx received[3] = {};
    ASSERT_GE(
        HTGetStructure(TCP_GET_RX_LOG, 0, 3, 0, received, sizeof received, kHub, kSlot, kPort), 0);
    EXPECT_EQ(+received[1].uiConnId, 2);
    EXPECT_EQ(+received[1].ulAcknowledge, 2000u);
    EXPECT_EQ(+received[1].uiEvent, 2);
    EXPECT_EQ(+received[1].ucFlags, 1);

    // Closing them all empties the list.
    ASSERT_GE(HTSetCommand(TCP_CLOSE_ALL, 0, 0, 0, nullptr, kHub, kSlot, kPort), 0);
    ASSERT_GE(
        HTGetStructure(TCP_GET_CONNECTIONS, 0, 1, 1, &summary, sizeof summary, kHub, kSlot, kPort),
        0);
    EXPECT_EQ(+summary.uiConnId, 0);
}

// The connection data curves reach the card as the record count and, for each curve in use,
// its parameter, its point count and its points in use.
TEST_F(Layer3CardTest, ConnectionDataCurvesTravelAsTheirPointsInUse) {
    auto curves = std::make_unique<TCPISPConnectionDataCurve>();
    std::memset(curves.get(), 0, sizeof *curves);
    curves->ulRecords = 2;
    curves->CurveRecords[0] = {7, 2, {{1, 2}, {3, 4}}};
    curves->CurveRecords[1] = {9, 0, {}};
    ASSERT_EQ(HTSetStructure(TCP_SET_ISP_CONNECTIONDATA_CURVE, 0, 0, 0, curves.get(),
                             sizeof *curves, kHub, kSlot, kPort),
              1);
    const std::vector<uint8_t> expected = {0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0,
                                           0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0, 0};
    EXPECT_EQ(emulator->State().Load(kHub, kSlot, kPort, 0x4C330000 + 97), expected);
}

// PPP reads that want more records than one reply carries go on, batch after batch, until
// every record wanted has come; a batch that brings none ends the read with -34.
TEST_F(Layer3CardTest, PppReadsContinueBeyondOneBatch) {
    auto config = std::make_unique<PPPParamCfg>();
    std::memset(config.get(), 0, sizeof *config);
    config->ulpppInstance = 0;
    config->ulpppCount = 20;
    config->uipppMRU = 1500;
    ASSERT_GE(HTSetStructure(PPP_CONFIG, 0, 0, 0, config.get(), sizeof *config, kHub, kPppSlot, 0),
              0);

    std::vector<PPPParamCfg> configs(20);
    ASSERT_GE(HTGetStructure(PPP_CONFIG_INFO, 0, 20, 0, configs.data(),
                             static_cast<int32_t>(configs.size() * sizeof(PPPParamCfg)), kHub,
                             kPppSlot, 0),
              0);
    for (uint32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(configs[i].ulpppInstance, i);
        EXPECT_EQ(configs[i].uipppMRU, 1500) << i;
    }
    // Nine configurations a reply: three word downloads.
    EXPECT_EQ(LinesStartingWith("AH EUL 0 7 0").size(), 3u);

    // Status records of 100 bytes and statistics records of 268, their first word the session.
    using StatusInfo = std::array<uint8_t, 100>;
    using StatsInfo = std::array<uint8_t, 268>;
    std::vector<StatusInfo> status(30);
    ASSERT_GE(HTGetStructure(PPP_STATUS_INFO, 0, 30, 0, status.data(),
                             static_cast<int32_t>(status.size() * sizeof(StatusInfo)), kHub,
                             kPppSlot, 0),
              0);
    std::vector<StatsInfo> stats(23);
    ASSERT_GE(HTGetStructure(PPP_STATS_INFO, 4, 23, 0, stats.data(),
                             static_cast<int32_t>(stats.size() * sizeof(StatsInfo)), kHub, kPppSlot,
                             0),
              0);
    for (uint32_t i = 0; i < 30; ++i) {
        uint32_t session = 0;
        std::memcpy(&session, status[i].data(), sizeof session);
        EXPECT_EQ(session, i);
    }
    for (uint32_t i = 0; i < 23; ++i) {
        uint32_t words[4] = {};
        std::memcpy(words, stats[i].data(), sizeof words);
        EXPECT_EQ(words[0], 4 + i);
        EXPECT_EQ(words[3], (4 + i) * 1000 + 1) << "the first counter";
    }
    // More statistics than one piece of a read holds: every one in its place.
    std::vector<StatsInfo> many(60);
    ASSERT_GE(HTGetStructure(PPP_STATS_INFO, 0, 60, 0, many.data(),
                             static_cast<int32_t>(many.size() * sizeof(StatsInfo)), kHub, kPppSlot,
                             0),
              0);
    for (uint32_t i = 0; i < 60; ++i) {
        uint32_t session = 0;
        std::memcpy(&session, many[i].data(), sizeof session);
        EXPECT_EQ(session, i);
    }
    // The card has 64 sessions: from session 50 it gives 14 and then none.
    EXPECT_EQ(HTGetStructure(PPP_STATUS_INFO, 50, 30, 0, status.data(),
                             static_cast<int32_t>(status.size() * sizeof(StatusInfo)), kHub,
                             kPppSlot, 0),
              -34);
}

} // namespace

// An entry larger than a read piece (the 32788-byte modify array) is read one entry a piece,
// each asked for by its own index.
TEST_F(Layer3CardTest, EntriesLargerThanAPieceAreReadOneAPiece) {
    constexpr int32_t kArray = 32788, kEntries = 2;
    std::vector<uint8_t> buffer(size_t{kArray} * kEntries);
    ASSERT_GE(HTGetStructure(L3_MODIFY_STREAMS_ARRAY, 0, 0, 0, buffer.data(),
                             static_cast<int32_t>(buffer.size()), kHub, kSlot, kPort),
              0);
    EXPECT_FALSE(LinesStartingWith("AH MDL 0 5 0 51 0 0 0").empty());
    EXPECT_FALSE(LinesStartingWith("AH MDL 0 5 0 51 1 0 0").empty());
}
