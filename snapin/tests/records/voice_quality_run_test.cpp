// The voice quality runner of the voice edition: two RTP voice flows, one each way between ports
// 2 and 3 of the Delta-110 on G.711 with two codec frames a packet, through a device that delays
// every frame by 40 us give or take 4 and loses 0.1 % of them; one engine run fills the voice
// table and, reshaped, those of the frame loss, latency and jitter tests.
#include "composite_run_fixture.h"

#include "flow_editor/traffic_protocols.h"
#include "flowengine/report_entries.h"
#include "flowengine/voip_rows.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/jitter_records.h"
#include "ibenchkit/latency_records.h"
#include "ibenchkit/voice_records.h"
#include "runners/test_runners.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ibenchkit::ResultKind;
using ibenchkit::VoiceResultRecord;
using wickmere_test::ChassisText;
using wickmere_test::kFrameLoss;
using wickmere_test::kJitter;
using wickmere_test::kLatency;

constexpr int16_t kVoice = 8;
constexpr const char* kVoiceDevice = "dut 0 0 2  0 0 3  latency-us 40 jitter-us 4 loss 0.001";

class VoiceQualityRunTest : public wickmere_test::CompositeRunTest {
protected:
    VoiceQualityRunTest() : CompositeRunTest(kVoice) {}
    std::string HostProgram() const override { return "parlan"; }
    void SetUp() override {
        CompositeRunTest::SetUp();
        // The fixture's IP flow and its group give way to the two voice flows.
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Groups().clear();
        for (auto& port : Object().GetSetup().Ports().entries) {
            port->engine.medium.ethernet.codecType = uint8_t(wickmere::flow_editor::kCodecG711ALaw);
        }
        AddVoiceFlow("V1", 0, 1);
        AddVoiceFlow("V2", 1, 0);
        Object().GetSetup().Parameters().test.steppedLoading = 1;
        Object().GetSetup().Parameters().test.numberOfLoads = 1;
        Object().GetSetup().Parameters().test.startLoad = 1;
    }
    void TearDown() override {
        FreeRows<VoiceResultRecord>(kVoice, ResultKind::Results);
        FreeRows<ibenchkit::VoiceRogueResultRecord>(kVoice, ResultKind::StrayFrames);
        FreePassedRows();
        CompositeRunTest::TearDown();
    }

    void AddVoiceFlow(const char* name, int32_t tx, int32_t rx) {
        auto flow = std::make_unique<wickmere::CFlowData>(name, kFlowRtp, tx, rx);
        flow->GetFlowRecord()->frameLength = int16_t(wickmere::flow_editor::RtpVoiceFrameLength(
            kFlowRtp, wickmere::flow_editor::kCodecG711ALaw, 0));
        flow->crcLength = 4;
        const auto ports = flow->GetUdpHeader();
        *ports.source = 5000;
        *ports.destination = 6000;
        *flow->GetRtpHeader() = 77;
        Object().GetSetup().Flows().AddFlow(std::move(flow));
    }
    void AddGroup(const char* name, const std::vector<int32_t>& flows, bool active = true) {
        auto group = std::make_unique<wickmere::CGroupData>(name);
        for (const int32_t flow : flows) {
            group->AddFlow(flow, true);
        }
        group->active = active ? 1 : 0;
        Object().GetSetup().Groups().push_back(std::move(group));
    }
    static std::vector<std::string> Names(const auto& rows) {
        std::vector<std::string> names;
        names.reserve(rows.size());
        for (const auto* row : rows) {
            names.push_back(row->name);
        }
        return names;
    }
};

