// The POS flows' checks and loads on the emulated Chi-830A: the class minimums 42, 50 and 62,
// the TTL check, the Tx port that must be a POS port, the CRC adjustment of the port, the
// longest frame of the card, and each stream's rate, packet count and gap for the port's load.
#include "pos_line_fixture.h"

#include "core/flow_settings.h"
#include "kit/minimal_test.h"
#include "lines/pos_flow.h"
#include "ports/pos_wan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pos_test;
using core_test::ErrorCall;

class PosFlowChecksTest : public PosLineTest {
protected:
    void SetUp() override {
        PosLineTest::SetUp();
        tx = AddPort(PosPortRecord("P0", 0, kPosEncapsulationPpp));
        ASSERT_NE(tx, nullptr);
        ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
        test.SetDuration(1000, 0.0);
        SetCurrentTest(&test);
    }
    // The errors whose text holds the piece.
    std::vector<ErrorCall> ErrorsWith(const std::string& piece) const {
        std::vector<ErrorCall> found;
        std::copy_if(errors.begin(), errors.end(), std::back_inserter(found),
                     [&](const ErrorCall& e) { return e.text.find(piece) != std::string::npos; });
        return found;
    }

    CPosPort* tx = nullptr;
    flowkit::MinimalTest test;
};

TEST_F(PosFlowChecksTest, EachClassKeepsItsMinimumLength) {
    struct Case {
        int32_t type;
        uint32_t minimum;
    };
    for (const Case c : {Case{kFlowPosIp, 42}, Case{kFlowPosUdp, 50}, Case{kFlowPosTcp, 62}}) {
        SCOPED_TRACE(c.type);
        PosFlowRecord record(c.type, "pos1", 0, 100);
        CFlow* flow = AddFlow(record);
        ASSERT_NE(flow, nullptr);
        errors.clear();
        flow->ValidatePacketLength(c.minimum);
        EXPECT_TRUE(ErrorsWith("minimum allowable").empty());
        flow->ValidatePacketLength(c.minimum - 1);
        const std::vector<ErrorCall> found =
            ErrorsWith("is less than minimum allowable frame length: " + std::to_string(c.minimum));
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.front().code, -501);
        EXPECT_EQ(found.front().text.rfind("Flow: pos1", 0), 0U) << found.front().text;
    }
}

TEST_F(PosFlowChecksTest, ValidateChecksTheTtlAndTheLongestFrameOfTheCard) {
    PosFlowRecord record(kFlowPosIp, "pos1", 0, 100);
    record.record.protocol.posIPv4.timeToLive = 1;
    CFlow* flow = AddFlow(record);
    ASSERT_NE(flow, nullptr);
    flow->ValidateStutter();
    EXPECT_EQ(flow->MaxFrameLength(), 16380U);
    flow->Validate();
    const std::vector<ErrorCall> ttl = ErrorsWith("has a TTL less than two");
    ASSERT_EQ(ttl.size(), 1U);
    EXPECT_EQ(ttl[0].text, "Flow: pos1 has a TTL less than two");
    EXPECT_EQ(ttl[0].severity, 2);
    EXPECT_TRUE(ErrorsWith("does not support POS flows").empty());
}

// A POS port of the first family (card model 30) for the frame-length limits of its flows.
class LegacyPosPort : public CPosPort {
public:
    using RW_CPort::mCardType;
    using RW_CPort::mPosCrcSize;
};

TEST_F(PosFlowChecksTest, TheFirstFamilyTakesLongerFramesAndTheClassicMinimumSetting) {
    struct Case {
        uint32_t crc;
        uint32_t classicMinimum;
        uint32_t maximum;
        uint32_t minimum;
    };
    const Case cases[] = {{2, 0, 65532, 42}, {4, 0, 65530, 42}, {4, 64, 65530, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crc);
        LegacyPosPort legacy;
        legacy.mCardType = 30;
        legacy.mPosCrcSize = c.crc;
        EXPECT_TRUE(legacy.IsLegacyPosCard());
        FlowOptions().MinFramesizeClassicPOS = c.classicMinimum;
        PosFlowRecord record(kFlowPosIp, "pos1", 0, 100);
        CFlow* flow = AddFlow(record);
        ASSERT_NE(flow, nullptr);
        flow->SetTxPort(&legacy);
        flow->ValidateStutter();
        EXPECT_EQ(flow->MaxFrameLength(), c.maximum);
        EXPECT_EQ(flow->MinFrameLength(), c.minimum);
        flow->SetTxPort(tx);
    }
    FlowOptions().MinFramesizeClassicPOS = 0;
}

