// The WAN port and its flows against an emulated chassis with a Lambda-630A line card: line
// rates, channel CRC sizes, the streams a WAN flow defines on its channel and the share of each
// channel's transmitted frames that its streams get.
#include "core_test_support.h"

#include "api/qvtbxw32.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/flow_utils.h"
#include "core/time_source.h"
#include "flowengine/flow_exports.h"
#include "flowtests/throughput_test_result.h"
#include "kit/minimal_test.h"
#include "lines/wan_flow.h"
#include "lines/wan_port.h"
#include "ports/port_set.h"
#include "ports/pos_wan.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr uint32_t kWanSlot = 6;
constexpr chassis_sim::PortAddress kWanPortAddress{0, kWanSlot, 0};

// A line whose first `ds0s` DS0s belong to the channel at `position`.
WanLineRecord Line(int16_t index, size_t ds0s, int16_t position = 0) {
    WanLineRecord line{};
    line.lineIndex = index;
    std::fill(std::begin(line.ds0Channels), std::end(line.ds0Channels), kWanFreeDs0);
    std::fill(line.ds0Channels, line.ds0Channels + ds0s, position);
    return line;
}

WanChannelRecord Channel(int16_t line, int16_t position, int32_t crc) {
    WanChannelRecord channel{};
    channel.lineIndex = line;
    channel.channelPosition = position;
    channel.dataLink = kWanLinkFrameRelay;
    channel.crcSize = crc;
    return channel;
}

// The port record of the line card's port with the given lists.
struct WanPortRecord {
    FlowPortRecord record{};
    std::vector<WanLineRecord> lines;
    std::vector<WanChannelRecord> channels;
    std::vector<WanPvcRecord> pvcs;

    WanPortRecord(std::vector<WanLineRecord> lineList, std::vector<WanChannelRecord> channelList,
                  bool clearChannel = false)
        : lines(std::move(lineList)), channels(std::move(channelList)) {
        record.portType = kFlowPortWan;
        std::snprintf(record.portName, sizeof record.portName, "W1");
        record.slot = kWanSlot;
        record.burstSize = 1;
        record.medium.wan.lineModeFlag = clearChannel ? 1 : 0;
        record.medium.wan.lines = lines.data();
        record.medium.wan.lineCount = static_cast<uint32_t>(lines.size());
        record.medium.wan.channels = channels.data();
        record.medium.wan.channelCount = static_cast<uint32_t>(channels.size());
    }
    void AddPvc(int16_t line, int16_t position, int16_t dlci) {
        WanPvcRecord pvc{};
        pvc.lineIndex = line;
        pvc.channelPosition = position;
        pvc.dlci = dlci;
        pvcs.push_back(pvc);
        record.medium.wan.pvcs = pvcs.data();
        record.medium.wan.pvcCount = static_cast<uint32_t>(pvcs.size());
    }
};

// A WAN UDP flow record on a channel of a line.
struct WanUdpRecord {
    FlowFlowRecord record{};

    WanUdpRecord(const char* name, uint16_t line, uint16_t channel, int32_t values,
                 int16_t length) {
        record.flowType = kFlowWanUdp;
        record.tagField = 1;
        std::snprintf(record.flowName, sizeof record.flowName, "%s", name);
        std::snprintf(record.txPortName, sizeof record.txPortName, "W1");
        record.variableCount = values;
        record.variableSteps[CFlow::kStepDestinationIp] = 1;
        record.weight = 1;
        record.frameLength = length;
        record.load = -1.0F;
        record.vlanId = kFlowNoVlanId;
        FlowWanUdpPart& udp = record.protocol.wanUdp;
        udp.timeToLive = 64;
        WriteBigEndian32(udp.sourceIp, 0x0A010001);
        WriteBigEndian32(udp.destinationIp, 0x0A020001);
        udp.sourcePort = 1000;
        udp.destinationPort = 2000;
        udp.circuit.line = line;
        udp.circuit.channel = channel;
        udp.circuit.dlci = 16;
    }
};

class WanPortTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(
            chassis_sim::DefaultChassisText() + "card 0 6 W Lambda-630A 00000000\n" +
                "card 0 7 W Lambda-620A 00000000\ncard 0 8 W Lambda-610A 00000000\n",
            error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    }
    void TearDown() override {
        flows.clear();
        port.reset();
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        EngineCoreTest::TearDown();
    }

    CWanPort& MakePort(WanPortRecord& record) {
        port.reset(static_cast<CWanPort*>(CreatePortByType(kFlowPortWan)));
        port->Configure(&record.record);
        return *port;
    }

    CFlow& AddFlow(WanUdpRecord& record) {
        flows.push_back(CreateFlowByProtocol(kFlowWanUdp));
        CFlow& flow = *flows.back();
        flow.Configure(&record.record);
        flow.SetTxPort(port.get());
        port->AddTxFlow(&flow);
        return flow;
    }

    std::vector<chassis_sim::WanLineStream> Streams() const {
        return emulator->Ports().WanLines().Streams(kWanPortAddress);
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    std::unique_ptr<CWanPort> port;
    std::vector<std::unique_ptr<CFlow>> flows;
};

