// The card processor driver against the emulator's processor cards: HT commands gathered in the
// port transmit record and committed as one message, the record read back, counters from the
// traffic, processes started and stopped, PPP arrays read in pieces and the follow-up messages
// of a structure.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "cards/processor/card_processor_driver.h"
#include "cards/processor_lan/processor_lan_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "processor_test_support.h"
#include "session/link_table.h"
#include "stream_record_makers.h"
#include "tbx50_session.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace qvtbx;

using tbx50_test::kSecond;

class CardProcessorDriverTest : public tbx50_test::SessionTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            OpenSession(tbx50_test::kWiredChassis, tbx50_test::TrafficClock::kManual));
        // The processor LAN cards of the chassis each own a processor driver.
        card = ProcessorOf(0, 2);
        far = ProcessorOf(0, 5);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(far, nullptr);
    }
    CardProcessorDriver* ProcessorOf(int32_t hub, int32_t slot) {
        auto* lan = dynamic_cast<ProcessorLanCardDriver*>(link->Cards().FindCard(hub, slot));
        return lan != nullptr ? lan->Processor() : nullptr;
    }

    struct Sent {
        uint16_t code;
        std::vector<uint8_t> body;
    };
    // The messages the card at slot 2 received since the last call.
    std::vector<Sent> Received() {
        std::vector<Sent> sent;
        for (const auto& request : NewRequests()) {
            if (ReadU16BE(request.data(), 12) == 2) {
                sent.push_back({ReadU16BE(request.data(), 20),
                                std::vector<uint8_t>(request.begin() + 34, request.end())});
            }
        }
        return sent;
    }
    std::vector<uint16_t> Codes() {
        std::vector<uint16_t> codes;
        for (const Sent& sent : Received()) {
            codes.push_back(sent.code);
        }
        return codes;
    }
    int32_t Ht(int32_t code, int32_t value, int32_t port = 0) {
        return card->HandleHTCommand(port, code, &value, nullptr, nullptr);
    }

    CardProcessorDriver* card = nullptr;
    CardProcessorDriver* far = nullptr;
};

TEST_F(CardProcessorDriverTest, HtCommandsGatherInThePortRecordUntilItIsCommitted) {
    Received();
    const BKPortTransmit& image = card->TransmitRecord(0)->image;
    EXPECT_EQ(image.ulBurstCount, 100u);
    EXPECT_EQ(image.ulInterFrameGap, 96u);
    EXPECT_EQ(image.ulMaxRandomGap, 0x4000000u);

    EXPECT_EQ(Ht(kHtGap, 0), 0);
    EXPECT_EQ(image.ucRandomGapEnable, 1);
    EXPECT_EQ(image.ulMaxRandomGap, 0x4000000u);
    EXPECT_EQ(Ht(kHtGap, -500), 0);
    EXPECT_EQ(image.ulMaxRandomGap, 500u);
    EXPECT_EQ(Ht(kHtGap, 500), 0);
    EXPECT_EQ(image.ucRandomGapEnable, 0);
    EXPECT_EQ(image.ulInterFrameGap, 500u);
    EXPECT_EQ(image.uiGapScale, 0);
    EXPECT_EQ(Ht(kHtTransmitMode, 5), -5);
    EXPECT_EQ(Ht(kHtBurstCount, -1), -5);
    EXPECT_EQ(Ht(kHtBurstCount, 0), 0);
    EXPECT_EQ(Ht(kHtTransmitMode, 2), 0);
    EXPECT_EQ(Ht(kHtMultiBurstCount, 9), 0);
    EXPECT_EQ(Ht(kHtScheduleMode, 0x103), 0);
    EXPECT_EQ(card->HandleHTCommand(0, kHtGap, nullptr, nullptr, nullptr), -5);
    EXPECT_EQ(Ht(kHtGap, 1, 2), -5);
    EXPECT_TRUE(Received().empty());

    ASSERT_EQ(card->CommitPortSettings(0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x0250);
    const std::vector<uint8_t> record =
        emulator->Tbx50().ProcessorCards().TransmitRecord({0, 2, 0});
    ASSERT_EQ(record, sent[0].body);
    ASSERT_EQ(record.size(), 60u);
    EXPECT_EQ(record[0], 3); // multi-burst on the wire
    EXPECT_EQ(record[1], 3);
    EXPECT_EQ(ReadU32BE(record.data(), 4), 500u);
    EXPECT_EQ(ReadU32BE(record.data(), 12), 0u);
    EXPECT_EQ(ReadU32BE(record.data(), 16), 9u);
    EXPECT_EQ(ReadU32BE(record.data(), 32), 500u);
    // Nothing is pending any more.
    ASSERT_EQ(card->CommitPortSettings(0), 0);
    EXPECT_TRUE(Received().empty());

    // What the card keeps comes back as the caller's record.
    BKPortTransmit back{};
    ASSERT_EQ(card->GetStructure(BK_PORT_TRANSMIT_INFO, 0, 0, 0, &back, 112, 0), 112);
    EXPECT_EQ(back.ucTransmitMode, 2);
    EXPECT_EQ(back.ulInterFrameGap, 500u);
    EXPECT_EQ(back.ulMultiBurstCount, 9u);
    EXPECT_EQ(back.ucScheduleMode, 3);
}

TEST_F(CardProcessorDriverTest, AResetRestoresTheDefaultsAndClearsTheTrigger) {
    ASSERT_EQ(Ht(kHtBurstCount, 7), 0);
    Received();
    ASSERT_GE(Ht(kHtResetPort, 1), 0);
    EXPECT_EQ(card->TransmitRecord(0)->image.ulBurstCount, 100u);
    EXPECT_EQ(card->TransmitRecord(0)->pending, 1);
    // The owning card's port defaults (MAC settings first), then the trigger clear.
    const auto sent = Received();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.front().code, 0x0100);
    EXPECT_TRUE(std::any_of(sent.begin() + 1, sent.end(),
                            [](const Sent& message) { return message.code == 0x0260; }));
}

