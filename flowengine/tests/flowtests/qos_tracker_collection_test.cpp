// What the QoS tracker writes to the test log: the error counters of a receiving port checked for
// the iteration during collection, and the description of its set-up; and the text its report
// database raises when a step's row block cannot be had.
#include "core_test_support.h"
#include "port_test_support.h"

#include "core/text_log.h"
#include "flowengine/qos_tracker_setup.h"
#include "flowtests/qos_tracker.h"
#include "tbx/testkit/sanitizers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

// The engine asks for its row blocks with a new that may fail and reports the failure: under the
// address sanitizer a request too large to serve fails too, rather than ending the program.
#if TBX_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

using namespace RillwayApi;

class AlarmTracker : public CQoSTracker {
public:
    using CTestCore::mLoadStepIndex;
    using CTestCore::mPortCountersReport;
    using CTestCore::mPortCountersReportName;
    using CTestCore::mPortErrorRecords;
};

using port_test::AlarmPort;

class QosTrackerLogTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        port.mName = "Rx";
        port.SetPlace(0, 2, 3);
        std::snprintf(tracker.mPortCountersReportName, sizeof tracker.mPortCountersReportName,
                      "alarms.txt");
        tracker.mLoadStepIndex = 2;
        ASSERT_TRUE(TestLog().Open((directory / "test.log").string()));
    }
    std::string LogText() {
        TestLog().Close();
        return ReadFile(directory / "test.log");
    }

    AlarmTracker tracker;
    AlarmPort port;
};

TEST_F(QosTrackerLogTest, APortReportingErrorsKeepsItsRecordAndTheMissingDumpIsLogged) {
    port.errors = true;
    tracker.CollectRxRecords(&port);
    ASSERT_EQ(port.iterations, std::vector<int32_t>{3}) << "the iteration's number, from 1";
    EXPECT_EQ(port.reports.front(), nullptr);
    ASSERT_EQ(tracker.mPortErrorRecords.size(), 1U);
    EXPECT_EQ(tracker.mPortErrorRecords.front()[0], 0x5A);
    const std::string text = LogText();
    const size_t count = text.find("0 records have been collected from port 0 2 3");
    const size_t missing =
        text.find("Failed to open an alarm dumped file.  Filename: alarms.txt\r\n");
    ASSERT_NE(count, std::string::npos) << text;
    ASSERT_NE(missing, std::string::npos) << text;
    EXPECT_LT(count, missing);
}

TEST_F(QosTrackerLogTest, AQuietPortKeepsNoRecordAndLogsNothingAboutTheDump) {
    tracker.CollectRxRecords(&port);
    ASSERT_EQ(port.reports.size(), 1U);
    EXPECT_TRUE(tracker.mPortErrorRecords.empty());
    EXPECT_EQ(LogText().find("Failed to open"), std::string::npos);

    tracker.mPortCountersReport.open(directory / "alarms.txt");
    ASSERT_TRUE(tracker.mPortCountersReport.is_open());
    port.errors = true;
    tracker.CollectRxRecords(&port);
    EXPECT_EQ(port.reports.back(), &tracker.mPortCountersReport);
    EXPECT_EQ(tracker.mPortErrorRecords.size(), 1U);
}

// A system that promises any amount of memory would try to fill the block.
bool RefusesHugeAllocations() {
    std::ifstream mode("/proc/sys/vm/overcommit_memory");
    int value = 0;
    return !(mode >> value) || value != 1;
}

// The thread sanitizer's allocator ends the process at such a request instead of failing it (the
// address sanitizer's is told below to fail it, as the system's allocator does).
constexpr bool kAllocatorStopsAtHugeRequests =
#if TBX_THREAD_SANITIZER
    true;
#else
    false;
#endif

TEST_F(QosTrackerLogTest, AStepWithoutItsRowBlockRaisesTheTrackersText) {
    if (!RefusesHugeAllocations()) {
        GTEST_SKIP() << "memory is overcommitted";
    }
    if (kAllocatorStopsAtHugeRequests) {
        GTEST_SKIP() << "the allocator stops the process at a huge request";
    }
    CQoSTrackerDatabase database;
    database.NewStep();
    database.mTotalRows = std::numeric_limits<uint32_t>::max();
    EXPECT_EQ(database.Allocate(), nullptr);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Memory Allocation Error! \n ");
    EXPECT_EQ(errors[0].code, -503);
    EXPECT_EQ(errors[0].severity, 1);
}

} // namespace

// The description of a user key with a negative filter of the user's own pattern, as the log
// gets it (the name runs on into the offset line).
TEST_F(QosTrackerLogTest, DescriptionOfAUserKeyAndItsFilter) {
    FlowQosTrackerSetupRecord record{};
    record.common.TestType = kFlowTestQosTracker;
    std::snprintf(record.common.resultsDirectory, sizeof record.common.resultsDirectory, "%s",
                  directory.c_str());
    record.tracker.trackingMode = kQosUserKeyMode;
    std::snprintf(record.tracker.fieldName, sizeof record.tracker.fieldName, "DSCP");
    record.tracker.keyOffset = 15;
    record.tracker.keySize = 6;
    record.tracker.keyRange = 0;
    record.tracker.prefilterOn = 1;
    record.tracker.prefilterOffset = 96;
    record.tracker.prefilterSize = 2;
    record.tracker.prefilterPattern[0] = 0xAB;
    record.tracker.prefilterPattern[1] = 0x0C;
    record.tracker.prefilterMask[0] = 0xFF;
    record.tracker.prefilterMask[1] = 0x0F;
    tracker.Setup(&record.common);
    tracker.Describe(TestLog());
    const std::string text = LogText();
    const size_t at = text.find("-------------- Pathfinch Parameters");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), "-------------- Pathfinch Parameters ----------------- \r\n"
                               " User-defined Tracking \r\n"
                               "    Tracking Field Name : DSCP    Key Offset : 15(bytes)\r\n"
                               "    Key Size   : 6(bits)\r\n"
                               "    Key Range  : 0(bits)\r\n\r\n"
                               "    Prefilter is enabled negatively. \r\n"
                               "    Filter Offset : 96(bits)\r\n"
                               "    Filter Size   : 2(bytes)\r\n"
                               "    Filter Pattern: ab c \r\n"
                               "    Filter Mask   : ff f \r\n"
                               "\r\n Result Display : Flow-Based Rsult | Keyed-Field Result\r\n");
    tracker.Reset();
}
