// The classic gigabit card driver against the chassis emulator: the HT commands' effect on a
// port's shadow, the commit order of the pending parts, split VFD3 transfers, refusals, and
// the emulator's card running what was committed.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "base/ht_command_args.h"
#include "cards/gigabit/gigabit_models.h"
#include "catalogue/library_settings.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/capture_structs.h"
#include "gigabit_test_support.h"
#include "link/link_port.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;

// Two classic gigabit cards wired to each other.
constexpr char kChassis[] = R"(
controller TBX-40CC
hubs 1
slots 20
card 0 2 G Omega-450 00000000
card 0 5 G Omega-450 00000000
wire 0 2 0  0 5 0
)";

// A classic card whose text sends are recorded, and can be made to fail.
class RecordingCard : public Omega450Card {
public:
    using Omega450Card::Omega450Card;
    struct Sent {
        int32_t iType;
        int32_t length;
    };
    int32_t SendStructureText(int32_t iType1, int32_t, int32_t, int32_t, const void* data,
                              int32_t length, int32_t) override {
        sent.push_back({iType1, length});
        bodies.emplace_back(static_cast<const uint8_t*>(data),
                            static_cast<const uint8_t*>(data) + length);
        if (iType1 == fail_iType && fail_count > 0) {
            --fail_count;
            return -7;
        }
        return 0;
    }
    std::vector<int32_t> ITypes() const {
        std::vector<int32_t> types;
        for (const Sent& s : sent) {
            types.push_back(s.iType);
        }
        return types;
    }
    std::vector<Sent> sent;
    std::vector<std::vector<uint8_t>> bodies;
    int32_t fail_iType = 0;
    int32_t fail_count = 0;
};

class GigabitCardTest : public gigabit_test::GigabitEmulatorTest {
protected:
    void SetUp() override {
        StartChassis(kChassis);
        emulator->Traffic().SetClock(&traffic_clock);
        link = CurrentLink();
        ASSERT_NE(link, nullptr);
        card = std::make_unique<RecordingCard>(0, 2, link, CM_Omega_450);
    }

    int32_t Ht(int32_t code, void* a = nullptr, void* b = nullptr, void* c = nullptr) {
        return card->HandleHTCommand(0, code, a, b, c);
    }
    GigabitPortShadow& Shadow() { return *card->Shadow(0); }
    // The structure codes of the transfers the emulator received for a port, in order.
    std::vector<std::string> TransferCodes(const std::string& address) {
        const std::vector<std::string> lines = emulator->ReceivedLines();
        std::vector<std::string> codes;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i] == "AH EDL " + address || lines[i] == "AH EUL " + address) {
                codes.push_back(lines[i].substr(3, 3) + lines[i + 1].substr(0, 2));
            }
        }
        return codes;
    }

    void TearDown() override {
        card.reset();
        GigabitEmulatorTest::TearDown();
    }

    chassis_sim::ManualSimClock traffic_clock;
    LinkPort* link = nullptr;
    std::unique_ptr<RecordingCard> card;
};

TEST_F(GigabitCardTest, DiscoveryMakesTheModelAndReadsItsImageVersions) {
    auto* listed = dynamic_cast<Omega450Card*>(link->Cards().FindCard(0, 2));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->GetStatus(), 0);
    int32_t words[9] = {};
    EXPECT_EQ(listed->GetImageVersionWords(words), 9);
    EXPECT_EQ(words[0], 1234);
    EXPECT_EQ(words[8], 1242);
    // Every HT command of a gigabit port goes to the card; its property word is the model's.
    EXPECT_EQ(listed->UsesStructurePath(0), 1);
    EXPECT_EQ(listed->UsesStructurePath(1), 0);
    EXPECT_EQ(listed->SetPortProperty(0, 5), 1);
    EXPECT_EQ(listed->GetPortProperty(0), 0x100f0204);
    EXPECT_EQ(listed->SetPortProperty(3, 5), -5);
}