TEST_F(CardProcessorDriverTest, CountersAndRatesComeFromTheTraffic) {
    ASSERT_EQ(card->CommitPortSettings(0), 0);
    ASSERT_EQ(Ht(kHtTransmitMode, 0), 0);
    ASSERT_EQ(card->CommitPortSettings(0), 0);
    ASSERT_GE(card->Run(2, 0), 0);
    traffic_clock.Advance(kSecond);
    ASSERT_GE(card->Run(0, 0), 0);
    Received();

    std::array<uint32_t, 101> sent{};
    ASSERT_EQ(card->GetStructure(BK_COUNTER_INFO, 0, 0, 0, sent.data(), 404, 0), 404);
    const auto requests = Received();
    ASSERT_EQ(requests.size(), 4u);
    const uint32_t selectors[] = {0x202, 0x204, 0x203, 0x201};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i].code, 0x0608);
        EXPECT_EQ(ReadU32BE(requests[i].body.data(), 4), selectors[i]);
    }
    const auto transmitted = emulator->Traffic().Counters({0, 2, 0});
    ASSERT_GT(transmitted[chassis_sim::kTx], 0u);
    EXPECT_EQ(sent[0], transmitted[chassis_sim::kTx]);

    std::array<uint32_t, 101> received{};
    ASSERT_EQ(far->GetStructure(BK_COUNTER_INFO, 0, 0, 0, received.data(), 404, 0), 404);
    const auto arrived = emulator->Traffic().Counters({0, 5, 0});
    EXPECT_EQ(received[1], arrived[chassis_sim::kRx]);
    EXPECT_GT(received[1], 0u);
    EXPECT_EQ(received[5], static_cast<uint32_t>(arrived[chassis_sim::kBytes]));

    std::array<uint32_t, 90> rates{};
    ASSERT_EQ(card->GetStructure(BK_RATE_INFO, 0, 0, 0, rates.data(), 360, 0), 360);
    EXPECT_EQ(rates[0], emulator->Traffic().Rates({0, 2, 0})[chassis_sim::kTx]);
}

