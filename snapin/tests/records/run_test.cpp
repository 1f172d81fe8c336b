// Running a test through the snap-in object: the check of the set-up and the slots it
// reserves, the set-up loaded into the real flow engine, and the runners' result blocks, against
// the emulated flow-test chassis in virtual time.
#include "recording_host.h"
#include "records_fixture.h"
#include "runners/run_fields.h"
#include "runners/run_load.h"
#include "runners/test_runners.h"
#include "support/device_network.h"
#include "support/virtual_flow_chassis.h"
#include "test_paths.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "core/group_data.h"
#include "flowengine/flow_exports.h"
#include "flowengine/report_entries.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/jitter_records.h"
#include "ibenchkit/latency_records.h"
#include "ibenchkit/packet_rate_records.h"
#include "ibenchkit/port_error_records.h"
#include "ui/core/prompt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>

namespace {

using wickmere::CFlowData;
using wickmere::CGroupData;

// Drives the snap-in object from the check of a set-up to the result rows the host receives.
// RunTest builds a small set-up, Connect links the chassis library to an emulator, and
// PrepareAndRun reserves, runs and notes who owns slot 0 at each stage. Other tests stop earlier:
// they call the check alone, build rate lists through RunLoad, or, in StatusReports, hand status
// records straight to a runner. The library link and the flow engine are reached through free
// functions and are shared by all tests, so an emulator must stay alive while slots are queried.
// Result rows arrive as untyped pointers and must be deleted as the type the runner made.
constexpr int32_t kDelta110 = 40;
constexpr int32_t kSpeed100Mb = 8;
// Must match the line in the chassis file character for character, double spaces included, or
// ChassisText finds nothing to replace.
constexpr const char* kDeviceLine = "dut 0 0 2  0 0 3  capacity 100000 latency-us 40";

// Gives the chassis file's text with its device line exchanged. Passing kDeviceLine itself yields
// the file as it is, and a text without that line also comes back unchanged, so a test with
// another device then runs against the file's own.
std::string ChassisText(const std::string& device) {
    std::string text = tbx_examples::FileText(FLOWTEST_CHASSIS);
    const size_t at = text.find(kDeviceLine);
    if (at != std::string::npos) {
        text.replace(at, std::strlen(kDeviceLine), device);
    }
    return text;
}

// Two ports of the Delta-110 in slot 0 through the device, flows F1 (2 → 3) and F2 (3 → 2) in
// group G1, 64-byte frames, loads 50, 75 and 100 % of 2 s each.
class RunTest : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        AddEthernetPort("D110-2", 2, 1);
        AddEthernetPort("D110-3", 3, 2);
        AddFlow("F1", 0, 1);
        AddFlow("F2", 1, 0);
        auto group = std::make_unique<CGroupData>("G1");
        // The group names its flows by their index in the flow list: 0 is F1 and 1 is F2.
        group->AddFlow(0, true);
        group->AddFlow(1, true);
        Object().GetSetup().Groups().push_back(std::move(group));
        auto& p = Object().GetSetup().Parameters().test;
        // The load of iteration i is startLoad + (i - 1) x stepLoad, which the tests below use to
        // work out the expected values.
        p.steppedLoading = 1;
        p.numberOfLoads = 3;
        p.startLoad = 50;
        p.stepLoad = 25;
        p.duration = 2;
        Object().GetSetup().Parameters().fastMode = 0;
        wickmere_test::BindHost(Object(), host_, hostPorts_);
    }

    // Adds a port in slot 0 in the host's and the snap-in's form, with its state set to 1, taking
    // part. Tests that need another slot or state change the last element of the lists afterwards,
    // which works because the set-up points at the same host record.
    void AddEthernetPort(const char* name, int32_t number, uint8_t lastOctet) {
        auto vanta = std::make_unique<wickmere::VANTAPORT>();
        vanta->nPort = number;
        vanta->nCardModel = kDelta110;
        // The list's size before the push is the index the new port will have.
        vanta->nPortIndex = int32_t(Object().GetSetup().Ports().records.size());
        auto port = std::make_unique<wickmere::CPortData>(kDelta110);
        FlowPortRecord& r = port->engine;
        std::snprintf(r.portName, sizeof r.portName, "%s", name);
        r.port = uint32_t(number);
        r.speed = kSpeed100Mb;
        r.loadMode = -1;
        tbx_examples::PutDeviceNetwork(*port, lastOctet);
        Object().GetSetup().Ports().records.push_back(vanta.get());
        Object().GetSetup().Ports().entries.push_back(std::move(port));
        Object().GetSetup().Ports().state.push_back(1);
        vantas_.push_back(std::move(vanta));
    }
    // Adds a flow between two ports given by their index in the port list, not by their port
    // number: F1 from 0 to 1 runs from D110-2 to D110-3. The flow itself stays where it is when
    // its pointer moves into the list, so the returned reference remains good while the list keeps
    // the flow.
    CFlowData& AddFlow(const char* name, int32_t tx, int32_t rx) {
        auto flow = std::make_unique<CFlowData>(name, kFlowIp, tx, rx);
        // 60 bytes and the 4 of the CRC make the 64-byte frames that the result rows report.
        flow->GetFlowRecord()->frameLength = 60;
        flow->crcLength = 4;
        CFlowData& made = *flow;
        Object().GetSetup().Flows().AddFlow(std::move(flow));
        return made;
    }

    // The emulator of the chassis text, linked without reserving any slot, the host's port
    // records under its controller.
    std::unique_ptr<tbx_examples::VirtualFlowChassis> Connect(const std::string& chassis) {
        // The caller must keep the returned emulator for as long as it runs tests or asks for slot
        // ownership. Failures here are EXPECTs because the ASSERT macros cannot be used in a
        // function that returns a value.
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(chassis, error);
        EXPECT_TRUE(config) << error;
        auto emulator = std::make_unique<tbx_examples::VirtualFlowChassis>(*config);
        EXPECT_TRUE(emulator->Start(error)) << error;
        EXPECT_EQ(BKSocketLink("127.0.0.1", emulator->Emulator().Port(), 0), 1);
        EXPECT_GE(BKSetPortMappingMode(1), 0);
        for (auto& vanta : vantas_) {
            // The controller is asked for after the link is made, and each port record gets it
            // before the check runs.
            vanta->nController = QVGetController();
        }
        return emulator;
    }

    // Prepares and runs the test on the emulator; the prepare's error flag.
    int32_t PrepareAndRun(int16_t test, const std::string& chassis) {
        // Held to the end of the function, so that the last ownership query still has a chassis to
        // ask.
        const auto emulator = Connect(chassis);
        int32_t failed = 0;
        freeBefore_ = HTSlotOwnership(0, 0);
        Object().PrepareForRun(test, &failed);
        // A refused preparation skips the run and leaves mineDuringRun_ as it was, which is -1 in
        // a fresh fixture.
        if (failed == 0) {
            mineDuringRun_ = HTSlotOwnership(0, 0);
            Object().Run(test);
        }
        ownerAfterRun_ = HTSlotOwnership(0, 0);
        return failed;
    }

    // Collects the rows of the blocks of kind Results, one inner vector per block in order of
    // arrival. The cast from void* is unchecked, so Row must be the record type of the test that
    // ran. The pointers are borrowed from host_ and end with FreeRows.
    template <class Row> std::vector<std::vector<const Row*>> Blocks() const {
        std::vector<std::vector<const Row*>> out;
        for (const auto& block : host_.blocks) {
            if (block->kind == int32_t(ibenchkit::ResultKind::Results)) {
                std::vector<const Row*> rows;
                for (void* row : block->rows) {
                    rows.push_back(static_cast<const Row*>(row));
                }
                out.push_back(rows);
            }
        }
        return out;
    }
    // Deletes the rows of each block, whatever its kind, so those still present must all be of
    // type Row. A test with rows of another type deletes them itself and clears the list first.
    template <class Row> void FreeRows() {
        for (auto& block : host_.blocks) {
            for (void* row : block->rows) {
                delete static_cast<Row*>(row);
            }
            // Cleared so that a second call, as in the tests that loop over cases, does not delete
            // the same rows again.
            block->rows.clear();
        }
    }

    // TearDown lets go of object_ before the members of this fixture are destroyed, so the host
    // and its port list outlive the object bound to them.
    wickmere_test::RecordingHost host_;
    ibenchkit::VantaPortArray hostPorts_;
    // Hides the base fixture's member of the same name. AddEthernetPort fills this list and
    // Connect gives the controller to the records in it; a port added by the base's AddPort lands
    // in the other list.
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas_;
    int32_t freeBefore_ = -1;
    int32_t mineDuringRun_ = -1;
    int32_t ownerAfterRun_ = -1;
};