TEST_F(PosFlowChecksTest, APosFlowFromAnEthernetPortIsRefused) {
    FlowPortRecord ethernet{};
    ethernet.portType = kFlowPortEthernet;
    std::snprintf(ethernet.portName, sizeof ethernet.portName, "E0");
    ethernet.burstSize = 1;
    const auto ready = ApiReadyFlag().exchange(kApiIdle);
    ASSERT_EQ(FlowAddPort(&ethernet), 1);
    ApiReadyFlag().store(ready);
    PosFlowRecord record(kFlowPosUdp, "pos1", 0, 100);
    CFlow* flow = AddFlow(record);
    ASSERT_NE(flow, nullptr);
    flow->SetTxPort(FindPortByName("E0"));
    errors.clear();
    flow->Validate();
    const std::vector<ErrorCall> found = ErrorsWith("does not support POS flows");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].text, "Port E0 does not support POS flows");
    EXPECT_EQ(found[0].code, -504);
    EXPECT_EQ(found[0].severity, 1);
}

TEST_F(PosFlowChecksTest, TheCrcAdjustmentIsThePortsCrcSize) {
    FlowPortRecord record = PosPortRecord("P2", 1, kPosEncapsulationPpp);
    record.medium.pos.crcSize = 2;
    ASSERT_NE(AddPort(record), nullptr);
    PosFlowRecord flowRecord(kFlowPosIp, "pos1", 0, 100);
    CFlow* flow = AddFlow(flowRecord);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->CrcAdjustment(), 4);
    flow->SetTxPort(FindPortByName("P2"));
    EXPECT_EQ(flow->CrcAdjustment(), 2);
}

TEST_F(PosFlowChecksTest, EachStreamIsRatedByItsWeightOnThePayloadRate) {
    // Two flows of 95-byte frames (100 bytes on the line with CRC and flag), weights 1 and 3, at
    // 50 % of OC-3c: 74.88 Mbit/s over rounds of 3200 bits give 23400 and 70200 frames/s.
    PosFlowRecord light(kFlowPosIp, "light", 0, 95);
    PosFlowRecord heavy(kFlowPosIp, "heavy", 0, 95);
    heavy.record.weight = 3;
    CFlow* first = AddFlow(light);
    CFlow* second = AddFlow(heavy);
    ASSERT_NE(second, nullptr);
    tx->ConfigureHardware();
    tx->DefineStreams();
    tx->SetLoad(50.0);
    tx->SetupTransmit(0);
    ASSERT_TRUE(errors.empty()) << errors.front().text;

    const std::vector<chassis_sim::StreamEntry> streams = Streams(kPosTx);
    ASSERT_EQ(streams.size(), 2U);
    EXPECT_EQ(streams[0].rate, 23400U);
    EXPECT_EQ(streams[1].rate, 70200U);
    // One second of each; the gaps 1 / 23400 s and 1 / 70200 s in units of 32 ns.
    EXPECT_EQ(first->PacketsPerStream(), 23400.0);
    EXPECT_EQ(second->PacketsPerStream(), 70200.0);
    auto* pos = dynamic_cast<CPosFlow*>(first);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->InterburstGap(23400.0, 1, 32.0), 1335U);
    EXPECT_EQ(pos->InterburstGap(70200.0, 1, 32.0), 445U);
}

TEST_F(PosFlowChecksTest, InFrameCountModeEveryFlowTakesTheFramesOfTheBursts) {
    FlowPortRecord record = PosPortRecord("P2", 1, kPosEncapsulationPpp);
    record.burstCount = 600; // 600 frames of one each
    CPosPort* counted = AddPort(record);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->FrameCount(), 600U);
    PosFlowRecord a(kFlowPosIp, "a", 0, 95);
    PosFlowRecord b(kFlowPosIp, "b", 0, 95);
    for (PosFlowRecord* r : {&a, &b}) {
        std::snprintf(r->record.txPortName, sizeof r->record.txPortName, "P2");
        std::snprintf(r->rxNames[0], sizeof r->rxNames[0], "P0");
    }
    ASSERT_NE(AddFlow(a), nullptr);
    ASSERT_NE(AddFlow(b), nullptr);
    for (const auto& flow : FlowList::Instance()) {
        flow->SetTxPort(counted);
        counted->AddTxFlow(flow.get());
    }
    counted->ConfigureHardware();
    counted->DefineStreams();
    counted->SetLoad(50.0);
    counted->CheckTxStreamCount();
    errors.clear();
    counted->SetupTransmit(0);
    // The 600 frames shared by the 2 streams: one burst of 300 frames a stream, which every
    // flow keeps as its frames of the iteration.
    for (CFlow* flow : counted->TxFlows()) {
        EXPECT_EQ(flow->PacketsPerStream(), 300.0) << flow->Name();
    }
}

TEST_F(PosFlowChecksTest, TheLoadOfACyclicFlowGoesThroughTheCyclicCheckOfItsCard) {
    // The manipulation modes of the stream extension serve the first POS family only; the
    // Chi-830A is told so (its cyclic flows take variable field definitions instead).
    PosFlowRecord record(kFlowPosIp, "cyclic", 4, 95);
    record.record.highDensity = 1;
    CFlow* flow = AddFlow(record);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->GetVariableCount(), 0U);
    EXPECT_EQ(flow->CyclicVariableCount(), 3U);
    tx->ConfigureHardware();
    tx->DefineStreams();
    tx->SetLoad(10.0);
    tx->SetupTransmit(0);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Cyclic flows are not currently supported on Tx port P0 of flow "
                              "cyclic\n");
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(Streams(kPosTx).size(), 1U);
}

