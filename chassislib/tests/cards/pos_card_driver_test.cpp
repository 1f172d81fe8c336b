// The POS card drivers against the emulator's POS cards: line structures set and read back,
// the checks of stream arguments, the label stack of a stream, the gap figures, the HT commands
// that clear the SONET counters, a run counted on the wired port, and the later family's
// processor: its structures, transmit settings, counters and resets.
#include "allocation_fault.h"
#include "base/byte_order.h"
#include "cards/pos/pos_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "session/link_table.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace qvtbx;

// Slots 2 and 5 hold the first and the later POS family, their ports 0 wired to each other;
// slot 9 holds a card with its own time-stamp scale.
constexpr char kPosChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 5005 2 00000000 00000000 00BC614E Chi-890A
tbx50-card 5 500A 2 00000000 00000000 C0BC614E Chi-920A
tbx50-card 9 5014 2 00000000 00000000 00BC614E Chi-870A
wire 0 2 0  0 5 0
)";

constexpr int32_t kFirst = 2, kLater = 5, kScaled = 9;

class PosCardTest : public tbx50_test::CardMessageTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(kPosChassis, tbx50_test::TrafficClock::kManual));
        first = CardAt<PosCardDriver>(kFirst);
        later = CardAt<PosCardDriverB>(kLater);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(later, nullptr);
        Received();
    }

    PosCardDriver* first = nullptr;
    PosCardDriverB* later = nullptr;
};

TEST_F(PosCardTest, PosConfigurationIsSentAndReadBack) {
    POSConfig config{};
    config.ucTxClockSource = POS_CLOCK_SOURCE_LOOP_TIMED;
    config.ucFramingMode = POS_FRAMING_MODE_SDH;
    config.ucLoopBackMode = POS_LOOPBACK_MODE_REMOTE_PHY;
    EXPECT_EQ(first->SetStructure(POS_CONFIG, 0, 0, 0, &config, 22, 0), -38);
    EXPECT_TRUE(Received().empty());
    ASSERT_GE(first->SetStructure(POS_CONFIG, 0, 0, 0, &config, sizeof config, 0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x3000);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{1, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0}));

    POSConfig back{};
    ASSERT_EQ(first->GetStructure(POS_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 0), 23);
    EXPECT_EQ(back.ucTxClockSource, POS_CLOCK_SOURCE_LOOP_TIMED);
    EXPECT_EQ(back.ucFramingMode, POS_FRAMING_MODE_SDH);
    EXPECT_EQ(back.ucLoopBackMode, POS_LOOPBACK_MODE_REMOTE_PHY);

    POSCardPortEncapsulation encap{7, {}};
    ASSERT_GE(first->SetStructure(POS_CARD_PORT_ENCAP, 0, 0, 0, &encap, 4, 1), 0);
    POSCardPortEncapsulation encap_back{};
    ASSERT_EQ(first->GetStructure(POS_CARD_PORT_ENCAP_INFO, 0, 0, 0, &encap_back, 4, 1), 4);
    EXPECT_EQ(encap_back.ucEncapStyle, 7);
    EXPECT_EQ(first->GetStructureSize(POS_CONFIG, 0, 0, 0), 23);
    EXPECT_EQ(first->GetStructureSize(BK_SONET_COUNTER_INFO, 0, 0, 0), 100);
}

TEST_F(PosCardTest, LineConfigurationDecidesTheCrcBitsOfItsPort) {
    EXPECT_EQ(first->GetOverheadBefore(0), 0);
    EXPECT_EQ(first->GetOverheadAfter(0), 16);
    POSCardLineConfig line{1, 1, 0x0102};
    ASSERT_GE(first->SetStructure(POS_CARD_LINE_CONFIG, 0, 0, 0, &line, sizeof line, 1), 0);
    EXPECT_EQ(Received().back().body, (std::vector<uint8_t>{1, 1, 1, 2}));
    EXPECT_EQ(first->GetOverheadAfter(1), 32);
    EXPECT_EQ(first->GetOverheadAfter(0), 16);
    POSCardLineConfig back{};
    ASSERT_EQ(first->GetStructure(POS_CARD_LINE_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 1), 4);
    EXPECT_EQ(back.uiSONETAlarmError, 0x0102);

    // A record of another size goes with an empty body and keeps nothing.
    ASSERT_GE(first->SetStructure(POS_CARD_LINE_CONFIG, 0, 0, 0, &line, 3, 0), 0);
    EXPECT_TRUE(Received().back().body.empty());
    EXPECT_EQ(first->GetOverheadAfter(0), 16);
}

