// The latency snapshot test made by the factory and run through the exports on the emulated
// flow-test chassis: two ports of the Delta-110 (capacity 131070 tags) wired through a device
// under test that delays every frame by 40 us give or take 4, one IPv4 flow between them, and
// what the status callback receives: each stream's samples, the stray streams' rows and the
// progress texts.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/snap_rows.h"
#include "flowengine/snapshot_setup_record.h"
#include "flowtests/wickmere_test.h"
#include "ports/port_base.h"
#include "results/rogue_database.h"
#include "testcore/flow_registry.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kIterationPosted = 1;
constexpr int32_t kStrayFramesPosted = 6;
constexpr uint32_t kGigaloftSlot = 2; // the Delta-400A

// One posted row, its arrays copied while they live.
struct PostedRow {
    std::string name;
    std::vector<double> latencies;
    std::vector<int32_t> tenths;
    std::vector<int32_t> frameIds;
};

template <typename Row> PostedRow CopyRow(const Row& row, const char* name, uint32_t samples) {
    return {name, std::vector<double>(row.latencies, row.latencies + samples),
            std::vector<int32_t>(row.tenths, row.tenths + samples),
            std::vector<int32_t>(row.frameIds, row.frameIds + samples)};
}

class SnapshotRun : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(nullptr); // the factory's own class of the test type
        current_ = this;
        SetStatusCallback(KeepPosts);
        setup->TestType = kFlowTestLatencySnapshot;
        setup->Duration = 2000;
        setup->offeredLoad = 1; // a fixed-time run: the emulated ports really send
        setup->reportGroupRecords = 0;
        setup->reportFlowRecords = 0;
        setup->reportStreamRecords = 1;
    }
    void TearDown() override {
        run_test::TwoPortRunTest::TearDown();
        current_ = nullptr;
    }
    // P1 and P2 through the device (and P3, on port 0, when asked for), the flows, then the
    // set-up with its capture count and start; the run's result.
    int32_t Run(uint32_t captures, uint32_t startMs, bool thirdPort = false,
                const std::vector<ip_flow_test::IpFlowRecord*>& moreFlows = {}, uint32_t slot = 0) {
        record.common = *setup;
        record.snapshot.captureCount = captures;
        record.snapshot.captureStartMs = startMs;
        FillPorts(2, slot);
        if (slot == kGigaloftSlot) {
            ports[0].speed = ports[1].speed = kSpeed1Gb;
        }
        EXPECT_EQ(FlowAddPort(&ports[0]), 1);
        EXPECT_EQ(FlowAddPort(&ports[1]), 1);
        FlowPortRecord third{};
        FlowIPv4NetworkEntry thirdNetwork{};
        if (thirdPort) {
            FillThirdPort(third, thirdNetwork);
            EXPECT_EQ(FlowAddPort(&third), 1);
        }
        flow.record.automationMode = 1;
        EXPECT_EQ(FlowAddFlow(&flow.record), 1);
        for (ip_flow_test::IpFlowRecord* more : moreFlows) {
            more->record.automationMode = 1;
            EXPECT_EQ(FlowAddFlow(&more->record), 1);
        }
        EXPECT_EQ(FlowAddSetup(&record.common), 1);
        return FlowRunTest();
    }
    void ExpectNoErrors() const {
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
    }
    bool Posted(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    static int32_t KeepPosts(FlowStatusRecord* status, void* attachment) {
        SnapshotRun& test = *current_;
        const uint32_t samples = test.record.snapshot.captureCount;
        if (status->code == kStatusText) {
            test.texts.emplace_back(status->text);
        }
        if (status->code == kIterationPosted && attachment != nullptr) {
            test.rows.clear();
            const auto* rows = static_cast<const tagSnapResult*>(attachment);
            for (int32_t i = 0; i < status->number4; ++i) {
                test.rows.push_back(CopyRow(rows[i], rows[i].head.head.name, samples));
            }
        }
        if (status->code == kStrayFramesPosted && attachment != nullptr) {
            test.strays.clear();
            const auto* entries = static_cast<const RoguePortEntry*>(attachment);
            for (int32_t p = 0; p < status->number4; ++p) {
                const auto* first =
                    static_cast<const tagSnapRogueStreamResult*>(entries[p].firstRow);
                for (int32_t i = 0; i < entries[p].rowCount; ++i) {
                    test.strayPorts.emplace_back(entries[p].portName);
                    test.strays.push_back(CopyRow(first[i], first[i].flowName, samples));
                    test.strayHeads.push_back(first[i]);
                }
            }
        }
        return 1;
    }

    static inline SnapshotRun* current_ = nullptr;
    FlowSnapshotSetupRecord record{};
    std::vector<std::string> texts;
    std::vector<PostedRow> rows;
    std::vector<PostedRow> strays;
    std::vector<std::string> strayPorts;
    std::vector<tagSnapRogueStreamResult> strayHeads; // their arrays are not kept
};