// Slot ownership as the chassis library answers it.
constexpr int32_t kSlotOthers = 0;
constexpr int32_t kSlotMine = 1;
constexpr int32_t kSlotFree = 2;

TEST_F(RunTest, FrameLossLosesWhatTheDeviceCannotForwardAtEachLoad) {
    ASSERT_EQ(PrepareAndRun(0, ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40")),
              0);
    // A whole run takes a free slot, holds it while running and gives it back.
    EXPECT_EQ(freeBefore_, kSlotFree);
    EXPECT_EQ(mineDuringRun_, kSlotMine);
    EXPECT_EQ(ownerAfterRun_, kSlotFree);
    ASSERT_EQ(host_.completed.size(), 1u);
    EXPECT_EQ(host_.completed[0], std::make_pair(0, 0));
    const auto blocks = Blocks<ibenchkit::FrameLossResult>();
    ASSERT_EQ(blocks.size(), 3u);
    // The device forwards 62 % of the line. At load 50 nothing is lost, at 75 the loss is (75 -
    // 62) / 75 = 17.33 %, and at 100 it is 38 %.
    const double expected[] = {0.0, 17.33, 38.0};
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& rows = blocks[i];
        ASSERT_EQ(rows.size(), 4u);
        // Each block lists the total first, then the groups, then the flows, with row types 0, 1
        // and 2.
        const char* names[] = {"Total", "G1", "F1", "F2"};
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_NE(rows[r], nullptr);
            EXPECT_EQ(rows[r]->name, names[r]);
            EXPECT_EQ(rows[r]->iteration, int32_t(i + 1));
            EXPECT_EQ(rows[r]->type, r == 0 ? 0 : r == 1 ? 1 : 2);
        }
        EXPECT_DOUBLE_EQ(rows[0]->load, 50.0 + 25.0 * double(i));
        // Both flows are in the set-up's one group, so the total must equal their sum.
        EXPECT_EQ(rows[0]->txFrames, rows[2]->txFrames + rows[3]->txFrames);
        for (size_t r = 2; r < 4; ++r) {
            EXPECT_EQ(rows[r]->frameSize, 64);
            ASSERT_GT(rows[r]->txFrames, 0u);
            const double lost = 100.0 * double(rows[r]->lostFrames) / double(rows[r]->txFrames);
            EXPECT_NEAR(lost, expected[i], 0.1) << rows[r]->name << " at iteration " << i + 1;
        }
    }
    FreeRows<ibenchkit::FrameLossResult>();
}

TEST_F(RunTest, LatencyRowsCarryTheDevicesDelay) {
    ASSERT_EQ(PrepareAndRun(1, ChassisText("dut 0 0 2  0 0 3  capacity 100000 latency-us 40")), 0);
    // One entry also shows that the controls were enabled once and not for each iteration.
    EXPECT_EQ(host_.variantControls, std::vector<int32_t>{1}); // the test that ran
    const auto blocks = Blocks<ibenchkit::LatencyResultRecord>();
    ASSERT_EQ(blocks.size(), 3u);
    for (const auto& rows : blocks) {
        ASSERT_EQ(rows.size(), 4u);
        // Rows 0 and 1 are the total and the group; the delay is checked on the flows.
        for (size_t r = 2; r < 4; ++r) {
            EXPECT_NEAR(rows[r]->aveLatency, 40.0, 0.5) << rows[r]->name;
        }
    }
    FreeRows<ibenchkit::LatencyResultRecord>();
}

TEST_F(RunTest, JitterBucketsAddUpToTheReceivedFrames) {
    ASSERT_EQ(PrepareAndRun(2, ChassisText("dut 0 0 2  0 0 3  capacity 100000 latency-us 40 "
                                           "jitter-us 4")),
              0);
    const auto blocks = Blocks<ibenchkit::JitterResultRecord>();
    ASSERT_FALSE(blocks.empty());
    for (const auto& rows : blocks) {
        for (size_t r = 2; r < rows.size(); ++r) {
            uint64_t sum = 0;
            for (const uint64_t h : rows[r]->history) {
                sum += h;
            }
            // Checked beside the sum, since a flow that received nothing would match with 0 on
            // both sides.
            EXPECT_GT(rows[r]->rxFrames, 0u);
            EXPECT_EQ(sum, rows[r]->rxFrames) << rows[r]->name;
        }
    }
    FreeRows<ibenchkit::JitterResultRecord>();
}