TEST_F(PosCardTest, SpeedIsCheckedOnTheFirstFamilyOnly) {
    POSCardSetSpeed speed{3};
    EXPECT_EQ(first->SetStructure(POS_SET_SPEED, 0, 0, 0, &speed, 2, 0), -5);
    EXPECT_TRUE(Received().empty());
    ASSERT_GE(later->SetStructure(POS_SET_SPEED, 0, 0, 0, &speed, 2, 0), 0);
    EXPECT_EQ(Codes(), std::vector<uint16_t>{0x0726});

    int32_t oc12 = POS_SPEED_OC12;
    ASSERT_EQ(first->HandleHTCommand(0, kHtSetSpeed, &oc12, nullptr, nullptr), 0);
    uint16_t read[3] = {};
    ASSERT_EQ(first->GetStructure(POS_READ_SPEED, 0, 0, 0, read, 6, 0), 6);
    EXPECT_EQ(read[0], POS_SPEED_OC12);
    EXPECT_EQ(first->HandleHTCommand(0, kHtSetSpeed, nullptr, nullptr, nullptr), -5);
}

TEST_F(PosCardTest, StreamArgumentsAreCheckedOnTheFirstFamily) {
    struct Case {
        int32_t iType, iType2, iType3;
        int32_t result;
    };
    constexpr Case kCases[] = {
        {L3_WRITE_STREAM_BG, 16, 0, -5},
        {L3_WRITE_STREAM_BG, 15, 0, 0},
        {BK_DEFINE_MULTI_TARNBOX_STREAM, 8000, 200, -5},
        {BK_DEFINE_MULTI_TARNBOX_STREAM, 8000, 191, 0},
        {BK_STREAM_EXTENSION_INFO, 8192, 0, -5},
        {BK_MOD_TARNBOX_STREAM, -1, 0, -5},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(first->ValidateStructure(c.iType, c.iType2, c.iType3, 0, nullptr), c.result)
            << c.iType << " " << c.iType2 << " " << c.iType3;
        EXPECT_EQ(later->ValidateStructure(c.iType, c.iType2, c.iType3, 0, nullptr), 0);
    }
    uint32_t rate = 30;
    EXPECT_EQ(first->ValidateStructure(BK_DEFINE_STREAM_EXTENSION, 0, 0, 0, &rate), -5);
    rate = 31;
    EXPECT_EQ(first->ValidateStructure(BK_DEFINE_STREAM_EXTENSION, 0, 0, 0, &rate), 0);
    uint8_t pattern[64] = {};
    EXPECT_EQ(first->SetStructure(L3_WRITE_STREAM_BG, 16, 0, 0, pattern, 64, 0), -5);
    EXPECT_TRUE(Received().empty());
}

TEST_F(PosCardTest, LabelStackEntriesFollowTheMplsLayout) {
    MPLSItem items[2] = {};
    items[0] = MPLSItem{16, 5, 1, 64};
    items[1] = MPLSItem{17, 0, 0, 255};
    ASSERT_GE(first->SetStructure(L3_DEFINE_STREAM_MPLS, 3, 9, 0, items, sizeof items, 0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x072A);
    const std::vector<uint8_t> expected = {0, 0, 0, 3, 0, 0, 0,    9,    0, 0, 0,    2,
                                           0, 0, 0, 0, 0, 1, 0x0B, 0x40, 0, 1, 0x10, 0xFF};
    EXPECT_EQ(sent[0].body, expected);
    EXPECT_EQ(emulator->Tbx50().PosCards().Kept({0, kFirst, 0}, 0x072A), expected);

    ASSERT_GE(first->SetStructure(L3_DEFINE_STREAM_MPLS, 3, 9, 0, items, 12, 0), 0);
    EXPECT_TRUE(Received().back().body.empty());

    uint8_t detail[64] = {};
    EXPECT_EQ(first->GetStructure(L3_CAPTURE_DETAIL_INFO, 0, 0, 0, detail, 64, 0), -1001);
    EXPECT_TRUE(Received().empty());
}

TEST_F(PosCardTest, SonetCountersCarryTheAlarmWord) {
    emulator->Tbx50().PosCards().SetAlarms({0, kFirst, 0}, 0x0A05);
    uint8_t counters[100];
    std::memset(counters, 0xEE, sizeof counters);
    ASSERT_EQ(first->GetStructure(BK_SONET_COUNTER_INFO, 0, 0, 0, counters, 100, 0), 34);
    EXPECT_EQ(counters[34], 0x0A);
    EXPECT_EQ(counters[35], 0x05);
    EXPECT_EQ(counters[36], 0);
    EXPECT_EQ(counters[97], 0);
    EXPECT_EQ(counters[98], 0xEE);

    // Clearing the port clears the SONET counters first, then the port's counters.
    Received();
    ASSERT_GE(first->HandleHTCommand(0, kHtClearPort, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x3012, 0x0210}));
    ASSERT_EQ(first->GetStructure(BK_SONET_ALARM_COUNTER_INFO, 0, 0, 0, counters, 100, 0), 34);
    EXPECT_EQ(counters[35], 0);
}