TEST_F(CardProcessorDriverTest, ProcessesStartAndStopWithTheDaemonsState) {
    emulator->Tbx50().CardProcesses().SetProgram("lspagent", LSPAGENT_PROGRAM);
    BKCreateSubprocess create{};
    create.uiModuleID = 0xC200;
    create.ulSharedMemKey = 0x11111111;
    std::strcpy(reinterpret_cast<char*>(create.ucCommand), "lspagent");
    ASSERT_EQ(card->SetStructure(BK_CREATE_SUBPROCESS, 0, 0, 0, &create, 1096, 1), 1096);
    const uint32_t daemon = create.ulSubprocessHandle;
    EXPECT_NE(daemon, 0u);
    EXPECT_EQ(card->LspClient().DaemonStarted(), true);
    EXPECT_EQ(card->LspClient().DaemonHandle(), daemon);
    EXPECT_EQ(card->GetLastPort(), 1);

    std::strcpy(reinterpret_cast<char*>(create.ucCommand), "sleep 5");
    ASSERT_EQ(card->SetStructure(BK_CREATE_SUBPROCESS, 0, 0, 0, &create, 1096, 0), 1096);
    uint32_t other = create.ulSubprocessHandle;
    EXPECT_EQ(card->LspClient().DaemonHandle(), daemon);
    EXPECT_EQ(emulator->Tbx50().CardProcesses().Processes(0, 2),
              (std::vector<uint32_t>{daemon, other}));
    ASSERT_GE(card->SetStructure(BK_DESTROY_SUBPROCESS, 0, 0, 0, &other, 4, 0), 0);
    EXPECT_EQ(card->LspClient().DaemonHandle(), daemon);
    uint32_t stop = daemon;
    ASSERT_GE(card->SetStructure(BK_DESTROY_SUBPROCESS, 0, 0, 0, &stop, 4, 0), 0);
    EXPECT_EQ(card->LspClient().DaemonStarted(), false);
    EXPECT_TRUE(emulator->Tbx50().CardProcesses().Processes(0, 2).empty());
    EXPECT_EQ(card->SetStructure(BK_CREATE_SUBPROCESS, 0, 0, 0, nullptr, 0, 0), -5);
}

TEST_F(CardProcessorDriverTest, PppArraysAreReadInPiecesOfWholeRecords) {
    card->SetPppEnabled(1);
    Received();
    std::vector<uint8_t> stats(10 * 268);
    ASSERT_GE(card->GetStructure(PPP_STATS_INFO, 0, 0, 0, stats.data(), 10 * 268, 0), 0);
    auto pieces = Received();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].code, 0x7003);
    EXPECT_EQ(ReadU32BE(pieces[0].body.data(), 0), 0u);
    EXPECT_EQ(ReadU32BE(pieces[0].body.data(), 4), 7u);
    EXPECT_EQ(ReadU32BE(pieces[1].body.data(), 0), 7u);
    EXPECT_EQ(ReadU32BE(pieces[1].body.data(), 4), 3u);
    // A session count beyond the caller's buffer asks for no more than it holds.
    ASSERT_GE(card->GetStructure(PPP_STATS_INFO, 4, 40, 0, stats.data(), 2 * 268, 0), 0);
    pieces = Received();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(ReadU32BE(pieces[0].body.data(), 0), 4u);
    EXPECT_EQ(ReadU32BE(pieces[0].body.data(), 4), 2u);
    EXPECT_EQ(card->GetStructure(PPP_STATS_INFO, 0, 0, 0, stats.data(), 100, 0), -38);
    EXPECT_TRUE(Received().empty());
    // Status records of 100 wire bytes: 19 make the largest piece.
    std::vector<uint8_t> status(20 * 100);
    ASSERT_GE(card->GetStructure(PPP_STATUS_INFO, 0, 0, 0, status.data(), 20 * 100, 0), 0);
    pieces = Received();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(ReadU32BE(pieces[0].body.data(), 4), 19u);
    EXPECT_EQ(ReadU32BE(pieces[1].body.data(), 0), 19u);
    EXPECT_EQ(ReadU32BE(pieces[1].body.data(), 4), 1u);
}