// The capture starts before the transmission: the stream's first eight frames, in order, each
// with the device's delay (36, 40, 44 and 40 us in turn).
TEST_F(SnapshotRun, EachStreamPostsTheLatenciesOfItsFirstFrames) {
    std::snprintf(setup->LogReportFileName, sizeof setup->LogReportFileName, "report.txt");
    std::snprintf(setup->resultsDirectory, sizeof setup->resultsDirectory, "%s", directory.c_str());
    ASSERT_EQ(Run(8, 0), 1);
    ExpectNoErrors();
    ASSERT_EQ(rows.size(), 1u);
    const PostedRow& row = rows[0];
    EXPECT_EQ(row.name.rfind("F1 [", 0), 0u) << row.name;
    const double delays[] = {36.0, 40.0, 44.0, 40.0};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(row.latencies[i], delays[i % 4]) << i;
        EXPECT_EQ(row.tenths[i], static_cast<int32_t>(delays[i % 4] * 10)) << i;
        EXPECT_EQ(row.frameIds[i], static_cast<int32_t>(i)) << i;
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Capturing data..."), 1);
    EXPECT_TRUE(Posted("Sorting data for port: P2"));
    // The report file: the index and unit lines, then the stream's line of latencies.
    const std::string report = ReadFile(directory / "report.txt");
    EXPECT_NE(report.find("Name \\ Index   , 0              , 1              , "),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("               , (microsecond)  , (microsecond)  , "),
              std::string::npos);
    EXPECT_NE(report.find(row.name + std::string(15 - row.name.size(), ' ') +
                          ", 36.000         , 40.000         , 44.000         , "),
              std::string::npos)
        << report;
}

// A capture that starts a second into a two-second run misses the stream's first frames.
TEST_F(SnapshotRun, ALaterCaptureStartsDuringTheTransmission) {
    ASSERT_EQ(Run(4, 1000), 1);
    ExpectNoErrors();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GT(rows[0].frameIds[0], 1000);
    EXPECT_EQ(rows[0].frameIds[3], rows[0].frameIds[0] + 3);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Capturing data..."), 1);
}

// F1 is meant for P3 but the device delivers it to P2, which expects no flow: P2's 400 tags are
// read in grabs of 180 from records 0 and 180 and a last one of 40, and become one stray row;
// P3, which received nothing, still reports F1's stream, all unset.
TEST_F(SnapshotRun, AStrayPortIsReadInGrabsIntoAStrayRow) {
    std::snprintf(flow.rxNames[0], sizeof flow.rxNames[0], "P3");
    ASSERT_EQ(Run(400, 0, true), 1);
    ExpectNoErrors();
    EXPECT_TRUE(Posted("0 Packets have been collected for port: P2"));
    EXPECT_TRUE(Posted("180 Packets have been collected for port: P2"));
    EXPECT_FALSE(Posted("360 Packets have been collected for port: P2"));
    ASSERT_EQ(strays.size(), 1u);
    EXPECT_EQ(strayPorts[0], "P2");
    EXPECT_EQ(strays[0].name, "F1");
    const tagSnapRogueStreamResult& head = strayHeads[0];
    EXPECT_EQ(head.captureCount, 400u);
    EXPECT_STREQ(head.txPortName, "P1");
    EXPECT_EQ(head.addressLength, 4);
    EXPECT_EQ(head.port, 2);
    EXPECT_EQ(head.slot, 0);
    EXPECT_EQ(head.hub, 0);
    EXPECT_GT(head.frameLength, 0);
    for (size_t i = 0; i < 400; ++i) {
        ASSERT_EQ(strays[0].frameIds[i], static_cast<int32_t>(i)) << i;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::count(rows[0].frameIds.begin(), rows[0].frameIds.end(), -1), 400);
    EXPECT_DOUBLE_EQ(rows[0].latencies[0], -1.0);
}