// The SONET counters: two 16-bit values, five 32-bit counters and five 16-bit values, each from
// its own place of the reply, then the alarm word's two bytes and zeros.
TEST_F(PosCardTest, SonetCountersTakeEachValueFromItsPlace) {
    uint8_t reply[36];
    for (size_t i = 0; i < sizeof reply; ++i) {
        reply[i] = static_cast<uint8_t>(i * 5 + 1);
    }
    uint8_t counters[100];
    std::memset(counters, 0xEE, sizeof counters);
    ASSERT_EQ(first->DecodeStructure(sizeof reply, counters, reply, sizeof counters,
                                     BK_SONET_COUNTER_INFO, 0, 0, 0),
              34);
    const auto half = [&](int32_t at) {
        uint16_t value = 0;
        std::memcpy(&value, counters + at, sizeof value);
        return value;
    };
    const auto word = [&](int32_t at) {
        uint32_t value = 0;
        std::memcpy(&value, counters + at, sizeof value);
        return value;
    };
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(half(2 * i), qvtbx::ReadU16BE(reply, 2 * i)) << i;
    }
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(word(4 + 4 * i), qvtbx::ReadU32BE(reply, 4 + 4 * i)) << i;
        EXPECT_EQ(half(24 + 2 * i), qvtbx::ReadU16BE(reply, 24 + 2 * i)) << i;
    }
    EXPECT_EQ(counters[34], reply[34]);
    EXPECT_EQ(counters[35], reply[35]);
}

// Stream indices of the first family go up to 65528.
TEST_F(PosCardTest, StreamIndicesStopAt65528) {
    EXPECT_EQ(first->CheckIndexLimit(65528), 0);
    EXPECT_EQ(first->CheckIndexLimit(65529), -5);
}

TEST_F(PosCardTest, LaterFamilyGaps) {
    EXPECT_EQ(later->GapToCardUnits(0), 1u);
    EXPECT_EQ(later->GapToCardUnits(9), 2u);
    EXPECT_EQ(later->GapFromCardUnits(2), 16u);
    EXPECT_EQ(later->GetDefaultMaxRandomGap(), 131072);
    EXPECT_EQ(later->GetIgmpTableSize(), 20000);
    uint8_t version[4] = {};
    EXPECT_EQ(later->GetHWVersion(version), 1);
    uint32_t word = 0;
    std::memcpy(&word, version, 4);
    EXPECT_EQ(word, 0x00BC614Eu); // the two top bits cleared

    auto* scaled = dynamic_cast<Chi870ACard*>(link->Cards().FindCard(0, kScaled));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->GetTimestampScale(), 100);
    scaled->SetTimestampScale(7);
    scaled->ResetPortOptions(0);
    EXPECT_EQ(scaled->GetTimestampScale(), 100);
}

TEST_F(PosCardTest, RunIsCountedOnTheWiredPort) {
    ASSERT_GE(first->HandleHTCommand(0, kHtClearPort, nullptr, nullptr, nullptr), 0);
    ASSERT_GE(later->HandleHTCommand(0, kHtClearPort, nullptr, nullptr, nullptr), 0);
    ASSERT_GE(first->Run(HTRUN, 0), 0);
    traffic_clock.AdvanceMs(10);
    ASSERT_GE(first->Run(HTSTOP, 0), 0);
    uint32_t sent[18] = {}, got[18] = {};
    ASSERT_GE(first->HandleHTCommand(0, kHtGetCounters, sent, nullptr, nullptr), 0);
    ASSERT_GE(later->HandleHTCommand(0, kHtGetCounters, got, nullptr, nullptr), 0);
    EXPECT_GT(sent[1], 0u);
    EXPECT_EQ(got[0], sent[1]);
}