TEST_F(CardProcessorDriverTest, StreamExtensionsWithDataGoAsOneModificationEach) {
    Received();
    const int32_t size = card->GetStructureSize(BK_DEFINE_STREAM_EXTENSION, 0, 0, 0);
    ASSERT_GT(size, 0);
    std::vector<uint8_t> records(static_cast<size_t>(3 * size));
    EXPECT_EQ(
        card->SetStructure(BK_DEFINE_STREAM_EXTENSION, 0, 0, 0, records.data(), 3 * size - 1, 0),
        -5);
    EXPECT_TRUE(Received().empty());
    ASSERT_GE(card->SetStructure(BK_DEFINE_STREAM_EXTENSION, 0, 0, 0, records.data(), 3 * size, 0),
              0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].code, 0x1022);
        EXPECT_EQ(ReadU32BE(sent[i].body.data(), 0), i + 1);
    }
}

// Each classic stream record goes to the card as a definition and comes back from it, through
// the card's report, as the same record.
TEST_F(CardProcessorDriverTest, StreamDefinitionsComeBackFromTheCardByteForByte) {
    using namespace stream_records;
    struct Case {
        const char* name;
        int32_t iType;
        Bytes record;
    };
    const auto bytes = [](const auto& record) {
        const auto* at = reinterpret_cast<const uint8_t*>(&record);
        return Bytes(at, at + sizeof record);
    };
    const Case cases[] = {
        {"IP", BK_DEFINE_IP_STREAM, bytes(MakeIp())},
        {"IP VLAN", BK_DEFINE_IP_STREAM_VLAN, bytes(MakeIpVlan())},
        {"IPX", BK_DEFINE_IPX_STREAM, bytes(MakeIpx())},
        {"TCP", BK_DEFINE_TCP_STREAM, bytes(MakeTcp())},
        {"TCP VLAN", L3_DEFINE_TCP_STREAM_VLAN, bytes(MakeTcpVlan())},
        {"UDP", BK_DEFINE_UDP_STREAM, bytes(MakeUdp())},
        {"UDP VLAN", BK_DEFINE_UDP_STREAM_VLAN, bytes(MakeUdpVlan())},
        {"raw", BK_DEFINE_TARNBOX_STREAM, bytes(MakeRaw(40))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes record = c.record;
        ASSERT_GE(card->SetStructure(c.iType, 0, 0, 0, record.data(),
                                     static_cast<int32_t>(record.size()), 0),
                  0);
        // The classic read is 108 bytes, whatever the record's own size.
        Bytes back(108, 0xEE);
        ASSERT_GE(card->GetStructure(L3_STREAM_INFO, 1, 0, 0, back.data(), 108, 0), 0);
        record.resize(108);
        EXPECT_EQ(back, record);
    }
}

TEST_F(CardProcessorDriverTest, StreamSettingsAreKeptByTheCardAndReadBack) {
    StreamIP ip = stream_records::MakeIp();
    ASSERT_GE(card->SetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, &ip, sizeof ip, 0), 0);

    L3StreamExtension extension{};
    extension.ulFrameRate = 2500;
    extension.uiInitialSeqNumber = 12;
    extension.ulBGPatternIndex = 3;
    extension.ulCustomStreamID = 0x00C0FFEE;
    extension.ucEnableCustomStreamID = 1;
    extension.ucIPHeaderChecksumError = 1;
    extension.ucDataCheckEnable = 1;
    ASSERT_GE(card->SetStructure(BK_MOD_STREAM_EXTENSION, 1, 0, 0, &extension, sizeof extension, 0),
              0);
    L3StreamExtension read{};
    ASSERT_EQ(card->GetStructure(BK_STREAM_EXTENSION_INFO, 1, 0, 0, &read, sizeof read, 0), 64);
    EXPECT_EQ(read.ulFrameRate, 2500u);
    EXPECT_EQ(read.uiInitialSeqNumber, 12);
    EXPECT_EQ(read.ulBGPatternIndex, 3u);
    EXPECT_EQ(read.ulCustomStreamID, 0x00C0FFEEu);
    EXPECT_EQ(read.ucEnableCustomStreamID, 1);
    EXPECT_EQ(read.ucIPHeaderChecksumError, 1);
    EXPECT_EQ(read.ucDataCheckEnable, 1);
    EXPECT_EQ(read.ucCRCErrorEnable, 0);

    BKVFD field{};
    field.ucType = 1;
    field.ucMode = 1;
    field.uiOffset = 96;
    field.uiRange = 3;
    field.ulCycleCount = 100;
    field.uiBlockCount = 2;
    field.ucStepValue = 1;
    field.ucSubnetAware = 1;
    field.ucPattern[0] = 0xC1;
    field.ucPattern[1] = 0xC2;
    field.ucPattern[2] = 0xC3;
    ASSERT_GE(card->SetStructure(L3_MOD_VFD, 1, 0, 0, &field, sizeof field, 0), 0);
    BKVFD field_read{};
    field_read.ucType = 1;
    ASSERT_EQ(card->GetStructure(L3_VFD_INFO, 1, 0, 0, &field_read, sizeof field_read, 0), 44);
    EXPECT_EQ(std::memcmp(&field_read, &field, sizeof field), 0);

    L3StreamBinding binding{};
    binding.ucBindMode = 1;
    binding.uiBindIndex = 7;
    binding.uiATMFlags = 3;
    ASSERT_GE(card->SetStructure(L3_DEFINE_STREAM_BINDING, 0, 0, 0, &binding, sizeof binding, 0),
              0);
    L3StreamBinding binding_read{};
    binding_read.ucBindMode = 1;
    ASSERT_EQ(
        card->GetStructure(L3_STREAM_BINDING_INFO, 1, 0, 0, &binding_read, sizeof binding_read, 0),
        62);
    EXPECT_EQ(binding_read.uiBindIndex, 7);
    EXPECT_EQ(binding_read.uiATMFlags, 3);
    // The settings leave the stream itself as it was.
    StreamIP back{};
    ASSERT_GE(card->GetStructure(L3_STREAM_INFO, 1, 0, 0, &back, sizeof back, 0), 0);
    EXPECT_EQ(std::memcmp(&back, &ip, sizeof ip), 0);
}

