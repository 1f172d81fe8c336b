// The high-density ATM card driver against the emulator's cards: ports and VCs configured and
// read back, counters, speed, run control, the port commands, the commit time-out, the iTypes
// the card ignores or refuses, and a card whose processor driver could not be made.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "cards/atm_hd/atm_high_density_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "session/link_table.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace qvtbx;

// Slots 3 to 6 hold the four high-density ATM models, two ports each.
constexpr char kAtmHdChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 3 301B 2 00000000 00000000 00BC614E Iota-540A
tbx50-card 4 301C 2 00000000 00000000 00BC614E Iota-550A
tbx50-card 5 301D 2 00000000 00000000 00BC614E Iota-560A
tbx50-card 6 301E 2 00000000 00000000 00BC614E Iota-570A
)";

constexpr int32_t kSlot = 3;

class AtmHdCardTest : public tbx50_test::CardMessageTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(kAtmHdChassis));
        card = CardAt<AtmHighDensityCardDriver>(kSlot);
        ASSERT_NE(card, nullptr);
        Received();
    }
    chassis_sim::AtmHdCardSim::PortView View(int32_t port = 0) {
        return emulator->Tbx50().AtmHdCards().View({0, kSlot, port});
    }

    AtmHighDensityCardDriver* card = nullptr;
};

ATVC SampleVc() {
    ATVC vc{};
    vc.ucTxEnable = 1;
    vc.ucRxEnable = 1;
    vc.uiVPI = 1;
    vc.uiVCI = 100;
    vc.ucAALType = AT_AAL5;
    vc.ucEncapType = AT_ENCAP_TYPE_LLC_IPV4;
    vc.ucCaptureEnable = 1;
    vc.ulPCR = 100000;
    vc.ulTxMode = 2;
    vc.ulBurstCount = 5;
    vc.ulConfiguredCellRate = 1000;
    return vc;
}

TEST_F(AtmHdCardTest, EachModelGetsItsCardClass) {
    EXPECT_NE(dynamic_cast<Iota540ACard*>(link->Cards().FindCard(0, 3)), nullptr);
    EXPECT_NE(dynamic_cast<Iota550ACard*>(link->Cards().FindCard(0, 4)), nullptr);
    EXPECT_NE(dynamic_cast<Iota560ACard*>(link->Cards().FindCard(0, 5)), nullptr);
    EXPECT_NE(dynamic_cast<Iota570ACard*>(link->Cards().FindCard(0, 6)), nullptr);
    EXPECT_EQ(card->GetStatus(), 0);
    EXPECT_EQ(card->GetCardType(), CT_ATM_SIGNALING);
    EXPECT_EQ(card->UsesStructurePath(1), 1);
    EXPECT_EQ(card->UsesStructurePath(2), 0);
    // The processor driver is not listed: whatever it asks of the card, this card answers.
    ASSERT_NE(card->Processor(), nullptr);
    EXPECT_EQ(&card->Processor()->OwningCard(), card);
    EXPECT_EQ(card->GetIndexLimit(), 0xFFFFu);
    EXPECT_EQ(card->GetDefaultMaxRandomGap(), 0x4000000);
}

TEST_F(AtmHdCardTest, PortConfigurationIsSentAndReadBack) {
    ATPortConfig config{};
    config.ucFramingMode = AT_SDH_FRAMING;
    config.ucIdleCellHeaderGFC = 5;
    config.ucIdleCellHeaderPTI = 3;
    config.ucIdleCellHeaderCLP = 1;
    config.ulFlags = AT_PORT_ALLOW_ALL_FRAME_SIZES;
    config.ulVCCount = 64;
    ASSERT_EQ(card->SetStructure(AT_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 1), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x4000);
    EXPECT_EQ(sent[0].body.size(), 64u);
    EXPECT_EQ(View(1).port_config, sent[0].body);

    ATPortConfig back;
    std::memset(&back, 0xCC, sizeof back);
    ASSERT_EQ(card->GetStructure(AT_PORT_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 1), 64);
    EXPECT_EQ(std::memcmp(&back, &config, sizeof config), 0);

    EXPECT_EQ(card->SetStructure(AT_PORT_CONFIG, 0, 0, 0, &config, sizeof config, 2), -5);
    EXPECT_EQ(card->SetStructure(AT_PORT_CONFIG, 0, 0, 0, nullptr, 104, 0), -5);
    EXPECT_EQ(card->SetStructure(AT_PORT_CONFIG, 0, 0, 0, &config, 0, 0), -5);
    EXPECT_EQ(card->SetStructure(AT_PORT_CONFIG, 0, 0, 0, &config, 100, 0), -38);
    EXPECT_EQ(card->GetStructure(AT_PORT_CONFIG_INFO, 0, 0, 0, &back, 100, 0), -38);
    // The read goes out before its record size is checked against the answer.
    EXPECT_TRUE((Codes() == std::vector<uint16_t>{0x4001, 0x4001}));
}

