// The benchmark port object against the emulated cards of every family: what configuring a port
// sends and keeps, the speed set-up, the rate state per line and frame size, the burst limit of
// the Kappa cards, and the one form of its chassis calls.
#include "port_test_support.h"

#include "util/bench_utilities.h"

#include "catalogue/qvtbx_constants.h"

#include <cstring>
#include <string>
#include <vector>

namespace port_test {
namespace {

using benchlib::BenchPort;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kAutoNegotiationCode = 0x14, kAlternateTransmitCode = 0x13, kSpeedCode = 0x1B;

// The messages the library's error reporter passed to the caller, and the answers it got.
std::vector<std::string> g_messages;
std::vector<int32_t> g_answers;
int32_t AnswerMessage(char* message) {
    g_messages.emplace_back(message);
    if (g_answers.empty()) {
        return benchlib::kAnswerIgnore;
    }
    const int32_t answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

class PortSetupTest : public PortChassisTest {
protected:
    void SetUp() override {
        PortChassisTest::SetUp();
        g_messages.clear();
        g_answers.clear();
        benchlib::BenchMessageCallback = AnswerMessage;
    }
    // A port configured from `record`, with the lines it sent.
    std::unique_ptr<BenchPort> Configure(const PortStructure& record,
                                         std::vector<std::string>* lines = nullptr) {
        auto port = std::make_unique<BenchPort>(kPairs);
        EXPECT_EQ(port->ConfigurePort(record), 1);
        const auto sent = NewLines();
        if (lines != nullptr) {
            *lines = sent;
        }
        return port;
    }
    Bytes Kept(int16_t slot, int32_t code) {
        return emulator->State().Load(0, slot, 0, code).value_or(Bytes{});
    }
};

TEST_F(PortSetupTest, ConfiguringReadsTheCardTypeAndSetsEachFamilyUp) {
    struct Case {
        int16_t slot;
        int16_t duplex;
        int32_t cardType;
        const char* line; // a line the port must send, or empty
        bool setsDuplex;
    };
    const Case cases[] = {
        {kFastSlot, 1, CT_FASTX, "", false},
        {kActiveSlot, 1, CT_ACTIVE, "AH DPM 0 1 0 F", true},
        {kActiveSlot, 2, CT_ACTIVE, "AH DPM 0 1 0 H", true},
        {kFixedSlot, 1, CT_ACTIVE, "", false},
        {kGigabitSlot, 0, CT_GIGABIT, "AH EDL 0 2 0", false},
        {kTokenRingSlot, 0, CT_TOKENRING, "", false},
        {kAtm25Slot, 0, CT_ATM_SIGNALING, "", false},
        {kWanSlot, 0, CT_WAN_FRAME_RELAY, "", false},
    };
    for (const Case& c : cases) {
        PortStructure record = MakeRecord(c.slot, kContentIp);
        record.iDuplexLevel = c.duplex;
        std::vector<std::string> lines;
        auto port = Configure(record, &lines);
        EXPECT_EQ(port->uiPortType, c.cardType) << "slot " << c.slot;
        EXPECT_EQ(port->uiPortIndex, c.slot + 1);
        EXPECT_EQ(port->uiPortNumber, c.slot);
        EXPECT_EQ(HasLine(lines, "AH DPM"), c.setsDuplex) << "slot " << c.slot;
        if (*c.line != '\0') {
            EXPECT_TRUE(HasLine(lines, c.line)) << c.line;
        }
    }
}

TEST_F(PortSetupTest, GigabitPortsSendTheRecordsFibreAutoNegotiation) {
    PortStructure record = MakeRecord(kGigabitSlot, kContentIp);
    record.AFN.ucMode = 2;
    Configure(record);
    const Bytes kept = Kept(kGigabitSlot, kAutoNegotiationCode);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept[0], 2);
}

TEST_F(PortSetupTest, IpContentWithoutTimeToLiveGetsSixtyFour) {
    struct Case {
        int16_t content;
        uint8_t given, kept;
    };
    for (const Case& c : {Case{kContentIp, 0, 64}, Case{kContentUdp, 0, 64},
                          Case{kContentUdp, 9, 9}, Case{2, 0, 0}, Case{kContentIpx, 0, 0}}) {
        PortStructure record = MakeRecord(kFastSlot, c.content);
        record.ucTimeToLive = c.given;
        EXPECT_EQ(Configure(record)->ucTimeToLive, c.kept) << "content " << c.content;
    }
}

TEST_F(PortSetupTest, ReservedBytesOfTheRecordChangeNothing) {
    const PortStructure clean = MakeRecord(kFastSlot, kContentUdp);
    PortStructure noisy = clean;
    noisy.iType = 0x5A5A;
    noisy.iPortIndex = 77;
    std::memset(noisy.reserved, 0xA5, sizeof noisy.reserved);
    std::memset(noisy.reserved1, 0xA5, sizeof noisy.reserved1);
    noisy.reserved2 = noisy.reserved3 = 0xA5;
    std::memset(noisy.AS.reserved, 0xA5, sizeof noisy.AS.reserved);
    std::memset(noisy.FR.reserved, 0xA5, sizeof noisy.FR.reserved);

    std::vector<std::string> cleanLines, noisyLines;
    auto a = Configure(clean, &cleanLines);
    auto b = Configure(noisy, &noisyLines);
    EXPECT_EQ(cleanLines, noisyLines);
    for (BenchPort* port : {a.get(), b.get()}) {
        port->SetIPHeader(128);
        port->SetUDPHeader();
    }
    uint8_t first[64] = {}, second[64] = {};
    EXPECT_EQ(a->BuildFrameHeader(first, 0x0A000001, 128),
              b->BuildFrameHeader(second, 0x0A000001, 128));
    EXPECT_EQ(0, std::memcmp(first, second, sizeof first));
}

TEST_F(PortSetupTest, AtmPortsPrepareAStreamAndFrameForEveryPair) {
    settings.FrameSize = 3000;
    const uint8_t destination[] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
    for (const auto& [content, fill] : {std::pair{int16_t{3}, 0xAAAA}, std::pair{int16_t{5}, 0}}) {
        auto port = Configure(MakeRecord(kAtm25Slot, content));
        ASSERT_EQ(port->AtmStream.size(), kPairs);
        for (uint32_t pair = 0; pair < kPairs; ++pair) {
            const ATMStream& stream = port->AtmStream[pair];
            EXPECT_EQ(stream.ucConnType, 1);
            EXPECT_EQ(stream.ucEncapType, 1);
            EXPECT_EQ(stream.ulGenPCR, 353207u);
            EXPECT_EQ(0, std::memcmp(stream.ucDestMacAddr, destination, 6));
            const ATMFrameDefinition& frame = port->AtmFrameDefinition[pair];
            EXPECT_EQ(frame.uiFrameLength, 3000);
            EXPECT_EQ(frame.uiDataLength, 2048);
            EXPECT_EQ(frame.uiFrameFillPattern, fill) << "content " << content;
        }
    }
}

TEST_F(PortSetupTest, FrameRelayPortsPrepareTheirPvcStreamAndMap) {
    settings.FrameSize = 128;
    PortStructure record = MakeRecord(kWanSlot, kContentIp);
    record.FR.Pvc.uiDLCI = 321;
    record.FR.Pvc.ulCIR = 64000;
    record.FR.Pvc.uiFrameRate = 50;
    record.FR.Card.ucEncapType = 1;
    record.FR.Line.ucUseCRC32 = 1;
    auto port = Configure(record);
    EXPECT_EQ(port->FrPvcTableEntry[0].uiDLCI, 321);
    EXPECT_EQ(port->FrPvcTableEntry[0].ulCIR, 64000u);
    EXPECT_EQ(port->FrPvcTableEntry[0].uiFrameRate, 50);
    const FRPvcStrmMapCfg& map = port->FrPvcStreamMapCfg[0];
    EXPECT_EQ(map.ulStreamId, 0u);
    EXPECT_EQ(port->uiFrStreamCount, 1);
    EXPECT_EQ(map.uiDLCI, 321);
    EXPECT_EQ(map.uiBgFillLen, 1600);
    EXPECT_EQ(map.uiMinFrameSize, 40);
    EXPECT_EQ(map.uiMaxFrameSize, 1600);
    EXPECT_EQ(map.ucEncapType, 1);
    const Stream8023& stream = port->FrStream8023[0];
    EXPECT_EQ(stream.uiFrameLength, 124) << "frame size less the 32-bit CRC";
    EXPECT_EQ(stream.uiVFD3Range, 58);
    const Bytes head(stream.ProtocolHeader, stream.ProtocolHeader + 23);
    EXPECT_EQ(head, (Bytes{0x03, 0x00, 0x80, 0x00, 0x80, 0xC2, 0x00, 0x07, 0x00, 0x10, 0x20, 0x30,
                           0x40, 0x50, 0x02, 0x11, 0x22, 0x33, 0x44, 0x05, 0x08, 0x00, 0x45}));
}

TEST_F(PortSetupTest, SpeedLevelsOfTheOmegaCardAndItsPauseHoldOff) {
    struct Case {
        int16_t level;
        uint8_t speed; // low byte of the speed the card is given, in Mbit/s
    };
    for (const Case& c : {Case{0, 100}, Case{1, 0xE8}, Case{2, 0xE8}}) {
        PortStructure record = MakeRecord(kOmegaBSlot, kContentIp);
        record.iSpeedLevel = c.level;
        record.cObeyPauseControl = 1;
        auto port = Configure(record);
        EXPECT_EQ(port->ConfigureSpeed(), 1);
        const Bytes speed = Kept(kOmegaBSlot, kSpeedCode);
        ASSERT_FALSE(speed.empty());
        EXPECT_EQ(speed.back(), c.speed) << "level " << c.level;
        const Bytes alternate = Kept(kOmegaBSlot, kAlternateTransmitCode);
        ASSERT_EQ(alternate.size(), 8u);
        EXPECT_EQ(alternate, (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
    }
    auto other = Configure(MakeRecord(kGigabitSlot, kContentIp));
    EXPECT_EQ(other->ConfigureSpeed(), 1);
    EXPECT_FALSE(Kept(kGigabitSlot, kAlternateTransmitCode).empty());
    EXPECT_TRUE(Kept(kGigabitSlot, kSpeedCode).empty()) << "a model outside the table";
    auto ethernet = Configure(MakeRecord(kFastSlot, kContentIp));
    EXPECT_EQ(ethernet->ConfigureSpeed(), 1);
    const auto lines = NewLines();
    EXPECT_FALSE(HasLine(lines, "AH EDL")) << "only gigabit ports get a speed set-up";
}

TEST_F(PortSetupTest, FullLoadAtOneHundredMegabitsIsTheLineRate) {
    auto port = Configure(MakeRecord(kFastSlot, kContentIp));
    port->SetLineSpeed(100000000);
    EXPECT_EQ(port->SetFrameSize(64), 148810u);
    EXPECT_EQ(port->ulMaxFrameRate, 148810u);
    EXPECT_EQ(port->ulGapBits, 96);
    EXPECT_EQ(port->ulRateBound, (std::array<uint32_t, 4>{0, 148811, 148810, 148810}));
    EXPECT_EQ(port->ulGapHigh, 96);
    EXPECT_EQ(port->ulGapLow, 95);
    EXPECT_EQ(port->ulGapLimit, 1600000000);
}

// The cards set gaps in steps: the gap of a partial load is rounded to them and the rate
// follows the gap actually set.
TEST_F(PortSetupTest, PartialLoadGapsFollowTheCardsGapSteps) {
    struct Case {
        int16_t slot;
        uint32_t lineSpeed;
        int32_t step;
    };
    for (const Case& c : {Case{kFastSlot, 100000000, 4}, Case{kGigabitSlot, 1000000000, 32}}) {
        auto port = Configure(MakeRecord(c.slot, kContentIp));
        port->SetLineSpeed(c.lineSpeed);
        for (const double load : {13.0, 37.5, 50.0, 71.0, 99.0}) {
            for (const uint32_t size : {64u, 333u, 1518u}) {
                port->dLoad = load;
                const uint32_t rate = port->SetFrameSize(size);
                SCOPED_TRACE(testing::Message()
                             << "slot " << c.slot << ", load " << load << ", size " << size);
                EXPECT_EQ(port->ulGapBits % c.step, 0) << "gap " << port->ulGapBits;
                const uint32_t atGap = benchlib::BenchFrameRate(static_cast<int32_t>(size),
                                                                port->ulGapBits, c.lineSpeed);
                EXPECT_EQ(rate, std::min(atGap, port->ulMaxFrameRate));
                EXPECT_EQ(port->ulRateBound[1], rate + 1);
                EXPECT_EQ(port->ulRateBound[3], rate);
                EXPECT_EQ(port->ulGapHigh, port->ulGapBits);
            }
        }
    }
}

// The ATM signalling tests address a card by a 1-based index instead of a record.
TEST(PortIndexTest, AnIndexNamesHubAndSlotAndClearsTheFirstDestinations) {
    BenchPort port(0);
    port.iProtocol = kContentUdp;
    port.iSpeedLevel = 2;
    port.ulCallCount = 9;
    port.uiDestCount = 3;
    port.uiDest.fill(7);
    EXPECT_EQ(port.SetPortIndex(45), 1);
    EXPECT_EQ(port.iHub, 2);
    EXPECT_EQ(port.iSlot, 4);
    EXPECT_EQ(port.iPort, 0);
    EXPECT_EQ(port.uiPortIndex, 45);
    EXPECT_EQ(port.uiPortNumber, 45);
    EXPECT_EQ(port.CalcPortIndex(), 45);
    EXPECT_EQ(port.iProtocol, 0);
    EXPECT_EQ(port.iSpeedLevel, 0);
    EXPECT_EQ(port.ulCallCount, 0u);
    EXPECT_EQ(port.uiDestCount, 0);
    EXPECT_EQ(port.uiDest[19], 0);
    EXPECT_EQ(port.uiDest[20], 7) << "the second half stays";
    EXPECT_EQ(port.SetPortIndex(20), 1);
    EXPECT_EQ(port.iHub, 0);
    EXPECT_EQ(port.iSlot, 19);
}

TEST(GigabitGapGranularityTest, ByModelName) {
    struct Case {
        const char* model;
        int32_t step;
    };
    for (const Case& c : {Case{"Delta-170A", 8}, Case{"Delta-180A", 8}, Case{"Delta-210A", 16},
                          Case{"Delta-220A", 16}, Case{"Omega-460A", 32}, Case{"", 32}}) {
        EXPECT_EQ(benchlib::GigabitGapGranularity(c.model), c.step) << c.model;
    }
}

TEST_F(PortSetupTest, AtmFramesOfFortyBytesTakeOneCellAndFortyOneTwo) {
    settings.MaxRate = 50.0;
    auto port = Configure(MakeRecord(kAtm25Slot, kContentIp));
    EXPECT_EQ(port->SetFrameSize(40), 59259u);
    EXPECT_EQ(port->ulLineSpeed, 25000000u);
    EXPECT_EQ(port->ulRateBound, (std::array<uint32_t, 4>{0, 29630, 59259, 59259}));
    EXPECT_EQ(port->SetFrameSize(41), 29629u);
    port->dLoad = 10.0;
    EXPECT_EQ(port->SetFrameSize(41), 29629u);
    EXPECT_EQ(port->ulRateBound[3], 2962u);
    EXPECT_EQ(port->ulRateBound[2], 2962u);

    auto oc3 = Configure(MakeRecord(kAtmOc3Slot, kContentIp));
    EXPECT_EQ(oc3->SetFrameSize(88), 176603u);
    EXPECT_EQ(oc3->ulLineSpeed, 155000000u);
}

TEST_F(PortSetupTest, FrameRelayGapsComeFromTheLinesGapControl) {
    struct Case {
        uint8_t gapControl;
        int32_t gapBits;
    };
    for (const Case& c : {Case{0, 8}, Case{3, 24}, Case{200, 1016}}) {
        PortStructure record = MakeRecord(kWanSlot, kContentIp);
        record.FR.Line.ucGapCtl = c.gapControl;
        auto port = Configure(record);
        port->SetLineSpeed(96000);
        EXPECT_EQ(port->ulLineSpeed, 64000u) << "the Lambda-580's nearest speed";
        const uint32_t rate = port->SetFrameSize(64);
        const int32_t rateGap = c.gapControl == 0 ? 8 : 8 * c.gapControl;
        EXPECT_EQ(rate, benchlib::BenchFrameRate(64, rateGap, 64000));
        EXPECT_EQ(port->ulGapBits, c.gapBits);
        EXPECT_EQ(port->ulGapLow, c.gapBits);
        EXPECT_EQ(port->ulGapHigh, c.gapBits);
        EXPECT_EQ(port->ulGapLimit, c.gapBits);
        EXPECT_EQ(port->ulRateBound[1], rate + 1);
    }
}

TEST_F(PortSetupTest, LineBitsByLineSpeedAndCardType) {
    struct Case {
        int16_t slot;
        uint32_t lineSpeed;
        int32_t minGap, preamble, framing;
    };
    const Case cases[] = {
        {kTokenRingSlot, 4000000, 8, 8, 72}, {kTokenRingSlot, 16000000, 40, 8, 72},
        {kWanSlot, 1536000, 8, 0, 16},       {kWanSlot, 1000000000, 96, 0, 16},
        {kFastSlot, 100000000, 96, 64, 32},
    };
    for (const Case& c : cases) {
        auto port = Configure(MakeRecord(c.slot, kContentIp));
        port->ulLineSpeed = c.lineSpeed;
        EXPECT_EQ(port->GetMinGapBits(), c.minGap) << c.slot << " at " << c.lineSpeed;
        EXPECT_EQ(port->GetPreambleBits(), c.preamble) << c.slot << " at " << c.lineSpeed;
        EXPECT_EQ(port->GetFramingBits(), c.framing) << c.slot << " at " << c.lineSpeed;
    }
}

TEST_F(PortSetupTest, KappaCardsRefuseMoreFramesThanTheyCanSchedule) {
    for (const auto& [slot, place] :
         {std::pair{kKappaSlot, "Port(1,8,1)"}, std::pair{kKappaASlot, "Port(1,12,1)"}}) {
        g_messages.clear();
        benchlib::BenchRunStatus = 0;
        auto kappa = Configure(MakeRecord(slot, kContentIp));
        EXPECT_EQ(kappa->SetBurstCount(16777216), 1);
        EXPECT_EQ(kappa->GetBurstCount(), 16777216u);
        EXPECT_TRUE(g_messages.empty());
        EXPECT_EQ(kappa->SetBurstCount(16777217), 0);
        EXPECT_EQ(kappa->GetBurstCount(), 16777216u);
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_NE(g_messages[0].find(std::string(place) +
                                     ": The number of frames scheduled is more than the maximum "
                                     "of 16,777,216 supported by the card.\nPlease reduce"),
                  std::string::npos)
            << g_messages[0];
        EXPECT_EQ(benchlib::BenchRunStatus, -100);
    }

    benchlib::BenchRunStatus = 0;
    auto other = Configure(MakeRecord(kFastSlot, kContentIp));
    EXPECT_EQ(other->SetBurstCount(16777217), 1);
    EXPECT_EQ(other->GetBurstCount(), 16777217u);
    EXPECT_EQ(other->SetBurstCount(0), 0);
    EXPECT_EQ(other->GetBurstCount(), 16777217u);

    auto wan = Configure(MakeRecord(kWanSlot, kContentIp));
    EXPECT_EQ(wan->SetBurstCount(60000), 1);
    EXPECT_EQ(wan->FR->Card.ulBurstCnt, 60000u);
}

// Without a message callback the refusal is an error of the test like a failed call: a box with
// Abort, Retry and Ignore, shown whatever StopOnError says.
TEST_F(PortSetupTest, TheBurstLimitAsksAsTheTestsErrorsDo) {
    auto kappa = Configure(MakeRecord(kKappaSlot, kContentIp));
    benchlib::BenchMessageCallback = nullptr;
    prompts.answer(tbxui::IDIGNORE);
    EXPECT_EQ(kappa->SetBurstCount(16777217), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].type, tbxui::MB_ABORTRETRYIGNORE | tbxui::MB_ICONSTOP);
    EXPECT_EQ(benchlib::BenchRunStatus, -100);
}

// A failed chassis call is reported with its place and text; Retry repeats it, Abort marks the
// port aborted, ends the test and skips every later call of the port.
TEST_F(PortSetupTest, FailedCallsAreRetriedOrAbortTheTest) {
    BenchPort port(kPairs);
    port.iSlot = 15; // no card there
    port.uiPortType = CT_FASTX;
    g_answers = {benchlib::kAnswerRetry, benchlib::kAnswerAbort};
    const int32_t id[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(port.SetTriggers(768, id, 0, 0, 0, 0), 1);
    ASSERT_EQ(g_messages.size(), 2u) << "the first trigger twice, the second never";
    EXPECT_EQ(g_messages[0], g_messages[1]);
    EXPECT_EQ(g_messages[0].rfind("Line: ", 0), 0u) << g_messages[0];
    EXPECT_NE(g_messages[0].find(", Filename:gport, (Error code:"), std::string::npos);
    EXPECT_NE(g_messages[0].find("\nHTTrigger(HTTRIGGER_1, HTTRIGGER_ON, &signature, iHub, iSlot, "
                                 "iPort)"),
              std::string::npos)
        << g_messages[0];
    EXPECT_EQ(port.bAborted, 1);
    EXPECT_EQ(benchlib::BenchRunStatus, -100);
    NewLines();
    EXPECT_EQ(port.SetTriggers(768, id, 0, 0, 0, 0), 1);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(g_messages.size(), 2u);
}

} // namespace
} // namespace port_test
