// Learning frames over a wired pair and over a pair whose wire is missing (with the user's
// Abort, Retry and Ignore), and the gaps that the ports are given afterwards.
#include "engine/test_frames.h"
#include "engine_test_support.h"

namespace {

using namespace engine_test;

class EngineLearningTest : public WiredChassisTest {
protected:
    // The receive port counts every frame as a trigger, as the test's trigger set-up makes it.
    void ArmTrigger(int16_t slot) {
        HTTriggerArgs trigger{};
        trigger.range = 1;
        ASSERT_GE(HTTrigger(HTTRIGGER_1, HTTRIGGER_ON, &trigger, 0, slot, 0), 0);
    }
    static std::vector<std::string> Texts(uint16_t status) {
        std::vector<std::string> texts;
        for (const TestProgressStruct& post : g_posts) {
            if (post.Status == status) {
                texts.emplace_back(post.Text);
            }
        }
        return texts;
    }
    static constexpr int32_t kDataLength = 60;
};

constexpr char kMissingFrame[] = "Did not receive learning frame:\n\nfrom:\tHub: 1, Slot: 1, Port: "
                                 "1\nto:\tHub: 1, Slot: 3, Port: 1\n";

TEST_F(EngineLearningTest, AWiredPairLearnsInThreeCyclesAndGetsItsBurstBack) {
    params.LearningRetries = 0; // becomes 3
    Build(kTxSlot, kRxSlot);
    ASSERT_NO_FATAL_FAILURE(ArmTrigger(kRxSlot));
    EXPECT_EQ(test->BenchSendLearningFrames(nullptr, kDataLength), 1);
    EXPECT_EQ(test->bLearned, 1);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(Texts(kStatusLearning),
              (std::vector<std::string>{"Performing learning packets...",
                                        "Performing learning packets trial #1...",
                                        "Performing learning packets trial #2...",
                                        "Performing learning packets trial #3..."}));
    EXPECT_EQ(Texts(kStatusLearningResults),
              std::vector<std::string>{"Receiving learning results for (1,1,1) and (1,2,1)..."});
    const auto settings = emulator->Traffic().Settings({0, kTxSlot, 0});
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->burst, test->Pairs[0]->TxPort.GetBurstCount());
    EXPECT_EQ(settings->length, static_cast<uint32_t>(kDataLength));
}

struct MissingRow {
    const char* name;
    std::vector<int32_t> answers;
    int32_t result;
    size_t shown;
    int32_t runStatus;
};

TEST_F(EngineLearningTest, AMissingWireIsReportedAndTheUserDecides) {
    const std::vector<MissingRow> rows = {
        {"Abort ends the run", {kAnswerAbort}, 0, 1, kAnswerAborted},
        {"Ignore goes on as learned", {kAnswerIgnore}, 1, 1, 0},
        {"Retry learns the pair again", {kAnswerRetry, kAnswerRetry, kAnswerIgnore}, 1, 3, 0},
    };
    for (const MissingRow& row : rows) {
        SCOPED_TRACE(row.name);
        BenchRunStatus = 0;
        BenchStopRequested = 0;
        g_shown.clear();
        g_posts.clear();
        g_answers.assign(row.answers.begin(), row.answers.end());
        Build(kTxSlot, kUnwiredSlot);
        ASSERT_NO_FATAL_FAILURE(ArmTrigger(kUnwiredSlot));
        EXPECT_EQ(test->BenchSendLearningFrames(nullptr, kDataLength), row.result);
        EXPECT_EQ(g_shown, std::vector<std::string>(row.shown, kMissingFrame));
        EXPECT_EQ(BenchRunStatus, row.runStatus);
        EXPECT_EQ(test->bLearned, row.result);
        // The first cycle, and each Retry under the pair's number, post "trial #1".
        const auto learning = Texts(kStatusLearning);
        EXPECT_EQ(
            std::count(learning.begin(), learning.end(), "Performing learning packets trial #1..."),
            static_cast<std::ptrdiff_t>(1 + row.shown - 1));
    }
}

struct GapRow {
    int16_t slot;
    int16_t speed;
    int32_t gapBits;
    uint32_t gapNs; // what the port sends with, from the value and scale it was given
};