// With an inactive group between the active ones, every row keeps its own values: the engine
// reports the active groups, its total of all flows and then the flows.
TEST_F(VoiceQualityRunTest, TheVoiceFlowsFillTheVoiceFrameLossLatencyAndJitterTables) {
    AddGroup("A", {0});
    AddGroup("Idle", {}, false);
    AddGroup("B", {1});
    ASSERT_EQ(PrepareAndRun(kVoice, ChassisText(kVoiceDevice)), 0);
    ASSERT_EQ(host_.completed.size(), 1u);
    EXPECT_EQ(host_.completed[0], std::make_pair(int32_t(kVoice), 0));

    const auto voice = Blocks<VoiceResultRecord>(kVoice);
    ASSERT_EQ(voice.size(), 1u);
    const auto& rows = voice[0];
    ASSERT_EQ(Names(rows), (std::vector<std::string>{"Total", "A", "B", "V1", "V2"}));
    const std::vector<int32_t> types = {0, 1, 1, 2, 2};
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r]->type, types[r]) << r;
        EXPECT_EQ(rows[r]->id, 1) << r;
    }
    const VoiceResultRecord& v1 = *rows[3];
    // Four G.711 frames a packet (the snap-in's count for the codec, the 218-byte frames): 50
    // packets a second for the fixture's 2 seconds, of which the device loses one.
    EXPECT_EQ(v1.txFrames, 100U);
    EXPECT_EQ(v1.lostFrames, 1U);
    EXPECT_NEAR(v1.avePsqm, 2.380, 0.0005);
    EXPECT_NEAR(v1.aveLatency, 40.0, 0.0005);
    EXPECT_LE(v1.minPsqm, v1.avePsqm);
    EXPECT_GE(v1.maxPsqm, v1.avePsqm);
    EXPECT_EQ(v1.frameSize, 218);
    ASSERT_GT(v1.txFrames, 0u);
    EXPECT_DOUBLE_EQ(v1.lostPercent, double(v1.lostFrames) * 100.0 / double(v1.txFrames));
    // Each group row is its own flow's, not its neighbour's.
    EXPECT_EQ(rows[1]->txFrames, v1.txFrames);
    EXPECT_EQ(rows[1]->lostFrames, v1.lostFrames);
    EXPECT_EQ(rows[2]->txFrames, rows[4]->txFrames);
    EXPECT_EQ(rows[2]->lostFrames, rows[4]->lostFrames);
    EXPECT_EQ(rows[0]->txFrames, v1.txFrames + rows[4]->txFrames);

    // The same run in the other tables, the voice counters reshaped.
    const auto loss = Blocks<ibenchkit::FrameLossResult>(kFrameLoss);
    const auto latency = Blocks<ibenchkit::LatencyResultRecord>(kLatency);
    const auto jitter = Blocks<ibenchkit::JitterResultRecord>(kJitter);
    ASSERT_EQ(loss.size(), 1u);
    ASSERT_EQ(latency.size(), 1u);
    ASSERT_EQ(jitter.size(), 1u);
    ASSERT_EQ(Names(loss[0]), Names(rows));
    ASSERT_EQ(Names(latency[0]), Names(rows));
    ASSERT_EQ(Names(jitter[0]), Names(rows));
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r]->name);
        EXPECT_EQ(loss[0][r]->txFrames, rows[r]->txFrames);
        EXPECT_EQ(loss[0][r]->rxFrames, rows[r]->rxFrames);
        EXPECT_EQ(loss[0][r]->lostFrames, rows[r]->lostFrames);
        EXPECT_EQ(loss[0][r]->inSequence, 0u);
        EXPECT_EQ(loss[0][r]->reserved1, 0u);
        EXPECT_EQ(loss[0][r]->iteration, 1);
        EXPECT_DOUBLE_EQ(latency[0][r]->aveLatency, rows[r]->aveLatency);
        EXPECT_EQ(jitter[0][r]->rxFrames, rows[r]->rxFrames);
    }
}

TEST_F(VoiceQualityRunTest, LostPercentIsAFloatingShareAndZeroWithoutTransmittedFrames) {
    AddGroup("A", {0});
    RillwayApi::tagVoIPResult entries[2]{};
    entries[1].head.txFrames = 0; // the Total, after the groups
    entries[1].lostFrames = 3;
    entries[0].head.txFrames = 1000; // A
    entries[0].lostFrames = 9;
    entries[0].rxFrames = 991;
    entries[0].averagePsqm = 2.5;
    entries[0].minimumPsqm = 1.5;
    entries[0].maximumPsqm = 3.5;
    entries[0].psqmDeviation = 0.25;
    entries[0].averageJitter = 4.0;
    Post(wickmere::kStatusIteration, entries, 2);
    const auto voice = Blocks<VoiceResultRecord>(kVoice);
    ASSERT_EQ(voice.size(), 1u);
    ASSERT_EQ(voice[0].size(), 2u);
    EXPECT_DOUBLE_EQ(voice[0][0]->lostPercent, 0.0);
    EXPECT_DOUBLE_EQ(voice[0][0]->aveLatency, 0.0); // nothing received
    const VoiceResultRecord& a = *voice[0][1];
    EXPECT_DOUBLE_EQ(a.lostPercent, 0.9);
    EXPECT_DOUBLE_EQ(a.minPsqm, 1.5);
    EXPECT_DOUBLE_EQ(a.avePsqm, 2.5);
    EXPECT_DOUBLE_EQ(a.maxPsqm, 3.5);
    EXPECT_DOUBLE_EQ(a.psqmDeviation, 0.25);
    EXPECT_DOUBLE_EQ(a.stdDeviation, 4.0);
}