TEST_F(AtmHdCardTest, VcsAreCreatedReadChangedAndDeleted) {
    ATVC vc = SampleVc();
    for (int32_t index : {0, 1, 2}) {
        vc.uiVCI = static_cast<uint16_t>(100 + index);
        ASSERT_EQ(card->SetStructure(AT_VC_CREATE, index, 0, 0, &vc, sizeof vc, 0), 0);
    }
    EXPECT_EQ(View().vcs.size(), 3u);
    ATVC back{};
    ASSERT_EQ(card->GetStructure(AT_VC_INFO, 2, 0, 0, &back, sizeof back, 0), 80);
    EXPECT_EQ(back.uiVCI, 102);
    EXPECT_EQ(back.ulTxMode, 2u); // 3 on the card
    EXPECT_EQ(View().vcs.at(2)[43], 3);
    EXPECT_EQ(back.ucCaptureEnable, 1);
    EXPECT_EQ(back.ulPCR, 100000u);

    // The transmit mode of VCs 1 and 2 through the array change.
    auto array = std::make_unique<ATModifyVCArray>();
    *array = ATModifyVCArray{};
    array->ulIndex = 1;
    array->ulCount = 2;
    array->ulField = ATMV_FIELD_TX_MODE;
    array->ulData[0] = 3;
    array->ulData[1] = 1;
    ASSERT_EQ(card->SetStructure(AT_MOD_VC_ARRAY, 0, 0, 0, array.get(), sizeof *array, 0), 0);
    ASSERT_EQ(card->GetStructure(AT_VC_INFO, 1, 0, 0, &back, sizeof back, 0), 80);
    EXPECT_EQ(back.ulTxMode, 3u);
    ASSERT_EQ(card->GetStructure(AT_VC_INFO, 2, 0, 0, &back, sizeof back, 0), 80);
    EXPECT_EQ(back.ulTxMode, 1u);

    Received();
    ASSERT_EQ(card->SetCommand(AT_VC_DELETE, 1, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(View().vcs.size(), 2u);
    // Reading a VC the card does not hold is refused by the card.
    EXPECT_LT(card->GetStructure(AT_VC_INFO, 1, 0, 0, &back, sizeof back, 0), 0);
    ASSERT_EQ(card->SetCommand(AT_VC_DELETE_ALL, 7, 7, 0, nullptr, 0), 0);
    EXPECT_TRUE(View().vcs.empty());
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].code, 0x4004);
    std::vector<uint8_t> all(80);
    all[2] = 0x1F;
    all[3] = 0xFF;
    EXPECT_EQ(sent[2].body, all);
}

TEST_F(AtmHdCardTest, VcChecksSendNothing) {
    ATVC vc{};
    EXPECT_EQ(card->SetStructure(AT_VC_CREATE, 0, 0, 0, &vc, sizeof vc, 0), -5);
    vc.ucGFC = 1;
    EXPECT_EQ(card->SetStructure(AT_VC_COPY, 0, 0, 0, &vc, sizeof vc, 0), -5);
    vc.uiVPI = 256;
    EXPECT_EQ(card->SetStructure(AT_VC_CREATE, 0, 0, 0, &vc, sizeof vc, 0), -5);
    EXPECT_EQ(card->SetStructure(AT_VC_CREATE, 0, 0, 0, &vc, 123, 0), -38);
    EXPECT_TRUE(Received().empty());
}