// Three flows of 50000 captures each on P2, whose card holds 131070 tags.
TEST_F(SnapshotRun, ValidationRefusesMoreCapturesThanTheCardHolds) {
    errorAnswers = {kAnswerAbort};
    ip_flow_test::IpFlowRecord second{"F2", "P1", "P2", ip_flow_test::Ip(10, 0, 0, 2), 0};
    ip_flow_test::IpFlowRecord third{"F3", "P1", "P2", ip_flow_test::Ip(10, 0, 0, 2), 0};
    EXPECT_NE(Run(50000, 0, false, {&second, &third}), 1);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, kErrorConfiguration);
    EXPECT_EQ(errors[0].severity, kSeverityError);
    EXPECT_EQ(errors[0].text,
              "Total intended capture frames, 150000(Capture frames per flow(50000) * Num of "
              "Receiving Flows(3) ), is more than what Port (P2) can handled (131070)\n Please "
              "decrease total intended capture frames");
}

// A capture count above what any card holds is held to that before anything is sized by it, and
// the run refuses it.
TEST_F(SnapshotRun, ACaptureCountBeyondEveryCardIsHeldAndRefused) {
    for (const uint32_t captures : {kLargestCaptureRecords + 1, 0xFFFFFFFFu}) {
        FlowClear();
        errors.clear();
        errorAnswers = {kAnswerAbort};
        EXPECT_NE(Run(captures, 0), 1);
        const auto* test = dynamic_cast<const CWickmereTest*>(CurrentTest());
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->CaptureCount(), kLargestCaptureRecords);
        EXPECT_EQ(static_cast<const CSnapTestResult*>(test->Result())->Capacity(),
                  kLargestCaptureRecords);
        ASSERT_FALSE(errors.empty()) << captures;
        EXPECT_EQ(errors[0].text, "Packet count cannot exceed 131070");
        EXPECT_EQ(errors[0].code, kErrorConfiguration);
        EXPECT_EQ(errors[0].severity, kSeverityError);
    }
}

// On the Delta-400A (card group D) the port group is set to raw tags once.
TEST_F(SnapshotRun, GroupDPortsAreSetUpByOneGroupCommand) {
    ASSERT_EQ(Run(4, 0, false, {}, kGigaloftSlot), 1);
    ExpectNoErrors();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].frameIds[3], 3);
    EXPECT_DOUBLE_EQ(rows[0].latencies[2], 44.0);
}

// The set-up's refusals, each the first error of its run.
TEST_F(SnapshotRun, ValidationRefusesGroupAndFlowReportsAndALateCaptureStart) {
    const struct {
        uint8_t groups;
        uint8_t flows;
        uint32_t startMs;
        const char* text;
    } cases[] = {
        {1, 0, 0, "Report group cannot be enabled for this test"},
        {0, 1, 0, "Report flow cannot be enabled for this test"},
        {0, 0, 2500, "Capture starting time must be less than test duration"},
    };
    for (const auto& c : cases) {
        FlowClear();
        errors.clear();
        errorAnswers = {kAnswerAbort};
        setup->reportGroupRecords = c.groups;
        setup->reportFlowRecords = c.flows;
        EXPECT_NE(Run(4, c.startMs), 1);
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors[0].text, c.text);
        EXPECT_EQ(errors[0].code, kErrorConfiguration);
    }
}

} // namespace