TEST_F(WanPortTest, LineRatesCountTheDs0sOfTheLineOrTheWholeDs3) {
    struct Case {
        bool clearChannel;
        int32_t line;
        long double rate;
    };
    const Case cases[] = {
        {false, 3, 768000.0L},  // 12 DS0s
        {false, 0, 64000.0L},   // one DS0
        {false, 9, 0.0L},       // no such line
        {true, 0, 44210000.0L}, // the DS3 of a clear-channel port
        {true, -1, 44210000.0L},
    };
    for (const Case& c : cases) {
        WanPortRecord record({Line(0, 1), Line(3, 12)}, {Channel(0, 0, 2), Channel(3, 0, 2)},
                             c.clearChannel);
        CWanPort& wan = MakePort(record);
        EXPECT_EQ(wan.GetLineRate(c.line), c.rate) << c.clearChannel << " line " << c.line;
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, ChannelsSharingOneCrcSizeAndTheCrcOfAFlowsChannel) {
    WanPortRecord mixed({Line(0, 2), Line(1, 2)}, {Channel(0, 0, 2), Channel(1, 0, 4)});
    CWanPort& wan = MakePort(mixed);
    EXPECT_TRUE(wan.HasLineSetUp());
    EXPECT_FALSE(wan.ChannelsShareCrcSize());
    EXPECT_EQ(wan.ChannelCrcSize(1, 0), 4u);
    EXPECT_EQ(wan.ChannelCrcSize(2, 0), 0u);
    WanUdpRecord flowRecord("w1", 1, 0, 0, 128);
    CFlow& flow = AddFlow(flowRecord);
    EXPECT_EQ(flow.GetCrcSize(), 4u);
    EXPECT_EQ(flow.TxLineRate(), 128000.0);

    // The flow's load refers to its line: all 12 DS0s, though its channel has 4 of them.
    WanLineRecord shared = Line(0, 12, 1);
    std::fill(shared.ds0Channels, shared.ds0Channels + 4, int16_t{0});
    WanPortRecord same({shared}, {Channel(0, 0, 2), Channel(0, 1, 2)});
    flows.clear();
    EXPECT_TRUE(MakePort(same).ChannelsShareCrcSize());
    WanUdpRecord onShared("w2", 0, 0, 0, 128);
    EXPECT_EQ(AddFlow(onShared).TxLineRate(), 768000.0);
    EXPECT_EQ(port->GetChannelRate(0, 0), 256000.0L);
    flows.clear();
    WanPortRecord none({}, {});
    EXPECT_FALSE(MakePort(none).HasLineSetUp());
}

TEST_F(WanPortTest, AUdpFlowTakesFrameLengthsInMultiplesOf16) {
    WanPortRecord record({Line(0, 4)}, {Channel(0, 0, 2)});
    MakePort(record);
    WanUdpRecord aligned("aligned", 0, 0, 0, 128);
    WanUdpRecord odd("odd", 0, 0, 0, 130);
    CFlow& first = AddFlow(aligned);
    CFlow& second = AddFlow(odd);
    EXPECT_EQ(second.FrameLength(), 130u) << "no unit before the port is known";
    port->RoundFlowFrameLengths();
    EXPECT_EQ(first.FrameLength(), 128u);
    EXPECT_EQ(second.FrameLength(), 144u);

    errors.clear();
    first.ValidatePacketLength(128);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    first.ValidatePacketLength(130);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].severity, kSeverityWarning4);
    EXPECT_NE(errors[0].text.find("Frame length 130 is not a multiple of 16"), std::string::npos);

    errors.clear();
    port->DefineStreams();
    const std::vector<chassis_sim::WanLineStream> streams = Streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].FrameLength(), 128u);
    EXPECT_EQ(streams[1].FrameLength(), 144u);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, AFlowsStreamsStepAndAreBoundToItsChannel) {
    WanPortRecord record({Line(0, 4), Line(2, 8, 1)}, {Channel(0, 0, 2), Channel(2, 1, 2)});
    MakePort(record);
    WanUdpRecord first("first", 0, 0, 3, 64);
    WanUdpRecord second("second", 2, 1, 0, 64);
    AddFlow(first);
    AddFlow(second);
    port->DefineStreams();

    const std::vector<chassis_sim::WanLineStream> streams = Streams();
    ASSERT_EQ(streams.size(), 4u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(streams[k].index, k + 1);
        EXPECT_EQ(streams[k].DestinationIp(), 0x0A020001u + k);
        EXPECT_EQ(streams[k].SourceIp(), 0x0A010001u);
        EXPECT_TRUE(streams[k].bound);
        EXPECT_EQ(streams[k].line, 0u);
        EXPECT_EQ(streams[k].channel, 0u);
        EXPECT_EQ(streams[k].dlci, 16u);
    }
    EXPECT_EQ(streams[3].index, 4u);
    EXPECT_EQ(streams[3].line, 2u);
    EXPECT_EQ(streams[3].channel, 1u);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, AChannelsCountIsSharedAmongTheStreamsOfItsFlows) {
    WanPortRecord record({Line(0, 4), Line(1, 4)}, {Channel(0, 0, 2), Channel(1, 0, 2)});
    MakePort(record);
    WanUdpRecord pair("pair", 0, 0, 2, 64);
    WanUdpRecord single("single", 0, 0, 0, 64);
    WanUdpRecord other("other", 1, 0, 0, 64);
    CFlow& first = AddFlow(pair);
    CFlow& second = AddFlow(single);
    CFlow& third = AddFlow(other);
    port->CheckTxStreamCount();
    port->DefineStreams();
    emulator->Ports().WanLines().SetChannelTxFrames(kWanPortAddress, 0, 0, 10);
    emulator->Ports().WanLines().SetChannelTxFrames(kWanPortAddress, 1, 0, 7);

    const std::map<uint32_t, uint64_t> counts = port->TransmitCounts();
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts.at(first.StreamIds()[0]), 4u);
    EXPECT_EQ(counts.at(first.StreamIds()[1]), 3u);
    EXPECT_EQ(counts.at(second.StreamIds()[0]), 3u);
    EXPECT_EQ(counts.at(third.StreamIds()[0]), 7u);
    const std::map<uint32_t, uint64_t>& kept = port->TransmitCounts();
    EXPECT_EQ(WanTransmitCounts(*port), counts);
    port->ReleaseTransmitCounts();
    EXPECT_TRUE(kept.empty());
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, APortWithoutTransmitStreamsHasNoCounts) {
    WanPortRecord record({Line(0, 4)}, {Channel(0, 0, 2)});
    MakePort(record);
    emulator->Ports().WanLines().SetChannelTxFrames(kWanPortAddress, 0, 0, 10);
    EXPECT_TRUE(port->TransmitCounts().empty());
}