TEST_F(EngineLearningTest, GapsAreGivenInNanosecondsOrAScaleAbove) {
    const std::vector<GapRow> rows = {
        {kTxSlot, 1, 96, 960},            // 100 Mbit/s: 10 ns a bit
        {kTxSlot, 0, 96, 9600},           // 10 Mbit/s: 100 ns a bit
        {kTxSlot, 0, 2000000, 200000000}, // 200,000,000 ns: 200,000 at the micro scale
    };
    Build(kTxSlot, kRxSlot);
    for (const GapRow& row : rows) {
        SCOPED_TRACE(row.gapBits);
        BenchPort& port = test->Pairs[0]->TxPort;
        port.iSpeedLevel = row.speed;
        port.ulGapHigh = row.gapBits;
        test->BenchSetGaps(1);
        const auto settings = emulator->Traffic().Settings({0, row.slot, 0});
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->gap_ps, row.gapNs * uint64_t{chassis_sim::kPsPerNs});
    }
    EXPECT_TRUE(g_shown.empty());
}

constexpr int16_t kFillAs = 3; // content: all 0xAA
constexpr int16_t kContentIp = 5;
constexpr uint8_t kTxMac[] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kRxMac[] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x02};

class EngineFrameTest : public EngineLearningTest {
protected:
    void BuildWith(int16_t content) {
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->iProtocol = content;
        }
        std::copy(std::begin(kTxMac), std::end(kTxMac), pair.TxPort.MACSourceAddr);
        std::copy(std::begin(kRxMac), std::end(kRxMac), pair.TxPort.MACDestinationAddr);
        std::copy(std::begin(kRxMac), std::end(kRxMac), pair.RxPort.MACSourceAddr);
        std::copy(std::begin(kTxMac), std::end(kTxMac), pair.RxPort.MACDestinationAddr);
        pair.TxPort.IPSourceAddr[3] = 1;
        pair.RxPort.IPSourceAddr[3] = 2;
        Build(kTxSlot, kRxSlot);
    }
    static std::vector<int32_t> Bytes(const uint8_t (&mac)[6]) {
        return std::vector<int32_t>(std::begin(mac), std::end(mac));
    }
};

TEST_F(EngineFrameTest, AFillPatternIsTheHeaderThePeersMacTheSignatureAndTheFill) {
    params.FrameSize = 64;
    BuildWith(kFillAs);
    const int32_t header = test->Pairs[0]->RxPort.GetHeaderLength();
    ASSERT_EQ(test->SetFillPatterns(), 1);
    // The buffer holds the receive port's pattern, the last one written.
    const std::vector<int32_t>& fill = test->piFill;
    ASSERT_EQ(fill.size(), 60u + kFillSpareWords);
    EXPECT_EQ(std::vector<int32_t>(fill.begin(), fill.begin() + 6), Bytes(kTxMac))
        << "addressed to the transmit port";
    std::array<int32_t, 6> signature{};
    GetTestSignature(signature.data());
    EXPECT_EQ(std::vector<int32_t>(fill.begin() + header, fill.begin() + header + 6),
              Bytes(kTxMac));
    EXPECT_EQ(std::vector<int32_t>(fill.begin() + header + 6, fill.begin() + header + 12),
              std::vector<int32_t>(signature.begin(), signature.end()));
    EXPECT_TRUE(std::all_of(fill.begin() + header + 12, fill.begin() + 60,
                            [](int32_t b) { return b == 0xAA; }));
    EXPECT_TRUE(std::all_of(fill.begin() + 60, fill.end(), [](int32_t b) { return b == 0; }));

    const size_t posts = g_posts.size();
    EXPECT_EQ(test->SetFillPatterns(), 1);
    EXPECT_EQ(g_posts.size(), posts) << "written once until a clean-up";
}

TEST_F(EngineFrameTest, TheTransmitHeaderAddressesTheReceivePortsStream) {
    BuildWith(kContentIp);
    std::array<int32_t, 128> words{};
    const BenchPair& p = *test->Pairs[0];
    const int32_t length = BenchBuildFrameHeader(p, words.data(), true, 60, 3);
    ASSERT_EQ(length, 34);
    // IP destination: the receive port's address plus the stream offset, after the Ethernet
    // header and 16 bytes of IP header.
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 30, words.begin() + 34),
              (std::vector<int32_t>{0, 0, 0, 5}));
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 6), Bytes(kRxMac));
}

