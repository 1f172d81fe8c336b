// What a run's load leaves in the user's set-up: a small set-up of every port kind (Ethernet
// with a voice codec, WAN PHY, POS, ATM) with IP, VLAN, IMIX, MPLS-path and ATM flows in one
// group, loaded into the flow engine as each test's runner loads it, under each kind of test
// parameters (each kind added to the ones before, as a user changes one thing at a time); the
// profile's archive of the set-up afterwards is compared, byte for byte through
// its digest, with the archive the load left before it was taken apart from the run's records.
#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/imix.h"
#include "core/lsp_store.h"
#include "core/wan_port.h"
#include "runner_fixture.h"
#include "runners/run_load.h"
#include "setup_archive/setup_archive.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_test_tails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

namespace wickmere_test {
namespace {

using ibenchkit::TestIndex;

constexpr int32_t kPsi930A = 66; // a 10-gigabit card
constexpr int32_t kTenGigSlot = 3;
// The emulator's POS card answers on its own chassis only: the POS port stays out of the runs.
constexpr int32_t kWanSlot = 7;
constexpr int32_t kAtmSlot = 5;
constexpr int32_t kIota550A = 60;
constexpr int32_t kG711ALaw = 1;
constexpr int32_t kImixStepSize = 594;
constexpr float kFirstRateTable = -10.0f; // the marker of rate sequence 1
constexpr float kOwnRate = 25.0f;
constexpr float kNoOwnRate = -1.0f;
constexpr int32_t kBurstCount = 100;
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// A sealed password's head, and the field's length: each save seals under a fresh nonce.
constexpr std::array<uint8_t, 3> kSealedHead = {'S', 'L', '1'};
constexpr size_t kSealedFieldBytes = 76;

// The digest of the archive with its sealed fields' random parts left out.
uint64_t Digest(std::vector<uint8_t> bytes) {
    for (size_t i = 0; i + kSealedFieldBytes <= bytes.size(); ++i) {
        if (std::equal(kSealedHead.begin(), kSealedHead.end(), bytes.begin() + std::ptrdiff_t(i))) {
            std::fill_n(bytes.begin() + std::ptrdiff_t(i + kSealedHead.size()),
                        kSealedFieldBytes - kSealedHead.size(), uint8_t(0));
        }
    }
    uint64_t hash = kFnvOffset;
    for (const uint8_t b : bytes) {
        hash = (hash ^ b) * kFnvPrime;
    }
    return hash;
}

// One kind of test parameters the load reads differently.
struct RunKind {
    const char* name;
    std::function<void(wickmere::Setup&)> set;
};

const std::vector<RunKind>& RunKinds() {
    static const std::vector<RunKind> kinds = {
        {"duration", [](wickmere::Setup&) {}},
        {"frame count",
         [](wickmere::Setup& s) {
             s.Parameters().test.frameCountOrDuration = 1;
             s.Parameters().test.burstCount = kBurstCount;
         }},
        {"random frame sizes",
         [](wickmere::Setup& s) {
             s.Parameters().test.frameLenTabeling = 1;
             auto& table = s.Tables().frameLengths;
             table.sequences.resize(1);
             table.sequences[0].resize(1);
             table.sequences[0][0].frameSize = wickmere::tagFrameLenData::kRandomSize;
             table.anyRandom = 1;
         }},
        {"frame size automation",
         [](wickmere::Setup& s) {
             s.Parameters().test.frameSizeAutomation = 1;
             s.Parameters().test.steppedFrameSizes = 1;
             s.Parameters().test.frameSizeEnd = 512;
         }},
    };
    return kinds;
}

// The expected digest of each test and kind of parameters, taken on the load before the split,
// but for the flows' rates it then overwrote where no flow runs at a rate of its own: by frame
// count the archive is again the one of a run by duration.
struct Expected {
    TestIndex test;
    const char* kind;
    uint64_t digest;
};

constexpr std::array<Expected, 8> kExpected = {{
    {TestIndex::FrameLoss, "duration", 0xd5af8487eafb577eull},
    {TestIndex::Throughput, "duration", 0xd5af8487eafb577eull},
    {TestIndex::FrameLoss, "frame count", 0xd5af8487eafb577eull},
    {TestIndex::Throughput, "frame count", 0xd5af8487eafb577eull},
    {TestIndex::FrameLoss, "random frame sizes", 0x666d522f60dbf60full},
    {TestIndex::Throughput, "random frame sizes", 0x666d522f60dbf60full},
    {TestIndex::FrameLoss, "frame size automation", 0x666d522f60dbf60full},
    {TestIndex::Throughput, "frame size automation", 0x666d522f60dbf60full},
}};

class RunFieldsArchive : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        wickmere::Setup& s = Object().GetSetup();
        s.Ports().entries[0]->engine.medium.ethernet.codecType = kG711ALaw;
        auto& wanPhy = AddPort({kPsi930A, 0, kTenGigSlot, 0, {10, 2, 0, 1}});
        wanPhy.engine.medium.ethernet.wanPhyInterface = 1;
        AddPort({wickmere::kLambda630A, 0, kWanSlot, 0, {10, 3, 0, 1}});
        s.Ports().wan.push_back(
            std::make_unique<wickmere::CWANPort>("W0", 0, kWanSlot, 0, wickmere::kLambda630A));
        AddPort({kIota550A, 0, kAtmSlot, 0, {10, 4, 0, 1}});
        s.Ports().atm.push_back(
            std::make_unique<wickmere::CATMPort>("A0", 0, kAtmSlot, 0, kIota550A));
        s.Ports().state.assign(s.Ports().entries.size(), 1);
        AddFlow("vlan", 0, 1);
        auto vlan = std::make_unique<wickmere::CFlowData>("vlan", kFlowVlanIp, 0, 1);
        vlan->txVlanId = 10;
        vlan->rxVlanId = 11;
        s.Flows().flows.back() = std::move(vlan);
        AddImixFlow(s);
        AddPathFlow(s);
        s.Flows().AddFlow(std::make_unique<wickmere::CFlowData>("phy", kFlowIp, 2, 0));