TEST_F(GigabitCardTest, TransmitValuesAndTheirRanges) {
    struct Case {
        int32_t code;
        int32_t value;
        int32_t result;
        uint32_t GIGTransmit::*field;
        uint32_t expected;
    };
    const Case cases[] = {
        {kHtGap, 0, 0, &GIGTransmit::ulGap, 96},
        {kHtGap, -255, 0, &GIGTransmit::ulGap, 96},
        {kHtGap, 50, 0, &GIGTransmit::ulGap, 96},
        {kHtGap, 64, 0, &GIGTransmit::ulGap, 64},
        {kHtGap, -256, -5, &GIGTransmit::ulGap, 64},
        {kHtGap, 1600000001, -5, &GIGTransmit::ulGap, 64},
        {kHtBurstGap, 0, -5, &GIGTransmit::ulInterBurstGap, 96},
        {kHtBurstGap, 500, 0, &GIGTransmit::ulInterBurstGap, 500},
        {kHtBurstCount, 7, 0, &GIGTransmit::ulBurstCount, 7},
        {kHtMultiBurstCount, 9, 0, &GIGTransmit::ulMultiburstCount, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " " << c.value);
        int32_t value = c.value;
        EXPECT_EQ(Ht(c.code, &value), c.result);
        EXPECT_EQ(Shadow().transmit.*c.field, c.expected);
    }
    EXPECT_EQ(Shadow().transmitPending, 1);
    EXPECT_EQ(Ht(kHtGap), -5); // no argument

    int32_t length = 0;
    EXPECT_EQ(Ht(kHtDataLength, &length), 0);
    EXPECT_EQ(Shadow().transmit.ucRandomLengthEnable, 1);
    EXPECT_EQ(Shadow().transmit.uiMainLength, 60);
    length = 8192;
    EXPECT_EQ(Ht(kHtDataLength, &length), -5);
    EXPECT_EQ(Shadow().transmit.ucRandomLengthEnable, 1);
    length = 1500;
    EXPECT_EQ(Ht(kHtDataLength, &length), 0);
    EXPECT_EQ(Shadow().transmit.uiMainLength, 1500);
    EXPECT_EQ(Shadow().transmit.ucRandomLengthEnable, 0);

    // HT transmit modes in the card's numbering, echo on its own flag.
    const uint8_t modes[][2] = {{0, 0}, {1, 0}, {3, 0}, {2, 0}, {0, 1}};
    for (int32_t mode = 0; mode <= 4; ++mode) {
        EXPECT_EQ(Ht(kHtTransmitMode, &mode), 0);
        EXPECT_EQ(Shadow().transmit.ucTransmitMode, modes[mode][0]);
        EXPECT_EQ(Shadow().transmit.ucEchoMode, modes[mode][1]);
    }
    int32_t bad = 5;
    EXPECT_EQ(Ht(kHtTransmitMode, &bad), -5);
    int32_t count = 4;
    EXPECT_EQ(Ht(kHtBurst, &count), 0);
    EXPECT_EQ(Shadow().transmit.ucTransmitMode, GIG_SINGLE_BURST_MODE);
    EXPECT_EQ(Ht(kHtEcho, &bad), -5);
    // A command the family does not carry out is refused.
    EXPECT_EQ(Ht(kHtAlign, &count), -1001);
}

TEST_F(GigabitCardTest, GapAndScaleForTheGigabitSpeed) {
    struct Case {
        int32_t gap, scale, result;
        uint32_t stored;
    };
    const Case cases[] = {
        {960, NANO_SCALE, 0, 960},
        {10, NANO_SCALE, 0, 64},
        {2, MICRO_SCALE, 0, 2000},
        {3, MILLI_SCALE, 0, 3000000},
        {96000, PICO_SCALE, 0, 96},
        {0, NANO_SCALE, -5, 96},
        {5, 5, -5, 96},
        {2, MILLI_SCALE, 0, 2000000},
        {1700, MILLI_SCALE, -5, 2000000},
    };
    uint32_t last = 96;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gap << " scale " << c.scale);
        int32_t gap = c.gap, scale = c.scale;
        EXPECT_EQ(Ht(kHtGapAndScale, &gap, &scale), c.result);
        last = c.result == 0 ? c.stored : last;
        EXPECT_EQ(Shadow().transmit.ulGap, last);
    }
    int32_t gap = 5, scale = MICRO_SCALE;
    EXPECT_EQ(Ht(kHtBurstGapAndScale, &gap, &scale), 0);
    EXPECT_EQ(Shadow().transmit.ulInterBurstGap, 5000u);
}

