// The POS port on the emulated Chi-830A: what it takes from its record, its checks, the line
// set-up the card keeps, its PPP set-up, its line rate and load conversion.
#include "pos_line_fixture.h"

#include "cards/pos/pos_card.h"
#include "core/text_log.h"
#include "core/time_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace pos_test;
using core_test::ErrorCall;

class PosPortTest : public PosLineTest {};

TEST_F(PosPortTest, TheRecordGivesCrcEncapsulationAndTheStreamLimitOfTheCard) {
    CPosPort* port = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->PosCrcSize(), 4U);
    EXPECT_EQ(port->Encapsulation(), kPosEncapsulationPpp);
    EXPECT_EQ(port->MaxTxStreams(), 8000U);
    EXPECT_FALSE(port->IsLegacyPosCard());
    EXPECT_TRUE(port->SupportsIpv6());
    EXPECT_NE(port->StreamObject(), 0U);
    EXPECT_EQ(port->GetFrameLengthMultiple(), 1U);
    EXPECT_EQ(port->AddImixFlow(nullptr), -1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

TEST_F(PosPortTest, TheLineRateIsThePayloadRateOfTheSpeed) {
    const std::pair<int32_t, double> cases[] = {{1, 149.76e6},  {2, 599.04e6}, {3, 2396.16e6},
                                                {4, 9584.64e6}, {0, 0.0},      {5, 0.0}};
    for (const auto& [speed, rate] : cases) {
        FlowPortRecord record = PosPortRecord("P0", 0, kPosEncapsulationPpp);
        record.speed = speed;
        CPosPort port;
        port.Configure(&record);
        EXPECT_EQ(port.GetLineRate(), rate) << speed;
    }
}

TEST_F(PosPortTest, ValidateRefusesOtherCrcSizesEncapsulationsAndSpeeds) {
    FlowPortRecord record = PosPortRecord("P0", 0, 39);
    record.medium.pos.crcSize = 3;
    record.speed = 7;
    CPosPort* port = AddPort(record);
    ASSERT_NE(port, nullptr);
    port->Validate();
    // The base's checks come first (the record gives the port no network); the POS checks last.
    ASSERT_GE(errors.size(), 3U);
    const std::vector<ErrorCall> own(errors.end() - 3, errors.end());
    EXPECT_EQ(own[0].text, "Port P0 has a CRC size of 3 bytes; a POS port uses 2 or 4.");
    EXPECT_EQ(own[1].text,
              "Port P0 has the encapsulation style 39; a POS port uses 33 (PPP) or 37 (HDLC).");
    EXPECT_EQ(own[2].text, "This speed is not supported");
    for (const auto& error : own) {
        EXPECT_EQ(error.code, -504);
        EXPECT_EQ(error.severity, 1);
    }
    errors.clear();
    CPosPort* good = AddPort(PosPortRecord("P1", 1, kPosEncapsulationHdlc));
    ASSERT_NE(good, nullptr);
    good->Validate();
    for (const auto& error : errors) {
        EXPECT_EQ(error.text.find("POS port"), std::string::npos) << error.text;
    }
}

TEST_F(PosPortTest, TheCardKeepsTheLineSetUp) {
    FlowPortRecord record = PosPortRecord("P0", 0, kPosEncapsulationHdlc);
    record.speed = 2;
    record.medium.pos.crcSize = 2;
    record.medium.pos.scramble = 1;
    record.medium.pos.framingMode = 1;
    record.medium.pos.payloadType = 0x16;
    CPosPort* port = AddPort(record);
    ASSERT_NE(port, nullptr);
    port->ConfigureHardware();
    ASSERT_TRUE(errors.empty()) << errors.front().text;
    const chassis_sim::PosCardSim& card = emulator->Tbx50().PosCards();
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(card.Kept(kPosTx, 0x0726), (Bytes{0x00, 0x04})); // OC-12
    EXPECT_EQ(card.Kept(kPosTx, 0x3004).at(0), 0);             // 16-bit CRC
    EXPECT_EQ(card.Kept(kPosTx, 0x3004).at(1), 1);             // scrambled
    EXPECT_EQ(card.Kept(kPosTx, 0x3014).at(0), kPosEncapsulationHdlc);
    EXPECT_EQ(card.Kept(kPosTx, 0x3000).at(1), 1);    // framing mode
    EXPECT_EQ(card.Kept(kPosTx, 0x3016).at(0), 0x16); // SONET payload type
}

TEST_F(PosPortTest, LoadsConvertToPercentOfTheLine) {
    CPosPort* tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    ASSERT_NE(tx, nullptr);
    ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
    PosFlowRecord record(kFlowPosIp, "pos1", 0, 95); // 95 + 4 CRC + 1 flag = 100 bytes a frame
    ASSERT_NE(AddFlow(record), nullptr);
    struct Case {
        double value;
        int32_t unit;
        double percent;
    };
    const Case cases[] = {
        {40.0, 0, 40.0},      {149.76, 1, 100.0}, {74880.0, 2, 50.0}, {14976000.0, 3, 10.0},
        {187200.0, 4, 100.0}, {-1.0, 0, -1.0},    {10.0, 5, -2.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(tx->ConvertLoad(c.value, c.unit), c.percent, 1e-9) << c.value << " " << c.unit;
    }
    EXPECT_TRUE(tx->IsLoadAbove100(187201.0, 4));
    EXPECT_FALSE(tx->IsLoadAbove100(187200.0, 4));
}

TEST_F(PosPortTest, TheDescriptionEndsWithTheLineSettings) {
    FlowPortRecord record = PosPortRecord("P0", 0, kPosEncapsulationHdlc);
    record.medium.pos.scramble = 1;
    record.medium.pos.framingMode = 2;
    record.medium.pos.payloadType = 22;
    CPosPort* port = AddPort(record);
    ASSERT_NE(port, nullptr);
    const auto path = directory / "describe.txt";
    {
        CTextLog log;
        ASSERT_TRUE(log.Open(path.string()));
        port->Describe(log);
    }
    std::string text = ReadFile(path);
    std::erase(text, '\r');
    const size_t at = text.find("CRC Size: ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), "CRC Size: 4\nEncapsulation: 37\nScramble: 1\nFraming Mode: 2\n"
                               "Payload Type: 22\n\n");
}

TEST_F(PosPortTest, WireSizesAndLargeHeadersFollowTheFlows) {
    CPosPort* tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
    PosFlowRecord ip(kFlowPosIp, "ip", 0, 95);
    PosFlowRecord tcp(kFlowPosTcp, "tcp", 0, 200);
    CFlow* first = AddFlow(ip);
    CFlow* second = AddFlow(tcp);
    ASSERT_NE(second, nullptr);
    tx->RoundFlowFrameLengths();
    EXPECT_EQ(first->WireSize(), 95U + 4 + 1); // the CRC and the closing flag
    EXPECT_EQ(second->WireSize(), 200U + 4 + 1);
    // 4 + 20 + 20 header bytes: no extended payload.
    EXPECT_FALSE(tx->HasLargeHeaderFlow());
    PosFlowRecord labelled(kFlowPosMplsUdp, "mpls", 0, 200);
    FlowMplsLabelStack& labels = labelled.record.protocol.posIPv4.l4.ports.tail.mpls;
    labels.labelCount = 9; // 4 + 36 + 28 = 68 bytes
    ASSERT_NE(AddFlow(labelled), nullptr);
    EXPECT_TRUE(tx->HasLargeHeaderFlow());
}

// The PPP messages the controller had: configuration (0x7001), IPv6 configuration (0x700C) and
// control (0x7006).
std::vector<uint16_t> PppMessages(chassis_sim::ChassisEmulator& emulator) {
    constexpr size_t kCodeAt = 20;
    std::vector<uint16_t> codes;
    for (const std::vector<uint8_t>& message : emulator.Tbx50().Requests()) {
        if (message.size() <= kCodeAt + 1) {
            continue;
        }
        const auto code = static_cast<uint16_t>(message[kCodeAt] << 8 | message[kCodeAt + 1]);
        if (code == 0x7001 || code == 0x700C || code == 0x7006) {
            codes.push_back(code);
        }
    }
    return codes;
}

TEST_F(PosPortTest, APppLineSendsItsPppSetUpAnHdlcLineNothing) {
    CPosPort* ppp = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    CPosPort* hdlc = AddPort(PosPortRecord("P1", 1, kPosEncapsulationHdlc));
    ASSERT_NE(hdlc, nullptr);
    hdlc->StartAutoNegotiation();
    ppp->StartAutoNegotiation();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    // Only the PPP line's two messages.
    EXPECT_EQ(PppMessages(*emulator), (std::vector<uint16_t>{0x7001, 0x7006}));
}

TEST_F(PosPortTest, AnIpv6PppLineAlsoNegotiatesItsIpv6Interface) {
    FlowPortRecord record = PosPortRecord("P0", 0, kPosEncapsulationPpp);
    record.ipv6Enable = 1;
    const uint8_t own[16] = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD};
    std::memcpy(record.medium.pos.ppp.ownIpv6Address, own, sizeof own);
    CPosPort* port = AddPort(record);
    ASSERT_NE(port, nullptr);
    port->StartAutoNegotiation();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    // Configuration, then the IPv6 configuration, then the control that starts the session.
    EXPECT_EQ(PppMessages(*emulator), (std::vector<uint16_t>{0x7001, 0x700C, 0x7006}));
    const auto requests = emulator->Tbx50().Requests();
    const auto ipv6 = std::ranges::find_if(requests, [](const std::vector<uint8_t>& message) {
        return message.size() > 21 && message[20] == 0x70 && message[21] == 0x0C;
    });
    ASSERT_NE(ipv6, requests.end());
    EXPECT_NE(std::search(ipv6->begin(), ipv6->end(), std::begin(own), std::end(own)), ipv6->end())
        << "the interface's own address goes to the card";
}

TEST_F(PosPortTest, ThePppSessionIsPolledUntilItOpens) {
    CPosPort* port = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
    ASSERT_NE(port, nullptr);
    // Closed until its control starts it: the poll runs to its time-out and asks.
    uint32_t start = ClockMs();
    port->CheckAutoNegotiation();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "PPP of POS port P0 is not up after 20 seconds.");
    EXPECT_EQ(errors[0].severity, kSeverityWarning);
    EXPECT_GE(ClockMs() - start, 20000U);
    EXPECT_LT(ClockMs() - start, 22000U);

    errors.clear();
    port->StartAutoNegotiation();
    start = ClockMs();
    port->CheckAutoNegotiation();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    EXPECT_LT(ClockMs() - start, 1000U) << "open at the first poll";

    // A session the card keeps closed.
    emulator->Tbx50().PosCards().HoldPppClosed(kPosTx, true);
    port->CheckAutoNegotiation();
    ASSERT_EQ(errors.size(), 1U);
}

TEST_F(PosPortTest, AnHdlcLineHasNoPppToWaitFor) {
    CPosPort* port = AddPort(PosPortRecord("P0", 0, kPosEncapsulationHdlc));
    ASSERT_NE(port, nullptr);
    const uint32_t start = ClockMs();
    port->CheckAutoNegotiation();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    EXPECT_EQ(ClockMs() - start, 0U);
}

} // namespace