TEST_F(EngineFrameTest, RouterLearningLeavesThePortsSendingSingleBurstsWithTriggersOff) {
    params.RouterTest = 1;
    BuildWith(kContentIp);
    EXPECT_EQ(test->BenchLearnRouterAddresses(), 1);
    EXPECT_EQ(test->bArpLearned, 1);
    for (const int16_t slot : {kTxSlot, kRxSlot}) {
        const auto settings = emulator->Traffic().Settings({0, slot, 0});
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->mode, chassis_sim::TransmitMode::kBurst) << slot;
        EXPECT_FALSE(settings->triggers.triggers[0].on || settings->triggers.triggers[1].on)
            << slot;
    }
    EXPECT_EQ(test->BenchLearnRouterAddresses(), 0) << "learned once until a clean-up";
}

TEST_F(EngineFrameTest, RouterLearningAndAdvertisementSkipWhatHasNothingToDo) {
    params.RouterTest = 1;
    BuildWith(kFillAs);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(test->BenchLearnRouterAddresses(), 1) << "a pair without IP is skipped";
    EXPECT_EQ(clock.NowMs() - start, 2000) << "only the pauses between the passes";
    EXPECT_EQ(test->BenchAdvertiseRoutes(), 1);

    params.RouterTest = 0;
    BuildWith(kContentIp);
    EXPECT_EQ(test->BenchLearnRouterAddresses(), 0);
    EXPECT_EQ(test->BenchAdvertiseRoutes(), 0);
}

TEST_F(EngineFrameTest, RoutesAreAdvertisedOnlyByPortsWithNetworks) {
    params.RouterTest = 1;
    BuildWith(kContentIp);
    EXPECT_EQ(test->BenchAdvertiseRoutes(), 0) << "the receive port has no network";
    test->Pairs[0]->RxPort.NetsIPs[0] = 0x0A010000;
    EXPECT_EQ(test->BenchAdvertiseRoutes(), 1);
    const auto settings = emulator->Traffic().Settings({0, kRxSlot, 0});
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->length, static_cast<uint32_t>(test->iFrameSize - 4))
        << "the data length of the trial returns";
}

} // namespace

namespace {

using namespace engine_test;

class EngineVfdTest : public WiredChassisTest {};

TEST_F(EngineVfdTest, OneToManyFramesTakeTheirAddressAndSignatureFromTheTable) {
    std::array<PortPairStruct, 2> pairs{};
    const uint8_t macs[3][6] = {{2, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 2}, {2, 0, 0, 0, 0, 3}};
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i].TxPort.iSlot = kTxSlot;
        pairs[i].RxPort.iSlot = static_cast<int16_t>(kRxSlot + i);
        std::copy_n(macs[0], 6, pairs[i].TxPort.MACSourceAddr);
        std::copy_n(macs[1 + i], 6, pairs[i].RxPort.MACSourceAddr);
        pairs[i].TxPort.iProtocol = 5;
    }
    test = std::make_unique<PlainTest>(pairs.data(), 2, &params, RecordPost, ScriptedAnswer);
    ASSERT_EQ(test->bOneToMany, 1);
    ASSERT_EQ(test->BenchSetupVfdTable(0), 1);
    ASSERT_EQ(test->VfdTable.size(), 48u);
    EXPECT_EQ(test->iVfdRange, 24);
    EXPECT_EQ(test->iVfdOffset, 0);
    std::array<int32_t, 6> signature{};
    GetTestSignature(signature.data());
    for (size_t i = 0; i < 2; ++i) {
        const int32_t* entry = &test->VfdTable[i * 24];
        const std::vector<int32_t> rx(macs[1 + i], macs[1 + i] + 6);
        EXPECT_EQ(std::vector<int32_t>(entry, entry + 6), rx);
        EXPECT_EQ(std::vector<int32_t>(entry + 6, entry + 12),
                  std::vector<int32_t>(macs[0], macs[0] + 6));
        // An IP sender's third group starts with the IP type.
        EXPECT_EQ(std::vector<int32_t>(entry + 12, entry + 18),
                  (std::vector<int32_t>{0x08, 0x00, rx[2], rx[3], rx[4], rx[5]}));
        EXPECT_EQ(std::vector<int32_t>(entry + 18, entry + 24),
                  std::vector<int32_t>(signature.begin(), signature.end()));
    }
}

} // namespace