TEST_F(GigabitCardTest, VariableFieldsAndFillPattern) {
    int32_t data[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    int32_t vfd = 1;
    HTVfdArgs args{HVFD_INCR, -12, 96, data, 3};
    EXPECT_EQ(Ht(kHtVfd, &vfd, &args), 0);
    EXPECT_EQ(Shadow().transmit.iVFD1Range, 2); // 12 bits: two bytes
    EXPECT_EQ(Shadow().transmit.ucVFD1Data[0], 0x22);
    EXPECT_EQ(Shadow().transmit.ucVFD1Data[1], 0x11);
    EXPECT_EQ(Shadow().transmit.ucVFD1Mode, GIG_VFD_INCREMENT);
    EXPECT_EQ(Shadow().transmit.ulVFD1CycleCount, 3u);
    args.range = 7;
    EXPECT_EQ(Ht(kHtVfd, &vfd, &args), -5);
    args.mode = HVFD_ENABLED;
    args.range = 2;
    EXPECT_EQ(Ht(kHtVfd, &vfd, &args), -5);
    vfd = 4;
    EXPECT_EQ(Ht(kHtVfd, &vfd, &args), 1);

    vfd = 3;
    HTVfdArgs vfd3{HVFD_ENABLED, 4, 800, data, 8};
    EXPECT_EQ(Ht(kHtVfd, &vfd, &vfd3), 0);
    EXPECT_EQ(Shadow().vfd3Length, 8u);
    EXPECT_EQ(Shadow().transmit.ulVFD3Count, 2u);
    EXPECT_EQ(Shadow().transmit.ucVFD3Mode, GIG_VFD3_ON);
    EXPECT_EQ(Shadow().vfd3Data[7], 0x88);
    EXPECT_EQ(Shadow().vfd3Pending, 1);
    vfd3.range = 0;
    EXPECT_EQ(Ht(kHtVfd, &vfd, &vfd3), -5);
    vfd3 = {HVFD_RANDOM, 4, 0, data, 8};
    EXPECT_EQ(Ht(kHtVfd, &vfd, &vfd3), -5);

    int32_t length = 3;
    EXPECT_EQ(Ht(kHtFillPattern, &length, data), 0);
    EXPECT_EQ(Shadow().fillLength, 3u);
    EXPECT_EQ(Shadow().fillPattern[2], 0x33);
    EXPECT_EQ(Shadow().fillPending, 1);
    length = 0;
    EXPECT_EQ(Ht(kHtFillPattern, &length, data), 0);
    EXPECT_EQ(Shadow().transmit.ucMainRandomBackground, 1);
    EXPECT_EQ(Shadow().fillPending, 0);
    length = 2045;
    EXPECT_EQ(Ht(kHtFillPattern, &length, data), -5);
}

TEST_F(GigabitCardTest, TriggerModesFollowTheOtherTrigger) {
    HTTriggerArgs args{96, 3, {0xA1, 0xA2, 0xA3}};
    struct Case {
        int32_t number, configuration;
        uint8_t mode;
    };
    // Trigger 1 alone, then trigger 2 dependent on it, trigger 1 again while trigger 2 is
    // active (on, then off), and trigger 2 alone.
    const Case cases[] = {{1, HTTRIGGER_1, 1},
                          {2, HTTRIGGER_DEPENDENT, 2},
                          {1, HTTRIGGER_ON, 3},
                          {1, HTTRIGGER_OFF, 0},
                          {2, HTTRIGGER_ON, 0}};
    for (const Case& c : cases) {
        int32_t number = c.number, configuration = c.configuration;
        EXPECT_EQ(Ht(kHtTrigger, &number, &configuration, &args), 0);
        EXPECT_EQ(Shadow().trigger.ucTriggerMode, c.mode) << c.number << " " << c.configuration;
    }
    EXPECT_EQ(Shadow().trigger.ucTrigger1Data[0], 0xA3);
    EXPECT_EQ(Shadow().trigger.ucTrigger1Mask[2], 0xFF);
    EXPECT_EQ(Shadow().trigger.uiTrigger1Offset, 96);
    EXPECT_EQ(Shadow().triggerPending, 1);
    EXPECT_EQ(Shadow().transmitPending, 0);
    // Trigger 2 now stands alone: turning it off turns both off.
    EXPECT_EQ(card->GetTriggerState(0), 2);
    int32_t number = 2, configuration = HTTRIGGER_OFF;
    EXPECT_EQ(Ht(kHtTrigger, &number, &configuration, &args), 0);
    EXPECT_EQ(Shadow().trigger.ucTriggerMode, GIG_TRIGGER_OFF);
    EXPECT_EQ(Shadow().trigger.ucTrigger1Mode, GIG_TRIGGER_OFF);
    EXPECT_EQ(Shadow().trigger.ucTrigger2Range, 0);
    // Out of range: number, configuration, range, offset beyond the index limit.
    struct Bad {
        int32_t number, configuration;
        HTTriggerArgs args;
    };
    Bad bad[] = {{3, 1, args}, {1, 5, args}, {1, 1, {96, 7, {}}}, {1, 1, {16392, 1, {}}}};
    for (Bad& b : bad) {
        EXPECT_EQ(Ht(kHtTrigger, &b.number, &b.configuration, &b.args), -5);
    }
}

TEST_F(GigabitCardTest, LatencyPatternBecomesTriggersAndVfd3) {
    HTLatencyArgs args{9, 64, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0};
    int32_t mode = HT_LATENCY_RXTX;
    EXPECT_EQ(Ht(kHtLatency, &mode, &args), 0);
    const GIGTrigger& trigger = Shadow().trigger;
    EXPECT_EQ(trigger.ucTrigger1Range, 6);
    EXPECT_EQ(trigger.uiTrigger1Offset, 64);
    EXPECT_EQ(trigger.ucTrigger1Data[0], 9);
    EXPECT_EQ(trigger.ucTrigger1Data[5], 4);
    EXPECT_EQ(trigger.ucTrigger2Range, 3);
    EXPECT_EQ(trigger.uiTrigger2Offset, 112);
    EXPECT_EQ(trigger.ucTrigger2Data[0], 3);
    EXPECT_EQ(trigger.ucTrigger2Data[2], 1);
    EXPECT_EQ(trigger.ucTriggerMode, GIG_TRIGGER1_AND_TRIGGER2);
    EXPECT_EQ(Shadow().vfd3Data[0], 9);
    EXPECT_EQ(Shadow().vfd3Data[8], 1);
    EXPECT_EQ(Shadow().vfd3Length, 9u);
    EXPECT_EQ(card->GetLatencyMode(0), HT_LATENCY_RXTX);
    args.range = 13;
    EXPECT_EQ(Ht(kHtLatency, &mode, &args), -5);
    args.range = 0;
    EXPECT_EQ(Ht(kHtLatency, &mode, &args), -5); // the transmit side needs a pattern
    mode = 5;
    EXPECT_EQ(Ht(kHtLatency, &mode, &args), -5);
}

TEST_F(GigabitCardTest, ResetCommitSendsEveryPartInOrder) {
    int32_t mode = 1;
    EXPECT_EQ(Ht(kHtResetPort, &mode), 0);
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    EXPECT_EQ(card->ITypes(),
              (std::vector<int32_t>{GIG_STRUC_TX, GIG_STRUC_TRIGGER, GIG_STRUC_ALT_TX,
                                    GIG_STRUC_FILL_PATTERN, GIG_STRUC_VFD3}));
    EXPECT_EQ(card->sent[0].length, 106);
    EXPECT_EQ(card->sent[3].length, 128);
    EXPECT_EQ(card->sent[4].length, 60);
    EXPECT_EQ(card->bodies[3], std::vector<uint8_t>(128, 0));
    // Nothing is left pending.
    card->sent.clear();
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    EXPECT_TRUE(card->sent.empty());
    int32_t bad = 3;
    EXPECT_EQ(Ht(kHtResetPort, &bad), -5);
}

TEST_F(GigabitCardTest, FailedCommitSendsEverythingAgain) {
    int32_t gap = 128;
    HTTriggerArgs args{0, 1, {5}};
    int32_t number = 1, configuration = HTTRIGGER_1;
    ASSERT_EQ(Ht(kHtGap, &gap), 0);
    ASSERT_EQ(Ht(kHtTrigger, &number, &configuration, &args), 0);
    card->fail_iType = GIG_STRUC_TRIGGER;
    card->fail_count = 1;
    EXPECT_EQ(card->CommitPortSettings(0), -7);
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    EXPECT_EQ(card->ITypes(), (std::vector<int32_t>{GIG_STRUC_TX, GIG_STRUC_TRIGGER, GIG_STRUC_TX,
                                                    GIG_STRUC_TRIGGER}));
}

TEST_F(GigabitCardTest, Vfd3GoesInPiecesOf2048Bytes) {
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i / 2048 + 1);
    }
    EXPECT_EQ(card->SetStructure(GIG_STRUC_VFD3, 0, 0, 0, data.data(), 5000, 0), 0);
    ASSERT_EQ(card->ITypes(), (std::vector<int32_t>{0x900D, 0x9072, 0x9073}));
    EXPECT_EQ(card->sent[1].length, 2048);
    EXPECT_EQ(card->sent[2].length, 904);
    EXPECT_EQ(card->bodies[2][0], 3);
    EXPECT_EQ(Shadow().vfd3Data[4999], 3); // the shadow holds the whole buffer
    // A commit of a whole number of pieces ends with an empty one.
    card->sent.clear();
    Shadow().vfd3Length = 4096;
    Shadow().vfd3Pending = 1;
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    ASSERT_EQ(card->ITypes(), (std::vector<int32_t>{0x900D, 0x9072, 0x9073}));
    EXPECT_EQ(card->sent[2].length, 0);
}