// The frame headers of the stream that the card reports.
std::vector<uint16_t> ReportedCodes(const std::vector<uint8_t>& report) {
    std::vector<uint16_t> codes;
    for (uint32_t i = 0; i < ReadU32BE(report.data(), 132); ++i) {
        codes.push_back(ReadU16BE(report.data(), static_cast<int32_t>(136 + 2 * i)));
    }
    return codes;
}

TEST_F(CardProcessorDriverTest, LabelStacksAndIpOptionsJoinTheStreamsHeaders) {
    StreamIP ip = stream_records::MakeIp();
    ASSERT_GE(card->SetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, &ip, sizeof ip, 0), 0);
    Received();
    auto& processor = emulator->Tbx50().ProcessorCards();
    const chassis_sim::PortAddress port{0, 2, 0};
    EXPECT_EQ(ReportedCodes(processor.StreamDefinition(port, 1)), (std::vector<uint16_t>{32, 48}));

    BKMPLSList list{};
    list.uiNumLabels = 1;
    list.Labels[0] = {16, 0, 1, 64};
    ASSERT_GE(card->SetStructure(L3_DEFINE_MPLS, 0, 0, 0, &list, sizeof list, 0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x1026);
    ASSERT_EQ(sent[0].body.size(), 20u + 3u * 136u);
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 20 + 2 * 136 + 8), 0x00010140u);
    std::vector<uint8_t> report = processor.StreamDefinition(port, 1);
    EXPECT_EQ(ReportedCodes(report), (std::vector<uint16_t>{32, 39, 48}));
    EXPECT_EQ(ReadU32BE(report.data(), 136 + 6 + 16 + 8), 0x00010140u);

    // IP options: the definition is read back whole and written again with the options header.
    BKIPOption options{};
    options.ucCode = 7;
    options.uiLength = 11;
    options.uiPointer = 4;
    options.uiDataLength = 8;
    std::memset(options.ucData, 0xD5, 8);
    ASSERT_GE(card->SetStructure(BK_IP_OPTION_CONFIG, 1, 0, 0, &options, sizeof options, 0), 0);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x1020, 0x1022}));
    report = processor.StreamDefinition(port, 1);
    EXPECT_EQ(ReportedCodes(report), (std::vector<uint16_t>{32, 39, 48, 53}));
    // The label header went out again as the card had it.
    EXPECT_EQ(ReadU32BE(report.data(), 136 + 8 + 16 + 8), 0x00010140u);
    EXPECT_EQ(ReadU32BE(report.data(), 36), 1500u);
    StreamIP back{};
    ASSERT_GE(card->GetStructure(L3_STREAM_INFO, 1, 0, 0, &back, sizeof back, 0), 0);
    EXPECT_EQ(std::memcmp(&back, &ip, sizeof ip), 0);
}