TEST_F(AtmHdCardTest, SpeedGoesAsTheCardsCodeAndStaysInTheRecord) {
    ATCardSetSpeed speed{AT_SPEED_OC12};
    ASSERT_EQ(card->SetStructure(AT_SET_SPEED, 0, 0, 0, &speed, sizeof speed, 0), 0);
    EXPECT_EQ(View().speed, 4);
    EXPECT_EQ(speed.uiSpeed, 4);
    EXPECT_EQ(card->SetStructure(AT_SET_SPEED, 0, 0, 0, &speed, sizeof speed, 0), -5);

    // HTSetSpeed takes the low 16 bits of its value: 65536 is OC-3.
    int32_t value = 65536;
    ASSERT_EQ(card->HandleHTCommand(0, kHtSetSpeed, &value, nullptr, nullptr), 0);
    EXPECT_EQ(View().speed, 2);
    EXPECT_EQ(card->HandleHTCommand(0, kHtSetSpeed, nullptr, nullptr, nullptr), -5);
}

TEST_F(AtmHdCardTest, CaptureSetupIsTheCardsOwn) {
    BKCaptureSetup setup{};
    setup.ulCaptureMode = 1;
    setup.uiCustomCaptureLength = 64;
    ASSERT_EQ(card->SetStructure(BK_CAPTURE_SETUP, 0, 0, 0, &setup, sizeof setup, 0), 0);
    EXPECT_EQ(View().capture.size(), 24u);
    EXPECT_EQ(ReadU16BE(View().capture.data(), 14), 64);
}