TEST_F(WanPortTest, FramesBelowTheMinimumAreReportedOnceAfterTheFlowChecks) {
    WanPortRecord record({Line(0, 4)}, {Channel(0, 0, 2)});
    MakePort(record);
    WanUdpRecord shortRecord("short", 0, 0, 0, 32);
    WanUdpRecord shorter("shorter", 0, 0, 0, 16);
    CFlow& first = AddFlow(shortRecord);
    CFlow& second = AddFlow(shorter);
    ClearWanSmallFrameMark();
    first.ValidatePacketLength(32);
    second.ValidatePacketLength(16);
    // The flows' own checks pass the short frames: the WAN check reports them once.
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    // A frame above the flows' maximum is still the flow's own to report.
    first.ValidatePacketLength(1616);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("greater than maximum allowable frame length: 1600"),
              std::string::npos)
        << errors[0].text;
    errors.clear();

    CheckWanFrameSizes();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Flow: short on WAN port W1 has frames of 32 bytes, shorter than "
                              "the 48 bytes its line needs for the intended load.\nDo you want "
                              "to continue?");
    CheckWanFrameSizes();
    EXPECT_EQ(errors.size(), 1u) << "the mark is cleared once reported";
}

TEST_F(WanPortTest, AnImixFlowsShortestFrameIsReportedOnceByTheWanCheck) {
    WanPortRecord record({Line(0, 4)}, {Channel(0, 0, 2)});
    MakePort(record);
    // IMIX sizes from 16 bytes: below the 48-byte minimum whether the fixed length is short or not.
    WanUdpRecord records[] = {{"short", 0, 0, 0, 32}, {"long", 0, 0, 0, 64}};
    for (WanUdpRecord& imix : records) {
        SCOPED_TRACE(imix.record.flowName);
        imix.record.imixEnabled = 1;
        imix.record.imixMinimumSize = 16;
        imix.record.imixMaximumSize = 128;
        CFlow& flow = AddFlow(imix);
        errors.clear();
        ClearWanSmallFrameMark();
        flow.ValidatePacketLength(static_cast<uint32_t>(imix.record.frameLength));
        EXPECT_TRUE(errors.empty()) << errors[0].text;
        CheckWanFrameSizes();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("has frames of 16 bytes, shorter than the 48 bytes"),
                  std::string::npos)
            << errors[0].text;
        EXPECT_EQ(flow.MinFrameLength(), 48u);
    }
}

// A test whose own validation is the test core's.
class AutomatedTest : public flowkit::MinimalTest {
public:
    void Validate() override { CTestCore::Validate(); }
    using CTestCore::mAutomationValues;
    using CTestCore::mLengthsExcludeCrc;
};

TEST_F(WanPortTest, AutomationAsksWhenAWanPortsChannelsDifferInCrcSize) {
    const std::string question = "Different CRC sizes are found among the channels on at least "
                                 "one of the transmitting WAN ports, for example Port W1.\nFrame "
                                 "size automation is not supported in this case.";
    struct Case {
        const char* name;
        int32_t secondCrc;
        std::vector<uint32_t> automation;
        uint8_t excludeCrc;
        bool asked;
    };
    const Case cases[] = {
        {"differing CRC sizes", 4, {128}, 0, true},
        {"one CRC size", 2, {128}, 0, false},
        {"lengths without the CRC", 4, {128}, 1, false},
        {"no automation", 4, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WanPortRecord record({Line(0, 2), Line(1, 2)},
                             {Channel(0, 0, 2), Channel(1, 0, c.secondCrc)});
        auto* wan = static_cast<CWanPort*>(CreatePortByType(kFlowPortWan));
        wan->Configure(&record.record);
        PortSet::Instance().Add(wan);
        AutomatedTest test;
        test.mAutomationValues = c.automation;
        test.mLengthsExcludeCrc = c.excludeCrc;
        errors.clear();
        test.Validate();
        PortSet::Instance().DeleteAll();
        if (c.asked) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].text, question);
            EXPECT_EQ(errors[0].code, -504);
            EXPECT_EQ(errors[0].severity, kSeverityWarning);
        } else {
            EXPECT_TRUE(errors.empty()) << errors[0].text;
        }
    }
}