// The later family's processor takes its iTypes; the transmit records started from this card's
// limits, and their gaps go in this card's units (bytes) both ways.
TEST_F(PosCardTest, LaterFamilySendsProcessorStructuresThroughItsProcessor) {
    EXPECT_EQ(later->ClassifyIType(BK_PORT_TRANSMIT, 0, 0, 0), 4);
    EXPECT_EQ(later->ClassifyIType(BK_COUNTER_INFO, 0, 0, 0), 4);
    EXPECT_EQ(later->ClassifyIType(POS_CONFIG, 0, 0, 0), 1);
    EXPECT_EQ(later->ClassifyIType(L3_CAPTURE_SETUP, 0, 0, 0), 1);
    // The card's inventory word (above 10700000) gives the per-stream histograms to the processor.
    EXPECT_EQ(later->ClassifyIType(BK_HIST_RAW_SIGNATURE_INFO, 0, 0, 0), 4);
    ASSERT_NE(later->Processor(), nullptr);
    const BKPortTransmit& image = later->Processor()->TransmitRecord(1)->image;
    EXPECT_EQ(image.ulInterFrameGap, 8u);
    EXPECT_EQ(image.ulMinRandomGap, 992u);
    EXPECT_EQ(image.ulMaxRandomGap, 131072u);
    EXPECT_EQ(image.ulMaxRandomLength, 124u);

    BKPortTransmit transmit = image;
    transmit.ulInterFrameGap = 800;
    transmit.ulBurstCount = 3;
    ASSERT_GE(later->SetStructure(BK_PORT_TRANSMIT, 0, 0, 0, &transmit, sizeof transmit, 1), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x0250);
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 4), 100u);
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 28), 124u);
    EXPECT_EQ(emulator->Tbx50().ProcessorCards().TransmitRecord({0, kLater, 1}), sent[0].body);
    BKPortTransmit back{};
    ASSERT_EQ(later->GetStructure(BK_PORT_TRANSMIT_INFO, 0, 0, 0, &back, sizeof back, 1), 112);
    EXPECT_EQ(back.ulInterFrameGap, 800u);
    EXPECT_EQ(back.ulBurstCount, 3u);
    EXPECT_EQ(back.ulMinRandomGap, 992u);
}

TEST_F(PosCardTest, LaterFamilyTransmitCommandsWaitForTheCommit) {
    int32_t gap = 160, count = 5, mode = 1;
    ASSERT_EQ(later->HandleHTCommand(0, kHtGap, &gap, nullptr, nullptr), 0);
    ASSERT_EQ(later->HandleHTCommand(0, kHtBurstCount, &count, nullptr, nullptr), 0);
    ASSERT_EQ(later->HandleHTCommand(0, kHtTransmitMode, &mode, nullptr, nullptr), 0);
    EXPECT_TRUE(Received().empty());
    ASSERT_EQ(later->CommitPortSettings(0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x0250);
    EXPECT_EQ(sent[0].body[0], 1);
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 4), 20u);
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 12), 5u);
    ASSERT_EQ(later->CommitPortSettings(0), 0);
    EXPECT_TRUE(Received().empty());
}

TEST_F(PosCardTest, LaterFamilyCountersComeFromItsProcessor) {
    ASSERT_GE(first->HandleHTCommand(0, kHtClearPort, nullptr, nullptr, nullptr), 0);
    ASSERT_GE(later->HandleHTCommand(0, kHtClearPort, nullptr, nullptr, nullptr), 0);
    ASSERT_GE(first->Run(HTRUN, 0), 0);
    traffic_clock.AdvanceMs(10);
    ASSERT_GE(first->Run(HTSTOP, 0), 0);
    Received();
    std::array<uint32_t, 101> counters{};
    ASSERT_EQ(later->GetStructure(BK_COUNTER_INFO, 0, 0, 0, counters.data(), 404, 0), 404);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x0608, 0x0608, 0x0608, 0x0608}));
    const auto arrived = emulator->Traffic().Counters({0, kLater, 0});
    EXPECT_GT(counters[1], 0u);
    EXPECT_EQ(counters[1], arrived[chassis_sim::kRx]);
}