TEST_F(GigabitCardTest, StructuresTheClassicCardCannotCarry) {
    // A held-back MII write would fail every later commit: it is refused at once.
    int32_t address = 1, reg = 0, value = 0x1140;
    EXPECT_EQ(Ht(kHtWriteMii, &address, &reg, &value), -13);
    EXPECT_EQ(Shadow().miiWritePending, 0);
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    uint16_t read = 0;
    EXPECT_EQ(Ht(kHtReadMii, &address, &reg, &read), -5);
    int32_t duplex = 0;
    EXPECT_EQ(Ht(kHtDuplexMode, &duplex), -5);
    // A capture set-up of the wrong length changes nothing and says so.
    BKCaptureSetup setup{};
    EXPECT_EQ(card->SetStructure(BK_CAPTURE_SETUP, 0, 0, 0, &setup, 60, 0), -38);
    setup.ulCaptureLength = CAPTURE_LENGTH_LAST_64_BYTES;
    EXPECT_EQ(card->SetStructure(BK_CAPTURE_SETUP, 0, 0, 0, &setup, sizeof setup, 0), 0);
    EXPECT_EQ(card->CaptureSetup(0)[7], 1);
    EXPECT_EQ(card->SetStructure(GIG_STRUC_TX, 0, 0, 0, &setup, 10, 4), -5); // no port 4
}