TEST_F(PosFlowChecksTest, AnIdlePortRatesNothingAndALowRateWidensTheGapUnit) {
    PosFlowRecord record(kFlowPosIp, "pos1", 0, 95);
    auto* flow = dynamic_cast<CPosFlow*>(AddFlow(record));
    ASSERT_NE(flow, nullptr);
    tx->SetLoad(0.0);
    EXPECT_EQ(tx->StreamFrameRate(flow), 0.0);
    // 0.06 % of OC-3c: 89,856 bit/s, 112 whole frames of 800 bits a second.
    tx->SetLoad(0.06);
    EXPECT_EQ(tx->StreamFrameRate(flow), 112.0);
    // At 112 frames a second the gap counts in units of 128 ns.
    EXPECT_EQ(flow->InterburstGap(112.0, 1, LowRateFactor(112.0)), 69754U);
}

} // namespace

namespace {

using namespace pos_test;

// The network checks of the POS IPv4 flows: the source's network on the Tx port gives the
// header its gateway and mask; a source outside every network of the port is reported.
class PosFlowNetworksTest : public PosLineTest {
protected:
    void SetUp() override {
        PosLineTest::SetUp();
        WriteBigEndian32(network.gateway, Ip(10, 1, 0, 254));
        WriteBigEndian32(network.mask, Ip(255, 255, 0, 0));
        WriteBigEndian32(network.address, Ip(10, 1, 0, 100));
        WriteBigEndian32(network.network, Ip(10, 1, 0, 0));
        FlowPortRecord record = PosPortRecord("P0", 0, kPosEncapsulationPpp);
        record.ipv4Networks = &network;
        record.ipv4NetworkCount = 1;
        WriteBigEndian32(record.ipAddress, Ip(10, 1, 0, 100));
        ASSERT_NE(AddPort(record), nullptr);
        ASSERT_NE(AddPort(PosPortRecord("P1", 1, kPosEncapsulationPpp)), nullptr);
    }
    FlowIPv4NetworkEntry network{};
};

TEST_F(PosFlowNetworksTest, TheSourcesNetworkGivesGatewayAndMask) {
    PosFlowRecord record(kFlowPosTcp, "pos1", 0, 100);
    CFlow* flow = AddFlow(record);
    ASSERT_NE(flow, nullptr);
    flow->ValidateNetworks();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    const auto* header = static_cast<const StreamTCP*>(flow->HeaderRecord());
    EXPECT_EQ(ReadBigEndian32(header->Gateway), Ip(10, 1, 0, 254));
    EXPECT_EQ(ReadBigEndian32(header->Netmask), Ip(255, 255, 0, 0));
}

TEST_F(PosFlowNetworksTest, ASourceOutsideThePortsNetworksIsReported) {
    PosFlowRecord record(kFlowPosIp, "pos1", 0, 100);
    WriteBigEndian32(record.record.protocol.posIPv4.sourceIp, Ip(192, 168, 1, 1));
    CFlow* flow = AddFlow(record);
    ASSERT_NE(flow, nullptr);
    flow->ValidateNetworks();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text.rfind("Source IP of Flow: pos1", 0), 0U) << errors[0].text;
    const auto* header = static_cast<const StreamIP*>(flow->HeaderRecord());
    EXPECT_EQ(ReadBigEndian32(header->Gateway), 0U);
}

TEST_F(PosFlowNetworksTest, ValidateChecksTheNetworksButNotTheGateways) {
    // The source network's gateway as source: no gateway check on a POS flow. A source with a
    // zero host part and a destination outside the Rx port's networks are reported.
    struct Case {
        uint32_t source;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {Ip(10, 1, 0, 254),
         {"Destination IP of Flow: pos1 does not belong to any network defined for Port: P1"}},
        {Ip(10, 1, 0, 0),
         {"Flow: pos1 has an invalid source base IP address",
          "Destination IP of Flow: pos1 does not belong to any network defined for Port: P1"}},
    };
    flowkit::MinimalTest test;
    test.SetDuration(1000, 0.0);
    SetCurrentTest(&test);
    std::vector<std::unique_ptr<PosFlowRecord>> records; // the flows keep their records
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        records.push_back(std::make_unique<PosFlowRecord>(kFlowPosIp, "pos1", 0, 100));
        WriteBigEndian32(records.back()->record.protocol.posIPv4.sourceIp, c.source);
        CFlow* flow = AddFlow(*records.back());
        ASSERT_NE(flow, nullptr);
        flow->ValidateNetworks();
        flow->ValidateStutter();
        errors.clear();
        flow->Validate();
        std::vector<std::string> texts;
        for (const ErrorCall& e : errors) {
            texts.push_back(e.text);
        }
        EXPECT_EQ(texts, c.texts);
    }
}

} // namespace