// Validation before any slot is touched: each case's message and box type.
TEST_F(RunTest, ValidationRefusesWithThePartsMessages) {
    // Each case breaks one thing in an otherwise valid set-up. The expected number is the box type
    // the snap-in passes to the host along with the text.
    struct Case {
        const char* what;
        std::function<void(wickmere::CWickmereIn&)> change;
        const char* text;
        int32_t type;
    };
    const Case cases[] = {
        {"placeholder port", [](auto& o) { o.GetSetup().Ports().records.front()->nCardModel = -1; },
         "Error: No valid Tarnbox connections!", 48},
        {"no active flow",
         [](auto& o) {
             for (auto& f : o.GetSetup().Flows().flows) {
                 f->active = 0;
             }
         },
         "Error: No Flows have been defined!\nWould you like to run the Group Wizard to generate "
         "flows?",
         36},
        {"empty group",
         [](auto& o) { o.GetSetup().Groups().push_back(std::make_unique<CGroupData>("G2")); },
         "Error: Group G2 does not have any flows!", 48},
        {"unresolved DHCP flow",
         [](auto& o) { o.GetSetup().Flows().at(1)->GetFlowRecord()->sourceByDhcp = 1; },
         "Some flows have not resolved their DHCP requests", 16},
    };
    // The cases share one object, so each is undone before the next; a fault left in place could
    // be reported first and hide the one under test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_.boxes.clear();
        // Declines the offer to run the Group Wizard, the one question among these boxes.
        host_.answer = 7; // No
        // Holds the first port's card model, which the placeholder case overwrites with -1.
        auto ports = Object().GetSetup().Ports().records.front()->nCardModel;
        auto groups = Object().GetSetup().Groups().size();
        c.change(Object());
        int32_t error = 0;
        Object().PrepareForRun(0, &error);
        EXPECT_EQ(error, 1);
        ASSERT_FALSE(host_.boxes.empty());
        // The first box is compared, so further boxes after it would not matter.
        EXPECT_EQ(host_.boxes.front(), std::make_pair(std::string(c.text), c.type));
        Object().GetSetup().Ports().records.front()->nCardModel = ports;
        // Cuts off the group G2 that the empty-group case appended.
        Object().GetSetup().Groups().resize(groups);
        for (auto& f : Object().GetSetup().Flows().flows) {
            f->active = 1;
            f->GetFlowRecord()->sourceByDhcp = 0;
        }
    }
}

// With the per-flow frame-length table a flow on a sequence that holds no size leaves its
// frame length to the engine (frame-size flag 0); a sequence with sizes, or a row outside the
// table, keeps the flag.
TEST_F(RunTest, AFlowOnAnEmptyFrameSequenceGoesWithoutTheFrameSizeFlag) {
    Object().GetSetup().Parameters().test.frameLenTabeling = 1;
    auto& sequences = Object().GetSetup().Tables().frameLengths.sequences;
    // Row 0 holds a size, row 1 an entry that was never given one, and row 2 no entry at all; row
    // 7 in the cases below lies outside the three.
    sequences.resize(3);
    sequences[0].emplace_back().frameSize = 128;
    sequences[1].emplace_back(); // marked empty
    const struct {
        int32_t row;
        uint8_t flag;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {7, 1}};
    for (const auto& c : cases) {
        Object().GetSetup().Flows().at(0)->frameTableRow = c.row;
        // Each pass adds the flows to the engine anew, so it starts from an empty engine.
        FlowClear();
        std::map<size_t, uint16_t> used;
        // Fills the run's fields from the changed set-up before the load takes the flows to the
        // engine. It is repeated in each pass because the first flow's table row has changed.
        wickmere::FillRunFields(Object().GetSetup(), Object().RunFieldSettingsOf());
        wickmere::RunLoad load(Object().GetSetup(), Object(), Object().m_currentTest);
        ASSERT_EQ(load.AddFlows(used), 1);
        ASSERT_NE(load.EngineFlowRecord(0), nullptr);
        EXPECT_EQ(load.EngineFlowRecord(0)->automationMode, c.flag) << c.row;
    }
    // The engine outlives the fixture, so its flows are removed for the tests that follow.
    FlowClear();
}

TEST_F(RunTest, TwoFlowsOfTtlOneAskOnceAndNoEndsTheCheck) {
    for (auto& f : Object().GetSetup().Flows().flows) {
        *f->GetIPv4Header().timeToLive = 1;
    }
    // No to the question about F1 ends the check. F2 has the same TTL but is not asked about, and
    // the reservation, which without a chassis would show a box of its own, is not reached; hence
    // exactly one box.
    host_.answer = 7;
    int32_t error = 0;
    EXPECT_EQ(Object().ValidateSetup(&error, 0), 0);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0],
              std::make_pair(std::string("Warning: TTL value for flow F1 = 1\nTTL values must be "
                                         "> 1\n\nContinue?"),
                             52));
}

TEST_F(RunTest, SamplesPerStepOutsideItsRangeBecomes32) {
    // 40 and -1 lie outside the range on either side and both become 32, while 20 is kept. The
    // corrected value is written back to the settings, so it stays even though the check itself
    // fails.
    for (const auto& [given, kept] : {std::pair{40, 32}, std::pair{-1, 32}, std::pair{20, 20}}) {
        Object().Settings().general.samplesPerStep = given;
        int32_t error = 0;
        Object().ValidateSetup(&error, 9); // without a chassis: refused after the correction
        EXPECT_EQ(Object().Settings().general.samplesPerStep, kept) << given;
    }
}

// Any refused reservation fails the check, whatever its number: here the library's answer
// without a chassis.
TEST_F(RunTest, EveryNegativeReservationAnswerRefusesTheRun) {
    const int32_t answer = HTSlotReserve(0, 0);
    ASSERT_LT(answer, 0);
    // If the library answered -17 here, the test would show nothing about the other negative
    // codes.
    EXPECT_NE(answer, -17);
    int32_t error = 0;
    EXPECT_EQ(Object().ValidateSetup(&error, 0), 0);
    EXPECT_EQ(error, 1);
    ASSERT_FALSE(host_.boxes.empty());
    // The box names the port whose slot was refused, here the first one.
    EXPECT_EQ(host_.boxes.back(),
              std::make_pair(std::string("Error: Unable to reserve Port D110-2"), 48));
    // A refused slot must not be listed, or a later release would hand back something the run
    // never held.
    EXPECT_TRUE(Object().m_reservedSlots.empty());
}

TEST_F(RunTest, AnUnknownTestSaysSoAndStillCompletes) {
    // Run is called without a preparation, as PrepareForRun would already refuse a test that has
    // no runner.
    Object().Run(12);
    ASSERT_FALSE(host_.statusTexts.empty());
    EXPECT_EQ(host_.statusTexts.back(), "Test not known!");
    ASSERT_EQ(host_.completed.size(), 1u);
    // The host is told of the end even though nothing ran; the status is 0.
    EXPECT_EQ(host_.completed[0], std::make_pair(12, 0));
    EXPECT_TRUE(host_.variantControls.empty()); // no runner ran
}

TEST_F(RunTest, EngineErrorsShowTheirBoxAndAnswerByTheButton) {
    // The answer to the engine is -2 to abort, -1 to try again and 1 to go on, and runError is set
    // exactly where the answer is -2. Severity 5 shows box type 50 and follows the button: 4 gives
    // -1 and 5 gives 1.
    struct Case {
        int32_t severity, button, type, answer, runError;
    };
    const Case cases[] = {{1, 1, 16, -2, 1}, {3, 1, 16, -2, 1}, {4, 3, 50, -2, 1},
                          {5, 4, 50, -1, 0}, {5, 5, 50, 1, 0},  {6, 7, 52, -2, 1},
                          {6, 6, 52, 1, 0},  {7, 1, 0, -2, 1},  {0, 2, 0, 1, 0}};
    for (const Case& c : cases) {
        host_.boxes.clear();
        host_.answer = c.button;
        // An abort leaves the flag set, so it is cleared before each case.
        Object().m_runError = 0;
        // The context stays zero, so the report goes to the current object, which is the
        // fixture's.
        FlowErrorRecord record{};
        record.severity = c.severity;
        std::snprintf(record.text, sizeof record.text, "engine says");
        EXPECT_EQ(wickmere::CWickmereIn::OnEngineError(&record), c.answer) << c.severity;
        ASSERT_EQ(host_.boxes.size(), 1u);
        EXPECT_EQ(host_.boxes[0].second, c.type) << c.severity;
        EXPECT_EQ(Object().m_runError.load(), c.runError) << c.severity;
    }
}

