// The set-up records a frame-relay or PPP port sends its card, as the emulated WAN cards receive
// them: the line by model, the card configuration, the PVC with its frame rate, the streams, the
// fill pattern and the PPP records only on a PPP stack.
#include "bench_test_support.h"

#include "port/bench_port.h"
#include "records/bench_settings.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "chassis_emulator.h"
#include "structure_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using benchlib::BenchPort;
using Bytes = std::vector<uint8_t>;

constexpr char kChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
card 0 0 F Eta660    00000100
card 0 3 W Lambda-580 00000000
card 0 4 W Lambda-590 00000000
card 0 5 W Lambda-600 00000000
)";

constexpr int16_t kEthernetSlot = 0, kSerialSlot = 3, kT1Slot = 4, kE1Slot = 5;

// The controller's structure codes of the frame-relay records.
enum Code : int32_t {
    kPvcCode = 3,
    kLmiCode = 6,
    kLineCode = 7,
    kStreamCode = 9,
    kCardCode = 10,
    kFillCode = 11,
    kMapCode = 13,
    kStartCode = 22,
    kCommitCode = 23,
    kPppConfigCode = 27,
    kProtoStackCode = 28,
    kPppControlCode = 47,
    kPvcControlCode = 43,
    kStreamControlCode = 44,
    kT1E1LineCode = 80,
};

class WanPortSetupTest : public bench_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&manual_clock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        for (const int16_t slot : {kEthernetSlot, kSerialSlot, kT1Slot, kE1Slot}) {
            ASSERT_EQ(HTSlotReserve(0, slot), 0);
        }
        settings.FrameSize = 64;
        settings.MaxRate = 100.0;
        settings.TrialLength = 30;
        benchlib::BenchCurrentSettings = &settings;
    }
    void TearDown() override {
        benchlib::BenchCurrentSettings = nullptr;
        QVUnLinkAll();
        emulator->Stop();
        LibraryTest::TearDown();
    }

    static PortStructure Record(int16_t slot, int16_t content) {
        PortStructure record{};
        record.iSlot = slot;
        record.iProtocol = content;
        const uint8_t destination[] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
        const uint8_t source[] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
        std::copy(std::begin(destination), std::end(destination), record.MACDestinationAddr);
        std::copy(std::begin(source), std::end(source), record.MACSourceAddr);
        record.FR.Pvc.uiDLCI = 100;
        return record;
    }
    std::unique_ptr<BenchPort> Port(const PortStructure& record) {
        auto port = std::make_unique<BenchPort>(1);
        EXPECT_EQ(port->ConfigurePort(record), 1);
        Codes();
        return port;
    }
    // The structure codes the emulator received since the last call, in order.
    std::vector<int32_t> Codes() {
        std::vector<int32_t> codes;
        const std::vector<std::string> lines = emulator->ReceivedLines();
        // A download is its command line, the record over one or more lines and an empty line.
        std::string record;
        bool inRecord = false;
        for (size_t i = seen_; i < lines.size(); ++i) {
            if (lines[i].find("EDL ") != std::string::npos) {
                inRecord = true;
                record.clear();
            } else if (inRecord && !lines[i].empty()) {
                record += lines[i];
            } else if (inRecord) {
                inRecord = false;
                if (const auto parsed = chassis_sim::ParseStructureRecord(record)) {
                    codes.push_back(parsed->code);
                }
            }
        }
        seen_ = lines.size();
        return codes;
    }
    Bytes Kept(int16_t slot, int32_t code) {
        return emulator->State().Load(0, slot, 0, code).value_or(Bytes{});
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    benchlib::BenchSettings settings;
    size_t seen_ = 0;
};

TEST_F(WanPortSetupTest, TheLineRecordFollowsTheCardModel) {
    struct Case {
        int16_t slot;
        std::vector<int32_t> codes;
    };
    const Case cases[] = {
        {kSerialSlot, {kLineCode}},
        {kT1Slot, {kT1E1LineCode}},
        {kE1Slot, {kT1E1LineCode}},
        {kEthernetSlot, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        PortStructure record = Record(c.slot, kContentAllZeros);
        std::fill(std::begin(record.FR.Line.ucReserved), std::end(record.FR.Line.ucReserved),
                  uint8_t{0xA5});
        record.FR.Line.ulSpeed = 64000;
        auto port = Port(record);
        EXPECT_GE(port->SetFrLine(), 0);
        EXPECT_EQ(Codes(), c.codes);
    }
    EXPECT_EQ(Port(Record(kEthernetSlot, kContentAllZeros))->SetFrLine(), 1)
        << "a model without a line record";
    const Bytes line = Kept(kSerialSlot, kLineCode);
    ASSERT_EQ(line.size(), 44u);
    EXPECT_TRUE(std::all_of(line.end() - 13, line.end(), [](uint8_t b) { return b == 0; }))
        << "the reserved bytes go out as 0";
}

TEST_F(WanPortSetupTest, ThePvcCarriesTheFrameRateOfTheBurstOverTheTrial) {
    auto port = Port(Record(kSerialSlot, kContentAllZeros));
    port->ulBurstCount = 60000;
    EXPECT_EQ(port->SetFrPvcTable(0), 0);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{kPvcCode, kPvcControlCode}));
    const Bytes pvc = Kept(kSerialSlot, kPvcCode);
    ASSERT_GE(pvc.size(), 22u);
    EXPECT_EQ((pvc[4] << 8) | pvc[5], 100) << "DLCI";
    EXPECT_EQ((pvc[20] << 8) | pvc[21], 2000) << "60,000 frames over 30 s";
}