// A reset clears the SONET counters, then the processor resets the transmit record to this
// card's defaults and runs this card's port options; models 56 and 65 take their time-stamp
// scale back to 100.
TEST_F(PosCardTest, LaterFamilyResetGoesThroughItsProcessor) {
    int32_t count = 7;
    ASSERT_EQ(later->HandleHTCommand(0, kHtBurstCount, &count, nullptr, nullptr), 0);
    ASSERT_EQ(later->CommitPortSettings(0), 0);
    Received();
    int32_t full = RESET_FULL;
    ASSERT_GE(later->HandleHTCommand(0, kHtResetPort, &full, nullptr, nullptr), 0);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x3012, 0x0792, 0x0794, 0x0260, 0x0210, 0x0724}));
    BKAlternateKeyHashConfig hash{};
    ASSERT_GE(
        later->GetStructure(BK_ALTERNATE_KEY_HASH_CONFIG_INFO, 0, 0, 0, &hash, sizeof hash, 0), 0);
    EXPECT_EQ(hash.ulKeyArrangement, 1u);
    Received();
    ASSERT_EQ(later->CommitPortSettings(0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x0250);
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 4), 1u);
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 12), 100u);

    auto* scaled = dynamic_cast<Chi870ACard*>(link->Cards().FindCard(0, kScaled));
    ASSERT_NE(scaled, nullptr);
    BKHWConfig hardware{};
    hardware.ucTimestampClockSource = 1;
    ASSERT_GE(scaled->SetStructure(BK_HW_CONFIG, 0, 0, 0, &hardware, sizeof hardware, 0), 0);
    EXPECT_EQ(scaled->GetTimestampScale(), 25);
    Received();
    ASSERT_GE(scaled->HandleHTCommand(0, kHtResetPort, &full, nullptr, nullptr), 0);
    EXPECT_EQ(scaled->GetTimestampScale(), 100);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x3012, 0x0653, 0x0253, 0x0792, 0x0794, 0x0260,
                                              0x0210, 0x0724}));
}

// Processes on the card run on its processor: the road of the label-switching daemon.
TEST_F(PosCardTest, LaterFamilyStartsProcessesOnItsProcessor) {
    BKCreateSubprocess create{};
    std::strcpy(reinterpret_cast<char*>(create.ucCommand), "sleep 5");
    ASSERT_EQ(later->SetStructure(BK_CREATE_SUBPROCESS, 0, 0, 0, &create, sizeof create, 0), 1096);
    uint32_t handle = create.ulSubprocessHandle;
    EXPECT_EQ(emulator->Tbx50().CardProcesses().Processes(0, kLater),
              std::vector<uint32_t>{handle});
    ASSERT_GE(later->SetStructure(BK_DESTROY_SUBPROCESS, 0, 0, 0, &handle, 4, 0), 0);
    EXPECT_TRUE(emulator->Tbx50().CardProcesses().Processes(0, kLater).empty());
}

// A card whose processor driver could not be made is unusable: every processor route answers
// -25 and nothing reaches the card.
TEST_F(PosCardTest, LaterFamilyWithoutItsProcessorAnswersUnusable) {
    allocation_fault::RefuseNextNothrowAllocation(sizeof(CardProcessorDriver));
    Chi830ACard card(0, kLater, link.get(), CM_Chi_830A);
    ASSERT_FALSE(allocation_fault::RefusalPending());
    EXPECT_EQ(card.GetStatus(), -25);
    EXPECT_EQ(card.Processor(), nullptr);
    EXPECT_EQ(card.ClassifyIType(BK_PORT_TRANSMIT, 0, 0, 0), 4);
    BKPortTransmit transmit{};
    uint16_t code = 0;
    int32_t length = 0, value = 5;
    uint8_t body[128] = {};
    EXPECT_EQ(card.SetStructure(BK_PORT_TRANSMIT, 0, 0, 0, &transmit, sizeof transmit, 0), -25);
    EXPECT_EQ(card.GetStructure(BK_PORT_TRANSMIT_INFO, 0, 0, 0, &transmit, sizeof transmit, 0),
              -25);
    EXPECT_EQ(card.MapITypeToMessage(BK_PORT_TRANSMIT, 0, 0, 0, &code), -25);
    EXPECT_EQ(
        card.EncodeStructure(&length, body, &transmit, sizeof transmit, BK_PORT_TRANSMIT, 0, 0, 0),
        -25);
    EXPECT_EQ(
        card.DecodeStructure(60, &transmit, body, sizeof transmit, BK_PORT_TRANSMIT_INFO, 0, 0, 0),
        -25);
    EXPECT_EQ(card.HandleHTCommand(0, kHtGap, &value, nullptr, nullptr), -25);
    EXPECT_EQ(card.HandleHTCommand(0, kHtResetPort, &value, nullptr, nullptr), -25);
    EXPECT_EQ(card.CommitPortSettings(0), -25);
    EXPECT_TRUE(Received().empty());
}

} // namespace