// A label list written as a definition: the stream is read, read back whole and written again
// with the list as its label header.
TEST_F(CardProcessorDriverTest, ALabelListRewritesTheStreamsDefinition) {
    StreamTCP tcp = stream_records::MakeTcp();
    ASSERT_GE(card->SetStructure(BK_DEFINE_TCP_STREAM, 0, 0, 0, &tcp, sizeof tcp, 0), 0);
    Received();
    BKMPLSList list{};
    list.uiNumLabels = 2;
    list.Labels[0] = {16, 0, 0, 64};
    list.Labels[1] = {17, 5, 1, 255};
    stream_definition::StreamDefinitionHead head{};
    std::array<uint8_t, 1024> body{};
    int32_t length = -1;
    ASSERT_GE(card->Streams().BuildStreamDefinition(1, stream_definition::kKindLabelList, &list,
                                                    sizeof list, &head, body.data(),
                                                    static_cast<int32_t>(body.size()), &length),
              0);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x1020, 0x1020, 0x1022}));
    EXPECT_EQ(card->Streams().PendingLabelList(), nullptr);
    const std::vector<uint8_t> report =
        emulator->Tbx50().ProcessorCards().StreamDefinition({0, 2, 0}, 1);
    EXPECT_EQ(ReportedCodes(report), (std::vector<uint16_t>{32, 39, 48, 65}));
    const int32_t label = 136 + 8 + 16; // behind the codes and the Ethernet header
    EXPECT_EQ(ReadU16BE(report.data(), label + 6), 2);
    EXPECT_EQ(ReadU32BE(report.data(), label + 8), 0x00010040u);
    EXPECT_EQ(ReadU32BE(report.data(), label + 12), 0x00011BFFu);
    StreamTCP back{};
    ASSERT_GE(card->GetStructure(L3_STREAM_INFO, 1, 0, 0, &back, sizeof back, 0), 0);
    EXPECT_EQ(std::memcmp(&back, &tcp, sizeof tcp), 0);
}