// Per-flow rate tables become percent lists of the Tx port's load for the run; the flows'
// markers are renumbered in flow order and put back afterwards.
TEST_F(RunTest, RateTablesBecomePercentListsAndTheMarkersComeBack) {
    auto& p = Object().GetSetup().Parameters().test;
    // One load throughout makes the conversion below depend on the table's values alone.
    p.stepLoad = 0; // 50 % in every iteration
    auto& sequences = Object().GetSetup().Tables().rateRows.sequences;
    // A sequence starts with the code of its unit, followed by one value per iteration. A flow
    // chooses sequence n by a load of -10 - n, so -13 means sequence 3 and -11 means sequence 1.
    sequences.assign(4, std::vector<double>{});
    sequences[1] = {1, 10, 20};  // Mbit/s, two values for three iterations
    sequences[3] = {0, 5, 6, 7}; // percent
    Object().GetSetup().Flows().at(0)->GetFlowRecord()->load = -13.0f;
    Object().GetSetup().Flows().at(1)->GetFlowRecord()->load = -11.0f;
    FlowStepTables tables{};
    wickmere::RunLoad load(Object().GetSetup(), Object(), Object().m_currentTest);
    ASSERT_TRUE(wickmere::ShowLoadOutcome(load.BuildRateLists(tables)));
    ASSERT_EQ(tables.rateListCount, 2u);
    // Flow 0 comes first and gets list 0, marker -10, although its sequence is number 3; flow 1
    // gets list 1. The run's markers therefore index the lists built for the engine, not the
    // user's table.
    EXPECT_EQ(load.RunMarker(0), -10.0f);
    EXPECT_EQ(load.RunMarker(1), -11.0f);
    const FlowRateList& percent = tables.rateLists[0];
    ASSERT_EQ(percent.count, 3);
    // Values given in percent are passed on as they are.
    EXPECT_FLOAT_EQ(percent.rates[2], 7.0f);
    const FlowRateList& mbits = tables.rateLists[1];
    ASSERT_EQ(mbits.count, 3);
    // The port runs at 100 Mbit/s and the load is 50 %, so 10 Mbit/s is 20 % of the 50 Mbit/s on
    // offer, and 20 Mbit/s is 40 %.
    EXPECT_FLOAT_EQ(mbits.rates[0], 20.0f);
    EXPECT_FLOAT_EQ(mbits.rates[1], 40.0f);
    EXPECT_FLOAT_EQ(mbits.rates[2], 40.0f); // the last value repeated
    // Frees the lists and ends the renumbering, so the user's own markers are found in the flows
    // again.
    load.FreeRateLists(tables);
    EXPECT_EQ(tables.rateListCount, 0u);
    EXPECT_EQ(Object().GetSetup().Flows().at(0)->GetFlowRecord()->load, -13.0f);
    EXPECT_EQ(Object().GetSetup().Flows().at(1)->GetFlowRecord()->load, -11.0f);
}

TEST_F(RunTest, FramesPerSecondWithFrameSizeAutomationRefusesTheRun) {
    tbxui::PolicyPrompt prompts;
    // Takes the place of the prompt on screen and records what is asked, so the refusal can be
    // read without a user.
    tbxui::installPrompts(&prompts);
    Object().GetSetup().Parameters().test.frameSizeAutomation = 1;
    Object().GetSetup().Parameters().test.frameSizeArray = {64};
    Object().GetSetup().Parameters().test.steppedFrameSizes = 0;
    // Makes the list of sizes from the parameters just set; it has to follow them.
    Object().GetSetup().BuildFrameSizeList();
    Object().GetSetup().Tables().rateRows.sequences = {{4, 1000}}; // frames per second
    Object().GetSetup().Flows().at(0)->GetFlowRecord()->load = -10.0f;
    FlowStepTables tables{};
    wickmere::RunLoad load(Object().GetSetup(), Object(), Object().m_currentTest);
    EXPECT_FALSE(wickmere::ShowLoadOutcome(load.BuildRateLists(tables)));
    // Called after a refusal as well, so that nothing of a half-finished build remains.
    load.FreeRateLists(tables);
    // Removed before the first ASSERT, because prompts is a local and an early return would leave
    // its address installed.
    tbxui::installPrompts(nullptr);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text,
              "You cannot use FPS units in the Custom Loads per Flow Table together with Frame "
              "Size Automation.\n Use the Custom Frame Sizes Table instead.");
    EXPECT_EQ(Object().GetSetup().Flows().at(0)->GetFlowRecord()->load, -10.0f);
}

// The skip flags choose the engine's stepped calls; each phase shows its own status text.
TEST_F(RunTest, SkipFlagsLeaveOutTheirPhasesOfTheRun) {
    constexpr const char* kPortPhase = "Setting ports to default";
    constexpr const char* kLearnPhase = "Setting up learning system";
    constexpr const char* kFlowPhase = "Defining test flows...";
    struct Case {
        int32_t skipPort, skipLearn, skipSetup;
        bool port, learn, flow;
    };
    // The first two cases switch all phases on and off together; the third skips learning alone,
    // which shows that the flags work separately.
    const Case cases[] = {
        {0, 0, 0, true, true, true}, {1, 1, 1, false, false, false}, {0, 1, 0, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skipPort) + std::to_string(c.skipLearn) +
                     std::to_string(c.skipSetup));
        // Texts of the previous case would otherwise count as shown in this one.
        host_.statusTexts.clear();
        auto& o = Object().GetSetup().Parameters().options;
        o.skipPort = c.skipPort;
        o.skipLearn = c.skipLearn;
        o.skipSetup = c.skipSetup;
        PrepareAndRun(0, ChassisText(kDeviceLine));
        const auto shown = [&](const char* text) {
            return std::find(host_.statusTexts.begin(), host_.statusTexts.end(), text) !=
                   host_.statusTexts.end();
        };
        EXPECT_EQ(shown(kPortPhase), c.port);
        EXPECT_EQ(shown(kLearnPhase), c.learn);
        EXPECT_EQ(shown(kFlowPhase), c.flow);
        // Each case is a whole run with result rows of its own, freed before the next begins.
        FreeRows<ibenchkit::FrameLossResult>();
    }
}

TEST_F(RunTest, ATableOfFewerThanTwoValuesRunsWithoutARateAndKeepsItsMarker) {
    // The single value is the unit code, so the sequence holds no rate at all.
    Object().GetSetup().Tables().rateRows.sequences = {{1}};
    Object().GetSetup().Flows().at(0)->GetFlowRecord()->load = -10.0f;
    FlowStepTables tables{};
    wickmere::RunLoad load(Object().GetSetup(), Object(), Object().m_currentTest);
    ASSERT_TRUE(wickmere::ShowLoadOutcome(load.BuildRateLists(tables)));
    EXPECT_EQ(tables.rateListCount, 0u);
    // -1 tells the engine that the flow has no rate of its own; the user's marker is still -10
    // after the lists are freed.
    EXPECT_EQ(load.RunMarker(0), -1.0f);
    load.FreeRateLists(tables);
    EXPECT_EQ(Object().GetSetup().Flows().at(0)->GetFlowRecord()->load, -10.0f);
}