        auto atm = std::make_unique<wickmere::CFlowData>("atm", kFlowAtmUdp, 4, 4);
        atm->SetAtmVc(0, 32, 1);
        s.Flows().AddFlow(std::move(atm));
        // The first flow runs at a rate sequence of its own, the second at a rate of its own.
        s.Flows().at(0)->GetFlowRecord()->load = kFirstRateTable;
        s.Tables().rateRows.sequences = {{0, 10, 20}};
        s.Flows().at(1)->GetFlowRecord()->load = kOwnRate;
        for (uint32_t f = 1; f < s.Flows().size(); ++f) {
            s.Groups().front()->AddFlow(f, true);
        }
    }
    void TearDown() override {
        Object().GetSetup().Flows().flows.clear();
        imix_.reset();
        RunnerTest::TearDown();
    }

    void AddImixFlow(wickmere::Setup& s) {
        imix_ = std::make_unique<wickmere::ImixTable>(false);
        imix_->steps.push_back(
            std::make_unique<wickmere::ImixStep>(kImixStepSize, 100.0, imix_.get()));
        auto flow = std::make_unique<wickmere::CFlowData>("imix", kFlowIp, 1, 0);
        flow->imixFlag = 1;
        flow->imixStep = imix_->steps.front().get();
        s.Flows().AddFlow(std::move(flow));
    }
    void AddPathFlow(wickmere::Setup& s) {
        auto path = std::make_unique<wickmere::CLSPStore>();
        path->labelName = "P1";
        s.Paths().push_back(std::move(path));
        auto flow = std::make_unique<wickmere::CFlowData>("mpls", kFlowMplsIp, 0, 1);
        flow->labelCount = 2;
        flow->labels[0].label = 16;
        flow->labels[1].label = ~int32_t(0); // path 1
        flow->labels[1].bottomOfStack = 1;
        s.Flows().AddFlow(std::move(flow));
    }

    // The set-up loaded for `test` as its runner loads it, and taken down again; the loads the
    // engine got for the first two flows.
    std::array<float, 2> Load(TestIndex test) {
        Object().m_currentTest = int16_t(test);
        std::vector<uint8_t> storage(sizeof(FlowLatencySetupRecord), 0);
        auto& record = *reinterpret_cast<FlowSetupRecord*>(storage.data());
        wickmere::RunLoad load(Object().GetSetup(), Object(), Object().m_currentTest);
        EXPECT_TRUE(Object().BuildEngineSetup(record, load, true));
        std::array<float, 2> engineLoads{};
        for (size_t f = 0; f < engineLoads.size(); ++f) {
            const FlowFlowRecord* engine = load.EngineFlowRecord(f);
            EXPECT_NE(engine, nullptr);
            engineLoads[f] = engine != nullptr ? engine->load : 0;
        }
        load.FreeGroups();
        for (auto& group : Object().GetSetup().Groups()) {
            group->FreeFlowIndexArray();
        }
        load.FreeRateLists(record.stepTables);
        Object().FreeFrameLenTable(record.stepTables);
        Object().FreeCustomLoadTable(record.stepTables);
        Object().FreeCustomFrameTable(record.customFrames);
        FlowClear();
        return engineLoads;
    }