TEST_F(WanPortTest, AChannelsRateAtThePortLoadIsSharedAmongItsStreams) {
    // Line 0: DS0s 0-5 belong to channel 0 (384,000 bit/s); line 1: 2 DS0s to channel 0.
    WanPortRecord record({Line(0, 6), Line(1, 2)}, {Channel(0, 0, 2), Channel(1, 0, 4)});
    MakePort(record);
    WanUdpRecord pair("pair", 0, 0, 2, 94);
    WanUdpRecord other("other", 1, 0, 0, 60);
    CFlow& first = AddFlow(pair);
    CFlow& second = AddFlow(other);
    EXPECT_EQ(first.TxLineRate(), 384000.0);
    EXPECT_EQ(second.TxLineRate(), 128000.0);
    port->RoundFlowFrameLengths(); // 96 and 64 bytes
    port->DefineStreams();
    port->SetLoad(50.0);
    port->SetupTransmit(0);

    const std::vector<chassis_sim::WanLineStream> streams = Streams();
    ASSERT_EQ(streams.size(), 3u);
    // 192,000 bit/s over 2 streams of (96 + 2 + 2) x 8 bits; 64,000 bit/s over (64 + 4 + 2) x 8.
    EXPECT_EQ(streams[0].frameRate, 120u);
    EXPECT_EQ(streams[1].frameRate, 120u);
    EXPECT_EQ(streams[2].frameRate, 114u);
    for (const uint32_t line : {0u, 1u}) {
        const auto transmit =
            emulator->Ports().WanLines().ChannelTransmit(kWanPortAddress, line, 0);
        ASSERT_TRUE(transmit.has_value());
        EXPECT_EQ(transmit->mode, chassis_sim::WanChannelTransmit::kContinuous) << "without a test";
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

// A test's channel sends the iteration's frames as one burst and stops, as the other ports
// do: its streams' frames of the run's time, or their share of the port's frame count; each flow
// takes its streams' share of the load. An offered-load run, which the group's fixed-time run
// ends, sends continuously.
class ChannelBurstTest : public flowkit::MinimalTest {
public:
    using CTestCore::mOfferedLoad;
    using CTestCore::mTransmitByFrameCount;
};

TEST_F(WanPortTest, ATestsChannelSendsTheIterationsFramesAsOneBurst) {
    struct Case {
        const char* name;
        bool offeredLoad;
        uint32_t frameCount; // 0: a run of two seconds
        uint8_t mode;
        uint32_t burst;
    };
    // Channel 0 of line 0: 192,000 bit/s at the load, 120 frames a second for each of the
    // "pair" flow's two streams; channel 0 of line 1: 114 frames a second for "other".
    const Case cases[] = {
        {"two seconds", false, 0, chassis_sim::WanChannelTransmit::kSingleBurst, 480},
        {"900 frames of the port's three streams", false, 900,
         chassis_sim::WanChannelTransmit::kSingleBurst, 600},
        {"offered load", true, 0, chassis_sim::WanChannelTransmit::kContinuous, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flows.clear();
        WanPortRecord record({Line(0, 6), Line(1, 2)}, {Channel(0, 0, 2), Channel(1, 0, 4)});
        record.record.burstCount = c.frameCount;
        MakePort(record);
        WanUdpRecord pair("pair", 0, 0, 2, 94);
        WanUdpRecord other("other", 1, 0, 0, 60);
        CFlow& first = AddFlow(pair);
        CFlow& second = AddFlow(other);
        ChannelBurstTest test;
        test.SetDuration(2000, 2.0);
        test.mOfferedLoad = c.offeredLoad ? 1 : 0;
        test.mTransmitByFrameCount = c.frameCount != 0 ? 1 : 0;
        SetCurrentTest(&test);
        port->RoundFlowFrameLengths();
        port->DefineStreams();
        port->SetLoad(50.0);
        port->SetupTransmit(0);
        SetCurrentTest(nullptr);
        const auto transmit = emulator->Ports().WanLines().ChannelTransmit(kWanPortAddress, 0, 0);
        ASSERT_TRUE(transmit.has_value());
        EXPECT_EQ(transmit->mode, c.mode);
        if (c.burst != 0) {
            EXPECT_EQ(transmit->burst, c.burst);
        }
        EXPECT_EQ(first.LoadShare(), 50.0);
        EXPECT_EQ(second.LoadShare(), 50.0);
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, AFlowOnAChannelThePortLacksIsRefused) {
    WanPortRecord record({Line(0, 4)}, {Channel(0, 0, 2)});
    MakePort(record);
    WanUdpRecord known("known", 0, 0, 0, 64);
    WanUdpRecord unknown("unknown", 0, 1, 0, 64);
    AddFlow(known);
    AddFlow(unknown);
    port->Validate();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Flow: unknown uses line 0 channel 1, which is not set up on WAN "
                              "port W1.");
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 1);
}

TEST_F(WanPortTest, TheLinkWaitAsksAboutALineOrChannelThatStaysDownPastItsTimeOut) {
    struct Case {
        const char* name;
        bool clearChannel;
        uint32_t downLine;        // kDs3Line for the DS3, none: 99
        uint32_t downChannelLine; // none: 99
        std::string question;
        uint32_t waitedMs; // at least
    };
    constexpr uint32_t kNone = 99;
    const Case cases[] = {
        {"all up", false, kNone, kNone, "", 0},
        {"a T1 line down", false, 3, kNone, "Line 3 of WAN port W1 is not up after 30 seconds.",
         30000},
        {"a channel down", false, kNone, 3,
         "Channel 0 of line 3 of WAN port W1 is not up after 20 seconds.", 20000},
        {"the DS3 down", true, chassis_sim::WanLinePorts::kDs3Line, kNone,
         "The DS3 line of WAN port W1 is not up after 20 seconds.", 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chassis_sim::WanLinePorts& lines = emulator->Ports().WanLines();
        lines.BringUp(kWanPortAddress);
        if (c.downLine != kNone) {
            lines.SetLineDown(kWanPortAddress, c.downLine);
        }
        if (c.downChannelLine != kNone) {
            lines.SetChannelDown(kWanPortAddress, c.downChannelLine, 0);
        }
        WanPortRecord record({Line(0, 4), Line(3, 2)}, {Channel(0, 0, 2), Channel(3, 0, 2)},
                             c.clearChannel);
        CWanPort& wan = MakePort(record);
        errors.clear();
        const uint32_t start = ClockMs();
        wan.WaitForLink();
        if (c.question.empty()) {
            EXPECT_TRUE(errors.empty()) << errors[0].text;
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, c.question);
        EXPECT_EQ(errors[0].severity, kSeverityWarning);
        EXPECT_GE(ClockMs() - start, c.waitedMs);
        EXPECT_LT(ClockMs() - start, c.waitedMs + 2000);
    }
}

TEST_F(WanPortTest, TheHardwareTakesARandomBackgroundAndEachChannelsSlotsAndCrc) {
    WanPortRecord record({Line(0, 3), Line(2, 4, 1)}, {Channel(0, 0, 0), Channel(2, 1, 4)});
    record.record.randomBackground = 1;
    CWanPort& wan = MakePort(record);
    EXPECT_EQ(wan.BackgroundPattern().Size(), 64u);
    wan.ConfigureHardware();

    constexpr int32_t kFillPatternCode = 3;
    const auto fill = emulator->State().Load(0, kWanSlot, 0, kFillPatternCode);
    ASSERT_TRUE(fill.has_value());
    ASSERT_EQ(fill->size(), 12u + 64u);
    EXPECT_TRUE(std::equal(fill->begin() + 12, fill->end(), wan.BackgroundPattern().Bytes()));

    const auto plain = emulator->Ports().WanLines().Channel(kWanPortAddress, 0, 0);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->timeSlots, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_TRUE(plain->crcOff);
    const auto crc32 = emulator->Ports().WanLines().Channel(kWanPortAddress, 2, 1);
    ASSERT_TRUE(crc32.has_value());
    EXPECT_EQ(crc32->timeSlots, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_FALSE(crc32->crcOff);
    EXPECT_TRUE(crc32->crc32);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, TheWordsPastALinesDs0sAreNotTimeSlots) {
    // The record leaves the words behind the line's 24 DS0s unused; zero there is no channel 0.
    WanLineRecord line = Line(0, 2);
    std::fill(std::begin(line.ds0Channels) + 24, std::end(line.ds0Channels), int16_t{0});
    WanPortRecord record({line}, {Channel(0, 0, 2)});
    CWanPort& wan = MakePort(record);
    wan.ConfigureHardware();
    const auto channel = emulator->Ports().WanLines().Channel(kWanPortAddress, 0, 0);
    ASSERT_TRUE(channel.has_value());
    EXPECT_EQ(channel->timeSlots, (std::vector<uint8_t>{0, 1}));
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, ThePvcsAreConfiguredAndTheLinkWaitAsksAboutOneThatStaysInactive) {
    WanPortRecord record({Line(0, 4)}, {Channel(0, 0, 2)});
    record.AddPvc(0, 0, 16);
    record.AddPvc(0, 0, 17);
    record.AddPvc(0, 0, 1000);
    CWanPort& wan = MakePort(record);
    wan.ConfigureHardware();
    EXPECT_EQ(emulator->Ports().WanLines().Pvcs(kWanPortAddress),
              (std::vector<uint32_t>{16, 17, 1000}));

    wan.WaitForLink();
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    emulator->Ports().WanLines().SetPvcInactive(kWanPortAddress, 1000);
    const uint32_t start = ClockMs();
    wan.WaitForLink();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "PVC 1000 of WAN port W1 is not active after 10 seconds.");
    EXPECT_EQ(errors[0].severity, kSeverityWarning);
    EXPECT_GE(ClockMs() - start, 10000u);
}

TEST_F(WanPortTest, AClearChannelPortWaitsForItsChannelsPvcsAfterTheDs3) {
    // The record of a clear-channel port: no line records, one channel on line -1.
    WanPortRecord record({}, {Channel(-1, 0, 2)}, true);
    record.AddPvc(-1, 0, 16);
    CWanPort& wan = MakePort(record);
    emulator->Ports().WanLines().SetPvcInactive(kWanPortAddress, 16);
    wan.WaitForLink();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "PVC 16 of WAN port W1 is not active after 10 seconds.");
}

TEST_F(WanPortTest, AClearChannelTakesTheWholeDs3AndItsFlowTransmits) {
    WanPortRecord record({}, {Channel(-1, 0, 2)}, true);
    CWanPort& wan = MakePort(record);
    wan.ConfigureHardware();
    ASSERT_TRUE(errors.empty()) << errors[0].text;
    const auto channel = emulator->Ports().WanLines().Channel(kWanPortAddress, 0, 0);
    ASSERT_TRUE(channel.has_value());
    std::vector<uint8_t> everySlot(24);
    std::iota(everySlot.begin(), everySlot.end(), uint8_t{0});
    EXPECT_EQ(channel->timeSlots, everySlot);

    WanUdpRecord udp("clear", 0, 0, 0, 64);
    AddFlow(udp);
    wan.DefineStreams();
    wan.SetLoad(50.0);
    wan.SetupTransmit(0);
    const std::vector<chassis_sim::WanLineStream> streams = Streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(streams[0].bound);
    // Half of 44,210,000 bit/s over frames of (64 + 2 + 2) x 8 bits.
    EXPECT_EQ(streams[0].frameRate, 40634u);
    EXPECT_EQ(emulator->Ports().WanLines().ChannelTransmit(kWanPortAddress, 0, 0)->mode,
              chassis_sim::WanChannelTransmit::kContinuous);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, TheE1AndT1LineCardsRunAFlowOnTheirOneDs0Lines) {
    // The E1 card numbers its time slots from 1; the T1 card from 0. Both take the DS3 line
    // card's frame limits, so a flow's length checks pass and its streams go out on its channel.
    struct Case {
        uint32_t slot;
        std::vector<uint8_t> timeSlots;
    };
    const Case cases[] = {{7, {1}}, {8, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        errors.clear();
        WanPortRecord record({Line(0, 1)}, {Channel(0, 0, 2)});
        record.record.slot = c.slot;
        CWanPort& wan = MakePort(record);
        EXPECT_EQ(wan.Attributes().maxFrameLength, 8192u);
        EXPECT_EQ(wan.GetLineRate(0), 64000.0L) << "one DS0 a line";
        WanUdpRecord udp("e1t1", 0, 0, 2, 64);
        CFlow& flow = AddFlow(udp);
        flow.ValidatePacketLength(64);
        flow.ValidatePacketLength(1600);
        wan.ConfigureHardware();
        wan.DefineStreams();
        EXPECT_TRUE(errors.empty()) << errors[0].text;

        const chassis_sim::PortAddress address{0, static_cast<int32_t>(c.slot), 0};
        const auto channel = emulator->Ports().WanLines().Channel(address, 0, 0);
        ASSERT_TRUE(channel.has_value());
        EXPECT_EQ(channel->timeSlots, c.timeSlots);
        const auto streams = emulator->Ports().WanLines().Streams(address);
        ASSERT_EQ(streams.size(), 2u);
        EXPECT_TRUE(streams[1].bound);
        EXPECT_EQ(streams[1].FrameLength(), 64u);
        port.reset();
        flows.clear();
    }
}

TEST_F(WanPortTest, TheLinesTakeTheirSettingsInTheCardsTerms) {
    WanLineRecord line = Line(3, 4);
    line.clock = 1;    // loop timed
    line.loopback = 2; // remote
    line.framing = 4;  // SF
    line.buildOut = 3; // 110 to 220
    line.encoding = 1; // B8ZS
    WanPortRecord record({line}, {Channel(3, 0, 2)});
    // The DS3: looped clock, remote loopback, M13 framing, build-out ">=255".
    record.record.medium.wan.keptValue = 0x01010101;
    MakePort(record).StartAutoNegotiation();

    const auto t1 = emulator->Ports().WanLines().LineConfig(kWanPortAddress, 3);
    ASSERT_TRUE(t1.has_value());
    ASSERT_GE(t1->size(), 14u);
    // Clock, loopback, build-out, encoding, framing, active.
    EXPECT_EQ(std::vector<uint8_t>(t1->begin() + 8, t1->begin() + 14),
              (std::vector<uint8_t>{0, 2, 2, 1, 0, 1}));
    const auto ds3 = emulator->Ports().WanLines().LineConfig(kWanPortAddress,
                                                             chassis_sim::WanLinePorts::kDs3Line);
    ASSERT_TRUE(ds3.has_value());
    ASSERT_GE(ds3->size(), 16u);
    // Framing, clock, loopback, encoding, channelised (0), active, build-out.
    EXPECT_EQ(std::vector<uint8_t>(ds3->begin() + 9, ds3->begin() + 16),
              (std::vector<uint8_t>{1, 0, 2, 0, 0, 1, 1}));
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, LoadsConvertToPercentOfThePortsRate) {
    WanPortRecord record({Line(0, 12)}, {Channel(0, 0, 2)}); // 768,000 bit/s
    CWanPort& wan = MakePort(record);
    EXPECT_EQ(wan.ConvertLoad(50.0, 0), 0.0) << "no transmit streams";
    WanUdpRecord flowRecord("w1", 0, 0, 0, 64);
    AddFlow(flowRecord);
    wan.CheckTxStreamCount();
    struct Case {
        double value;
        int32_t unit;
        double percent;
    };
    const Case cases[] = {
        {50.0, 0, 50.0},     {0.384, 1, 50.0},  {384.0, 2, 50.0},
        {384000.0, 3, 50.0}, {600.0, 4, 43.75}, // 600 frames of (64 + 4 + 2) bytes a second
        {-1.0, 0, -1.0},     {10.0, 5, -2.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(wan.ConvertLoad(c.value, c.unit), c.percent) << c.value << " " << c.unit;
    }
    EXPECT_FALSE(wan.IsLoadAbove100(0.768, 1));
    EXPECT_TRUE(wan.IsLoadAbove100(0.769, 1));
    EXPECT_TRUE(IsLoadAbove100(&wan, 769.0, 2));
}

TEST_F(WanPortTest, ClearingTheStreamsEmptiesThePortsStreamTable) {
    WanPortRecord record({Line(0, 4)}, {Channel(0, 0, 2)});
    MakePort(record);
    WanUdpRecord flowRecord("w1", 0, 0, 3, 64);
    AddFlow(flowRecord);
    port->DefineStreams();
    ASSERT_EQ(Streams().size(), 3u);
    port->ClearStreams();
    EXPECT_TRUE(Streams().empty());
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(WanPortTest, FrameRelayChannelsTakeTheirLinkManagementInTheCardsTerms) {
    WanChannelRecord frameRelay = Channel(0, 0, 2);
    frameRelay.lmi = 2; // Annex-A
    frameRelay.direction = 1;
    frameRelay.nN1 = 6;
    frameRelay.nN3 = 4;
    frameRelay.nT1 = 10;
    frameRelay.nT2 = 15;
    WanChannelRecord ppp = Channel(0, 1, 2);
    ppp.dataLink = kWanLinkPpp;
    WanPortRecord record({Line(0, 4)}, {frameRelay, ppp});
    MakePort(record).CheckAutoNegotiation();

    constexpr int32_t kLmiCode = 176;
    const auto lmi = emulator->State().Load(0, kWanSlot, 0, kLmiCode);
    ASSERT_TRUE(lmi.has_value());
    ASSERT_GE(lmi->size(), 17u);
    EXPECT_EQ((*lmi)[3], 0u) << "the frame-relay channel, not the PPP one";
    // Annex-A, DCE, nN1, nN2, nN3, nN4, nT1, nT2, nT3.
    EXPECT_EQ(std::vector<uint8_t>(lmi->begin() + 8, lmi->begin() + 17),
              (std::vector<uint8_t>{C_ANNEX_A_PARM, UNI_DCE, 6, 0, 4, 0, 10, 15, 0}));
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace

namespace {

TEST_F(WanPortTest, PppChannelsGetTheirSessionByLineAndChannelAndTheLinkWaitWaitsForIt) {
    WanChannelRecord frameRelay = Channel(2, 0, 2);
    WanChannelRecord ppp = Channel(2, 1, 2);
    ppp.dataLink = kWanLinkPpp;
    WanLineRecord line = Line(2, 2);
    line.ds0Channels[2] = 1; // the PPP channel's DS0
    WanPortRecord record({line}, {frameRelay, ppp});
    std::vector<WanPppRecord> pppEntries(1);
    pppEntries[0].lineIndex = 2;
    pppEntries[0].channelPosition = 1;
    const uint8_t own[4] = {10, 9, 9, 1};
    std::memcpy(pppEntries[0].ppp.ownIpAddress, own, sizeof own);
    record.record.medium.wan.pppEntries = pppEntries.data();
    record.record.medium.wan.pppCount = 1;
    MakePort(record).CheckAutoNegotiation();
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    // Both go to the line card with the session's address (line 2, channel 1) in front.
    constexpr int32_t kPppConfigCode = 160, kPppControlCode = 168;
    const auto config = emulator->State().Load(0, kWanSlot, 0, kPppConfigCode);
    const auto control = emulator->State().Load(0, kWanSlot, 0, kPppControlCode);
    ASSERT_TRUE(config.has_value());
    ASSERT_TRUE(control.has_value());
    const std::vector<uint8_t> address{0, 0, 2, 1};
    ASSERT_GE(config->size(), 4u);
    ASSERT_GE(control->size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(config->begin(), config->begin() + 4), address);
    EXPECT_EQ(std::vector<uint8_t>(control->begin(), control->begin() + 4), address);
    EXPECT_NE(std::search(config->begin(), config->end(), std::begin(own), std::end(own)),
              config->end())
        << "the channel's own address from its PPP entry";

    // The link wait waits for the session to open: at once when the card opened it, to the
    // channel time-out when it stays closed.
    port->WaitForLink();
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    emulator->Ports().WanLines().SetPppDown(kWanPortAddress, 2, 1);
    const uint32_t start = ClockMs();
    port->WaitForLink();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "PPP of channel 1 of line 2 of WAN port W1 is not up after 20 "
                              "seconds.");
    EXPECT_GE(ClockMs() - start, 20000u);
    EXPECT_LT(ClockMs() - start, 22000u);
}

TEST_F(WanPortTest, AnIpFlowTakesItsProtocolAndCircuitFromItsRecord) {
    WanPortRecord record({Line(0, 4), Line(5, 8, 2)}, {Channel(0, 0, 2), Channel(5, 2, 4)});
    MakePort(record);
    FlowFlowRecord ipRecord{};
    ipRecord.flowType = kFlowWanIp;
    ipRecord.tagField = 1;
    std::snprintf(ipRecord.flowName, sizeof ipRecord.flowName, "ip");
    std::snprintf(ipRecord.txPortName, sizeof ipRecord.txPortName, "W1");
    ipRecord.variableCount = 2;
    ipRecord.variableSteps[CFlow::kStepSourceIp] = 1;
    ipRecord.weight = 1;
    ipRecord.frameLength = 100;
    ipRecord.load = -1.0F;
    ipRecord.vlanId = kFlowNoVlanId;
    FlowWanIpPart& ip = ipRecord.protocol.wanIp;
    ip.timeToLive = 9;
    ip.ipProtocol = 47;
    WriteBigEndian32(ip.sourceIp, 0x0A010001);
    WriteBigEndian32(ip.destinationIp, 0x0A020001);
    ip.circuit = {5, 2, 18, 0, 0, 0};

    flows.push_back(CreateFlowByProtocol(kFlowWanIp));
    auto* flow = dynamic_cast<CWanIpFlow*>(flows.back().get());
    ASSERT_NE(flow, nullptr);
    flow->Configure(&ipRecord);
    flow->SetTxPort(port.get());
    port->AddTxFlow(flow);
    EXPECT_EQ(flow->BaseStream().Protocol, 47);
    EXPECT_EQ(flow->BaseStream().TimeToLive, 9);
    EXPECT_EQ(flow->GetCrcSize(), 4u);
    port->RoundFlowFrameLengths();
    EXPECT_EQ(flow->FrameLength(), 112u);
    port->DefineStreams();

    const std::vector<chassis_sim::WanLineStream> streams = Streams();
    ASSERT_EQ(streams.size(), 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(streams[k].ProtocolType(), 2);
        EXPECT_EQ(streams[k].SourceIp(), 0x0A010001u + k);
        EXPECT_EQ(streams[k].FrameLength(), 112u);
        EXPECT_EQ(streams[k].line, 5u);
        EXPECT_EQ(streams[k].channel, 2u);
        EXPECT_EQ(streams[k].dlci, 18u);
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace

namespace {

TEST_F(WanPortTest, AFlowTakesNothingFromThePortsNetworksAndFormsNoReceivingFlow) {
    // The WAN port has no network that holds the flow's source address.
    WanPortRecord record({Line(0, 4)}, {Channel(0, 0, 2)});
    MakePort(record);
    WanUdpRecord flowRecord("w1", 0, 0, 0, 64);
    auto& flow = dynamic_cast<CWanUdpFlow&>(AddFlow(flowRecord));
    flow.ValidateNetworks();
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    EXPECT_EQ(ReadBigEndian32(flow.BaseStream().Gateway), 0u);
    EXPECT_EQ(ReadBigEndian32(flow.BaseStream().Netmask), 0u);

    RxFlowRecord rx;
    flow.FormRxFlow(rx, 3);
    flow.FormReverseRxFlow(rx, 3);
    EXPECT_TRUE(rx.gateway.empty() && rx.mask.empty() && rx.peerIp.empty() && rx.ownIp.empty());
    EXPECT_EQ(rx.vlanId, kFlowNoVlanId);
}

TEST_F(WanPortTest, AGroupsPortLoadWeighsWanFlowsByTheirChannels) {
    // Channel 0 holds 4 of the line's 12 DS0s (256,000 bit/s), channel 1 the other 8.
    WanLineRecord shared = Line(0, 12, 1);
    std::fill(shared.ds0Channels, shared.ds0Channels + 4, int16_t{0});
    WanPortRecord record({shared}, {Channel(0, 0, 2), Channel(0, 1, 2)});
    MakePort(record);
    WanUdpRecord first("c0", 0, 0, 0, 128);
    WanUdpRecord second("c1", 0, 1, 0, 128);
    WanUdpRecord third("c0 again", 0, 0, 0, 128);
    CGroup group;
    for (auto [flowRecord, load] : {std::pair{&first, 30.0}, {&second, 30.0}, {&third, 60.0}}) {
        CFlow& flow = AddFlow(*flowRecord);
        flow.SetLoadShare(load);
        group.Flows().push_back(&flow);
    }
    // (30 x 256k + 30 x 512k + 60 x 256k) / (256k + 512k): each channel counted once.
    EXPECT_EQ(GroupPortLoad(group, 50.0), 50.0);
    group.Flows().pop_back();
    EXPECT_EQ(GroupPortLoad(group, 50.0), 30.0);
}

} // namespace