TEST_F(RunTest, TheLossFilterRefusesFlowRowsBelowItsThreshold) {
    struct Case {
        uint8_t byPercent;
        double percent;
        uint32_t frames;
        uint64_t rx, lost;
        bool made;
    };
    // By percent, 5 lost beside 1000 received stay under the 1 % threshold, while 10 beside 990
    // reach it; a flow without any frames passes. By count, 9 is below the threshold of 10 and 10
    // meets it, so the threshold itself passes.
    const Case cases[] = {{1, 1.0, 0, 1000, 5, false},
                          {1, 1.0, 0, 990, 10, true},
                          {1, 1.0, 0, 0, 0, true},
                          {0, 0, 10, 1000, 9, false},
                          {0, 0, 10, 1000, 10, true}};
    const wickmere::TestRunner& runner = *Object().Runners().Find(0);
    for (const Case& c : cases) {
        Object().GetSetup().Parameters().frameLossFilter = {1, c.byPercent, c.percent, c.frames};
        EXPECT_EQ(runner.PassesLossFilter(c.rx, c.lost), c.made) << c.rx << " " << c.lost;
    }
    // With the filter off, the first case's kind of loss passes too.
    Object().GetSetup().Parameters().frameLossFilter.enabled = 0;
    EXPECT_TRUE(runner.PassesLossFilter(1000, 5));
}

TEST_F(RunTest, ASlotAlreadyThisUsersIsNeitherReservedNorReleased) {
    // Slot 0 of the chassis is held by user 1, this connection, from the start.
    const std::string held =
        std::regex_replace(ChassisText(kDeviceLine),
                           std::regex("(tbx50-card 0 200C 4 00000000 00080000 01AB4541 "
                                      "Delta-110)"),
                           "$1 0002");
    ASSERT_EQ(PrepareAndRun(0, held), 0);
    // Also shows that the pattern matched, as otherwise the slot would have started out free.
    EXPECT_EQ(freeBefore_, kSlotMine);
    // The run releases only what it reserved itself, so the user's own slot survives it.
    EXPECT_EQ(ownerAfterRun_, kSlotMine);
}

// Mode 1 is the host's stop for a lost link: the run ends on an error (3), not as stopped by the
// user (2).
TEST_F(RunTest, StopWithModeOneKeepsTheSlotsAndModeZeroReleasesThem) {
    const struct { int32_t mode, owner, status; } cases[] = {{1, kSlotMine, 3}, {0, kSlotFree, 2}};
    for (const auto& [mode, owner, status] : cases) {
        // A new emulator for each case, so the slot kept by the first does not carry over into the
        // second.
        const auto emulator = Connect(ChassisText(kDeviceLine));
        int32_t failed = 0;
        Object().PrepareForRun(0, &failed);
        ASSERT_EQ(failed, 0);
        // The stop comes between preparation and run. Run still has to end properly and report the
        // status that belongs to the mode.
        Object().Stop(int16_t(mode));
        Object().Run(0);
        EXPECT_EQ(HTSlotOwnership(0, 0), owner) << mode;
        EXPECT_EQ(host_.completed.back(), std::make_pair(0, status)) << mode;
        // Kept slots are the user's now: no later release of the run's slots frees them.
        EXPECT_TRUE(Object().m_reservedSlots.empty()) << mode;
        // Has nothing left to release in either case: mode 1 gave up its claim without freeing the
        // slot, and mode 0 has already freed it.
        Object().ReleaseReservedSlots();
        EXPECT_EQ(HTSlotOwnership(0, 0), owner) << mode;
        FreeRows<ibenchkit::FrameLossResult>();
    }
}