// Warnings, port errors and packet rates are not this test's: only their texts are shown.
TEST_F(VoiceQualityRunTest, ErrorsPortErrorsAndPacketRatesLeaveNoBlockAndNoWarning) {
    RillwayApi::PacketRateSample samples[1]{};
    RillwayApi::PacketRateSampleBlock rates{1, samples, 1};
    for (const int32_t code :
         {wickmere::kStatusErrors, wickmere::kStatusPortErrors, wickmere::kStatusPacketRate}) {
        Post(code, &rates, 1);
    }
    EXPECT_TRUE(host_.blocks.empty());
    EXPECT_EQ(Object().m_runWarning, 0);
}

TEST_F(VoiceQualityRunTest, StrayStreamsReachAllFourTablesReshaped) {
    Object().GetSetup().Parameters().test.currentFrameSize = 256;
    RillwayApi::tagVoIPRogueStreamResult streams[1]{};
    auto& s = streams[0];
    std::snprintf(s.flowName, sizeof s.flowName, "lost");
    s.rxFrames = 9;
    s.frameLength = 214;
    s.crcSize = 4;
    s.addressLength = 16; // the voice rows give IPv4 texts all the same
    s.sourceAddress[0] = 10;
    s.sourceAddress[3] = 7;
    s.minimumLatency = 10;
    s.maximumLatency = 30;
    s.averageLatency = 20;
    for (uint32_t b = 0; b < RillwayApi::kVoipBuckets; ++b) {
        s.buckets[b] = b + 1;
    }
    s.averageJitter = 2.5;
    PostStrayStream(streams);
    EXPECT_EQ(TestsOf(ResultKind::StrayFrames), (std::vector<int32_t>{8, 0, 1, 2}));

    const auto voice = Blocks<ibenchkit::VoiceRogueResultRecord>(kVoice, ResultKind::StrayFrames);
    ASSERT_EQ(voice.size(), 1u);
    ASSERT_EQ(voice[0].size(), 1u);
    const auto& v = *voice[0][0];
    EXPECT_EQ(v.portName, "Port D110-3");
    EXPECT_EQ(v.flowName, "Flow lost");
    EXPECT_EQ(v.sourceAddress, "10.0.0.7");
    EXPECT_EQ(v.frameSize, 256); // the object's, not the stream's
    EXPECT_DOUBLE_EQ(v.stdDeviation, 2.5);
    EXPECT_DOUBLE_EQ(v.aveLatency, 20.0);

    const auto loss = Blocks<ibenchkit::FrameLossRogueResult>(kFrameLoss, ResultKind::StrayFrames);
    ASSERT_EQ(loss.size(), 1u);
    ASSERT_EQ(loss[0].size(), 1u);
    EXPECT_EQ(loss[0][0]->flowName, "Flow lost");
    EXPECT_EQ(loss[0][0]->rxFrames, 9u);
    EXPECT_EQ(loss[0][0]->frameSize, 218);

    ExpectStrayLatency();

    // Fifteen buckets and a zero sixteenth: history 8 sums the eighth to the fifteenth.
    const auto jitter = Blocks<ibenchkit::JitterStrayRecord>(kJitter, ResultKind::StrayFrames);
    ASSERT_EQ(jitter.size(), 1u);
    ASSERT_EQ(jitter[0].size(), 1u);
    for (size_t b = 0; b < 7; ++b) {
        EXPECT_EQ(jitter[0][0]->history[b], b + 1) << b;
    }
    EXPECT_EQ(jitter[0][0]->history[7], uint64_t(8 + 9 + 10 + 11 + 12 + 13 + 14 + 15));
    EXPECT_DOUBLE_EQ(jitter[0][0]->stdDeviation, 2.5);
}

TEST_F(VoiceQualityRunTest, ARefusedSetUpStartsNoEngine) {
    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    AddGroup("A", {0, 1});
    Object().GetSetup().Parameters().test.frameSizeAutomation = 1;
    Object().GetSetup().Parameters().test.frameSizeArray = {64};
    Object().GetSetup().Parameters().test.steppedFrameSizes = 0;
    Object().GetSetup().Tables().rateRows.sequences = {{4, 1000}}; // frames per second
    Object().GetSetup().Flows().at(0)->GetFlowRecord()->load = -10.0f;
    const int32_t failed = PrepareAndRun(kVoice, ChassisText(kVoiceDevice));
    tbxui::installPrompts(nullptr);
    ASSERT_EQ(failed, 0);
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(host_.blocks.empty());
    EXPECT_TRUE(host_.statusTexts.empty());
    ASSERT_EQ(host_.completed.size(), 1u);
}

} // namespace