TEST_F(AtmHdCardTest, PortAndStreamCountersAreRead) {
    std::vector<uint8_t> counters(168);
    WriteU32BE(counters.data(), 8, 1234);   // lands at record offset 104
    WriteU32BE(counters.data(), 120, 5678); // lands at record offset 8
    emulator->Tbx50().AtmHdCards().SetPortCounters({0, kSlot, 0}, counters);
    std::vector<uint8_t> record(192);
    ASSERT_EQ(card->GetStructure(AT_PORT_COUNTER_INFO, 0, 0, 0, record.data(), 192, 0), 168);
    uint32_t word;
    std::memcpy(&word, record.data() + 104, 4);
    EXPECT_EQ(word, 1234u);
    std::memcpy(&word, record.data() + 8, 4);
    EXPECT_EQ(word, 5678u);

    // HTClearPort clears the SONET counters, then the port's.
    Received();
    ASSERT_GE(card->HandleHTCommand(0, kHtClearPort, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE((Codes() == std::vector<uint16_t>{0x3012, 0x0210}));
    ASSERT_EQ(card->GetStructure(AT_PORT_COUNTER_INFO, 0, 0, 0, record.data(), 192, 0), 168);
    std::memcpy(&word, record.data() + 104, 4);
    EXPECT_EQ(word, 0u);

    // Two stream elements from stream 4 on.
    std::vector<uint8_t> streams(144);
    ASSERT_EQ(card->GetStructure(AT_STREAM_TX_COUNTER_INFO, 4, 0, 0, streams.data(), 144, 0), 144);
    std::memcpy(&word, streams.data() + 72, 4);
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(card->GetStructure(AT_STREAM_TX_COUNTER_INFO, 4, 0, 0, streams.data(), 100, 0), -38);
}

TEST_F(AtmHdCardTest, RunTakesStopAndRunOnly) {
    ASSERT_GE(card->Run(HTRUN, 1), 0);
    EXPECT_TRUE(View(1).running);
    ASSERT_GE(card->Run(HTSTOP, 1), 0);
    EXPECT_FALSE(View(1).running);
    Received();
    EXPECT_EQ(card->Run(HTSTEP, 1), -5);
    EXPECT_TRUE(Received().empty());
}

TEST_F(AtmHdCardTest, PartialResetStopsAfterTheTriggerAndFullResetSendsTheDefaultPort) {
    ATVC vc = SampleVc();
    ASSERT_EQ(card->SetStructure(AT_VC_CREATE, 9, 0, 0, &vc, sizeof vc, 0), 0);
    Received();
    int32_t mode = RESET_PARTIAL;
    ASSERT_GE(card->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    const auto partial = Received();
    ASSERT_EQ(partial.size(), 5u);
    EXPECT_EQ(partial[0].code, 0x0724);
    EXPECT_EQ(partial[1].code, 0x4004); // every VC deleted
    EXPECT_EQ(ReadU16BE(partial[1].body.data(), 2), 8191);
    EXPECT_EQ(partial[2].code, 0x0210);
    EXPECT_EQ(partial[3].code, 0x3012);
    uint16_t trigger = 0;
    ASSERT_GE(card->Processor()->MapITypeToMessage(BK_TRIGGER_CONFIG, 0, 0, 0, &trigger), 0);
    EXPECT_EQ(partial[4].code, trigger);
    EXPECT_TRUE(View().vcs.empty());

    mode = RESET_FULL;
    ASSERT_GE(card->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    const auto full = Received();
    ASSERT_EQ(full.size(), 6u);
    EXPECT_EQ(full[5].code, 0x4000);
    ATPortConfig back{};
    ASSERT_EQ(card->GetStructure(AT_PORT_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 0), 64);
    EXPECT_EQ(back.ucCellScramblingMode, AT_CELL_SCRAMBLING_PAYLOAD);
    EXPECT_EQ(back.ucIdleCellHeaderCLP, 1);
    EXPECT_EQ(back.ucIdleCellPayloadByte, 0x6A);
    EXPECT_EQ(back.ucPathSignalLabel, 0x13);
    EXPECT_EQ(back.uiMaxCLIPInARPRate, 10);
    EXPECT_EQ(back.ulVCInterleaveDepth, 8191u);
    EXPECT_EQ(back.ulMaxRxCutThroughBufferSize, 12288000u);

    EXPECT_EQ(card->HandleHTCommand(0, kHtResetPort, nullptr, nullptr, nullptr), -5);
    // A failing step ends the reset with its error.
    emulator->Tbx50().SetErrorReply(0x0210, {0x0010});
    Received();
    EXPECT_LT(card->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    EXPECT_EQ(Received().size(), 3u);
}

TEST_F(AtmHdCardTest, ITypesAndCommandsTheCardDoesNotTake) {
    uint8_t record[64] = {};
    EXPECT_EQ(card->SetStructure(PPP_CONFIG, 0, 0, 0, record, sizeof record, 0), 0);
    EXPECT_EQ(card->SetStructure(BK_PORT_TRANSMIT, 0, 0, 0, record, sizeof record, 0), 0);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(card->GetStructure(PPP_CONFIG, 0, 0, 0, record, sizeof record, 0), -1001);
    EXPECT_EQ(card->GetStructureSize(BK_CREATE_SUBPROCESS, 0, 0, 0), 0);
    EXPECT_EQ(card->GetStructureSize(AT_VC_DELETE, 0, 0, 0), 0);
    EXPECT_EQ(card->GetStructureSize(AT_MOD_VC_ARRAY, 0, 0, 0), 32804);
    int32_t value = 96;
    EXPECT_EQ(card->HandleHTCommand(0, kHtGap, &value, nullptr, nullptr), -1001);
    EXPECT_TRUE(Received().empty());
}

TEST_F(AtmHdCardTest, CommitRaisesTheReplyTimeOutForItsCallOnly) {
    link->SetReceiveTimeout(30000);
    ASSERT_GE(card->SetCommand(BK_COMMIT_CONFIG, 0, 0, 0, nullptr, 0), 0);
    EXPECT_TRUE((Codes() == std::vector<uint16_t>{0x10A0})); // the processor's message
    EXPECT_EQ(link->GetReceiveTimeout(), 30000);
    // A refused commit gives the time-out back too.
    emulator->Tbx50().SetErrorReply(0x10A0, {0x0010});
    EXPECT_LT(card->SetCommand(BK_COMMIT_CONFIG, 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(link->GetReceiveTimeout(), 30000);
    EXPECT_EQ(link->MessageController()->OutstandingTimeout(), 30);
    link->SetReceiveTimeout(120000);
    card->SetCommand(BK_COMMIT_CONFIG, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(link->GetReceiveTimeout(), 120000);
}

TEST_F(AtmHdCardTest, ProcessorReadsGoOutAsTheProcessorWouldSendThem) {
    std::vector<uint8_t> through_card(20, 0), direct(20, 0);
    ASSERT_GE(card->GetStructure(BK_CAPTURE_COUNT_INFO, 0, 0, 0, through_card.data(), 20, 1), 0);
    const auto first = Received();
    ASSERT_GE(card->Processor()->GetStructure(BK_CAPTURE_COUNT_INFO, 0, 0, 0, direct.data(), 20, 1),
              0);
    const auto second = Received();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].code, second[0].code);
    EXPECT_EQ(first[0].body, second[0].body);
    EXPECT_EQ(through_card, direct);

    // HTGetCounters is the processor's.
    std::vector<int32_t> counters(18, -1);
    ASSERT_GE(card->HandleHTCommand(0, kHtGetCounters, counters.data(), nullptr, nullptr), 0);
    EXPECT_FALSE(Received().empty());
}

std::unique_ptr<CardProcessorDriver> NoProcessor(int32_t, int32_t, LinkPort*, int32_t) {
    return nullptr;
}

TEST_F(AtmHdCardTest, CardWithoutItsProcessorDriverAnswersMinus25ForProcessorWork) {
    AtmHighDensityCardDriver failed(0, kSlot, link.get(), CM_Iota_540A, NoProcessor);
    EXPECT_EQ(failed.GetStatus(), -25);
    EXPECT_EQ(failed.Processor(), nullptr);
    std::vector<uint8_t> record(1024);
    EXPECT_EQ(failed.SetStructure(BK_DEFINE_TARNBOX_STREAM, 0, 0, 0, record.data(), 64, 0), -25);
    EXPECT_EQ(failed.GetStructure(BK_COUNTER_INFO, 0, 0, 0, record.data(), 64, 0), -25);
    EXPECT_EQ(failed.GetStructure(BK_UPLOAD_FILE, 0, 0, 0, record.data(), 64, 0), -25);
    EXPECT_EQ(failed.SetCommand(BK_COMMIT_CONFIG, 0, 0, 0, nullptr, 0), -25);
    EXPECT_EQ(failed.HandleHTCommand(0, kHtGetCounters, record.data(), nullptr, nullptr), -25);
    EXPECT_EQ(failed.CommitPortSettings(0), -25);
    int32_t length = 0;
    EXPECT_EQ(failed.EncodeStructure(&length, record.data(), record.data(), 64,
                                     BK_DEFINE_TARNBOX_STREAM, 0, 0, 0),
              -25);
    EXPECT_EQ(
        failed.DecodeStructure(64, record.data(), record.data(), 64, BK_COUNTER_INFO, 0, 0, 0),
        -25);
    EXPECT_TRUE(Received().empty());
    // Its own structures still go.
    ATCardSetSpeed speed{AT_SPEED_OC3};
    EXPECT_EQ(failed.SetStructure(AT_SET_SPEED, 0, 0, 0, &speed, sizeof speed, 0), 0);
    EXPECT_TRUE((Codes() == std::vector<uint16_t>{0x0726}));
}

// Through the library's exported functions: user slot 1 is port 1 of the card in slot 3.
class AtmHdCardExportsTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kAtmHdChassis));
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    }
    void TearDown() override {
        QVUnLinkAll();
        EmulatorTest::TearDown();
    }
    chassis_sim::AtmHdCardSim::PortView View() {
        return emulator->Tbx50().AtmHdCards().View({0, kSlot, 1});
    }
};

constexpr int32_t kUserSlot = 1;

TEST_F(AtmHdCardExportsTest, PortsAreConfiguredRunAndResetThroughTheHtFunctions) {
    ATVC vc = SampleVc();
    ASSERT_EQ(HTSetStructure(AT_VC_CREATE, 5, 0, 0, &vc, sizeof vc, 0, kUserSlot, 0), 0);
    ATVC back{};
    ASSERT_EQ(HTGetStructure(AT_VC_INFO, 5, 0, 0, &back, sizeof back, 0, kUserSlot, 0), 80);
    EXPECT_EQ(back.uiVCI, vc.uiVCI);
    EXPECT_EQ(HTGetStructureSize(AT_VC_INFO, 0, kUserSlot, 0), 124);

    ASSERT_GE(HTSetSpeed(65536, 0, kUserSlot, 0), 0);
    EXPECT_EQ(View().speed, 2);
    ASSERT_GE(HTRun(HTRUN, 0, kUserSlot, 0), 0);
    EXPECT_TRUE(View().running);
    ASSERT_GE(HTRun(HTSTOP, 0, kUserSlot, 0), 0);
    EXPECT_FALSE(View().running);

    ASSERT_GE(HTResetPort(RESET_FULL, 0, kUserSlot, 0), 0);
    EXPECT_TRUE(View().vcs.empty());
    EXPECT_EQ(View().port_config.size(), 64u);
    EXPECT_EQ(View().sonet_clears, 1u);
}

} // namespace