TEST_F(CardProcessorDriverTest, HardwareSettingsChangeOnlyTheCallersPart) {
    BKHWConfig hardware{};
    hardware.ucTimestampClockSource = 1;
    hardware.ucLaserMode = 2;
    for (uint8_t i = 0; i < 12; ++i) {
        hardware.ucReserved[i] = static_cast<uint8_t>(0x40 + i);
    }
    ASSERT_GE(card->SetStructure(BK_HW_CONFIG, 0, 0, 0, &hardware, 22, 0), 0);
    Received();
    BKSignatureDetectMode mode{};
    mode.ucMode = 9;
    ASSERT_GE(card->SetStructure(BK_SIGNATURE_DETECT_MODE, 0, 0, 0, &mode, 16, 0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 0x0653);
    EXPECT_EQ(sent[1].code, 0x0253);
    std::vector<uint8_t> expected = {1, 2, 0, 9};
    for (uint8_t i = 0; i < 12; ++i) {
        expected.push_back(static_cast<uint8_t>(0x40 + i));
    }
    EXPECT_EQ(sent[1].body, expected);
}

TEST_F(CardProcessorDriverTest, AnITypeNoTableListsNeverReachesTheLink) {
    Received();
    uint8_t record[16] = {};
    EXPECT_EQ(card->SetStructure(0x5000, 0, 0, 0, record, 16, 0), -1001);
    EXPECT_EQ(card->GetStructure(0x5000, 0, 0, 0, record, 16, 0), -1001);
    EXPECT_TRUE(Received().empty());
}

TEST_F(CardProcessorDriverTest, SonetSettingsKeepWhatTheCallerDoesNotSet) {
    BKSonetConfig sonet{};
    sonet.ucInterfaceSpeed = 2;
    sonet.ucFramingMode = 1;
    sonet.ucPathSignalLabel = 0x16;
    sonet.ulErrorInjection = 0x01020304;
    ASSERT_GE(card->SetStructure(BK_SONET_CONFIG, 0, 0, 0, &sonet, 76, 0), 0);
    Received();
    sonet.ucInterfaceSpeed = 3;
    ASSERT_GE(card->SetStructure(BK_SONET_CONFIG, 0, 0, 0, &sonet, 76, 0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 0x4001);
    EXPECT_EQ(sent[1].code, 0x4000);
    ASSERT_EQ(sent[1].body.size(), 60u);
    EXPECT_EQ(sent[1].body[0], 3);
    EXPECT_EQ(sent[1].body[11], 0x16);
    EXPECT_EQ(ReadU32BE(sent[1].body.data(), 24), 0x01020304u);
    BKSonetConfig back{};
    ASSERT_EQ(card->GetStructure(BK_SONET_CONFIG_INFO, 0, 0, 0, &back, 76, 0), 60);
    EXPECT_EQ(back.ucInterfaceSpeed, 3);
    EXPECT_EQ(back.ucFramingMode, 1);
    EXPECT_EQ(back.ulErrorInjection, 0x01020304u);
}

TEST_F(CardProcessorDriverTest, A128StreamDefinitionCommitsTheCardWideFlagFirst) {
    Received();
    std::vector<uint8_t> stream(
        static_cast<size_t>(card->GetStructureSize(BK_DEFINE_TARNBOX_128_STREAM, 0, 0, 0)));
    ASSERT_GE(card->SetStructure(BK_DEFINE_TARNBOX_128_STREAM, 0, 0, 0, stream.data(),
                                 static_cast<int32_t>(stream.size()), 0),
              0);
    EXPECT_EQ(card->TransmitRecord(0)->stream128, 1);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x0250, 0x1021}));
    // On another port the first port's record stays pending for the next commit of port 0.
    ASSERT_GE(card->SetStructure(BK_DEFINE_TARNBOX_128_STREAM, 0, 0, 0, stream.data(),
                                 static_cast<int32_t>(stream.size()), 1),
              0);
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x1021}));
    EXPECT_EQ(card->TransmitRecord(0)->pending, 1);
}

// The whole road: the HT exports reach the processor card's port record through the link (whose
// user port 0 0 0 is the card at slot 2), and the link commits it.
class ProcessorCardExportsTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            StartEmulator(tbx50_test::kWiredChassis, tbx50_test::TrafficClock::kManual));
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    }
    std::vector<uint16_t> CodesToSlot2() {
        std::vector<uint16_t> codes;
        for (const auto& request : emulator->Tbx50().Requests()) {
            if (ReadU16BE(request.data(), 12) == 2) {
                codes.push_back(ReadU16BE(request.data(), 20));
            }
        }
        return codes;
    }
};

TEST_F(ProcessorCardExportsTest, HtExportsReachThePortRecordAndAreCommittedAfterEachCall) {
    // The link checks its calls, so each successful one commits the pending record.
    ASSERT_EQ(HTBurstCount(7, 0, 0, 0), 0);
    auto codes = CodesToSlot2();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x0250), 1);
    ASSERT_EQ(HTTransmitMode(1, 0, 0, 0), 0);
    EXPECT_EQ(HTTransmitMode(5, 0, 0, 0), -5);
    codes = CodesToSlot2();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x0250), 2);
    const auto record = emulator->Tbx50().ProcessorCards().TransmitRecord({0, 2, 0});
    ASSERT_EQ(record.size(), 60u);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(ReadU32BE(record.data(), 12), 7u);
    BKPortTransmit back{};
    ASSERT_EQ(HTGetStructure(BK_PORT_TRANSMIT_INFO, 0, 0, 0, &back, 112, 0, 0, 0), 112);
    EXPECT_EQ(back.ulBurstCount, 7u);
    EXPECT_EQ(back.ucTransmitMode, 1);
}

} // namespace