// A port of slot 1, listening, takes part after the ports of slot 0; slot 1 cannot be
// reserved: user 2 holds it, or the chassis refuses its reservation (the library answers that
// with a code other than -17). Either refuses the run and frees slot 0 again.
TEST_F(RunTest, ASlotThatCannotBeReservedRefusesTheRunAndFreesWhatWasReserved) {
    AddEthernetPort("D350-2", 2, 3);
    // The set-up holds a pointer to this same record, so the change reaches it.
    vantas_.back()->nSlot = 1;
    Object().GetSetup().Ports().state.back() = 2;
    const std::string shipped = ChassisText(kDeviceLine);
    struct Case {
        const char* what;
        std::string chassis;
        // What slot 1 shows after the refusal: still the other user's in the first case, and free
        // in the second, where the chassis merely declined.
        int32_t slotOneAfter;
        bool otherCode;
    };
    const Case cases[] = {
        {"another user's slot",
         std::regex_replace(shipped,
                            std::regex("(tbx50-card 1 2003 4 00000000 00000000 014FB181 "
                                       "Delta-350A)"),
                            "$1 0004"),
         kSlotOthers, false},
        {"a refused reservation", shipped + "refuse-reserve 0 1\n", kSlotFree, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_.boxes.clear();
        const auto emulator = Connect(c.chassis);
        int32_t failed = 0;
        Object().PrepareForRun(0, &failed);
        EXPECT_EQ(failed, 1);
        ASSERT_FALSE(host_.boxes.empty());
        EXPECT_EQ(host_.boxes.back(),
                  std::make_pair(std::string("Error: Unable to reserve Port D350-2"), 48));
        // Slot 0 was reserved before slot 1 was tried, so it must be given back.
        EXPECT_EQ(HTSlotOwnership(0, 0), kSlotFree);
        EXPECT_EQ(HTSlotOwnership(0, 1), c.slotOneAfter);
        EXPECT_TRUE(Object().m_reservedSlots.empty());
        // Asks the library directly, to show that the two cases really do fail with different
        // codes although the snap-in's box is the same.
        const int32_t answer = HTSlotReserve(0, 1);
        EXPECT_LT(answer, 0);
        EXPECT_EQ(answer != -17, c.otherCode) << answer;
    }
}

// A port of slot 1 whose BGP option is on takes part, and its slot is reserved, only while
// routes are advertised, removed or advertised at a fixed time.
TEST_F(RunTest, BgpPortsTakePartWhileRoutesAreAdvertisedOrRemoved) {
    AddEthernetPort("D350-2", 2, 3);
    vantas_.back()->nSlot = 1;
    // Switches the port's BGP option on; its state of 1 is left as AddEthernetPort set it.
    Object().GetSetup().Ports().entries.back()->engine.recordFlag = 1;
    struct Case {
        const char* what;
        int32_t advertiseRoutes, advertiseXMin, removeRoutes;
        int32_t slotOne;
    };
    const Case cases[] = {
        {"no routes", 0, 0, 0, kSlotFree},
        {"advertised", 1, 0, 0, kSlotMine},
        {"advertised at a fixed time", 0, 1, 0, kSlotMine},
        {"removed", 0, 0, 1, kSlotMine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& bgp = Object().Settings().bgp;
        bgp.advertiseRoutes = c.advertiseRoutes;
        bgp.advertiseXMin = c.advertiseXMin;
        // The case for removed routes is set through this field, which lies in the block inside
        // the BGP settings.
        bgp.block.closeSessionAfterRun = c.removeRoutes;
        const auto emulator = Connect(ChassisText(kDeviceLine));
        int32_t error = 0;
        // A return of 1 means the check passed and its reservations stand. No run follows to
        // release them, so the test does so below.
        ASSERT_EQ(Object().ValidateSetup(&error, 0), 1);
        EXPECT_EQ(HTSlotOwnership(0, 0), kSlotMine);
        // Slot 0 is reserved in each case because the flows use its ports; slot 1 depends on the
        // BGP port alone.
        EXPECT_EQ(HTSlotOwnership(0, 1), c.slotOne);
        Object().ReleaseReservedSlots();
        EXPECT_EQ(HTSlotOwnership(0, 1), kSlotFree);
    }
}

TEST_F(RunTest, APreparationRefusedAfterTheCheckGivesItsSlotsBack) {
    const auto emulator = Connect(ChassisText(kDeviceLine));
    int32_t failed = 0;
    // The set-up itself is valid, so the check passes and reserves slot 0 before the lack of a
    // runner is found.
    Object().PrepareForRun(20, &failed); // a test without a runner
    EXPECT_EQ(failed, 1);
    ASSERT_FALSE(host_.boxes.empty());
    EXPECT_EQ(host_.boxes.back(), std::make_pair(std::string("Test not implemented yet!"), 16));
    EXPECT_EQ(HTSlotOwnership(0, 0), kSlotFree);
}

// The host program in a folder so deep that the engine's configuration file path there is
// longer than the engine takes.
class RunFromADeepFolder : public RunTest {
protected:
    static constexpr size_t kFolderName = 60;
    // The name is set in the constructor because SetUp already makes the object from it. Four
    // folders of 60 characters with their separators and the program's name add 250 characters to
    // the test's own path.
    RunFromADeepFolder() {
        const std::string folder(kFolderName, 'd');
        hostProgram_ = folder + "/" + folder + "/" + folder + "/" + folder + "/rillwy";
    }
};

// The engine refuses the set-up: its error box (OK only) aborts, the run ends aborted on error
// with no result, the set-up is freed (the flow's rate-table marker back) and the slots are
// released.
TEST_F(RunFromADeepFolder, ARefusedSetupEndsTheRunAbortedOnErrorAndFreesIt) {
    // Makes sure the path really is too long, or the engine would have no reason to refuse.
    ASSERT_GT(Object().FilesDirectory().size(), size_t(kFlowPathSize));
    auto& sequences = Object().GetSetup().Tables().rateRows.sequences;
    sequences.assign(4, std::vector<double>{});
    sequences[3] = {0, 5, 6, 7};
    Object().GetSetup().Flows().at(0)->GetFlowRecord()->load = -13.0f;
    // Preparation succeeds, since the engine sees the path only when Run loads the set-up.
    ASSERT_EQ(PrepareAndRun(0, ChassisText(kDeviceLine)), 0);
    EXPECT_EQ(mineDuringRun_, kSlotMine);
    EXPECT_EQ(ownerAfterRun_, kSlotFree);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0], std::make_pair(std::string("Absolute path of configuration file is "
                                                         "too long"),
                                             16));
    ASSERT_EQ(host_.completed.size(), 1u);
    EXPECT_EQ(host_.completed[0], std::make_pair(0, 3)); // "Test Aborted due to Error!"
    EXPECT_TRUE(Blocks<ibenchkit::FrameLossResult>().empty());
    // The engine was not started: no phase of a run showed its text.
    EXPECT_THAT(host_.statusTexts, ::testing::Not(::testing::Contains("Setting ports to default")));
    // Shows that the rate lists were taken down again even though the run was abandoned halfway.
    EXPECT_EQ(Object().GetSetup().Flows().at(0)->GetFlowRecord()->load, -13.0f);
}

