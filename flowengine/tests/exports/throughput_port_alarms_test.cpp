// The throughput test checks a receiving port's error counters for the trial while collecting its
// records: a port that reports errors leaves its port-error record, and without the alarm dump
// the debug file says so.
#include "core_test_support.h"
#include "port_test_support.h"

#include "core/text_log.h"
#include "flowtests/throughput_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

class AlarmTest : public CFlowThroughputTest {
public:
    using CFlowThroughputTest::mTrialCount;
    using CTestCore::mPortCountersReport;
    using CTestCore::mPortCountersReportName;
    using CTestCore::mPortErrorRecords;
};

using port_test::AlarmPort;

class ThroughputPortAlarmsTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        port.mName = "Rx";
        port.SetPlace(0, 2, 3);
        std::snprintf(test.mPortCountersReportName, sizeof test.mPortCountersReportName,
                      "alarms.txt");
        test.mTrialCount = 4;
        ASSERT_TRUE(TestLog().Open((directory / "test.log").string()));
        ASSERT_TRUE(DebugLog().Open((directory / "debug.txt").string()));
    }
    // What the debug file got; the test log gets none of the collection's lines.
    std::string DebugText() {
        TestLog().Close();
        DebugLog().Close();
        EXPECT_EQ(ReadFile(directory / "test.log"), "");
        return ReadFile(directory / "debug.txt");
    }

    AlarmTest test;
    AlarmPort port;
};

TEST_F(ThroughputPortAlarmsTest, APortReportingErrorsKeepsItsRecordAndTheMissingDumpIsLogged) {
    port.errors = true;
    test.CollectRxRecords(&port);
    ASSERT_EQ(port.iterations, std::vector<int32_t>{5}) << "the trial's number, from 1";
    EXPECT_EQ(port.reports.front(), nullptr);
    ASSERT_EQ(test.mPortErrorRecords.size(), 1U);
    EXPECT_EQ(test.mPortErrorRecords.front()[0], 0x5A);
    const std::string text = DebugText();
    const size_t count = text.find("0 records have been collected from port 0 2 3");
    const size_t missing =
        text.find("Failed to open an alarm dumped file.  Filename: alarms.txt\r\n");
    ASSERT_NE(count, std::string::npos) << text;
    ASSERT_NE(missing, std::string::npos) << text;
    EXPECT_LT(count, missing) << "the check follows the record count";
}

TEST_F(ThroughputPortAlarmsTest, AQuietPortWritesToTheOpenDumpAndKeepsNoRecord) {
    test.mPortCountersReport.open(directory / "alarms.txt");
    ASSERT_TRUE(test.mPortCountersReport.is_open());
    test.CollectRxRecords(&port);
    ASSERT_EQ(port.reports.size(), 1U);
    EXPECT_EQ(port.reports.front(), &test.mPortCountersReport);
    EXPECT_TRUE(test.mPortErrorRecords.empty());
    EXPECT_EQ(DebugText().find("Failed to open"), std::string::npos);
}

} // namespace