TEST_F(WanPortSetupTest, TheFillPatternNamesThePortInByteEleven) {
    auto port = Port(Record(kSerialSlot, kContentAllZeros));
    EXPECT_GE(port->SetFrFillPattern(), 0);
    Bytes expected(1600, 0xFF);
    expected[11] = 3; // hub 0 x 20 + slot 3
    EXPECT_EQ(Kept(kSerialSlot, kFillCode), expected);
}

// The bridged stream: the frame-relay bridged header and both addresses, a frame length 4 or 2
// bytes short of the test's frame size by the CRC in use.
TEST_F(WanPortSetupTest, TheBridgedStreamCarriesItsHeaderAndTheShortenedLength) {
    for (const uint8_t crc32 : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(static_cast<int>(crc32));
        PortStructure record = Record(kSerialSlot, kContentAllZeros);
        record.FR.Line.ucUseCRC32 = crc32;
        auto port = Port(record);
        EXPECT_GE(port->DefineFrStreams(0), 0);
        EXPECT_EQ(Codes(), (std::vector<int32_t>{kStreamCode, kStreamControlCode}));
        const Bytes stream = Kept(kSerialSlot, kStreamCode);
        const Bytes header = {0x03, 0x00, 0x80, 0x00, 0x80, 0xC2, 0x00, 0x07, 0x00, 0x10,
                              0x20, 0x30, 0x40, 0x50, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
        EXPECT_NE(std::search(stream.begin(), stream.end(), header.begin(), header.end()),
                  stream.end());
        ASSERT_GE(stream.size(), 8u);
        EXPECT_EQ((stream[6] << 8) | stream[7], crc32 != 0 ? 60 : 62) << "frame length";
    }
}

TEST_F(WanPortSetupTest, RoutedStreamsAreSentByContentAndAll0sSendsOnlyTheControl) {
    struct Case {
        int16_t content;
        std::vector<int32_t> codes;
    };
    const Case cases[] = {
        {kContentIp, {kStreamCode, kStreamControlCode}},
        {kContentIpx, {kStreamCode, kStreamControlCode}},
        {kContentAllZeros, {kStreamControlCode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        PortStructure record = Record(kSerialSlot, c.content);
        record.FR.Card.ucEncapType = 2;
        auto port = Port(record);
        EXPECT_GE(port->DefineFrStreams(0), 0);
        EXPECT_EQ(Codes(), c.codes);
    }
}

TEST_F(WanPortSetupTest, PppRecordsGoOutOnlyOnAPppStack) {
    for (const uint8_t stack : {uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(static_cast<int>(stack));
        PortStructure record = Record(kSerialSlot, kContentAllZeros);
        record.FR.CardPrCfg.ucProtoStack = stack;
        auto port = Port(record);
        EXPECT_GE(port->SetFrProtocolStack(), 0);
        const int32_t config = port->SetPppConfig();
        const int32_t control = port->SetPppControl();
        if (stack == 1) {
            EXPECT_EQ(config, 0);
            EXPECT_EQ(control, 0);
            EXPECT_EQ(Codes(), std::vector<int32_t>{kProtoStackCode});
        } else {
            EXPECT_EQ(Codes(),
                      (std::vector<int32_t>{kProtoStackCode, kPppConfigCode, kPppControlCode}));
        }
    }
}

TEST_F(WanPortSetupTest, TheCardConfigurationSendsTheBurstInBurstMode) {
    PortStructure record = Record(kSerialSlot, kContentAllZeros);
    record.FR.Card.ucHistogramPerPVC = 1;
    record.FR.Card.ulTransmitMode = 0;
    auto port = Port(record);
    EXPECT_GE(port->SetFrCardConfig(1234), 0);
    const Bytes card = Kept(kSerialSlot, kCardCode);
    ASSERT_GE(card.size(), 16u);
    EXPECT_EQ((card[4] << 24) | (card[5] << 16) | (card[6] << 8) | card[7], 1234);
    EXPECT_EQ((card[12] << 24) | (card[13] << 16) | (card[14] << 8) | card[15], 1);
}

TEST_F(WanPortSetupTest, AStopAskedBeforeTheOperationSendsNothing) {
    auto port = Port(Record(kSerialSlot, kContentAllZeros));
    benchlib::BenchStopRequested = 1;
    EXPECT_EQ(port->SetFrLine(), 0);
    EXPECT_EQ(port->SetFrLmi(), 0);
    EXPECT_EQ(port->SetFrCardConfig(1), 0);
    EXPECT_EQ(port->SetFrProtocolStack(), 0);
    benchlib::BenchStopRequested = 0;
    EXPECT_TRUE(Codes().empty());
}

TEST_F(WanPortSetupTest, TheTransactionCommandsReachTheCard) {
    auto port = Port(Record(kSerialSlot, kContentAllZeros));
    EXPECT_GE(port->StartFrConfig(), 0);
    EXPECT_GE(port->SetFrPvcStreamMap(0), 0);
    EXPECT_GE(port->SetFrLmi(), 0);
    EXPECT_GE(port->CommitFrConfig(), 0);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{kStartCode, kMapCode, kLmiCode, kCommitCode}));
}

} // namespace