TEST_F(GigabitCardTest, CommittedSettingsRunOnTheEmulatedCard) {
    // Through the exports: each call commits what the card held back.
    EXPECT_EQ(HTGap(960, 0, 2, 0), 0);
    EXPECT_EQ(HTDataLength(100, 0, 2, 0), 0);
    EXPECT_EQ(HTBurst(10, 0, 2, 0), 0);
    const std::optional<chassis_sim::PortSettings> settings =
        emulator->Traffic().Settings({0, 2, 0});
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->gap_ps, 960u * uint64_t{chassis_sim::kPsPerNs});
    EXPECT_EQ(settings->length, 100u);
    EXPECT_EQ(settings->burst, 10u);
    EXPECT_EQ(settings->mode, chassis_sim::TransmitMode::kBurst);
    // The image versions at discovery, then one transmit structure a call.
    EXPECT_EQ(TransferCodes("0 2 0"),
              (std::vector<std::string>{"EUL51", "EUL51", "EUL11", "EUL11", "EUL11"}));
    EXPECT_EQ(HTRun(HTRUN, 0, 2, 0), 0);
    traffic_clock.AdvanceMs(10);
    HTCountStructure counts{};
    EXPECT_EQ(HTGetCounters(&counts, 0, 2, 0), 0);
    EXPECT_EQ(counts.XmtPkt, 10u);
    EXPECT_EQ(HTGetCounters(&counts, 0, 5, 0), 0);
    EXPECT_EQ(counts.RcvPkt, 10u);
    EXPECT_EQ(counts.RcvByte, 10u * 104u);
    EXPECT_EQ(HTClearPort(0, 5, 0), 0);
    EXPECT_EQ(HTGetCounters(&counts, 0, 5, 0), 0);
    EXPECT_EQ(counts.RcvPkt, 0u);
}

} // namespace