    // The archive of the set-up. The ATM and WAN port records keep the addresses of the arrays
    // their last fill made, which the archive copies and a load refills: they are left out.
    std::vector<uint8_t> ArchiveBytes() {
        std::vector<FlowPortRecord> kept;
        for (auto& port : Object().GetSetup().Ports().entries) {
            kept.push_back(port->engine);
            auto& medium = port->engine.medium;
            if (port->engine.portType == kFlowPortAtm) {
                medium.atm.vcTable = nullptr;
                medium.atm.payloadPattern = nullptr;
            } else if (port->engine.portType == kFlowPortWan) {
                medium.wan.lines = medium.wan.channels = medium.wan.pvcs = nullptr;
                medium.wan.pppEntries = medium.wan.fifthList = nullptr;
            }
        }
        std::vector<uint8_t> bytes = StoredBytes();
        for (size_t i = 0; i < kept.size(); ++i) {
            Object().GetSetup().Ports().entries[i]->engine = kept[i];
        }
        return bytes;
    }
    std::vector<uint8_t> StoredBytes() {
        const auto path = std::filesystem::temp_directory_path() /
                          ("wickmere-run-fields-" + std::to_string(getpid()) + ".bin");
        {
            ibenchkit::CArchive archive(path.string(), ibenchkit::CArchive::store);
            wickmere::ArchiveCodec codec(archive);
            wickmere::StoreSetup(Object().GetSetup(), codec);
            archive.Close();
        }
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        in.close();
        std::filesystem::remove(path);
        return bytes;
    }

    std::unique_ptr<wickmere::ImixTable> imix_;
};

// The load reads the test only to tell a throughput run (rate lists for every trial) from the
// others.
constexpr std::array<TestIndex, 2> kTests = {TestIndex::FrameLoss, TestIndex::Throughput};

TEST_F(RunFieldsArchive, TheSetUpAfterEachLoadHoldsWhatTheRunLeftInItBefore) {
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(ChassisText(kDeviceLine), error);
    ASSERT_TRUE(config) << error;
    tbx_examples::VirtualFlowChassis chassis(*config);
    ASSERT_TRUE(chassis.Start(error)) << error;
    ASSERT_TRUE(chassis.Link());
    const std::vector<uint8_t> before = ArchiveBytes();
    for (const RunKind& kind : RunKinds()) {
        kind.set(Object().GetSetup());
        for (const TestIndex test : kTests) {
            const std::array<float, 2> engineLoads = Load(test);
            // Where no flow runs at a rate of its own only the engine's copies say so: the
            // flows keep their rate sequence and their rate.
            const bool ownRates = std::string(kind.name) == "duration";
            EXPECT_EQ(engineLoads[0], ownRates ? kFirstRateTable : kNoOwnRate) << kind.name;
            EXPECT_EQ(engineLoads[1], ownRates ? kOwnRate : kNoOwnRate) << kind.name;
            EXPECT_EQ(Object().GetSetup().Flows().at(0)->GetFlowRecord()->load, kFirstRateTable);
            EXPECT_EQ(Object().GetSetup().Flows().at(1)->GetFlowRecord()->load, kOwnRate);
            const std::vector<uint8_t> after = ArchiveBytes();
            EXPECT_NE(after, before) << kind.name << " " << int(test);
            const uint64_t digest = Digest(after);
            const auto expected = std::find_if(kExpected.begin(), kExpected.end(), [&](auto& e) {
                return e.test == test && std::string(e.kind) == kind.name;
            });
            ASSERT_NE(expected, kExpected.end());
            EXPECT_EQ(digest, expected->digest)
                << kind.name << " " << int(test) << std::hex << " digest " << digest;
        }
    }
}

} // namespace
} // namespace wickmere_test