TEST_F(RunTest, TransmitStreamsPerPortStayWithinTheChassisLimit) {
    struct Case {
        const char* chassis;
        int32_t flows;
        bool refused;
        const char* text;
    };
    const std::string tbx40 = tbx_examples::FileText(FLOWTEST40_CHASSIS);
    // For each chassis one case sits exactly on the limit and one just above it; 1000 flows are
    // refused by the first chassis and accepted by the second.
    const Case cases[] = {
        {"TBX-40", 1000, true, "Error: Greater than 999 transmit streams on port D110-2!"},
        {"TBX-40", 999, false, ""},
        {"TBX-50", 1000, false, ""},
        {"TBX-50", 8191, false, ""},
        {"TBX-50", 8192, true, "Error: Greater than 8191 transmit streams on port D110-2!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chassis) + " " + std::to_string(c.flows));
        // The old flows go and a fresh array replaces the list, and the groups are emptied because
        // they name flows by index. Flows outside any group pass the check.
        Object().GetSetup().Flows().flows.clear();
        Object().GetSetup().Flows() = wickmere::CFlowDataPtrArray();
        Object().GetSetup().Groups().clear();
        for (int32_t i = 0; i < c.flows; ++i) {
            // All flows send from port 0, so the number of flows is the number of streams on
            // D110-2.
            AddFlow(("S" + std::to_string(i)).c_str(), 0, 1);
        }
        host_.boxes.clear();
        const auto emulator =
            Connect(std::string(c.chassis) == "TBX-40" ? tbx40 : ChassisText(kDeviceLine));
        int32_t error = 0;
        Object().ValidateSetup(&error, 0);
        EXPECT_EQ(error, c.refused ? 1 : 0);
        if (c.refused) {
            ASSERT_EQ(host_.boxes.size(), 1u);
            EXPECT_EQ(host_.boxes[0], std::make_pair(std::string(c.text), 16));
        }
        // An accepted case still holds its slots, which have to go before its emulator does.
        Object().ReleaseReservedSlots();
    }
}

// The status reports the runners turn into blocks, fed as the engine posts them.
class StatusReports : public RunTest {
protected:
    // Hands a report directly to the runner of the given test, so neither a chassis nor the engine
    // is involved. The iteration, the frame-size step and the number of flow entries come from the
    // fixture's fields, which a test sets beforehand; entries counts the records that data points
    // to.
    int32_t Post(int16_t test, int32_t code, const void* data, int32_t entries) {
        Object().m_currentTest = test;
        FlowStatusRecord status{};
        status.code = code;
        status.number2 = iteration_;
        status.number3 = frameSizeIteration_;
        status.number4 = entries;
        status.number5 = 1;
        status.number6 = flowEntries_;
        return Object().Runners().Find(test)->OnStatus(&status, const_cast<void*>(data));
    }
    // Needs at least one block, and changes its meaning with each Post that adds one.
    const ibenchkit::CResultsData& LastBlock() const { return *host_.blocks.back(); }
    int32_t iteration_ = 1;
    int32_t frameSizeIteration_ = 1;
    // How many of the posted entries, counted from the end, are flows; the rest are groups and the
    // total.
    int32_t flowEntries_ = 0;
};

TEST_F(StatusReports, PortErrorRowsForEveryNonZeroCounterUnderThePortsName) {
    vantas_[0]->nController = 4;
    vantas_[0]->nHub = 1;
    vantas_[0]->nSlot = 3;
    vantas_[0]->nPort = 0;
    std::strcpy(vantas_[0]->szModelName, "LAN"); // the name leads with the card model text
    vantas_[1]->nController = 6;
    vantas_[1]->nSlot = 2;
    vantas_[1]->nPort = 1;
    std::strcpy(vantas_[1]->szModelName, "LAN"); // the name leads with the card model text
    RillwayApi::PortErrorCounts entries[3]{};
    // Two counters are not zero here, so this entry gives two rows, with error indexes 0 and 19.
    // The next gives none and the last gives one, which makes three rows from three entries.
    entries[0] = {1, 1, 3, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, 0, 2}; // CRC and integrity
    entries[1] = {1, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0}; // all zero
    entries[2] = {1, 0, 2, 1, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0}; // undersize
    EXPECT_EQ(Post(0, wickmere::kStatusPortErrors, entries, 3), 1);
    ASSERT_EQ(LastBlock().kind, int32_t(ibenchkit::ResultKind::PortErrors));
    ASSERT_EQ(LastBlock().rows.size(), 3u);
    // Looks at the newest block on each call, so these rows are checked before the next Post.
    const auto row = [&](size_t i) {
        return static_cast<const ibenchkit::PortErrorRecord*>(LastBlock().rows[i]);
    };
    EXPECT_EQ(row(0)->portName, "LAN 34B1");
    EXPECT_EQ(row(0)->errorIndex, 0);
    EXPECT_EQ(row(0)->count, 3);
    EXPECT_EQ(row(1)->errorIndex, 19);
    // The entry counts slot and port from zero: slot 2 and port 1 are shown as 3-2.
    EXPECT_EQ(row(2)->portName, "LAN 3-2");
    EXPECT_EQ(row(2)->errorIndex, 1);
    // The alias is looked up by the finished name and replaces all of it.
    Object().GetSetup().Ports().aliases["LAN 3-2"] = "Uplink";
    EXPECT_EQ(Post(0, wickmere::kStatusPortErrors, &entries[2], 1), 1);
    EXPECT_EQ(static_cast<const ibenchkit::PortErrorRecord*>(LastBlock().rows[0])->portName,
              "Uplink");
    // A block of no rows still goes to the host.
    EXPECT_EQ(Post(0, wickmere::kStatusPortErrors, &entries[1], 1), 1);
    EXPECT_TRUE(LastBlock().rows.empty());
    FreeRows<ibenchkit::PortErrorRecord>();
}

TEST_F(StatusReports, StrayRowsNameTheirPortFlowAndAddresses) {
    RillwayApi::tagFrameLossRogueStreamResult streams[2]{};
    std::snprintf(streams[0].head.flowName, sizeof streams[0].head.flowName, "lost");
    const uint8_t v6[16] = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::memcpy(streams[0].head.sourceAddress, v6, 16);
    // The length decides how the address is written: 16 bytes become eight groups in full, without
    // shortening, and 4 bytes become dotted decimals.
    streams[0].head.addressLength = 16;
    streams[0].head.rxFrames = 5;
    streams[0].head.frameLength = 60;
    streams[0].head.crcSize = 4;
    const uint8_t v4[4] = {10, 0, 0, 9};
    std::memcpy(streams[1].head.destinationAddress, v4, 4);
    streams[1].head.addressLength = 4;
    streams[1].head.frameLength = -1;
    RillwayApi::RoguePortEntry port{};
    std::snprintf(port.portName, sizeof port.portName, "D110-3");
    port.firstRow = streams;
    // The rows hang below the port entry. Post below is therefore given 1, the number of ports,
    // while the two rows are counted here.
    port.rowCount = 2;
    iteration_ = 3;
    Post(0, wickmere::kStatusStrayFrames, &port, 1);
    ASSERT_EQ(LastBlock().kind, int32_t(ibenchkit::ResultKind::StrayFrames));
    ASSERT_EQ(LastBlock().rows.size(), 2u);
    const auto* first = static_cast<const ibenchkit::FrameLossRogueResult*>(LastBlock().rows[0]);
    const auto* second = static_cast<const ibenchkit::FrameLossRogueResult*>(LastBlock().rows[1]);
    EXPECT_EQ(first->portName, "Port D110-3");
    EXPECT_EQ(first->flowName, "Flow lost");
    EXPECT_EQ(first->sourceAddress, "2001:0DB8:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(first->rxFrames, 5u);
    // 60 and the CRC's 4 bytes are added together; the second stream's -1 comes through as -1.
    EXPECT_EQ(first->frameSize, 64);
    EXPECT_DOUBLE_EQ(first->load, 100.0); // 50 + (3 - 1) x 25
    EXPECT_EQ(second->destAddress, "10.0.0.9");
    EXPECT_EQ(second->frameSize, -1);
    for (void* row : host_.blocks.back()->rows) {
        delete static_cast<ibenchkit::FrameLossRogueResult*>(row);
    }
    // Cleared so that no deleted row stays reachable through the host's block.
    host_.blocks.back()->rows.clear();
    // Stray frames not shown: no block.
    Object().GetSetup().Parameters().options.displayStrayFrames = 0;
    const size_t blocks = host_.blocks.size();
    Post(0, wickmere::kStatusStrayFrames, &port, 1);
    EXPECT_EQ(host_.blocks.size(), blocks);
}

TEST_F(StatusReports, PacketRateIterationCarriesTheFrameSizeStepUnderAutomation) {
    auto& p = Object().GetSetup().Parameters().test;
    p.frameSizeAutomation = 1;
    p.steppedFrameSizes = 0;
    // With a list of sizes, frame-size step 2 stands for the second of them, 128.
    p.frameSizeArray = {64, 128, 256};
    Object().GetSetup().BuildFrameSizeList();
    RillwayApi::PacketRateSample samples[2]{};
    std::snprintf(samples[0].portName, sizeof samples[0].portName, "D110-2");
    samples[0].txRate = 1000;
    samples[0].rxRate = 900;
    // The elapsed time, the samples and their number; both ports arrive as entries of a single
    // row.
    RillwayApi::PacketRateSampleBlock block{9, samples, 2};
    iteration_ = 3;
    frameSizeIteration_ = 2;
    Post(0, wickmere::kStatusPacketRate, &block, 1);
    ASSERT_EQ(LastBlock().kind, int32_t(ibenchkit::ResultKind::PacketRate));
    ASSERT_EQ(LastBlock().rows.size(), 1u);
    auto* row = static_cast<ibenchkit::PacketRateRecord*>(LastBlock().rows[0]);
    // The frame-size step is in the upper 16 bits and the load iteration in the lower: 2 x 65536 +
    // 3 = 131075.
    EXPECT_EQ(row->iteration, 131075);
    EXPECT_EQ(row->frameSize, 128);
    EXPECT_EQ(row->elapse, 9);
    ASSERT_EQ(row->count, 2);
    EXPECT_EQ(row->entries[0].portName, "D110-2");
    EXPECT_EQ(row->entries[0].txRate, 1000u);
    EXPECT_EQ(row->entries[0].rxRate, 900u);
    // The entries are an array of their own and have to be deleted before the row that points to
    // them, which FreeRows would not do.
    delete[] row->entries;
    delete row;
    host_.blocks.back()->rows.clear();
}

TEST_F(StatusReports, IterationReportsTheTotalGroupAndKnownFlowsOnly) {
    // The group's row, a latency Total without frames after it (the engine lists its total of all
    // flows behind the groups) and a flow entry the engine did not number for this object: the
    // entry is read past, and no slot is left for it.
    RillwayApi::tagLatencyResult rows[3]{};
    rows[1].head.txFrames = 10;
    rows[0].head.offeredLoad = 42;
    rows[0].rxFrames = 3;
    rows[0].latency = {1, 2, 3, 4, 5, 6};
    rows[2].head.flowId = 77;
    // One of the three entries is a flow, so the first two are the group G1 and the total of all
    // flows.
    flowEntries_ = 1;
    iteration_ = 3;
    Post(1, wickmere::kStatusIteration, rows, 3);
    ASSERT_EQ(LastBlock().rows.size(), 2u);
    const auto* total = static_cast<const ibenchkit::LatencyResultRecord*>(LastBlock().rows[0]);
    const auto* group = static_cast<const ibenchkit::LatencyResultRecord*>(LastBlock().rows[1]);
    EXPECT_EQ(total->name, "Total");
    // The total's load is worked out from the iteration, 50 + (3 - 1) x 25, whereas the group's 42
    // below is taken from its own entry.
    EXPECT_DOUBLE_EQ(total->load, 100.0);
    const double none[] = {total->minLatency,   total->maxLatency,   total->aveLatency,
                           total->sfMinLatency, total->sfMaxLatency, total->sfAveLatency};
    // The total received no frames, so its minimum, maximum and average are -1 to tell them from a
    // measured 0; the other three remain 0.
    EXPECT_THAT(none, ::testing::ElementsAre(-1.0, -1.0, -1.0, 0.0, 0.0, 0.0));
    EXPECT_EQ(group->name, "G1");
    EXPECT_DOUBLE_EQ(group->load, 42.0);
    EXPECT_DOUBLE_EQ(group->sfAveLatency, 6.0);
    // Without stepped loading every Total load is -1; iteration 0 or no data makes no block.
    Object().GetSetup().Parameters().test.steppedLoading = 0;
    Post(1, wickmere::kStatusIteration, rows, 3);
    EXPECT_DOUBLE_EQ(static_cast<const ibenchkit::LatencyResultRecord*>(LastBlock().rows[0])->load,
                     -1.0);
    FreeRows<ibenchkit::LatencyResultRecord>();
    const size_t blocks = host_.blocks.size();
    iteration_ = 0;
    Post(1, wickmere::kStatusIteration, rows, 3);
    iteration_ = 1;
    Post(1, wickmere::kStatusIteration, nullptr, 3);
    // Neither of the two posts adds a block, so the count has not moved.
    EXPECT_EQ(host_.blocks.size(), blocks);
}

TEST_F(StatusReports, TextsGoToTheHostAndErrorsEndTheRunWithWarnings) {
    Object().m_currentTest = 0;
    FlowStatusRecord status{};
    status.code = wickmere::kStatusErrors;
    std::snprintf(status.text, sizeof status.text, "2 errors");
    Object().Runners().Find(0)->OnStatus(&status, nullptr);
    ASSERT_FALSE(host_.statusTexts.empty());
    EXPECT_EQ(host_.statusTexts.back(), "2 errors");
    // An error report does not stop the run; it marks it as one that ended with warnings.
    EXPECT_EQ(Object().m_runWarning.load(), 1);
    const size_t texts = host_.statusTexts.size();
    status = {};
    status.code = 2;
    Object().Runners().Find(0)->OnStatus(&status, nullptr);
    EXPECT_EQ(host_.statusTexts.size(), texts); // an empty text shows nothing
}

TEST_F(StatusReports, CallbacksTakeTheObjectFromTheRecordsContext) {
    const auto other = MakeObject(); // now the current object, bound to no host
    FlowStatusRecord status{};
    status.code = 2;
    // The context is the object's address. Without it the report would go to the object made last,
    // which has no host to show it.
    status.callerContext = reinterpret_cast<uintptr_t>(&Object());
    std::snprintf(status.text, sizeof status.text, "for the loader");
    EXPECT_EQ(wickmere::CWickmereIn::OnEngineStatus(&status, nullptr), 1);
    ASSERT_FALSE(host_.statusTexts.empty());
    EXPECT_EQ(host_.statusTexts.back(), "for the loader");
    FlowErrorRecord error{};
    error.severity = 1;
    error.callerContext = reinterpret_cast<uintptr_t>(&Object());
    std::snprintf(error.text, sizeof error.text, "failed");
    EXPECT_EQ(wickmere::CWickmereIn::OnEngineError(&error), -2);
    ASSERT_FALSE(host_.boxes.empty());
    EXPECT_EQ(host_.boxes.back(), std::make_pair(std::string("failed"), 16));
    EXPECT_EQ(Object().m_runError.load(), 1);
    // The error is charged to the object named by the context and to no other.
    EXPECT_EQ(other->m_runError.load(), 0);
}

// The engine keeps the context of the last set-up it took, also once that object is gone: its
// reports while the next object loads go to the current object.
TEST_F(StatusReports, AContextNamingAnObjectThatIsGoneFallsToTheCurrentObject) {
    auto gone = MakeObject();
    // Noted while the object still exists and used afterwards as a mere number. The callback has
    // to compare it with the living objects and must not follow it.
    const auto context = reinterpret_cast<uintptr_t>(gone.get());
    gone = {};
    wickmere_test::RecordingHost other; // outlives the object bound to it
    ibenchkit::VantaPortArray ports;
    auto current = MakeObject();
    wickmere_test::BindHost(*current, other, ports);
    FlowStatusRecord status{};
    status.callerContext = context;
    std::snprintf(status.text, sizeof status.text, "adding ports");
    EXPECT_EQ(wickmere::CWickmereIn::OnEngineStatus(&status, nullptr), 1);
    ASSERT_EQ(other.statusTexts.size(), 1u);
    EXPECT_EQ(other.statusTexts[0], "adding ports");
}

TEST(JitterTail, BoundsInTenthsThenOneAboveEachOther) {
    // The eight bounds are multiplied by ten, so 1.5 becomes 15 and 200 becomes 2000. The
    // remaining eight places count on from the last bound, 2001 to 2008, which keeps all sixteen
    // rising.
    const auto tail = wickmere::JitterTail({1.5, 3, 5, 10, 20, 50, 100, 200});
    const std::array<int32_t, 16> expected = {15,   30,   50,   100,  200,  500,  1000, 2000,
                                              2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008};
    EXPECT_EQ(tail, expected);
}

} // namespace
